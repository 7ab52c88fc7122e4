/* Types a text into the active window as Unicode keyboard input (SendInput with
   KEYEVENTF_UNICODE), for the end-to-end driver: it reaches the program the way an
   input method does, so any letter can be typed whatever the X keyboard layout.
   Usage: wintype.exe TEXT   (exit code 0 when every character was sent) */
#include <windows.h>

int wmain(int argc, wchar_t **argv) {
  if (argc < 2) return 2;
  for (const wchar_t *t = argv[1]; *t; ++t) {
    INPUT in[2];
    ZeroMemory(in, sizeof in);
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wScan = *t;
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1] = in[0];
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    if (SendInput(2, in, sizeof(INPUT)) != 2) return 1;
    Sleep(15);
  }
  return 0;
}
