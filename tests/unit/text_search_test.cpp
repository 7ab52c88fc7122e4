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
