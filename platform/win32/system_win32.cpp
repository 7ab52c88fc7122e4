// The clock and the user's regional formats.
#include <windows.h>

#include "core/datetime.h"
#include "platform/system.h"
#include "platform/win32/instances.h"
#include "platform/win32/wide.h"

namespace tavrix::platform {
namespace {

using win32::Narrow;

class Win32Clock final : public Clock {
 public:
  double Now() override {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    CivilDateTime t;
    t.year = st.wYear;
    t.month = st.wMonth;
    t.day = st.wDay;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    t.second = st.wSecond;
    return ToDayCount(t) + st.wMilliseconds / 86400000.0;
  }
};

// One locale text in CP1251; `fallback` when the locale has none.
std::string LocaleText(LCTYPE type, const std::string& fallback) {
  wchar_t buffer[256];
  int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 256);
  if (n <= 1) return fallback;  // n counts the terminating zero
  return Narrow(std::wstring_view(buffer, static_cast<size_t>(n - 1)));
}

class Win32Regional final : public Regional {
 public:
  RegionalFormats Formats() override {
    RegionalFormats f;
    f.ShortDate = LocaleText(LOCALE_SSHORTDATE, f.ShortDate);
    f.LongTime = LocaleText(LOCALE_STIMEFORMAT, f.LongTime);
    // A locale without a 12-hour clock has empty AM/PM designators: keep them empty.
    f.Am = LocaleText(LOCALE_S1159, "");
    f.Pm = LocaleText(LOCALE_S2359, "");
    for (int m = 0; m < 12; ++m) {
      f.MonthNames[m] = LocaleText(LOCALE_SMONTHNAME1 + m, "");
      f.AbbrevMonthNames[m] = LocaleText(LOCALE_SABBREVMONTHNAME1 + m, "");
    }
    for (int d = 0; d < 7; ++d) {  // LOCALE_SDAYNAME1 is Monday
      f.DayNames[d] = LocaleText(LOCALE_SDAYNAME1 + d, "");
      f.AbbrevDayNames[d] = LocaleText(LOCALE_SABBREVDAYNAME1 + d, "");
    }
    return f;
  }
};

}  // namespace

Clock& Win32ClockInstance() {
  static Win32Clock clock;
  return clock;
}

Regional& Win32RegionalInstance() {
  static Win32Regional regional;
  return regional;
}

}  // namespace tavrix::platform
