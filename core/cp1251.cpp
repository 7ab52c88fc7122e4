/*
 * Folds letter case in CP1251 text and converts it to and from UTF-8 and UTF-16. Decoding goes
 * through NextChar, which yields one code point per step from either a plain byte or a five-byte
 * marked character; encoding goes through AppendChar, which picks between the two forms. Case
 * folding works byte by byte from a table, so the marked form is laid out to fold correctly under
 * that same table. The writer and the reader of marked characters must therefore change together.
 */
#include "core/cp1251.h"

#include <array>

namespace tavrix {

namespace {

// Unicode code points of the bytes 0x80..0xBF (0 where the code page has none).
constexpr char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// The bytes from 0xC0 up follow Unicode's order, so 0xE0 gives 0x0430. The byte 0x98 would give 0
// here, which is why NextChar handles it itself.
char16_t ToUnicode(unsigned char c) {
  if (c < 0x80) return c;
  if (c >= 0xC0) return static_cast<char16_t>(0x0410 + (c - 0xC0));
  return kHigh[c - 0x80];
}

// Starts from the identity, so a byte with no small letter folds to itself. In the two regular
// ranges the small letter lies 32 higher: 0x41 becomes 0x61, 0xC0 becomes 0xE0.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  for (int c = 0xC0; c <= 0xDF; ++c) t[c] = static_cast<unsigned char>(c + 32);
  // Capital/small pairs outside the main Cyrillic block.
  const unsigned char pairs[][2] = {{0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
                                    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
                                    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE}};
  for (auto& p : pairs) t[p[0]] = p[1];
  return t;
}

constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

// Stands for `count` letter pairs: pair k is capital + k * step with small + k * step.
struct CaseRun {
  char32_t capital, small;
  unsigned short count;
  unsigned char step;
};

constexpr CaseRun kCaseRuns[] = {
#include "core/case_pairs.inc"
};

// The letter paired with `cp` in the runs, from the side `from` to the side
// `to` (0 for none): the small letter of a capital outside the code page, and back.
char32_t Paired(char32_t cp, char32_t CaseRun::*from, char32_t CaseRun::*to) {
  for (const CaseRun& r : kCaseRuns) {
    if (cp < r.*from) continue;
    const char32_t k = (cp - r.*from) / r.step;
    // In a run from 0x100 to 0x101 with step 2, 0x104 gives k = 2 and so 0x105, while 0x103 leaves
    // a remainder. A miss goes on to the next run, since runs may interleave.
    if ((cp - r.*from) % r.step == 0 && k < r.count) return r.*to + k * r.step;
  }
  return 0;
}

char32_t SmallOf(char32_t cp) { return Paired(cp, &CaseRun::capital, &CaseRun::small); }
char32_t CapitalOf(char32_t cp) { return Paired(cp, &CaseRun::small, &CaseRun::capital); }

// The 64 bytes that carry six bits each in a marked character: digits, small
// Latin letters, small Cyrillic letters (none of them folds, none is 0x98).
constexpr unsigned char SixBits(unsigned v) {
  // The largest value, 63, gives 0xE0 + 27 = 0xFB, the upper bound that FromSixBits checks.
  return static_cast<unsigned char>(v < 10 ? '0' + v : v < 36 ? 'a' + (v - 10) : 0xE0 + (v - 36));
}

constexpr int FromSixBits(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 0xE0 && c <= 0xFB) return c - 0xE0 + 36;
  return -1;
}

// Splits the code point into its top bits and three groups of six. When the runs hold no capital
// 0x4E2D, it becomes 0x98, 0xE0, '4', 0xF4, 0xE9, from the parts 0, 4, 56 and 45.
void Marked(char32_t cp, char buf[kMarkedCharBytes]) {
  char32_t value = cp;
  bool capital = false;
  if (const char32_t small = SmallOf(cp)) {
    value = small;
    capital = true;
  }
  buf[0] = static_cast<char>(kCharMark);
  // The top part is at most 4 for 0x10FFFF, so this byte stays in 0xC0..0xC4 or 0xE0..0xE4, and
  // the table folds the first range onto the second.
  buf[1] = static_cast<char>((capital ? 0xC0 : 0xE0) + (value >> 18));
  buf[2] = static_cast<char>(SixBits((value >> 12) & 63));
  buf[3] = static_cast<char>(SixBits((value >> 6) & 63));
  buf[4] = static_cast<char>(SixBits(value & 63));
}

// The character of the marked character at s[i] (s[i] is the mark), or 0
// when the bytes there are no marked character.
char32_t MarkedAt(std::string_view s, size_t i) {
  // The subtraction needs i <= s.size(), or it would wrap and let the reads below run past the
  // text.
  if (s.size() - i < kMarkedCharBytes) return 0;
  const unsigned char f = static_cast<unsigned char>(s[i + 1]);
  const bool capital = f >= 0xC0 && f <= 0xC4;
  if (!capital && !(f >= 0xE0 && f <= 0xE4)) return 0;
  char32_t value = static_cast<char32_t>(f - (capital ? 0xC0 : 0xE0)) << 18;
  for (size_t k = 0; k < 3; ++k) {
    const int v = FromSixBits(static_cast<unsigned char>(s[i + 2 + k]));
    if (v < 0) return 0;
    value |= static_cast<char32_t>(v) << (12 - 6 * k);
  }
  // The layout can spell values up to 0x13FFFF, beyond Unicode. Zero is refused because it is the
  // failure result; U+0000 is carried as a plain byte.
  if (value > 0x10FFFF || value == 0) return 0;
  if (!capital) return value;
  // A capital first byte on a character that has no capital in the runs does not count as a marked
  // character.
  const char32_t big = CapitalOf(value);
  return big ? big : 0;
}

// A surrogate is not singled out and takes the three-byte branch. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The CP1251 byte of a character, or 0 when the code page lacks it.
unsigned char ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
  // The slot of 0x98 is empty, so the mark is never returned as a character's byte; U+0098 itself
  // is written as a marked character.
  for (int i = 0; i < 64; ++i)
    if (kHigh[i] != 0 && kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

}  // namespace

unsigned char LowerCp1251(unsigned char c) { return kLower[c]; }

const unsigned char* Cp1251LowerTable() { return kLower.data(); }

std::string ToLowerCp1251(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(kLower[static_cast<unsigned char>(c)]);
  return r;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Folding replaces bytes one for one, so texts of different length cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (kLower[static_cast<unsigned char>(a[i])] != kLower[static_cast<unsigned char>(b[i])]) return false;
  return true;
}

size_t EncodeChar(char32_t cp, char out[kMarkedCharBytes]) {
  // ByteOf uses 0 for a missing character, so U+0000 needs its own test to be stored as one zero
  // byte.
  if (const unsigned char b = ByteOf(cp); b || cp == 0) {
    out[0] = static_cast<char>(b);
    return 1;
  }
  Marked(cp, out);
  return kMarkedCharBytes;
}

void AppendChar(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  char buf[kMarkedCharBytes];
  out.append(buf, EncodeChar(cp, buf));
}

// Needs i < s.size(). It moves i by at least one byte, so the loops built on it end.
char32_t NextChar(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == kCharMark) {
    if (const char32_t cp = MarkedAt(s, i)) {
      i += kMarkedCharBytes;
      return cp;
    }
  }
  ++i;
  return c == kCharMark ? char32_t{0x98} : ToUnicode(c);
}

bool HasMarkedChars(std::string_view s) {
  return s.find(static_cast<char>(kCharMark)) != std::string_view::npos;
}

size_t CharCount(std::string_view s) {
  if (!HasMarkedChars(s)) return s.size();
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) NextChar(s, i);
  return n;
}

// Looks back up to four bytes. With a marked character at 10, positions 11 to 14 are inside, 10
// and 15 are not; k <= pos keeps the index from going below 0.
bool InsideMarkedChar(std::string_view s, size_t pos) {
  for (size_t k = 1; k < kMarkedCharBytes && k <= pos; ++k)
    if (static_cast<unsigned char>(s[pos - k]) == kCharMark && MarkedAt(s, pos - k)) return true;
  return false;
}

std::string Cp1251ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (size_t i = 0; i < s.size();) AppendUtf8(out, NextChar(s, i));
  return out;
}

std::string Utf8ToCp1251(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    size_t n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c >> 5) == 6) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0F;
      n = 3;
    } else if ((c >> 3) == 30) {
      cp = c & 0x07;
      n = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    if (i + n > s.size()) {
      out += '?';
      break;
    }
    bool ok = true;
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: D0 96 gives 0x10, then 0x416, which AppendChar
      // stores as 0xC6.
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok || cp > 0x10FFFF) {
      out += '?';
      // Steps over the first byte alone, so that a character right after a broken start is still
      // read: D0 41 42 gives "?AB".
      ++i;
      continue;
    }
    AppendChar(out, cp);
    i += n;
  }
  return out;
}

std::u16string Cp1251ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const char32_t cp = NextChar(s, i);
    if (cp >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower ten 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToCp1251(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    // A high surrogate pairs only with a low one after it; alone, each is kept as it is.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      // The low surrogate was used up with the high one and must not be read again.
      ++i;
    }
    AppendChar(out, cp);
  }
  return out;
}

}  // namespace tavrix
