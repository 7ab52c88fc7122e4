/*
 * Converts between a day count with a fraction for the time, a calendar date and time, and text
 * laid out by the regional pictures. Formatting goes from the count through FromDayCount to tokens
 * and then text; parsing runs the same kind of tokens over the text, gathers fields, checks them
 * and returns through ToDayCount. Both directions take their time picture from TimeTokens, so that
 * what FormatDateTime writes is read by the same rules. A change to how a token is written needs
 * the matching change in the parser.
 */
#include "core/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/cp1251.h"

namespace tavrix {

namespace {

constexpr const char* kEnglishMonths[12] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
constexpr const char* kEnglishAbbrevMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kEnglishDays[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                         "Friday", "Saturday", "Sunday"};
constexpr const char* kEnglishAbbrevDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as the end of the year before, which puts the leap day last in the
  // shifted year.
  y -= m <= 2;
  // Rounds down for negative years too, so that yoe stays in 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The day within a year that starts on 1 March: 1 March gives 0, 1 April gives (153 + 2) / 5 =
  // 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the shifted year is 1969: era 4, yoe 369, doy 306 and doe 135080. 4 * 146097 +
  // 135080 is 719468, so the result is 0.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, over the same 400-year eras and years that start in March.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The divisions take out the leap days passed so far, so that the last day of a leap cycle does
  // not spill into the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February go back to the calendar year they were moved out of.
  year = static_cast<int>(yoe + era * 400 + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

// Day 0 of the count is 1899-12-30, so 1899-12-31 is day 1. This must stay above the two limits,
// which are initialised after it and subtract it.
const int64_t kEpoch = DaysFromCivil(1899, 12, 30);
const int64_t kMinDay = DaysFromCivil(1, 1, 1) - kEpoch;
const int64_t kMaxDay = DaysFromCivil(9999, 12, 31) - kEpoch;

// Falls back to the English name when the regional one is blank. The result may refer to `tmp`,
// which must outlive it; the callers copy it into their return value at once.
const std::string& NameOr(const std::string& name, const char* fallback, std::string& tmp) {
  if (!name.empty()) return name;
  tmp = fallback;
  return tmp;
}

// `month` runs from 1 to 12, whereas DayName takes a weekday from 0 for Monday.
std::string MonthName(const RegionalFormats& f, int month, bool abbrev) {
  std::string tmp;
  return abbrev ? NameOr(f.AbbrevMonthNames[month - 1], kEnglishAbbrevMonths[month - 1], tmp)
                : NameOr(f.MonthNames[month - 1], kEnglishMonths[month - 1], tmp);
}

std::string DayName(const RegionalFormats& f, int weekday, bool abbrev) {
  std::string tmp;
  return abbrev ? NameOr(f.AbbrevDayNames[weekday], kEnglishAbbrevDays[weekday], tmp)
                : NameOr(f.DayNames[weekday], kEnglishDays[weekday], tmp);
}

// A picture split into tokens: a run of one picture letter, or literal text.
struct Token {
  char letter = 0;  // 0 for literal text
  int count = 0;
  std::string literal;
};

bool IsPictureLetter(char c) {
  switch (c) {
    case 'd':
    case 'M':
    case 'y':
    case 'g':
    case 'h':
    case 'H':
    case 'm':
    case 's':
    case 't':
      return true;
    default:
      return false;
  }
}

// Splits a picture such as "d 'of' MMMM" into d once, the text " of " and M four times. Text
// inside quotes is never read as picture letters, and a quote left open runs to the end.
std::vector<Token> Tokenize(std::string_view pic) {
  std::vector<Token> out;
  auto addLiteral = [&out](char c) {
    // Extends the last literal or starts a new one, so quoted and plain characters in a row form a
    // single token. TwentyFourHour relies on this when it trims blanks.
    if (out.empty() || out.back().letter != 0) out.push_back({});
    out.back().literal += c;
  };
  size_t i = 0;
  while (i < pic.size()) {
    const char c = pic[i];
    if (c == '\'') {
      if (i + 1 < pic.size() && pic[i + 1] == '\'') {  // '' outside quotes: one quote
        addLiteral('\'');
        i += 2;
        continue;
      }
      ++i;
      while (i < pic.size()) {
        if (pic[i] == '\'') {
          // A doubled quote inside quotes stands for one quote and does not close them.
          if (i + 1 < pic.size() && pic[i + 1] == '\'') {
            addLiteral('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        addLiteral(pic[i++]);
      }
      continue;
    }
    if (IsPictureLetter(c)) {
      size_t j = i;
      while (j < pic.size() && pic[j] == c) ++j;
      Token t;
      t.letter = c;
      t.count = static_cast<int>(j - i);
      out.push_back(std::move(t));
      i = j;
      continue;
    }
    addLiteral(c);
    ++i;
  }
  return out;
}

// The designators a "t" token of `count` letters writes.
std::string Designator(const RegionalFormats& f, bool pm, int count) {
  const std::string& d = pm ? f.Pm : f.Am;
  return count == 1 ? d.substr(0, 1) : d;
}

// True when a time written with this picture can be read back to the right half of the day. A
// picture without 12-hour fields has nothing to confuse. Otherwise some designator token must
// differ between morning and afternoon, compared without letter case because the parser matches
// that way.
bool TellsAmFromPm(const std::vector<Token>& pic, const RegionalFormats& f) {
  bool twelveHour = false;
  for (const Token& t : pic) {
    if (t.letter == 'H') return true;  // the reader takes the 24-hour field
    if (t.letter == 'h') twelveHour = true;
  }
  if (!twelveHour) return true;
  for (const Token& t : pic) {
    if (t.letter == 't' && !SameIgnoringCase(Designator(f, false, t.count), Designator(f, true, t.count)))
      return true;
  }
  return false;
}

// The picture with its 12-hour fields as 24-hour ones and without its
// designators, each taken out with the blanks that part it from its neighbour.
std::vector<Token> TwentyFourHour(const std::vector<Token>& pic) {
  std::vector<Token> out;
  bool dropLeadingBlanks = false;
  // Taken by value, since the token may be trimmed or relabelled while the caller's picture stays
  // as it is.
  for (Token t : pic) {
    if (t.letter == 't') {
      if (!out.empty() && out.back().letter == 0 && !out.back().literal.empty() &&
          out.back().literal.back() == ' ') {
        std::string& lit = out.back().literal;
        // In "h:mm tt" the blank before the designator goes, leaving "H:mm". For a literal of
        // nothing but blanks the search gives npos, and npos + 1 is 0, so all of it is erased.
        lit.erase(lit.find_last_not_of(' ') + 1);
        if (lit.empty()) out.pop_back();
      } else {
        // There was no blank before the designator, so the ones after it go instead: "tt h:mm"
        // becomes "H:mm".
        dropLeadingBlanks = true;
      }
      continue;
    }
    if (t.letter == 0 && dropLeadingBlanks) {
      const size_t first = t.literal.find_first_not_of(' ');
      t.literal.erase(0, first == std::string::npos ? t.literal.size() : first);
      if (t.literal.empty()) continue;
    }
    dropLeadingBlanks = false;
    // The count is kept, so "hh" turns into "HH" and still asks for two digits.
    if (t.letter == 'h') t.letter = 'H';
    out.push_back(std::move(t));
  }
  return out;
}

// The long time picture as the list file's text uses it: in 24-hour form when
// the designators cannot tell morning from afternoon.
std::vector<Token> TimeTokens(const RegionalFormats& f) {
  std::vector<Token> pic = Tokenize(f.LongTime);
  return TellsAmFromPm(pic, f) ? pic : TwentyFourHour(pic);
}

// Pads with zeros up to `minDigits` and never shortens: 5 with 2 gives "05", 2024 with 2 stays
// "2024".
void AppendNumber(std::string& out, int value, int minDigits) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < minDigits)
    out.append(static_cast<size_t>(minDigits) - digits.size(), '0');
  out += digits;
}

// Parsing state of one text against one picture.
struct Fields {
  // -1 marks a field the text did not supply, so ParseWith can tell it from a real 0. Minutes and
  // seconds start at 0 because leaving them out means just that.
  int year = -1, month = -1, day = -1;
  int hour24 = -1, hour12 = -1, minute = 0, second = 0;
  int weekday = -1;
  int designator = -1;  // 0 AM, 1 PM
};

class Parser {
 public:
  Parser(std::string_view text, const RegionalFormats& f) : text_(text), f_(f) {}

  size_t pos() const { return pos_; }
  bool AtEnd() const { return pos_ == text_.size(); }
  bool Consume(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Stops at the first token that does not fit and leaves the position and the fields half
  // changed, so a failed parser must be dropped, not used again.
  bool Picture(const std::vector<Token>& pic, Fields& fl) {
    for (const Token& t : pic) {
      if (!TokenIn(t, fl)) return false;
    }
    return true;
  }

 private:
  // Reads greedily up to `maxDigits`, so a one-letter field takes two digits when they are there.
  // The limits passed are at most 4, which keeps `v` far from overflow. `value` is set on success
  // alone.
  bool Digits(int minDigits, int maxDigits, int& value) {
    int n = 0;
    int v = 0;
    while (n < maxDigits && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      v = v * 10 + (text_[pos_] - '0');
      ++pos_;
      ++n;
    }
    if (n < minDigits) return false;
    value = v;
    return true;
  }

  bool MatchesAt(std::string_view word) const {
    // pos_ never passes the end of the text, so the subtraction cannot wrap. An empty word never
    // matches.
    if (word.empty() || text_.size() - pos_ < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      if (LowerCp1251(static_cast<unsigned char>(text_[pos_ + i])) !=
          LowerCp1251(static_cast<unsigned char>(word[i])))
        return false;
    }
    return true;
  }

  // The longest of `n` names that stands at the position; its index or -1.
  template <typename NameOf>
  int LongestName(int n, NameOf nameOf) {
    int best = -1;
    size_t bestLen = 0;
    for (int i = 0; i < n; ++i) {
      const std::string name = nameOf(i);
      // The strict comparison keeps the earlier of two equal names. Length matters when one name
      // begins another: with months named "1" and "12", the text "12" must give the second.
      if (name.size() > bestLen && MatchesAt(name)) {
        best = i;
        bestLen = name.size();
      }
    }
    pos_ += bestLen;
    return best;
  }

  bool TokenIn(const Token& t, Fields& fl) {
    if (t.letter == 0) {
      // Literal text must match exactly, letter case included, unlike names and designators.
      if (text_.substr(pos_, t.literal.size()) != t.literal) return false;
      pos_ += t.literal.size();
      return true;
    }
    const bool fixed = t.count >= 2;
    int v = 0;
    switch (t.letter) {
      case 'd':
        if (t.count <= 2) {
          if (!Digits(fixed ? 2 : 1, 2, v)) return false;
          fl.day = v;
        } else {
          const bool abbrev = t.count == 3;
          const int wd = LongestName(7, [&](int i) { return DayName(f_, i, abbrev); });
          if (wd < 0) return false;
          // The weekday does not help to find the date; ParseWith checks it against the date once
          // that is known.
          fl.weekday = wd;
        }
        return true;
      case 'M':
        if (t.count <= 2) {
          if (!Digits(fixed ? 2 : 1, 2, v)) return false;
          fl.month = v;
        } else {
          const bool abbrev = t.count == 3;
          const int m = LongestName(12, [&](int i) { return MonthName(f_, i + 1, abbrev); });
          if (m < 0) return false;
          fl.month = m + 1;
        }
        return true;
      case 'y':
        if (t.count <= 2) {
          if (!Digits(fixed ? 2 : 1, 2, v)) return false;
          fl.year = v < 30 ? 2000 + v : 1900 + v;  // the usual 1930-2029 window
        } else {
          // Exactly four digits, as FormatTokens pads the year to four.
          if (!Digits(4, 4, v)) return false;
          fl.year = v;
        }
        return true;
      case 'g':
        return true;  // the era is written as nothing
      case 'h':
        if (!Digits(fixed ? 2 : 1, 2, v)) return false;
        fl.hour12 = v;
        return true;
      case 'H':
        if (!Digits(fixed ? 2 : 1, 2, v)) return false;
        fl.hour24 = v;
        return true;
      case 'm':
        if (!Digits(fixed ? 2 : 1, 2, v)) return false;
        fl.minute = v;
        return true;
      case 's':
        if (!Digits(fixed ? 2 : 1, 2, v)) return false;
        fl.second = v;
        return true;
      case 't': {
        const std::string am = Designator(f_, false, t.count), pm = Designator(f_, true, t.count);
        // Nothing was written for either half, so the designator stays unknown.
        if (am.empty() && pm.empty()) return true;
        // Try the longer designator first, so that one that begins with the
        // other is not cut short.
        const bool pmFirst = pm.size() > am.size();
        const std::string& first = pmFirst ? pm : am;
        const std::string& second = pmFirst ? am : pm;
        if (MatchesAt(first)) {
          pos_ += first.size();
          fl.designator = pmFirst ? 1 : 0;
          return true;
        }
        // `first` is not empty here, so its absence settles the matter: with no AM text and "PM"
        // for the afternoon, a time without "PM" is a morning one.
        if (second.empty() || MatchesAt(second)) {  // an empty designator is written as nothing
          pos_ += second.size();
          fl.designator = pmFirst ? 0 : 1;
          return true;
        }
        return false;
      }
      default:
        return false;
    }
  }

  std::string_view text_;
  // The parser holds a view and a reference, so the text and the formats must outlive it.
  const RegionalFormats& f_;
  size_t pos_ = 0;
};

}  // namespace

bool IsValidDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int max = kDays[month - 1];
  // By this rule 2000 is a leap year and 1900 is not.
  if (month == 2 && (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) max = 29;
  return day <= max;
}

int DayOfWeekMondayFirst(int year, int month, int day) {
  const int64_t z = DaysFromCivil(year, month, day);  // 1970-01-01 was a Thursday
  // Shifts so that Monday is 0 and Thursday 3. The + 7 handles days before 1970, where the
  // remainder may be negative: z = -1 gives 9 % 7 = 2, a Wednesday.
  return static_cast<int>(((z % 7) + 7 + 3) % 7);
}

double ToDayCount(const CivilDateTime& t) {
  const double date = static_cast<double>(DaysFromCivil(t.year, t.month, t.day) - kEpoch);
  const double time = (t.hour * 3600.0 + t.minute * 60.0 + t.second) / 86400.0;
  // Below zero the time moves the count further from zero: 06:00 on 1899-12-29 is -1.25, not
  // -0.75. FromDayCount undoes this by taking the fraction without its sign.
  return date >= 0 ? date + time : date - time;
}

CivilDateTime FromDayCount(double days) {
  CivilDateTime c;
  // Infinities and NaN give the default value; past this point the count can be clamped and cast
  // to an integer.
  if (!std::isfinite(days)) return c;
  // Before 1899 the time of day lies below the date: the first day ends
  // below kMinDay as the last one above kMaxDay.
  if (days < static_cast<double>(kMinDay) - 86399.0 / 86400.0)
    days = static_cast<double>(kMinDay) - 86399.0 / 86400.0;
  if (days > static_cast<double>(kMaxDay) + 86399.0 / 86400.0)
    days = static_cast<double>(kMaxDay) + 86399.0 / 86400.0;
  int64_t date = static_cast<int64_t>(std::trunc(days));
  // Whole seconds: a fraction of a second is dropped, not rounded, except that
  // a value short of a whole second only by the error of double arithmetic
  // (a few units in the last place of the day count) is that second.
  const double tolerance = std::ldexp(std::max(std::fabs(days), 1.0), -48) * 86400.0;
  const double exact = std::fabs(days - static_cast<double>(date)) * 86400.0;
  int64_t secs = static_cast<int64_t>(std::floor(exact + tolerance));
  // The tolerance can lift the last instant of a day to 86400 seconds. That carries into the next
  // whole day away from zero, which for negative counts is the earlier date.
  if (secs >= 86400) {
    secs -= 86400;
    date += days < 0 ? -1 : 1;
    // The carry may step past the last supported day; the result then stays at its final second.
    if (date > kMaxDay) {
      date = kMaxDay;
      secs = 86399;
    }
    if (date < kMinDay) {
      date = kMinDay;
      secs = 86399;
    }
  }
  CivilFromDays(date + kEpoch, c.year, c.month, c.day);
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.second = static_cast<int>(secs % 60);
  return c;
}

namespace {

// The counterpart of Parser::TokenIn: the same letters and counts must give text that it accepts.
std::string FormatTokens(const std::vector<Token>& picture, const CivilDateTime& t,
                         const RegionalFormats& f) {
  std::string out;
  for (const Token& tok : picture) {
    const bool fixed = tok.count >= 2;
    switch (tok.letter) {
      case 0:
        out += tok.literal;
        break;
      case 'd':
        if (tok.count <= 2)
          AppendNumber(out, t.day, fixed ? 2 : 1);
        else
          out += DayName(f, DayOfWeekMondayFirst(t.year, t.month, t.day), tok.count == 3);
        break;
      case 'M':
        if (tok.count <= 2)
          AppendNumber(out, t.month, fixed ? 2 : 1);
        else
          out += MonthName(f, t.month, tok.count == 3);
        break;
      case 'y':
        if (tok.count <= 2)
          AppendNumber(out, t.year % 100, fixed ? 2 : 1);
        else
          AppendNumber(out, t.year, 4);
        break;
      case 'g':
        break;
      case 'h':
        // Midnight and noon both show as 12, and 13 shows as 1.
        AppendNumber(out, t.hour % 12 == 0 ? 12 : t.hour % 12, fixed ? 2 : 1);
        break;
      case 'H':
        AppendNumber(out, t.hour, fixed ? 2 : 1);
        break;
      case 'm':
        AppendNumber(out, t.minute, fixed ? 2 : 1);
        break;
      case 's':
        AppendNumber(out, t.second, fixed ? 2 : 1);
        break;
      case 't':
        // Noon already counts as afternoon.
        out += Designator(f, t.hour >= 12, tok.count);
        break;
    }
  }
  return out;
}

std::optional<double> ParseWith(std::string_view text, const std::vector<Token>& time,
                                const RegionalFormats& f) {
  Parser p(text, f);
  Fields fl;
  if (!p.Picture(Tokenize(f.ShortDate), fl)) return std::nullopt;
  // A date alone is accepted and means midnight, because FormatDateTime leaves that time out.
  if (!p.AtEnd()) {
    if (!p.Consume(' ')) return std::nullopt;
    if (!p.Picture(time, fl)) return std::nullopt;
    if (!p.AtEnd()) return std::nullopt;
  }
  // The year is required, while a picture without month or day gives the first one.
  if (fl.year < 0) return std::nullopt;
  if (fl.month < 0) fl.month = 1;
  if (fl.day < 0) fl.day = 1;
  if (!IsValidDate(fl.year, fl.month, fl.day)) return std::nullopt;
  // A weekday name that contradicts the date makes the whole text invalid.
  if (fl.weekday >= 0 && fl.weekday != DayOfWeekMondayFirst(fl.year, fl.month, fl.day)) return std::nullopt;
  int hour = 0;
  // The 24-hour field wins when the picture holds both, which is why TellsAmFromPm accepts any
  // picture with an H.
  if (fl.hour24 >= 0) {
    hour = fl.hour24;
    if (hour > 23) return std::nullopt;
  } else if (fl.hour12 >= 0) {
    if (fl.hour12 < 1 || fl.hour12 > 12) return std::nullopt;
    // 12 becomes 0 before the afternoon is added: 12 AM is hour 0, 12 PM is 12, 1 PM is 13.
    // Without a designator the time counts as morning.
    hour = fl.hour12 % 12 + (fl.designator == 1 ? 12 : 0);
  }
  if (fl.minute > 59 || fl.second > 59) return std::nullopt;
  CivilDateTime c{fl.year, fl.month, fl.day, hour, fl.minute, fl.second};
  return ToDayCount(c);
}

}  // namespace

// Uses the picture as given; the switch to 24 hours in TimeTokens does not apply here.
std::string FormatPicture(std::string_view picture, const CivilDateTime& t, const RegionalFormats& f) {
  return FormatTokens(Tokenize(picture), t, f);
}

bool TellsAmFromPm(std::string_view timePicture, const RegionalFormats& f) {
  return TellsAmFromPm(Tokenize(timePicture), f);
}

std::string FormatDateTime(double days, const RegionalFormats& f) {
  const CivilDateTime c = FromDayCount(days);
  std::string out = FormatTokens(Tokenize(f.ShortDate), c, f);
  // Midnight is written as the bare date, which ParseWith reads back as hour 0.
  if (c.hour != 0 || c.minute != 0 || c.second != 0) {
    out += ' ';
    out += FormatTokens(TimeTokens(f), c, f);
  }
  return out;
}

std::optional<double> ParseDateTime(std::string_view text, const RegionalFormats& f) {
  // Under a two-digit year the text of 0 is also that of a day in 1999: it
  // stands for 0, as the writer meant it.
  if (text == FormatDateTime(0.0, f)) return 0.0;
  // The same tokens FormatDateTime writes with, so they are tried before the picture's literal
  // 12-hour form.
  const std::vector<Token> time = TimeTokens(f);
  if (std::optional<double> v = ParseWith(text, time, f)) return v;
  // Earlier versions wrote such times in 12 hours with the designators that
  // cannot be told apart; they read as before, as morning times.
  if (!TellsAmFromPm(f.LongTime, f)) return ParseWith(text, Tokenize(f.LongTime), f);
  return std::nullopt;
}

}  // namespace tavrix
