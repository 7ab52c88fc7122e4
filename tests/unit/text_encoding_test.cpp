// Texts with characters that code page 1251 lacks: kept through the wide
// text bridge, the letter case rules, the search and the list file.
#include <gtest/gtest.h>

#include <random>

#include "core/cp1251.h"
#include "core/list_file.h"
#include "core/text_search.h"

namespace tavrix {
namespace {

const RegionalFormats kFormats;  // dd.MM.yyyy H:mm:ss

std::string Cp(std::u16string_view u) { return Utf16ToCp1251(u); }

// Names a Windows user has, the lone surrogates a file name may hold among them.
const std::u16string kNames[] = {
    u"Müller Vertrag.pdf",
    u"café.doc",
    u"Straße",
    u"Әлем.txt",
    u"Київ і Львів",
    u"Ω",
    u"合同 contract.txt",
    u"report \U0001F4C4.txt",
    u"x\xD800"
    u"Ab",
    u"\xDC00"
    u"end",
    u"a\xD83D",
    u"\x98\x80 C1",
};

TEST(TextBridge, EveryCharacterComesBackAsItWent) {
  for (const std::u16string& name : kNames) {
    const std::string cp = Cp(name);
    EXPECT_EQ(Cp1251ToUtf16(cp), name);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(cp)), cp);
    EXPECT_EQ(cp.find('?'), std::string::npos);
  }
  // A lone high surrogate takes nothing after it with it.
  const std::string x =
      Cp(u"x\xD800"
         u"Ab");
  EXPECT_EQ(CharCount(x), 4u);
  EXPECT_EQ(x.substr(x.size() - 2), "Ab");
  EXPECT_EQ(CharCount(Cp(u"report \U0001F4C4.txt")), 12u);
  // Every character of the code page stays its one byte.
  for (int b = 1; b < 256; ++b) {
    if (b == kCharMark) continue;
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(one)), one) << b;
  }
}

TEST(TextBridge, RandomUtf16RoundTrips) {
  std::mt19937 rng(7);
  const char16_t pool[] = {u'a',   u'Я',   u'ё',   u'&',   u'#',   u';',   u'0',   0x98,
                           0xFC,   0xDC,   0x4E2D, 0x1E9E, 0xD800, 0xDBFF, 0xDC00, 0xDFFF,
                           0xD83D, 0xDCC4, 0xFFFF, 0x2116, 0x0130, 0x03A3};
  for (int round = 0; round < 5000; ++round) {
    std::u16string s;
    for (size_t k = rng() % 12; k > 0; --k)
      s += rng() % 3 ? pool[rng() % std::size(pool)] : static_cast<char16_t>(rng() % 0x10000);
    const std::string cp = Utf16ToCp1251(s);
    ASSERT_EQ(Cp1251ToUtf16(cp), s) << round;
    // Lower-casing keeps every character a character.
    ASSERT_EQ(Utf16ToCp1251(Cp1251ToUtf16(ToLowerCp1251(cp))), ToLowerCp1251(cp)) << round;
  }
}

TEST(TextMatcher, FoldsLettersOutsideTheCodePage) {
  const struct {
    std::u16string needle, haystack;
    bool found;
  } cases[] = {
      {u"MÜLLER", u"Müller Vertrag.pdf", true},
      {u"müller", u"MÜLLER", true},
      {u"ΩΜΕΓΑ", u"ωμεγα", true},
      {u"Әлем", u"ӘЛЕМ.txt", true},
      {u"ÇA", u"ça", true},
      {u"合同", u"x合同y", true},
      {u"\U0001F4C4", u"report \U0001F4C4.txt", true},
      {u"\xD800",
       u"x\xD800"
       u"Ab",
       true},
      {u"Muller", u"Müller", false},  // names that differ only in such letters
      {u"ü", u"ű", false},
      {u"ü", u"Ü", true},
      // The bytes that carry a character are no letters of their own.
      {u"0", u"ü", false},
      {u"а", u"ü", false},
      {u"fc", u"ü", false},
      {u"Ü", u"\xDC", true},
      {u"合", u"合同", true},
      {u"同", u"合同", true},
  };
  for (const auto& c : cases) {
    const TextMatcher m(Cp(c.needle));
    EXPECT_EQ(m.Matches(Cp(c.haystack)), c.found)
        << Cp1251ToUtf8(Cp(c.needle)) << " in " << Cp1251ToUtf8(Cp(c.haystack));
  }
}

DocumentList Load(const std::vector<char>& bytes) {
  DocumentList l;
  ResetAttributesForLoad(l.Attr);
  const bool older = ClassifyFirstLine(FirstLine(bytes)) == FirstLineKind::Older;
  ApplyParsedList(l, ParseListFile(bytes, older, kFormats));
  return l;
}

std::string Text(const std::vector<char>& b) { return {b.begin(), b.end()}; }

TEST(ListFileEscapes, AListWithSuchCharactersIsWrittenWithVisibleEscapes) {
  DocumentList l;
  l.ClearList();
  l.AppendRecord();
  l.StoreRecord(1, Cp(u"Müller"), Cp(u"合同.txt"), Cp(u"&#252; & &#38;"));
  l.Attr.MainDir = Cp(u"D:\\Ω");
  const std::string file = Text(WriteListFile(l, kFormats));
  EXPECT_NE(file.find(" * " + std::string(kListNoticeEscaped) + "   *\r\n"), std::string::npos);
  EXPECT_NE(file.find("[MAINDIR]=D:\\&#937;\r\n"), std::string::npos);
  EXPECT_NE(file.find("M&#252;ller\r\n&#21512;&#21516;.txt\r\n&#38;#252; & &#38;#38;\r\n\r\n"),
            std::string::npos);
  // Every byte is a character of the code page.
  EXPECT_EQ(file.find(static_cast<char>(kCharMark)), std::string::npos);
  const DocumentList back = Load(WriteListFile(l, kFormats));
  EXPECT_EQ(back.Record(1), l.Record(1));
  EXPECT_EQ(back.Attr.MainDir, l.Attr.MainDir);
}

TEST(ListFileEscapes, FilesWithoutTheNoticeReadAsBefore) {
  const std::string header =
      "@TVR2\r\n/\r\n * a *\r\n * b *\r\n "
      "*/\r\n[RECORDSNUM]=1\r\n[DEFDIR]=\r\n[MAINDIR]=\r\n[CHANGED]=\r\n[]=\r\n";
  const std::string records = "&#252;\r\n\x98z\r\n&#38;\r\n\r\n";
  const std::string file = header + records;
  const DocumentList l = Load({file.begin(), file.end()});
  EXPECT_EQ(l.Cell(1, 0), "&#252;");
  EXPECT_EQ(l.Cell(1, 2), "&#38;");
  // A byte 0x98, no character of the code page, is U+0098.
  EXPECT_EQ(Cp1251ToUtf16(l.Cell(1, 1)), u"\x98z");
  // Converted, such a file is what a save of its list writes, also where the
  // byte lies in a record whose lines are out of step (a lone CR before it).
  for (const std::string& odd :
       {records, "a\rb" + std::string(100, 'x') + "\x98" + std::string(200, 'y') + "\r\np\r\nc\r\n\r\n"}) {
    const std::string bytes = header + odd;
    ListFileReader in(bytes, false, kFormats);
    ListAttributes attr;
    ResetAttributesForLoad(attr);
    ApplyListHeader(attr, in.Header());
    std::string converted;
    BufferedWriter w([&](const char* d, size_t n) { return converted.append(d, n), true; });
    WriteListFileFrom(w, in, attr, kFormats);
    ASSERT_TRUE(w.Flush());
    EXPECT_EQ(converted, Text(WriteListFile(Load({bytes.begin(), bytes.end()}), kFormats)));
  }
  // An older file too.
  const std::string older = "&#252;\r\n\x98\r\nc\r\n";
  const DocumentList o = Load({older.begin(), older.end()});
  EXPECT_EQ(o.Cell(1, 0), "&#252;");
  EXPECT_EQ(Cp1251ToUtf16(o.Cell(1, 1)), u"\x98");
}

TEST(ListFileEscapes, ChangedUnderDesignatorsBeyondTheCodePage) {
  RegionalFormats korean;
  korean.ShortDate = "dd.MM.yy";
  korean.LongTime = "tt h:mm:ss";
  korean.Am = Cp(u"오전");
  korean.Pm = Cp(u"오후");
  const double afternoon = ToDayCount({2026, 12, 31, 14, 7, 9}),
               morning = ToDayCount({2026, 12, 31, 2, 7, 9});
  for (const double changed : {afternoon, morning}) {
    // Saved now: the designator escaped, read back.
    DocumentList l;
    l.ClearList();
    l.Attr.Changed = changed;
    const std::vector<char> file = WriteListFile(l, korean);
    EXPECT_NE(Text(file).find("[CHANGED]=31.12.26 &#"), std::string::npos) << Text(file);
    const ParsedList back = ParseListFile(file, false, korean);
    EXPECT_TRUE(back.escaped);
    EXPECT_EQ(back.changed, changed);
  }
  // Saved by an earlier version, which had both designators as "??" and so wrote a 24-hour time.
  for (const auto& [text, changed] :
       {std::pair{"31.12.26 14:07:09", afternoon}, {"31.12.26 2:07:09", morning}}) {
    const std::string file =
        "@TVR2\r\n\r\n\r\n\r\n\r\n[RECORDSNUM]=0\r\n[DEFDIR]=\r\n[MAINDIR]=\r\n[CHANGED]=" +
        std::string(text) + "\r\n[]=\r\n";
    EXPECT_EQ(ParseListFile({file.begin(), file.end()}, false, korean).changed, changed) << text;
  }
}

TEST(ListFileEscapes, AnyTextRoundTripsAndPlainListsKeepTheirBytes) {
  std::mt19937 rng(11);
  const std::u16string pieces[] = {
      u"a",    u"Я",  u"ё",    u"&",          u"#",  u"&#", u"&#252;", u"&#38;",      u";",      u"9",
      u"ü",    u"Ü",  u"ß",    u"Ә",          u"і",  u"Ω",  u"合同",   u"\U0001F4C4", u"\xD800", u"\xDC00",
      u"\x98", u"\n", u"&#0;", u"&#1114112;", u"\\", u"=",  u"\t",     u"&#x41;",     u"&&#9;",  u"&#128;"};
  for (int round = 0; round < 1500; ++round) {
    DocumentList l;
    l.ClearList();
    bool plain = true;
    const auto text = [&] {
      std::u16string s;
      for (size_t k = rng() % 6; k > 0; --k) s += pieces[rng() % (round % 2 ? 12 : std::size(pieces))];
      const std::string cp = Cp(s);
      plain = plain && !HasMarkedChars(cp);
      return cp;
    };
    for (size_t r = rng() % 4; r > 0; --r) {
      l.AppendRecord();
      l.StoreRecord(l.RowCount() - 1, text(), text(), text());
    }
    l.Attr.DefDir = text();
    l.Attr.MainDir = text();
    const std::vector<char> file = WriteListFile(l, kFormats);
    const DocumentList back = Load(file);
    ASSERT_EQ(back.RowCount(), l.RowCount()) << round;
    for (int r = 1; r < l.RowCount(); ++r) ASSERT_EQ(back.Record(r), l.Record(r)) << round;
    ASSERT_EQ(back.Attr.DefDir, l.Attr.DefDir) << round;
    ASSERT_EQ(back.Attr.MainDir, l.Attr.MainDir) << round;
    // The streamed writer gives the same bytes, and so does writing the file from its reader.
    std::string streamed, converted;
    BufferedWriter a([&](const char* d, size_t n) { return streamed.append(d, n), true; }, 16);
    WriteListFile(a, l, kFormats);
    ASSERT_TRUE(a.Flush());
    ASSERT_EQ(streamed, Text(file)) << round;
    const std::string_view view(file.data(), file.size());
    ListFileReader in(view, false, kFormats);
    ListAttributes attr;
    ResetAttributesForLoad(attr);
    ApplyListHeader(attr, in.Header());
    BufferedWriter b([&](const char* d, size_t n) { return converted.append(d, n), true; }, 16);
    WriteListFileFrom(b, in, attr, kFormats);
    ASSERT_TRUE(b.Flush());
    ASSERT_EQ(converted, Text(file)) << round;
    // A list without such characters: the plain format, each field's bytes as they are.
    ASSERT_EQ(in.Header().escaped, !plain) << round;
    if (plain) {
      std::string expected =
          "@TVR2\r\n/****************************************\r\n"
          " * Orvane Tavrix 2.7                    *\r\n"
          " * Список документов                    *\r\n"
          " ****************************************/\r\n[RECORDSNUM]=" +
          std::to_string(l.RecordCount()) + "\r\n[DEFDIR]=" + l.Attr.DefDir +
          "\r\n[MAINDIR]=" + l.Attr.MainDir + "\r\n[CHANGED]=30.12.1899\r\n[]=\r\n";
      for (int r = 1; r < l.RowCount(); ++r) {
        for (int c = 0; c < kColumns; ++c) expected += std::string(l.Cell(r, c)) + "\r\n";
        expected += "\r\n";
      }
      ASSERT_EQ(Text(file), expected) << round;
    }
  }
}

}  // namespace
}  // namespace tavrix
