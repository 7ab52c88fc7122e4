// Date-time texts in the user's regional formats (Windows format pictures
// such as "dd.MM.yyyy" and "h:mm:ss tt"), and the day-count representation:
// days since 30 December 1899 00:00 with the time of day as the fraction.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrix {

struct RegionalFormats {
  std::string ShortDate = "dd.MM.yyyy";  // LOCALE_SSHORTDATE picture
  std::string LongTime = "H:mm:ss";      // LOCALE_STIMEFORMAT picture
  std::string Am = "AM";                 // LOCALE_S1159
  std::string Pm = "PM";                 // LOCALE_S2359
  // Optional month and day names (CP1251) for MMM/MMMM/ddd/dddd pictures.
  // Empty names fall back to the English ones.
  std::string MonthNames[12];
  std::string AbbrevMonthNames[12];
  std::string DayNames[7];        // Monday first
  std::string AbbrevDayNames[7];  // Monday first
};

struct CivilDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const CivilDateTime&) const = default;
};

// Years 1 to 9999 are representable. A day count before 30 Dec 1899 keeps its
// time of day as the absolute value of the fraction (-1.25 is 29 Dec 1899 06:00).
double ToDayCount(const CivilDateTime& t);
// Drops the fraction of a second (but for floating-point error); clamps.
CivilDateTime FromDayCount(double days);
bool IsValidDate(int year, int month, int day);
int DayOfWeekMondayFirst(int year, int month, int day);  // 0 = Monday

// One picture applied to one date-time (any picture letters may appear).
std::string FormatPicture(std::string_view picture, const CivilDateTime& t, const RegionalFormats& f);

// Whether texts of the time picture tell morning from afternoon: a 24-hour
// picture does, a 12-hour one when its designators differ (ignoring case, as
// the reader does). Designators with no CP1251 letters come as equal runs of
// "?", and a 12-hour picture without designators tells nothing.
bool TellsAmFromPm(std::string_view timePicture, const RegionalFormats& f);

// The list file's date-time text: the date, then a blank and the time when
// the time of day (to the second) is not midnight. A long time picture that
// does not tell morning from afternoon is written in 24 hours ("h" as "H",
// the designators left out with the blanks before them).
std::string FormatDateTime(double days, const RegionalFormats& f);
// The reverse; nullopt when the text does not convert. Strict: the text must
// be the date picture, optionally followed by one blank and the time picture,
// with nothing left over; numbers in range and the date valid. The text that
// FormatDateTime makes of 0 gives 0, also under a two-digit year. Under a
// picture written in 24 hours the 12-hour text of earlier versions is read too.
std::optional<double> ParseDateTime(std::string_view text, const RegionalFormats& f);

}  // namespace tavrix
