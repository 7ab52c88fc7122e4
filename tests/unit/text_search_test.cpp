#include "core/text_search.h"

#include <gtest/gtest.h>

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
      {"ЇЖЄ", "їжє", true},   // Ukrainian letters of the code page
      {"ЎЂЉ", "ўђљ", true},   // Belarusian and Serbian letters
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

}  // namespace
}  // namespace tavrix

namespace tavrix {
namespace {

std::vector<int> RowByRow(const DocumentList& l, const TextMatcher& m, SearchScope scope) {
  std::vector<int> rows;
  for (int r = FindFrom(l, 1, m, scope, SearchDirection::Down); r != 0;
       r = FindFrom(l, r + 1, m, scope, SearchDirection::Down))
    rows.push_back(r);
  return rows;
}

// The one-pass search in a file's bytes finds what the reader and the row by
// row search find, whatever the bytes: line ends of every kind, byte 26,
// files cut short, both formats.
TEST(ListSearch, SearchInFileBytesAgreesWithTheReader) {
  uint32_t seed = 12345;
  auto rnd = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const std::string alphabet = std::string("abAB\xC0\xE0\n\r\r\n") + '\x1a';
  const std::vector<std::string> needles = {"a", "ab", "Ab", "ba", "\xE0", "a\na", "bb",
                                            "abab", "\n", "\na", "a\r", "aaaaaaaaaaaaaaaa"};
  for (int round = 0; round < 1006; ++round) {
    std::string file = round % 2 ? "" : "@TVR2\r\n";
    // Most files are small; a few are large enough to cross the search's blocks.
    const uint32_t size = round < 1000 ? rnd(120) : 70000 + rnd(60000);
    const bool with26 = round < 1000 && round % 5 == 0;
    for (uint32_t i = 0, n = size; i < n; ++i)
      file += alphabet[rnd(static_cast<uint32_t>(alphabet.size() - (with26 ? 0 : 1)))];
    if (round == 1005) file[66000 + rnd(1000)] = '\x1a';  // the end, blocks after the first
    const std::vector<char> bytes(file.begin(), file.end());
    for (bool older : {false, true}) {
      DocumentList l;
      ApplyParsedList(l, ParseListFile(bytes, older, {}));
      for (const std::string& needle : needles) {
        const TextMatcher m(needle);
        for (SearchScope s :
             {SearchScope::Name, SearchScope::Path, SearchScope::Comment, SearchScope::All}) {
          ASSERT_EQ(FindInListFile(file, older, m, s), RowByRow(l, m, s))
              << round << " " << older << " " << static_cast<int>(s) << " [" << needle << "] in ["
              << file << "]";
        }
      }
    }
  }
}

// A single match placed across each position of the search's 64 KiB blocks.
TEST(ListSearch, SearchInFileBytesFindsMatchesAcrossBlocks) {
  const std::string needle = "Needle";
  for (size_t boundary : {size_t{65536}, size_t{131072}}) {
    for (size_t shift = 0; shift <= needle.size(); ++shift) {
      std::string file = "@TVR2\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
      int row = 0;
      while (file.size() + 40 < boundary - shift) {
        file += std::string(20, 'x') + "\r\np\r\nc\r\n\r\n";
        ++row;
      }
      file += std::string(boundary - shift - file.size(), 'y');  // the name of the next record
      file += needle + "\r\np\r\nc\r\n\r\n";
      for (int i = 0; i < 100; ++i) file += "z\r\np\r\nc\r\n\r\n";
      const std::vector<int> expected{row + 1};
      EXPECT_EQ(FindInListFile(file, false, TextMatcher("needle"), SearchScope::Name), expected)
          << boundary << " " << shift;
      EXPECT_EQ(FindInListFile(file, false, TextMatcher("needle"), SearchScope::Path),
                std::vector<int>{});
    }
  }
}

}  // namespace
}  // namespace tavrix
