/*
 * Checks the conversion between a day count (a double holding days since 30 December 1899, the
 * time of day as its fraction), a civil date and time, and text in a user's regional patterns.
 * Most tests build a value from civil parts, write it under a chosen pattern, read the text back
 * and compare both text and value. The doubles are mostly compared exactly, because reading a text
 * has to give the very number that its parts give. One test carries a change time through a whole
 * list file. The tests share only constant formats, so they can run in any order.
 */
#include "core/datetime.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/cp1251.h"
#include "core/list_file.h"

namespace tavrix {
namespace {

// Sets the two patterns and leaves the other fields at their defaults. The tests count on those
// being English names and AM/PM: "Sun", "March" and "PM" are expected below without being set.
RegionalFormats Formats(const char* date, const char* time) {
  RegionalFormats f;
  f.ShortDate = date;
  f.LongTime = time;
  return f;
}

// One unpadded 24-hour clock, one 12-hour clock with month first, and two padded 24-hour clocks.
// At 4 o'clock "H" writes "4", while "HH" would write "04".
const RegionalFormats kRussian = Formats("dd.MM.yyyy", "H:mm:ss");
const RegionalFormats kUs = Formats("M/d/yyyy", "h:mm:ss tt");
const RegionalFormats kGerman = Formats("dd.MM.yyyy", "HH:mm:ss");
const RegionalFormats kIso = Formats("yyyy-MM-dd", "HH:mm:ss");

// Leaving out the time gives midnight, a whole number, which is written as a date alone.
double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return ToDayCount({y, mo, d, h, mi, s}); }

TEST(DayCount, EpochAndKnownDates) {
  // Day 0 is 30 December 1899, so 1 January 1900 is day 2. 18:00 adds 18/24 = 0.75.
  EXPECT_EQ(At(1899, 12, 30), 0.0);
  EXPECT_EQ(At(1900, 1, 1), 2.0);
  EXPECT_EQ(At(2000, 3, 5), 36590.0);
  EXPECT_DOUBLE_EQ(At(2000, 3, 5, 18), 36590.75);
  // Before the epoch the time of day counts away from zero.
  EXPECT_DOUBLE_EQ(At(1899, 12, 29, 6), -1.25);
  // The whole part picks the day and the size of the fraction the time: -1 is 29 December and 0.25
  // is 6:00. Plain subtraction on a time line would give 18:00 on the 28th instead.
  EXPECT_EQ(FromDayCount(-1.25), (CivilDateTime{1899, 12, 29, 6, 0, 0}));
  EXPECT_EQ(FromDayCount(36590.75), (CivilDateTime{2000, 3, 5, 18, 0, 0}));
  // NaN names no day and gives a default value; a count past the calendar's end is held to its
  // last year.
  EXPECT_EQ(FromDayCount(std::nan("")), CivilDateTime{});
  EXPECT_EQ(FromDayCount(1e12).year, 9999);
}

// Holds a pointer, so a table row shares a format; the formats live at namespace scope and outlast
// the tables.
struct FormatCase {
  const RegionalFormats* f;
  double value;
  const char* text;
};

// A midnight value leaves out the time and the space before it, so 0 gives just "30.12.1899". On
// the 12-hour clock hour 0 is written as 12 AM and hour 12 as 12 PM, the two cases that hour % 12
// alone would get wrong.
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
    // Steps through two centuries with changing times of day; the sum drifts
    // off whole seconds, whose fractions the text drops.
    for (double v = At(1900, 1, 1); v < At(2100, 1, 1); v += 31.0 + 3599.0 / 86400) {
      const std::string text = FormatDateTime(v, *f);
      const std::optional<double> back = ParseDateTime(text, *f);
      // Stops the test here, since an empty optional must not be dereferenced in the lines below.
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_EQ(FormatDateTime(*back, *f), text);
      // The value read is v cut down to its second. It lies less than one second under v, and over
      // it by at most a ten-thousandth of a second, when v fell just short of a whole second.
      EXPECT_LE(*back, v + 1e-4 / 86400) << text;  // the guard against rounding error
      EXPECT_GT(*back, v - 1.0 / 86400) << text;
    }
    EXPECT_EQ(ParseDateTime(FormatDateTime(0, *f), *f), 0.0);
  }
}

// Two digits 00 to 29 mean 2000 to 2029, and 30 to 99 mean 1930 to 1999. Writing simply drops the
// century, so a year outside this window would not come back.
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
  // Text in single quotes is copied as it stands, so the quoted h is a letter and not an hour.
  // 15:04 becomes "03h04 PM".
  EXPECT_EQ(FormatDateTime(v, f), "Sun, 5 March of 2000 03h04 PM");
  EXPECT_EQ(ParseDateTime("Sun, 5 March of 2000 03h04 PM", f), v);
  EXPECT_EQ(ParseDateTime("sun, 5 march of 2000 03h04 pm", f), v);             // names ignore case
  // The weekday name is not skipped but checked against the date: 5 March 2000 was a Sunday.
  EXPECT_EQ(ParseDateTime("Mon, 5 March of 2000 03h04 PM", f), std::nullopt);  // wrong weekday
  // Regional names, CP1251.
  f = Formats("d MMM yyyy", "H:mm:ss");
  // The month arrays start at 0, so index 2 is March. Reading has to ignore case for Cyrillic
  // letters as well.
  f.AbbrevMonthNames[2] = "мар";
  EXPECT_EQ(FormatDateTime(At(2000, 3, 5), f), "5 мар 2000");
  EXPECT_EQ(ParseDateTime("5 МАР 2000", f), At(2000, 3, 5));
  // '' is a quote; an AM designator that is a prefix of the PM one.
  f = Formats("yyyy''MM''dd", "H:mm:ss t");
  // A single "t" stands for the first letter of the designator, which is "A" for both here. The
  // hour comes from "H", so 13 is read as 13 whatever the letter says.
  f.Am = "A";
  f.Pm = "AP";
  EXPECT_EQ(FormatDateTime(At(2000, 3, 5, 13, 0, 0), f), "2000'03'05 13:00:00 A");
  EXPECT_EQ(ParseDateTime("2000'03'05 13:00:00 A", f), At(2000, 3, 5, 13));
  f = Formats("dd.MM.yyyy", "h:mm tt");
  f.Am = "A";
  f.Pm = "AP";
  // The longer designator has to win: matching "A" first would leave a stray "P" and lose the
  // afternoon. "1:00 AP" is 13:00 and "1:00 A" is 1:00.
  EXPECT_EQ(ParseDateTime("05.03.2000 1:00 AP", f), At(2000, 3, 5, 13));
  EXPECT_EQ(ParseDateTime("05.03.2000 1:00 A", f), At(2000, 3, 5, 1));
  // A locale whose morning designator is empty.
  f = Formats("dd.MM.yyyy", "h:mm:sstt");
  // With an empty morning designator, the lack of "pm" is itself the sign of the morning:
  // "9:01:02" is 9 o'clock and "9:01:02pm" is 21.
  f.Am = "";
  f.Pm = "pm";
  for (const double v : {At(2000, 3, 5, 9, 1, 2), At(2000, 3, 5, 21, 1, 2)}) {
    const std::string text = FormatDateTime(v, f);
    EXPECT_EQ(ParseDateTime(text, f), v) << text;
  }
  EXPECT_EQ(FormatDateTime(At(2000, 3, 5, 9, 1, 2), f), "05.03.2000 9:01:02");
}

// Seconds are cut, not rounded, except when a value misses a whole second by rounding error alone.
// Neighbouring doubles are about 0.6 microseconds apart in 2000 and about 40 in 9999, so the
// allowance must cover 40 microseconds there and still stay under a millisecond. Too small an
// allowance loses a second on a round trip; too large a one moves a save at the end of 31 December
// into the next year.
TEST(DateTimeText, DropsFractionsOfASecond) {
  const double noon = At(2000, 3, 5, 14, 7, 10);
  const struct {
    double value;
    const char* text;
  } cases[] = {
      // A save at 23:59:59.7 stays on its day.
      {At(2026, 12, 31, 23, 59, 59) + 0.7 / 86400, "31.12.2026 23:59:59"},
      {At(2026, 12, 31, 23, 59, 59) + 0.999 / 86400, "31.12.2026 23:59:59"},
      {At(2000, 3, 5) + 0.9 / 86400, "05.03.2000"},
      {noon - 0.001 / 86400, "05.03.2000 14:07:09"},  // a millisecond short is a fraction
      // Short of a whole second by floating-point error only: that second.
      {std::nextafter(noon, 0.0), "05.03.2000 14:07:10"},
      {std::nextafter(std::nextafter(noon, 0.0), 0.0), "05.03.2000 14:07:10"},
      {noon - 1e-7 / 86400, "05.03.2000 14:07:10"},
      {std::nextafter(At(2027, 1, 1), 0.0), "01.01.2027"},
      {std::nextafter(At(9999, 12, 31, 23, 59, 59), 0.0), "31.12.9999 23:59:59"},
      // Before the epoch the time of day counts away from zero.
      {At(1899, 12, 29, 6) - 0.5 / 86400, "29.12.1899 6:00:00"},
      {std::nextafter(0.75, 0.0), "30.12.1899 18:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.value, kRussian), c.text) << c.value;
}

// Runs through all 86400 seconds of four days: one on the negative side, day zero, an ordinary one
// and the last one of the calendar, where doubles are coarsest.
TEST(DayCount, EverySecondOfADayComesBackWholeAndFractionsAreDropped) {
  // The clock gives the day count of a second plus its milliseconds.
  for (const CivilDateTime day : {CivilDateTime{1899, 12, 29}, CivilDateTime{1899, 12, 30},
                                  CivilDateTime{2026, 12, 31}, CivilDateTime{9999, 12, 31}}) {
    for (int s = 0; s < 86400; ++s) {
      CivilDateTime c = day;
      c.hour = s / 3600;
      c.minute = s / 60 % 60;
      c.second = s % 60;
      const double whole = ToDayCount(c);
      // On a negative day a later time is a smaller number: 6:00 on 29 December 1899 is -1.25, and
      // a moment after it is below -1.25. The milliseconds therefore have to be subtracted there.
      const double later = whole < 0 ? -1 : 1;  // away from zero
      ASSERT_EQ(FromDayCount(whole), c) << s;
      // 999 milliseconds must not carry into the next second, so one missing millisecond is too
      // much to pass for rounding error.
      ASSERT_EQ(FromDayCount(whole + later * 999 / 86400000.0), c) << s;
      ASSERT_EQ(FromDayCount(whole + later * 1 / 86400000.0), c) << s;
    }
  }
}

// With a two-digit year, 0 is written as "30.12.99", which the year window alone would turn into
// 30 December 1999, day 36524. The reader has to treat that date without a time as 0.
TEST(DateTimeText, ZeroReadsBackAsZeroUnderEveryYearPicture) {
  const struct {
    const char* date;
    const char* zero;
  } cases[] = {
      {"dd.MM.yyyy", "30.12.1899"}, {"dd.MM.yy", "30.12.99"}, {"d.M.yy", "30.12.99"},
      {"yy-MM-dd", "99-12-30"},     {"M/d/yy", "12/30/99"},   {"d MMM yy", "30 Dec 99"},
      {"d.M.y", "30.12.99"},
  };
  for (const auto& c : cases) {
    for (const char* time : {"H:mm:ss", "h:mm:ss tt"}) {
      const RegionalFormats f = Formats(c.date, time);
      EXPECT_EQ(FormatDateTime(0, f), c.zero) << c.date;
      EXPECT_EQ(ParseDateTime(c.zero, f), 0.0) << c.date;  // also as earlier versions wrote it
      // Other days of 1999 keep their text and value.
      for (const double v : {At(1999, 12, 30, 10, 0, 0), At(1999, 12, 29), At(1999, 12, 31)}) {
        // A time of day, or a neighbouring date, is enough to keep a value in 1999; 10:00 on the
        // 30th must not fall back to 1899.
        const std::string text = FormatDateTime(v, f);
        EXPECT_EQ(ParseDateTime(text, f), v) << c.date << ' ' << text;
      }
    }
  }
  // Only the midnight of 30 December 1999 shares the text of 0, and it reads as 0.
  const RegionalFormats yy = Formats("dd.MM.yy", "H:mm:ss");
  EXPECT_EQ(FormatDateTime(At(1999, 12, 30), yy), "30.12.99");
  EXPECT_EQ(ParseDateTime("30.12.99", yy), 0.0);
  // One second past midnight puts a time into the text, and so the year window applies again.
  EXPECT_EQ(ParseDateTime("30.12.99 0:00:01", yy), At(1999, 12, 30, 0, 0, 1));
}

// Keeps the date pattern fixed with a four-digit year, so that the tests using it vary only the
// time and its designators.
RegionalFormats Designators(const char* time, const std::string& am, const std::string& pm) {
  RegionalFormats f = Formats("dd.MM.yyyy", time);
  f.Am = am;
  f.Pm = pm;
  return f;
}

TEST(DateTimeText, DesignatorsThatCannotBeToldApartGiveA24HourTime) {
  // As the system's texts come in CP1251: whole, also where the code page lacks their letters.
  const std::string greekAm = Utf16ToCp1251(u"π.μ."), greekPm = Utf16ToCp1251(u"μ.μ.");
  const std::string koreanAm = Utf16ToCp1251(u"오전"), koreanPm = Utf16ToCp1251(u"오후");
  // The conversion has to keep letters missing from the code page distinct. If each became "?",
  // both designators of a pair would be equal and the cases below would test nothing.
  ASSERT_NE(greekAm, greekPm);
  ASSERT_NE(koreanAm, koreanPm);
  // What earlier versions took them for.
  const std::string narrowedGreek = "?.?.", narrowedKorean = "??";
  const struct {
    RegionalFormats f;
    // What TellsAmFromPm should answer for the pattern. It is true for "H" patterns, which need no
    // designator, and false for an "h" pattern without one.
    bool tells;
    std::string morning;    // 02:07:09
    std::string afternoon;  // 14:07:09
  } cases[] = {
      {Designators("h:mm:ss tt", "AM", "PM"), true, "2:07:09 AM", "2:07:09 PM"},
      {Designators("tt hh:mm:ss", "AM", "PM"), true, "AM 02:07:09", "PM 02:07:09"},
      {Designators("h:mm:ss t", "AM", "PM"), true, "2:07:09 A", "2:07:09 P"},
      {Designators("h:mm:sstt", "", "pm"), true, "2:07:09", "2:07:09pm"},
      {Designators("H:mm:ss", greekAm, greekPm), true, "2:07:09", "14:07:09"},
      {Designators("h:mm:ss tt", greekAm, greekPm), true, "2:07:09 " + greekAm, "2:07:09 " + greekPm},
      {Designators("tt h:mm:ss", koreanAm, koreanPm), true, koreanAm + " 2:07:09", koreanPm + " 2:07:09"},
      {Designators("h:mm:ss tt", narrowedGreek, narrowedGreek), false, "2:07:09", "14:07:09"},
      {Designators("tt h:mm:ss", narrowedKorean, narrowedKorean), false, "2:07:09", "14:07:09"},
      {Designators("tth:mm:ss", narrowedKorean, narrowedKorean), false, "2:07:09", "14:07:09"},
      {Designators("hh:mm:ss tt", "", ""), false, "02:07:09", "14:07:09"},
      {Designators("h:mm:ss tt", "am", "AM"), false, "2:07:09", "14:07:09"},  // read ignoring case
      {Designators("h:mm:ss t", "AM", "AP"), false, "2:07:09", "14:07:09"},   // one letter: "A"
      {Designators("h:mm:ss", "AM", "PM"), false, "2:07:09", "14:07:09"},
      {Designators("h' h 'mm tt ss' s'", "??", "??"), false, "2 h 07 09 s", "14 h 07 09 s"},
  };
  for (const auto& c : cases) {
    const std::string& pic = c.f.LongTime;
    EXPECT_EQ(TellsAmFromPm(pic, c.f), c.tells) << pic;
    const double morning = At(2000, 3, 5, 2, 7, 9), afternoon = At(2000, 3, 5, 14, 7, 9);
    EXPECT_EQ(FormatDateTime(morning, c.f), "05.03.2000 " + c.morning) << pic;
    EXPECT_EQ(FormatDateTime(afternoon, c.f), "05.03.2000 " + c.afternoon) << pic;
    // Adds the hours where the two clocks differ most: 0:30 and 12:00:01 both show 12 on a 12-hour
    // clock.
    for (const double v : {morning, afternoon, At(2000, 3, 5, 0, 30, 0), At(2000, 3, 5, 12, 0, 1),
                           At(2000, 3, 5, 23, 59, 59)}) {
      const std::optional<double> back = ParseDateTime(FormatDateTime(v, c.f), c.f);
      ASSERT_TRUE(back.has_value()) << pic << ' ' << FormatDateTime(v, c.f);
      EXPECT_EQ(*back, v) << pic << ' ' << FormatDateTime(v, c.f);
    }
    EXPECT_EQ(ParseDateTime(FormatDateTime(0, c.f), c.f), 0.0) << pic;
  }
  // A time that earlier versions wrote with such designators still reads, as before.
  const RegionalFormats greek = Designators("h:mm:ss tt", narrowedGreek, narrowedGreek);
  // Reading still accepts a designator that decides nothing and then takes the hour as written,
  // here as morning. With empty designators only the pattern's trailing space remains, and it is
  // accepted too.
  EXPECT_EQ(ParseDateTime("05.03.2000 2:07:09 " + narrowedGreek, greek), At(2000, 3, 5, 2, 7, 9));
  const RegionalFormats none = Designators("h:mm:ss tt", "", "");
  EXPECT_EQ(ParseDateTime("05.03.2000 2:07:09 ", none), At(2000, 3, 5, 2, 7, 9));
  // An hour of 14 followed by a designator fits neither the 12-hour nor the 24-hour form, so it is
  // refused.
  EXPECT_EQ(ParseDateTime("05.03.2000 14:07:09 " + narrowedGreek, greek), std::nullopt);
}

// Crosses each date pattern with each kind of clock, since the two-digit year rule and the 24-hour
// fallback have to hold together.
TEST(DateTimeText, RoundTripsToTheSecondUnderEveryKindOfPicture) {
  const char* dates[] = {"dd.MM.yyyy", "dd.MM.yy", "M/d/yy", "yyyy-MM-dd"};
  const struct {
    const char* time;
    const char* am;
    const char* pm;
  } times[] = {
      {"H:mm:ss", "", ""},        {"HH:mm:ss", "AM", "PM"}, {"h:mm:ss tt", "AM", "PM"},
      {"tt h:mm:ss", "??", "??"}, {"h:mm:ss tt", "", ""},   {"hh:mm:ss t", "AM", "AP"},
      {"h:mm:sstt", "", "pm"},
  };
  for (const char* date : dates) {
    for (const auto& t : times) {
      RegionalFormats f = Designators(t.time, t.am, t.pm);
      f.ShortDate = date;
      EXPECT_EQ(ParseDateTime(FormatDateTime(0, f), f), 0.0) << date << ' ' << t.time;
      // Saves in the two-digit years' window, at changing times with fractions.
      for (double v = At(1930, 1, 1, 0, 0, 1); v < At(2030, 1, 1); v += 97.0 + 4321.37 / 86400) {
        const CivilDateTime c = FromDayCount(v);
        const std::optional<double> back = ParseDateTime(FormatDateTime(v, f), f);
        ASSERT_TRUE(back.has_value()) << date << ' ' << t.time << ' ' << FormatDateTime(v, f);
        // Compares civil seconds and not doubles, because v carries a fraction that its text has
        // dropped.
        ASSERT_EQ(FromDayCount(*back), c) << date << ' ' << t.time << ' ' << FormatDateTime(v, f);
      }
    }
  }
}

TEST(DateTimeText, ListFileKeepsChangedThroughASaveAndALoad) {
  // Designators that cannot be told apart, as earlier versions narrowed Korean ones.
  RegionalFormats yy = Designators("tt h:mm:ss", "??", "??");
  // Combines both ambiguities in one format: a two-digit year and equal designators. The saved
  // line therefore needs the 24-hour hour, and 0 has to survive as "30.12.99".
  yy.ShortDate = "dd.MM.yy";
  const struct {
    double changed;
    const char* line;
    double read;
  } cases[] = {
      {0, "[CHANGED]=30.12.99", 0},
      {At(2026, 12, 31, 23, 59, 59) + 0.7 / 86400, "[CHANGED]=31.12.26 23:59:59",
       At(2026, 12, 31, 23, 59, 59)},
      {At(2026, 12, 31, 14, 7, 9), "[CHANGED]=31.12.26 14:07:09", At(2026, 12, 31, 14, 7, 9)},
  };
  for (const auto& c : cases) {
    DocumentList list;
    list.Attr.Changed = c.changed;
    const std::vector<char> bytes = WriteListFile(list, yy);
    const std::string text(bytes.begin(), bytes.end());
    // The line breaks on both sides make this a match of the whole line, so a leftover designator
    // or fraction after the time would fail.
    EXPECT_NE(text.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos) << c.line;
    const ParsedList parsed = ParseListFile(bytes, false, yy);
    // The flag has to be set even where the value read is 0, which by itself does not show that
    // the line was there.
    EXPECT_TRUE(parsed.changedPresent);
    EXPECT_EQ(parsed.changed, c.read) << c.line;
  }
}

// Reading is strict. "dd" needs two digits, so "5.3.2000" fails; separators, spaces and the
// designator must match the pattern; nothing may follow the text. Parts are checked against the
// calendar too: 29 February 1900 fails because 1900 is not divisible by 400.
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
  // 2000 is divisible by 400 and so a leap year; 2100 is divisible by 100 only and is not.
  EXPECT_TRUE(ParseDateTime("29.02.2000", kRussian).has_value());
  EXPECT_TRUE(ParseDateTime("29.02.2024", kRussian).has_value());
  EXPECT_FALSE(ParseDateTime("29.02.2100", kRussian).has_value());
  EXPECT_EQ(ParseDateTime("01.01.0001", kRussian), At(1, 1, 1));
  EXPECT_EQ(FormatDateTime(At(1, 1, 1), kRussian), "01.01.0001");
  // The first and the last day keep their times of day, to the last second.
  for (const char* text : {"01.01.0001 14:07:09", "01.01.0001 23:59:59", "31.12.9999 23:59:59"}) {
    const std::optional<double> v = ParseDateTime(text, kRussian);
    ASSERT_TRUE(v.has_value()) << text;
    EXPECT_EQ(FormatDateTime(*v, kRussian), text);
  }
  // A count far below the range is held to its lowest value. Before the epoch the time counts away
  // from zero, so that is the last second of the first day, not its midnight.
  EXPECT_EQ(FromDayCount(-1e12), (CivilDateTime{1, 1, 1, 23, 59, 59}));
  EXPECT_FALSE(ParseDateTime("01.01.0000", kRussian).has_value());
}

}  // namespace
}  // namespace tavrix
