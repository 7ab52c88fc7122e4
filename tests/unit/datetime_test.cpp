#include "core/datetime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrix {
namespace {

RegionalFormats Formats(const char* date, const char* time) {
  RegionalFormats f;
  f.ShortDate = date;
  f.LongTime = time;
  return f;
}

const RegionalFormats kRussian = Formats("dd.MM.yyyy", "H:mm:ss");
const RegionalFormats kUs = Formats("M/d/yyyy", "h:mm:ss tt");
const RegionalFormats kGerman = Formats("dd.MM.yyyy", "HH:mm:ss");
const RegionalFormats kIso = Formats("yyyy-MM-dd", "HH:mm:ss");

double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return ToDayCount({y, mo, d, h, mi, s});
}

TEST(DayCount, EpochAndKnownDates) {
  EXPECT_EQ(At(1899, 12, 30), 0.0);
  EXPECT_EQ(At(1900, 1, 1), 2.0);
  EXPECT_EQ(At(2000, 3, 5), 36590.0);
  EXPECT_DOUBLE_EQ(At(2000, 3, 5, 18), 36590.75);
  // Before the epoch the time of day counts away from zero.
  EXPECT_DOUBLE_EQ(At(1899, 12, 29, 6), -1.25);
  EXPECT_EQ(FromDayCount(-1.25), (CivilDateTime{1899, 12, 29, 6, 0, 0}));
  EXPECT_EQ(FromDayCount(36590.75), (CivilDateTime{2000, 3, 5, 18, 0, 0}));
  // Rounding to the nearest second, carrying into the next day.
  EXPECT_EQ(FromDayCount(36590.0 + 86399.6 / 86400), (CivilDateTime{2000, 3, 6, 0, 0, 0}));
  EXPECT_EQ(FromDayCount(std::nan("")), CivilDateTime{});
  EXPECT_EQ(FromDayCount(1e12).year, 9999);
}

struct FormatCase {
  const RegionalFormats* f;
  double value;
  const char* text;
};

TEST(DateTimeText, WritesDateAndTimeInTheRegionalFormats) {
  const FormatCase cases[] = {
      {&kRussian, At(2000, 3, 5, 14, 7, 9), "05.03.2000 14:07:09"},
      {&kRussian, At(2000, 3, 5, 4, 7, 9), "05.03.2000 4:07:09"},
      {&kRussian, 0, "30.12.1899"},
      {&kRussian, At(2000, 3, 5), "05.03.2000"},
      {&kRussian, At(2000, 3, 5) + 0.4 / 86400, "05.03.2000"},  // below a second: midnight
      {&kUs, At(2000, 3, 5, 14, 7, 9), "3/5/2000 2:07:09 PM"},
      {&kUs, At(2000, 11, 25, 0, 30, 0), "11/25/2000 12:30:00 AM"},
      {&kUs, At(2000, 11, 25, 12, 0, 1), "11/25/2000 12:00:01 PM"},
      {&kUs, 0, "12/30/1899"},
      {&kGerman, At(2000, 3, 5, 8, 7, 9), "05.03.2000 08:07:09"},
      {&kIso, At(2026, 12, 31, 23, 59, 59), "2026-12-31 23:59:59"},
      {&kIso, 0, "1899-12-30"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatDateTime(c.value, *c.f), c.text);
}

TEST(DateTimeText, RoundTripsEveryTextItWrites) {
  for (const RegionalFormats* f : {&kRussian, &kUs, &kGerman, &kIso}) {
    // Steps through two centuries with changing times of day.
    for (double v = At(1900, 1, 1); v < At(2100, 1, 1); v += 31.0 + 3599.0 / 86400) {
      const std::string text = FormatDateTime(v, *f);
      const std::optional<double> back = ParseDateTime(text, *f);
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_EQ(FormatDateTime(*back, *f), text);
      EXPECT_LT(std::fabs(*back - v), 0.6 / 86400) << text;
    }
    EXPECT_EQ(ParseDateTime(FormatDateTime(0, *f), *f), 0.0);
  }
}

TEST(DateTimeText, ReadsTwoDigitYearsInTheWindow1930To2029) {
  const RegionalFormats f = Formats("dd.MM.yy", "H:mm:ss");
  EXPECT_EQ(ParseDateTime("05.03.29", f), At(2029, 3, 5));
  EXPECT_EQ(ParseDateTime("05.03.30", f), At(1930, 3, 5));
  EXPECT_EQ(ParseDateTime("05.03.00", f), At(2000, 3, 5));
  EXPECT_EQ(FormatDateTime(At(1999, 1, 2), f), "02.01.99");
}

TEST(DateTimeText, NamesQuotesAndDesignators) {
  RegionalFormats f = Formats("ddd, d MMMM 'of' yyyy", "hh'h'mm tt");
  const double v = At(2000, 3, 5, 15, 4, 0);
  EXPECT_EQ(FormatDateTime(v, f), "Sun, 5 March of 2000 03h04 PM");
  EXPECT_EQ(ParseDateTime("Sun, 5 March of 2000 03h04 PM", f), v);
  EXPECT_EQ(ParseDateTime("sun, 5 march of 2000 03h04 pm", f), v);  // names ignore case
  EXPECT_EQ(ParseDateTime("Mon, 5 March of 2000 03h04 PM", f), std::nullopt);  // wrong weekday
  // Regional names, CP1251.
  f = Formats("d MMM yyyy", "H:mm:ss");
  f.AbbrevMonthNames[2] = "мар";
  EXPECT_EQ(FormatDateTime(At(2000, 3, 5), f), "5 мар 2000");
  EXPECT_EQ(ParseDateTime("5 МАР 2000", f), At(2000, 3, 5));
  // '' is a quote; an AM designator that is a prefix of the PM one.
  f = Formats("yyyy''MM''dd", "H:mm:ss t");
  f.Am = "A";
  f.Pm = "AP";
  EXPECT_EQ(FormatDateTime(At(2000, 3, 5, 13, 0, 0), f), "2000'03'05 13:00:00 A");
  EXPECT_EQ(ParseDateTime("2000'03'05 13:00:00 A", f), At(2000, 3, 5, 13));
  f = Formats("dd.MM.yyyy", "h:mm tt");
  f.Am = "A";
  f.Pm = "AP";
  EXPECT_EQ(ParseDateTime("05.03.2000 1:00 AP", f), At(2000, 3, 5, 13));
  EXPECT_EQ(ParseDateTime("05.03.2000 1:00 A", f), At(2000, 3, 5, 1));
  // A locale whose morning designator is empty.
  f = Formats("dd.MM.yyyy", "h:mm:sstt");
  f.Am = "";
  f.Pm = "pm";
  for (const double v : {At(2000, 3, 5, 9, 1, 2), At(2000, 3, 5, 21, 1, 2)}) {
    const std::string text = FormatDateTime(v, f);
    EXPECT_EQ(ParseDateTime(text, f), v) << text;
  }
  EXPECT_EQ(FormatDateTime(At(2000, 3, 5, 9, 1, 2), f), "05.03.2000 9:01:02");
}

TEST(DateTimeText, RejectsWhatItDoesNotWrite) {
  const struct {
    const RegionalFormats* f;
    const char* text;
  } cases[] = {
      {&kRussian, ""},
      {&kRussian, " "},
      {&kRussian, "31.02.2000"},
      {&kRussian, "29.02.1900"},
      {&kRussian, "00.01.2000"},
      {&kRussian, "05.13.2000"},
      {&kRussian, "05.03.2000 "},
      {&kRussian, "05.03.2000 24:00:00"},
      {&kRussian, "05.03.2000 14:60:00"},
      {&kRussian, "05.03.2000 14:07:60"},
      {&kRussian, "05.03.2000 14:07"},
      {&kRussian, "05.03.2000  14:07:09"},
      {&kRussian, "05.03.2000 14:07:09x"},
      {&kRussian, "05/03/2000"},
      {&kRussian, "05.03.00"},
      {&kRussian, "5.3.2000"},
      {&kRussian, "05.03.+200"},
      {&kUs, "3/5/2000 2:07:09"},
      {&kUs, "3/5/2000 13:07:09 PM"},
      {&kUs, "3/5/2000 0:07:09 AM"},
      {&kUs, "13/5/2000"},
      {&kUs, "05.03.2000"},
      {&kGerman, "05.03.2000 8:07:09"},
      {&kIso, "2000-3-5"},
      {&kIso, "05.03.2000 14:07:09"},
      {&kIso, "2000-03-05T14:07:09"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDateTime(c.text, *c.f), std::nullopt) << c.text;
}

TEST(DateTimeText, LeapDaysAndDateRange) {
  EXPECT_TRUE(ParseDateTime("29.02.2000", kRussian).has_value());
  EXPECT_TRUE(ParseDateTime("29.02.2024", kRussian).has_value());
  EXPECT_FALSE(ParseDateTime("29.02.2100", kRussian).has_value());
  EXPECT_EQ(ParseDateTime("01.01.0001", kRussian), At(1, 1, 1));
  EXPECT_EQ(FormatDateTime(At(1, 1, 1), kRussian), "01.01.0001");
  EXPECT_FALSE(ParseDateTime("01.01.0000", kRussian).has_value());
}

}  // namespace
}  // namespace tavrix
