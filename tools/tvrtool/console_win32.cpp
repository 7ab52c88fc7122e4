// Windows side of tvrtool: wide arguments, the console's code page and the
// user's regional formats.
#ifdef _WIN32

#include <windows.h>

#include <cstdlib>
#include <string>

#include "core/cp1251.h"
#include "tools/tvrtool/cli.h"

namespace tavrix::tvrtool {

namespace {

UINT g_oldOutputCp = 0;

void RestoreConsole() {
  if (g_oldOutputCp) SetConsoleOutputCP(g_oldOutputCp);
}

// A locale value in CP1251, or empty when Windows has none.
std::string LocaleText(LCTYPE type) {
  wchar_t buf[128];
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 128);
  if (n <= 1) return {};
  return Utf16ToCp1251(std::u16string(reinterpret_cast<const char16_t*>(buf), static_cast<size_t>(n - 1)));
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

RegionalFormats DefaultFormats() {
  RegionalFormats f;
  if (std::string s = LocaleText(LOCALE_SSHORTDATE); !s.empty()) f.ShortDate = s;
  if (std::string s = LocaleText(LOCALE_STIMEFORMAT); !s.empty()) f.LongTime = s;
  f.Am = LocaleText(LOCALE_S1159);
  f.Pm = LocaleText(LOCALE_S2359);
  for (int i = 0; i < 12; ++i) {
    f.MonthNames[i] = LocaleText(static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + i));
    f.AbbrevMonthNames[i] = LocaleText(static_cast<LCTYPE>(LOCALE_SABBREVMONTHNAME1 + i));
  }
  for (int i = 0; i < 7; ++i) {
    f.DayNames[i] = LocaleText(static_cast<LCTYPE>(LOCALE_SDAYNAME1 + i));
    f.AbbrevDayNames[i] = LocaleText(static_cast<LCTYPE>(LOCALE_SABBREVDAYNAME1 + i));
  }
  return f;
}

}  // namespace tavrix::tvrtool

#endif  // _WIN32
