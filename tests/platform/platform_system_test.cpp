// The Win32 clock and regional formats against the system's own answers.
#include <gtest/gtest.h>

#include <cmath>

#include "core/datetime.h"
#include "platform/services.h"
#include "tests/platform/platform_util.h"

namespace tavrix::platform_test {
namespace {

// Compares day counts from the clock with the local time read just before, then looks for a
// reading that falls inside a second to prove that fractions survive. The locale test picks its
// expected formats and names by the user's language and skips where it has none.
TEST(ClockTest, NowIsTheLocalTimeAsADayCount) {
  platform::Clock& clock = *platform::Win32Services().clock;
  SYSTEMTIME before{};
  GetLocalTime(&before);
  const double now = clock.Now();
  CivilDateTime t = FromDayCount(now);
  // Within a few seconds of the system's local time, date included.
  CivilDateTime b{before.wYear, before.wMonth, before.wDay, before.wHour, before.wMinute, before.wSecond};
  // A day is 1.0, so 5.0 / 86400 is five seconds. The reference drops its milliseconds, which
  // alone can put the clock almost a second ahead.
  EXPECT_LT(std::fabs(now - ToDayCount(b)), 5.0 / 86400)
      << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":" << t.second;
  EXPECT_GT(now, 45000.0);  // after 2023
  // The milliseconds are in the fraction, not only whole seconds.
  SYSTEMTIME st{};
  double reading = 0;
  // Near a whole second a correct clock would look like one without milliseconds, so this waits
  // for a reading between 100 and 900 ms.
  for (int i = 0; i < 2000; ++i) {
    GetLocalTime(&st);
    reading = clock.Now();
    if (st.wMilliseconds >= 100 && st.wMilliseconds <= 900) break;
    Sleep(1);
  }
  // For example, noon and 250 ms gives 43200.25, which is 0.25 from a whole second; a clock cut to
  // seconds gives about 0.
  const double secondsOfDay = (reading - std::floor(reading)) * 86400;
  EXPECT_GT(std::fabs(secondsOfDay - std::round(secondsOfDay)), 0.05) << secondsOfDay;
}

TEST(RegionalTest, FormatsAndNamesOfTheUsersLocale) {
  RegionalFormats f = platform::Win32Services().regional->Formats();
  const LANGID lang = PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID()));
  if (lang == LANG_RUSSIAN) {
    EXPECT_EQ(f.ShortDate, "dd.MM.yyyy");
    EXPECT_TRUE(f.LongTime == "H:mm:ss" || f.LongTime == "HH:mm:ss") << f.LongTime;  // Windows, Wine
    EXPECT_EQ(U8(f.DayNames[0]), U8(std::string("понедельник")));  // Monday first, in CP1251
    EXPECT_EQ(U8(f.DayNames[6]), U8(std::string("воскресенье")));
    // Five letters, one byte each in CP1251, leave out the ending, which differs between the
    // grammatical cases of the month's name.
    EXPECT_EQ(U8(f.MonthNames[0].substr(0, 5)), U8(std::string("январ")));
    EXPECT_EQ(U8(f.MonthNames[11].substr(0, 5)), U8(std::string("декаб")));
  } else if (lang == LANG_ENGLISH && SUBLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == SUBLANG_ENGLISH_US) {
    EXPECT_EQ(f.ShortDate, "M/d/yyyy");
    EXPECT_EQ(f.LongTime, "h:mm:ss tt");
    EXPECT_EQ(f.Am, "AM");
    EXPECT_EQ(f.Pm, "PM");
    EXPECT_EQ(f.DayNames[0], "Monday");
    EXPECT_EQ(f.AbbrevDayNames[6], "Sun");
    EXPECT_EQ(f.MonthNames[11], "December");
    EXPECT_EQ(f.AbbrevMonthNames[0], "Jan");
  } else {
    GTEST_SKIP() << "no expectations for locale " << std::hex << GetUserDefaultLCID();
  }
}

}  // namespace
}  // namespace tavrix::platform_test
