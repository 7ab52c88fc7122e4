#include "core/text_search.h"

#include <gtest/gtest.h>

#include <random>

#include "core/cp1251.h"
#include "core/list_file.h"

namespace tavrix {
namespace {

TEST(TextMatcher, IgnoresLetterCaseByCp1251Rules) {
  const struct {
    const char* needle;
    const char* haystack;
    bool match;
  } cases[] = {
      {"ДОГОВОР", "типовой договор аренды", true},
      {"договор", "ТИПОВОЙ ДОГОВОР", true},
      {"ЁЛКА", "новогодняя ёлка", true},
      {"ёлка", "ЁЛКА", true},
      {"елка", "ёлка", false},  // Е and Ё are different letters
      {"REPORT", "annual report.doc", true},
      {".doc", "SCAN.DOC", true},
      {"ЇЖЄ", "їжє", true},  // Ukrainian letters of the code page
      {"ЎЂЉ", "ўђљ", true},  // Belarusian and Serbian letters
      {"a", "b", false},
      {"a", "A", true},
      {"abc", "ab", false},
      {"ab", "ab", true},
      {"a b", "a  b", false},
      {"word ", "the word", false},  // a trailing blank counts
      {"", "anything", false},
      {"", "", false},
      {"x", "", false},
      {"aab", "aaab", true},
      {"abab", "abaabab", true},
      {"ЯЯ", "яяя", true},
      {"ая", "аяая", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextMatcher(c.needle).Matches(c.haystack), c.match)
        << Cp1251ToUtf8(c.needle) << " in " << Cp1251ToUtf8(c.haystack);
  }
}

TEST(TextMatcher, AgreesWithAPlainSearchOnLongAndBinaryTexts) {
  // Needles longer than the shift table's cap, and every byte value.
  std::string hay;
  for (int i = 0; i < 4000; ++i) hay += static_cast<char>((i * 37 + i / 7) & 0xFF);
  const std::string lowerHay = ToLowerCp1251(hay);
  for (size_t len : {1u, 2u, 3u, 17u, 254u, 255u, 256u, 300u, 1000u}) {
    for (size_t at : {0u, 1u, 999u, 4000u - 1000u}) {
      std::string needle = hay.substr(at, len);
      for (char& c : needle)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);  // vary the case
      TextMatcher m(needle);
      EXPECT_EQ(m.Find(hay), lowerHay.find(ToLowerCp1251(needle))) << len << " at " << at;
      needle.back() = static_cast<char>(needle.back() ^ 0x55);
      TextMatcher miss(needle);
      EXPECT_EQ(miss.Find(hay), lowerHay.find(ToLowerCp1251(needle))) << len << " at " << at;
    }
  }
  EXPECT_EQ(TextMatcher("ab").Find("abxab", 1), 3u);
  EXPECT_EQ(TextMatcher("ab").Find("abxab", 4), std::string_view::npos);
}

// The plain matcher: every position tried in full, byte by byte.
size_t ReferenceFind(std::string_view hay, std::string_view needle, size_t from = 0) {
  if (needle.empty()) return std::string_view::npos;
  for (size_t at = from; at + needle.size() <= hay.size(); ++at) {
    size_t j = 0;
    while (j < needle.size() && LowerCp1251(static_cast<unsigned char>(hay[at + j])) ==
                                    LowerCp1251(static_cast<unsigned char>(needle[j])))
      ++j;
    if (j == needle.size()) return at;
  }
  return std::string_view::npos;
}

// Bytes that make matching hard: letters with their case partners (Latin,
// Cyrillic, Ё/ё, the code page's other pairs), bytes with no partner, line ends.
constexpr unsigned char kAlphabet[] = {'a',  'A',  'b',  'B',  0xE0, 0xC0, 0xFF, 0xDF,
                                       0xB8, 0xA8, 0xE5, 0xC5, 0x80, 0x90, 0x81, 0x83,
                                       0xBF, 0xAF, 0x98, 0xA0, '\r', '\n', ' ',  0x00};

std::string RandomText(std::mt19937& rng, size_t n, size_t letters) {
  std::uniform_int_distribution<size_t> pick(0, letters - 1);
  std::string s(n, ' ');
  for (char& c : s) c = static_cast<char>(kAlphabet[pick(rng)]);
  return s;
}

// Flips the letter case of some bytes to their partners.
void FlipCase(std::mt19937& rng, std::string& s) {
  for (char& c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(rng() % 2)) continue;
    for (int v = 0; v < 256; ++v)
      if (v != u && LowerCp1251(static_cast<unsigned char>(v)) == LowerCp1251(u)) {
        c = static_cast<char>(v);
        break;
      }
  }
}

TEST(TextMatcher, AgreesWithThePlainMatcherOnRandomTexts) {
  std::mt19937 rng(12);
  for (int round = 0; round < 4000; ++round) {
    // A small alphabet gives many near misses; a large one, bytes >= 0x80.
    const size_t letters = round % 3 == 0 ? 2 : round % 3 == 1 ? 6 : std::size(kAlphabet);
    const std::string hay = RandomText(rng, rng() % 300, letters);
    std::string needle;
    if (!hay.empty() && rng() % 4 != 0) {
      const size_t at = rng() % hay.size();
      needle = hay.substr(at, 1 + rng() % std::min<size_t>(hay.size() - at, round % 2 ? 40 : 300));
    } else {
      needle = RandomText(rng, 1 + rng() % 8, letters);
    }
    FlipCase(rng, needle);
    const TextMatcher m(needle);
    const size_t from = hay.empty() ? 0 : rng() % (hay.size() + 2);
    ASSERT_EQ(m.Find(hay, from), ReferenceFind(hay, needle, from))
        << "round " << round << ": " << Cp1251ToUtf8(needle) << " in " << Cp1251ToUtf8(hay);
    ASSERT_EQ(m.Matches(hay), ReferenceFind(hay, needle) != std::string_view::npos) << round;
  }
}

TEST(TextMatcher, NeedlesThatDefeatTheFiltersAreFoundLikeOthers) {
  // Long runs of one letter (in both cases) and needles that differ from them
  // in one byte somewhere in the middle: the first and the last byte match at
  // every position.
  const struct {
    std::string hay;
    std::string needle;
  } cases[] = {
      {std::string(20000, 'a'), std::string(500, 'A') + "b" + std::string(499, 'a')},
      {std::string(20000, 'a') + "b" + std::string(999, 'a'),
       std::string(500, 'A') + "b" + std::string(499, 'a')},
      {std::string(30000, '\xE0') + "\xC1" + std::string(300, '\xC0'),
       std::string(200, '\xC0') + "\xE1" + std::string(299, '\xE0')},
      {std::string(30000, '\xB8'), std::string(100, '\xA8') + "\xB9" + std::string(100, '\xB8')},
      {[] {
         std::string s;
         for (int i = 0; i < 20000; ++i) s += "ab";
         return s + "abb";
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += "AB";
         return s + "ABB";
       }()},
  };
  for (const auto& c : cases) {
    const TextMatcher m(c.needle);
    EXPECT_EQ(m.Find(c.hay), ReferenceFind(c.hay, c.needle)) << c.hay.size();
    EXPECT_EQ(m.Find(c.hay, 7), ReferenceFind(c.hay, c.needle, 7)) << c.hay.size();
  }
  // Runs of a letter broken by another now and then, and needles of the same
  // kind: matches fall anywhere after the search has left the filters.
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    const auto runs = [&](size_t n, unsigned every) {
      std::string s(n, 'a');
      for (char& c : s) c = rng() % every == 0 ? 'b' : rng() % 2 ? 'A' : 'a';
      return s;
    };
    std::string hay = runs(500 + rng() % 3000, 40 + rng() % 200);
    std::string needle = runs(5 + rng() % 120, 30 + rng() % 60);
    if (rng() % 2) hay.insert(rng() % hay.size(), needle);  // at least one match
    FlipCase(rng, needle);
    const TextMatcher m(needle);
    const size_t from = rng() % 50;
    ASSERT_EQ(m.Find(hay, from), ReferenceFind(hay, needle, from)) << round;
  }
}

DocumentList MakeList() {
  DocumentList l;
  l.ClearList();
  const DocumentRecord rows[] = {
      {"Устав", "C:\\Архив\\ustav.doc", ""},
      {"Отчёт за год", "otchet.TXT", "годовой"},
      {"Письмо", "D:\\Почта\\letter.doc", "ответ на отчёт"},
      {"Отчёт за квартал", "kv.doc", ""},
  };
  for (const DocumentRecord& r : rows) {
    l.AppendRecord();
    l.StoreRecord(l.RowCount() - 1, r.Name, r.Path, r.Comment);
  }
  l.SetHeading(0, "Название");
  return l;
}

TEST(ListSearch, ScopesAndDirections) {
  const DocumentList l = MakeList();
  using S = SearchScope;
  using D = SearchDirection;
  const TextMatcher report("ОТЧЁТ");
  EXPECT_EQ(FindFirst(l, report, S::Name, D::Down), 2);
  EXPECT_EQ(FindFirst(l, report, S::Name, D::Up), 4);
  EXPECT_EQ(FindFirst(l, report, S::Comment, D::Down), 3);
  EXPECT_EQ(FindFirst(l, report, S::Path, D::Down), 0);
  EXPECT_EQ(FindFirst(l, TextMatcher("архив"), S::Path, D::Down), 1);  // folder part counts
  EXPECT_EQ(FindFirst(l, TextMatcher(".txt"), S::Path, D::Down), 2);
  EXPECT_EQ(FindFirst(l, TextMatcher("ответ"), S::All, D::Down), 3);
  EXPECT_EQ(FindFirst(l, TextMatcher("название"), S::All, D::Down), 0);  // never the heading
  EXPECT_EQ(FindFrom(l, 3, report, S::Name, D::Down), 4);
  EXPECT_EQ(FindFrom(l, 3, report, S::Name, D::Up), 2);
  EXPECT_EQ(FindFrom(l, 4, TextMatcher("устав"), S::Name, D::Down), 0);  // no wrapping
  EXPECT_EQ(FindFrom(l, 1, TextMatcher(""), S::All, D::Down), 0);
  EXPECT_EQ(FindFrom(l, 5, report, S::Name, D::Up), 0);  // outside the records
  EXPECT_EQ(FindFrom(l, 0, report, S::Name, D::Down), 0);
  DocumentList empty;
  empty.ClearList();
  EXPECT_EQ(FindFirst(empty, report, S::All, D::Down), 0);
  EXPECT_EQ(FindFirst(empty, report, S::All, D::Up), 0);
}

// A list as the reader leaves it (its texts in the file's bytes), then changed
// here and there: every search agrees with trying each row's fields alone.
TEST(ListSearch, ReadListChangedHereAndThereAgreesWithEachRowTried) {
  DocumentList read;
  {
    DocumentList made;
    for (int i = 0; i < 40000; ++i) {
      made.AppendRecord();
      made.StoreRecord(made.RowCount() - 1, "Документ " + std::to_string(i) + (i % 7 == 0 ? " отчёт" : ""),
                       "C:\\Архив\\doc" + std::to_string(i) + ".doc", i % 5 == 0 ? "ОТЧЁТ за год" : "");
    }
    const std::vector<char> bytes = WriteListFile(made, RegionalFormats{});
    ParsedList parsed = ParseListFile(bytes, false, RegionalFormats{});
    read.ReplaceRecords(std::move(parsed.records));
  }
  read.StoreRecord(20000, "новый отчёт", "x.doc", "");  // its texts elsewhere now
  read.StoreRecord(39990, "", "", "");
  read.RemoveRecord(30000);  // its bytes stay in the file's, between others
  read.RemoveRecord(7);
  read.AppendRecord();
  read.StoreRecord(read.RowCount() - 1, "последний отчёт", "", "");
  read.AppendRecord();  // an empty row at the end

  using S = SearchScope;
  using D = SearchDirection;
  const auto eachRow = [&](int start, const TextMatcher& m, S scope, D dir) {
    const int last = read.RowCount() - 1;
    if (m.Empty() || start < 1 || start > last) return 0;
    for (int r = start; r >= 1 && r <= last; r += dir == D::Down ? 1 : -1)
      if (RowMatches(read, r, m, scope)) return r;
    return 0;
  };
  const char* texts[] = {"отчёт", "ОТЧЁТ ЗА", "doc3999", "нет нигде", ".doc\r\n", "т"};
  const int starts[] = {1, 2, 7, 8, 19999, 20001, 20002, 29999, 30000, 30001, 39987, 39998, 39999, 40000};
  for (const char* text : texts) {
    const TextMatcher m(text);
    for (S scope : {S::Name, S::Path, S::Comment, S::All})
      for (D dir : {D::Down, D::Up})
        for (int start : starts)
          EXPECT_EQ(FindFrom(read, start, m, scope, dir), eachRow(start, m, scope, dir))
              << Cp1251ToUtf8(text) << " scope " << static_cast<int>(scope) << " dir "
              << static_cast<int>(dir) << " from " << start;
  }
}

}  // namespace
}  // namespace tavrix
