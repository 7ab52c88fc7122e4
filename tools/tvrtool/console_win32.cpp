// Windows side of tvrtool: wide arguments, the console's code page and the
// user's regional formats (the program's own regional service).
#ifdef _WIN32

#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/win32/instances.h"
#include "tools/tvrtool/cli.h"

namespace tavrix::tvrtool {

namespace {

UINT g_oldOutputCp = 0;

void RestoreConsole() {
  if (g_oldOutputCp) SetConsoleOutputCP(g_oldOutputCp);
}

}  // namespace

std::string WideToUtf8(const wchar_t* s) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

void PrepareConsole() {
  const UINT old = GetConsoleOutputCP();
  if (old != 0 && old != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
    g_oldOutputCp = old;
    std::atexit(RestoreConsole);
  }
}

platform::Regional& UserRegional() { return platform::Win32RegionalInstance(); }

}  // namespace tavrix::tvrtool

#endif  // _WIN32
