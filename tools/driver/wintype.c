/* Types a text into the active window as Unicode keyboard input (SendInput with
   KEYEVENTF_UNICODE), for the end-to-end driver: it reaches the program the way an
   input method does, so any letter can be typed whatever the X keyboard layout.
   Usage: wintype.exe TEXT   (exit code 0 when every character was sent)
          wintype.exe -u HEX... the UTF-16 code units given in hexadecimal, one an
                                argument (a lone surrogate too, which no command
                                line text can carry) */
#include <windows.h>

#include <wchar.h>

static int send_unit(wchar_t unit) {
  INPUT in[2];
  ZeroMemory(in, sizeof in);
  in[0].type = INPUT_KEYBOARD;
  in[0].ki.wScan = unit;
  in[0].ki.dwFlags = KEYEVENTF_UNICODE;
  in[1] = in[0];
  in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
  if (SendInput(2, in, sizeof(INPUT)) != 2) return 0;
  Sleep(15);
  return 1;
}

int wmain(int argc, wchar_t **argv) {
  if (argc < 2) return 2;
  if (wcscmp(argv[1], L"-u") == 0) {
    for (int i = 2; i < argc; ++i)
      if (!send_unit((wchar_t)wcstoul(argv[i], NULL, 16))) return 1;
    return 0;
  }
  for (const wchar_t *t = argv[1]; *t; ++t)
    if (!send_unit(*t)) return 1;
  return 0;
}
