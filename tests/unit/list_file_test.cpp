/*
 * Checks the list file's format in both directions and holds the faster ways of reading, writing
 * and searching to the plain ones. A load classifies the first line, parses the bytes as the
 * current or the older format and applies the result to a list whose attributes were reset
 * beforehand. WriteListFile gives the reference bytes for the buffered writers, and the loaded
 * DocumentList gives the reference answers for ListFileReader and ListFileSearch, which work on
 * the raw bytes. The random tests use fixed seeds, so a failing round comes back on the next run.
 */
#include "core/list_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "core/cp1251.h"

namespace tavrix {
namespace {

std::vector<char> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<char>& b) { return {b.begin(), b.end()}; }

std::vector<DocumentRecord> Rows(const DocumentList& l) {
  std::vector<DocumentRecord> r;
  for (int i = 1; i < l.RowCount(); ++i) r.push_back(l.Record(i));
  return r;
}

const RegionalFormats kFormats;  // dd.MM.yyyy H:mm:ss

const std::string kHeaderBox =
    "/****************************************\r\n"
    " * Orvane Tavrix 2.7                    *\r\n"
    " * Список документов                    *\r\n"
    " ****************************************/\r\n";

std::string CurrentFile(std::string_view defdir, std::string_view maindir, std::string_view changed,
                        std::string_view records) {
  // The header takes ten lines: the signature, four of the box, then the count, DefDir, MainDir,
  // Changed and "[]=". The count stays 1 whatever `records` holds, because the reader finds
  // records by their lines and not by this number.
  return "@TVR2\r\n" + kHeaderBox + "[RECORDSNUM]=1\r\n[DEFDIR]=" + std::string(defdir) +
         "\r\n[MAINDIR]=" + std::string(maindir) + "\r\n[CHANGED]=" + std::string(changed) + "\r\n[]=\r\n" +
         std::string(records);
}

// A list loaded from `bytes` as LoadList does, starting from the start values.
DocumentList Load(std::string_view bytes, ListAttributes before = {}) {
  DocumentList l;
  l.Attr = before;
  // The reset has to come before the parsed list is applied: a value that the file does not give
  // stays as the reset left it.
  ResetAttributesForLoad(l.Attr);
  const std::vector<char> b = Bytes(bytes);
  // A first line of the Newer kind is not Older, so such a file is parsed as the current format.
  const bool older = ClassifyFirstLine(FirstLine(b)) == FirstLineKind::Older;
  ApplyParsedList(l, ParseListFile(b, older, kFormats));
  return l;
}

TEST(ListFileWriter, WritesTheCurrentFormatByteForByte) {
  DocumentList l;
  l.ClearList();
  l.AppendRecord();
  l.StoreRecord(1, "Устав", "ustav.doc", "");
  l.AppendRecord();  // appended and never filled in
  l.Attr.MainDir = "D:\\Архив";
  l.Attr.Changed = ToDayCount({2000, 3, 5, 14, 7, 9});
  // A record takes four lines: name, path, comment and an empty one. The record never filled in
  // still counts in RECORDSNUM and shows as four bare line ends.
  const std::string expected = "@TVR2\r\n" + kHeaderBox +
                               "[RECORDSNUM]=2\r\n"
                               "[DEFDIR]=template\\\r\n"
                               "[MAINDIR]=D:\\Архив\r\n"
                               "[CHANGED]=05.03.2000 14:07:09\r\n"
                               "[]=\r\n"
                               "Устав\r\nustav.doc\r\n\r\n\r\n"
                               "\r\n\r\n\r\n\r\n";
  EXPECT_EQ(Cp1251ToUtf8(Text(WriteListFile(l, kFormats))), Cp1251ToUtf8(expected));
  // The comment box lines are 41, 41, 41 and 42 characters long.
  EXPECT_EQ(kHeaderBox.size(), 41u + 41u + 41u + 42u + 8u);
}

TEST(ListFileWriter, EmptyListAndEmptyDefDirAndZeroChanged) {
  DocumentList l;
  l.ClearList();
  l.Attr.DefDir = "";
  // Day count 0 is 30.12.1899, and at midnight the time is left out. The empty DefDir comes back
  // empty instead of as the default, because its line does have an "=".
  const std::string expected = "@TVR2\r\n" + kHeaderBox +
                               "[RECORDSNUM]=0\r\n[DEFDIR]=\r\n[MAINDIR]=\r\n"
                               "[CHANGED]=30.12.1899\r\n[]=\r\n";
  EXPECT_EQ(Text(WriteListFile(l, kFormats)), expected);
  DocumentList back = Load(expected);
  EXPECT_EQ(back.RowCount(), 1);
  EXPECT_EQ(back.Attr.DefDir, "");
  EXPECT_EQ(back.Attr.Changed, 0);
}

TEST(ListFileWriter, KeepsEveryFieldOnOneLine) {
  DocumentList l;
  l.ClearList();
  l.AppendRecord();
  // A CR would end the line for the reader and byte 26 would end the file, so the writer turns CR
  // LF and a lone CR into one LF and byte 26 into a space. The literal is split after \x1a because
  // the "d" would otherwise be read as another hex digit.
  l.StoreRecord(1, "a\rb",
                "c\x1a"
                "d",
                "first\r\nsecond\nthird\r");
  l.AppendRecord();
  l.StoreRecord(2, "next", "next.txt", "");
  l.Attr.MainDir = "x\ry";
  const std::string out = Text(WriteListFile(l, kFormats));
  EXPECT_NE(out.find("[MAINDIR]=x\ny\r\n"), std::string::npos);
  EXPECT_NE(out.find("a\nb\r\nc d\r\nfirst\nsecond\nthird\n\r\n\r\nnext\r\n"), std::string::npos);
  DocumentList back = Load(out);
  EXPECT_EQ(Rows(back), (std::vector<DocumentRecord>{{"a\nb", "c d", "first\nsecond\nthird\n"},
                                                     {"next", "next.txt", ""}}));
  EXPECT_EQ(back.Attr.MainDir, "x\ny");
}

TEST(ListFileWriter, RoundTripsRecordsAndAttributes) {
  DocumentList l;
  l.ClearList();
  for (int i = 0; i < 50; ++i) {
    l.AppendRecord();
    // Every third path and every second comment is empty, so empty lines inside a record have to
    // keep their place.
    l.StoreRecord(i + 1, "Документ " + std::to_string(i), i % 3 ? "doc.txt" : "",
                  i % 2 ? "примечание\nв две строки" : "");
  }
  l.Attr = {"папка\\", "C:\\Основа\\", ToDayCount({2026, 12, 31, 23, 59, 58})};
  DocumentList back = Load(Text(WriteListFile(l, kFormats)));
  EXPECT_EQ(Rows(back), Rows(l));
  EXPECT_EQ(back.Attr.DefDir, l.Attr.DefDir);
  EXPECT_EQ(back.Attr.MainDir, l.Attr.MainDir);
  EXPECT_EQ(back.Attr.Changed, l.Attr.Changed);
}

TEST(ListFileReader, FirstLineKinds) {
  // TVR may stand anywhere in the line, but its case matters: "@tvr2" is older. A 2 after it gives
  // the current version and a 3 a newer one.
  EXPECT_EQ(ClassifyFirstLine("@TVR2"), FirstLineKind::Current);
  EXPECT_EQ(ClassifyFirstLine("xTVRx 2"), FirstLineKind::Current);
  EXPECT_EQ(ClassifyFirstLine("@TVR3"), FirstLineKind::Newer);
  EXPECT_EQ(ClassifyFirstLine("@tvr2"), FirstLineKind::Older);
  EXPECT_EQ(ClassifyFirstLine(""), FirstLineKind::Older);
  EXPECT_EQ(FirstLine(Bytes("ab\ncd\r\nef")), "ab\ncd");
  EXPECT_EQ(FirstLine(Bytes("ab\x1a"
                            "TVR2\r")),
            "ab");
  // With no CR in the file, an LF ends line 1; with any CR, only a CR does.
  EXPECT_EQ(FirstLine(Bytes("ab\ncd\ref")), "ab\ncd");
  EXPECT_EQ(FirstLine(Bytes("ab\rcd\nef")), "ab");
  EXPECT_EQ(FirstLine(Bytes("ab\ncd")), "ab");
  EXPECT_EQ(FirstLine(Bytes("ab\ncd\x1a\r\n")), "ab");  // the CR LF lies beyond the end
  EXPECT_EQ(FirstLine(Bytes("ab\ncd\r\n")), "ab\ncd");
}

// The defaults are the attributes that a load leaves when the file sets none and the list had the
// start values, so older-format cases can leave them out.
struct ReadCase {
  ReadCase(const char* w, std::string b, std::vector<DocumentRecord> r, std::string d = "template\\",
           std::string m = "", double c = 0)
      : what(w),
        bytes(std::move(b)),
        records(std::move(r)),
        defDir(std::move(d)),
        mainDir(std::move(m)),
        changed(c) {}
  const char* what;
  std::string bytes;
  std::vector<DocumentRecord> records;
  std::string defDir;
  std::string mainDir;
  double changed;
};

// Header values are taken by line number, not by the name in brackets. The first "=" counts only
// from position 5 on, counted from 1: "abc=x" is passed over, while "abcd=x=y" gives "x=y".
// Without it, DefDir takes the default and MainDir is empty.
TEST(ListFileReader, EdgeCases) {
  const double march5 = ToDayCount({2000, 3, 5, 14, 7, 9});
  const ReadCase cases[] = {
      {"one record",
       CurrentFile("t\\", "M", "05.03.2000 14:07:09", "n\r\np\r\nc\r\n\r\n"),
       {{"n", "p", "c"}},
       "t\\",
       "M",
       march5},
      {"no records", CurrentFile("", "", "", ""), {}, "", "", 0},
      {"one more empty line gives an empty record",
       CurrentFile("t\\", "", "", "n\r\np\r\nc\r\n\r\n\r\n"),
       {{"n", "p", "c"}, {"", "", ""}},
       "t\\"},
      {"cut off after a name",
       CurrentFile("", "", "", "n\r\np\r\nc\r\n\r\nlast"),
       {{"n", "p", "c"}, {"last", "", ""}},
       ""},
      {"bare LF stays in the text",
       CurrentFile("", "", "", "n\r\np\r\nline\nline\r\n\r\n"),
       {{"n", "p", "line\nline"}},
       ""},
      {"CR LF inside a comment shifts the later lines",
       CurrentFile("", "", "", "n\r\np\r\nc1\r\nc2\r\n\r\nm\r\nq\r\n\r\n"),
       {{"n", "p", "c1"}, {"", "m", "q"}},
       ""},
      {"bare CR ends a line too", CurrentFile("", "", "", "n\rp\rc\r\r"), {{"n", "p", "c"}}, ""},
      {"byte 26 ends the file",
       CurrentFile("", "", "", "n\r\np\x1aq\r\nc\r\n\r\nn2\r\np2\r\nc2\r\n\r\n"),
       {{"n", "p", ""}},
       ""},
      {"byte 26 right before a record",
       CurrentFile("", "", "", "n\r\np\r\nc\r\n\r\n\x1an2\r\n"),
       {{"n", "p", "c"}},
       ""},
      {"line 7 without = gives the default DefDir",
       "@TVR2\r\n2\r\n3\r\n4\r\n5\r\n6\r\n[DEFDIR]\r\n[MAINDIR]=m\r\n[CHANGED]=\r\n[]=\r\n",
       {},
       "template\\",
       "m",
       0},
      {"= at position 4 or before gives the default DefDir and no MainDir",
       "@TVR2\r\n2\r\n3\r\n4\r\n5\r\n6\r\nabc=x\r\nabc=y\r\nabcd=05.03.2000\r\n[]=\r\n",
       {},
       "template\\",
       "",
       ToDayCount({2000, 3, 5})},
      {"= at position 5 counts",
       "@TVR2\r\n\r\n\r\n\r\n\r\n\r\nabcd=x=y\r\nabcd=\r\n\r\n\r\n",
       {},
       "x=y",
       "",
       0},
      {"a value keeps every later =", CurrentFile("a=b", "C:\\x=y", "", ""), {}, "a=b", "C:\\x=y"},
      {"unreadable date gives 0", CurrentFile("", "", "5 March 2000", ""), {}, "", "", 0},
      {"header only, cut short", "@TVR2\r\n2\r\n3", {}, "template\\", "", 0},
      {"newer version is read as current",
       "@TVR9\r\n\r\n\r\n\r\n\r\n\r\n[DEFDIR]=d\r\n\r\n\r\n\r\nn\r\n",
       {{"n", "", ""}},
       "d"},
      {"older format, three lines", "Name\r\nPath\r\nComment\r\n", {{"Name", "Path", "Comment"}}},
      {"older format, one line", "Name\r\n", {}},
      {"older format, one line and no line end", "Name", {}},
      {"older format, two records",
       "N1\r\nP1\r\nC1\r\nN2\r\nP2\r\nC2\r\n",
       {{"N1", "P1", "C1"}, {"N2", "P2", "C2"}}},
      {"older format cut short", "N1\r\nP1\r\nC1\r\nN2", {{"N1", "P1", "C1"}, {"N2", "", ""}}},
      {"empty file is older and empty", "", {}},
      {"a single byte 26", "\x1a", {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentList l = Load(c.bytes);
    // The heading row adds one, so a file without records leaves a single row and not the thousand
    // of a new list.
    EXPECT_EQ(l.RowCount(), static_cast<int>(c.records.size()) + 1);
    EXPECT_EQ(Rows(l), c.records);
    EXPECT_EQ(l.Attr.DefDir, c.defDir);
    EXPECT_EQ(l.Attr.MainDir, c.mainDir);
    EXPECT_EQ(l.Attr.Changed, c.changed);
  }
}

TEST(ListFileReader, OlderFormatWithTvrInTheFirstNameIsReadAsCurrent) {
  const std::string bytes = "TVR report 2\r\nPath\r\nComment\r\n";
  EXPECT_EQ(ClassifyFirstLine(FirstLine(Bytes(bytes))), FirstLineKind::Current);
  DocumentList l = Load(bytes);
  // Read as current, the three lines all fall within the ten header lines, so no record is left.
  EXPECT_EQ(l.RowCount(), 1);
}

TEST(ListFileReader, AttributesAcrossLoads) {
  // The reset before a load: DefDir survives only as the default value.
  ListAttributes custom{"мои\\", "D:\\", 5.0};
  ResetAttributesForLoad(custom);
  EXPECT_EQ(custom.DefDir, "");
  EXPECT_EQ(custom.MainDir, "");
  // The reset leaves Changed alone, so a load that gives no date keeps the value from before.
  EXPECT_EQ(custom.Changed, 5.0);
  ListAttributes standard{"template\\", "D:\\", 5.0};
  ResetAttributesForLoad(standard);
  EXPECT_EQ(standard.DefDir, "template\\");
  // The older format keeps the reset attributes and Changed; so does a
  // current file whose line 9 has no "=" far enough in.
  DocumentList older = Load("N\r\nP\r\nC\r\n", custom);
  EXPECT_EQ(older.Attr.DefDir, "");
  EXPECT_EQ(older.Attr.Changed, 5.0);
  DocumentList noChanged =
      Load("@TVR2\r\n\r\n\r\n\r\n\r\n\r\n[DEFDIR]=d\r\n[MAINDIR]=m\r\n[C]=\r\n[]=\r\n", custom);
  // In "[C]=" the "=" is at position 4, one short of the 5 needed, so 5.0 stays.
  EXPECT_EQ(noChanged.Attr.Changed, 5.0);
  EXPECT_EQ(noChanged.Attr.MainDir, "m");
}

TEST(ListFileReader, FieldsPointIntoTheFileBytes) {
  std::string bytes = CurrentFile("", "", "", "");
  for (int i = 0; i < 1000; ++i) bytes += "name" + std::to_string(i) + "\r\npath\r\n\r\n\r\n";
  ParsedList p = ParseListFile(Bytes(bytes), false, kFormats);
  EXPECT_EQ(p.records.Count(), 1000u);
  // The arena is exactly as large as the file: the fields are ranges in the file's own bytes, with
  // no second copy of their text.
  EXPECT_EQ(p.records.ArenaBytes(), bytes.size());
  EXPECT_EQ(p.records.Field(999, 0), "name999");
}

// Turns every CR LF into LF, as an editor or a version control system does.
std::string LfOnly(std::string s) {
  std::string out;
  // Drops a CR only when an LF follows it, so a lone CR stays: "a\r\r\nb" becomes "a\r\nb".
  for (size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
  return out;
}

// Turns every CR LF into LF CR.
std::string LfCr(std::string s) {
  // The extra ++i steps over the CR just moved. Without it "\r\n\n" would have its CR moved twice
  // and end as "\n\n\r".
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '\r' && s[i + 1] == '\n') std::swap(s[i], s[i + 1]), ++i;
  return s;
}

TEST(ListFileReader, LineEnds) {
  const double march5 = ToDayCount({2000, 3, 5, 14, 7, 9});
  const std::string current =
      CurrentFile("t\\", "M", "05.03.2000 14:07:09", "n1\r\np1\r\nc1\r\n\r\nn2\r\np2\r\n\r\n\r\n");
  const std::vector<DocumentRecord> two = {{"n1", "p1", "c1"}, {"n2", "p2", ""}};
  // If a CR stands anywhere before byte 26, only CRs end lines, an LF right after one belongs to
  // that line end, and other LFs are text. With no CR there, each LF ends a line. So in
  // "N1\nP1\rC1\n..." the first line is "N1\nP1", and with LF CR ends each LF stays at the end of
  // its field.
  const ReadCase cases[] = {
      {"CR LF", current, two, "t\\", "M", march5},
      {"LF only, current format", LfOnly(current), two, "t\\", "M", march5},
      {"LF only, cut off after a name",
       LfOnly(CurrentFile("", "", "", "n\r\np\r\nc\r\n\r\nlast")),
       {{"n", "p", "c"}, {"last", "", ""}},
       ""},
      {"LF only, older format", "N1\nP1\nC1\nN2\nP2\nC2\n", {{"N1", "P1", "C1"}, {"N2", "P2", "C2"}}},
      {"LF only, older format without the last line end",
       "N1\nP1\nC1\nN2",
       {{"N1", "P1", "C1"}, {"N2", "", ""}}},
      {"LF only, byte 26 ends the file",
       "N1\nP1\nC1\nN2\x1a\r\nP2\r\nC2\r\n",
       {{"N1", "P1", "C1"}, {"N2", "", ""}}},
      {"one CR LF keeps the bare LFs in the text",
       "N1\nP1\nC1\nN2\nP2\nC2\r\nN3\r\nP3\r\nC3\r\n",
       {{"N1\nP1\nC1\nN2\nP2\nC2", "N3", "P3"}, {"C3", "", ""}}},
      {"a CR LF at the very end keeps the bare LFs in the text", "N\nP\nC\r\n", {}},
      {"lone CRs, no LF: the CRs end the lines",
       "N1\rP1\rC1\rN2\rP2\rC2\r",
       {{"N1", "P1", "C1"}, {"N2", "P2", "C2"}}},
      {"a single lone CR: only CRs end lines",
       "N1\nP1\rC1\nN2\nP2\nC2\n",
       {{"N1\nP1", "C1\nN2\nP2\nC2\n", ""}}},
      {"a lone CR before an LF later is no pair", "N1\rX\nP1\nC1\n", {{"N1", "X\nP1\nC1\n", ""}}},
      {"LF CR line ends: the LF stays in the text", "N1\n\rP1\n\rC1\n\r", {{"N1\n", "P1\n", "C1\n"}}},
      {"LF CR in a current-format file",
       LfCr(CurrentFile("t\\", "", "", "n\r\np\r\nc\r\n\r\n")),
       {{"n\n", "p\n", "c\n"}},
       "t\\\n",
       "\n"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    DocumentList l = Load(c.bytes);
    EXPECT_EQ(Rows(l), c.records);
    EXPECT_EQ(l.RowCount(), static_cast<int>(c.records.size()) + 1);
    EXPECT_EQ(l.Attr.DefDir, c.defDir);
    EXPECT_EQ(l.Attr.MainDir, c.mainDir);
    EXPECT_EQ(l.Attr.Changed, c.changed);
  }
}

TEST(ListFileReader, AnLfOnlyListSavesBackToTheOriginalBytes) {
  DocumentList l;
  l.ClearList();
  for (int i = 0; i < 20; ++i) {
    l.AppendRecord();
    // None of these texts holds a line break; an LF inside a field would become a line end once
    // LfOnly has removed the CRs, and the records would shift.
    l.StoreRecord(i + 1, "Документ " + std::to_string(i), i % 3 ? "doc.txt" : "", i % 4 ? "" : "примечание");
  }
  l.Attr = {"папка\\", "C:\\Основа\\", ToDayCount({2026, 12, 31, 23, 59, 58})};
  const std::vector<char> original = WriteListFile(l, kFormats);
  DocumentList back = Load(LfOnly(Text(original)));
  EXPECT_EQ(Rows(back), Rows(l));
  EXPECT_EQ(Text(WriteListFile(back, kFormats)), Text(original));
}

TEST(ListFileWriter, WritingAsItMakesGivesTheBytesOfTheWholeFile) {
  DocumentList l;
  l.ClearList();
  // Covers breaks that must be changed, an empty record, byte 26 and a path longer than the three
  // small buffers.
  const DocumentRecord rows[] = {{"Устав", "C:\\docs\\ustav.doc", "строка 1\r\nстрока 2\rконец"},
                                 {"", "", ""},
                                 {"Ctrl+Z \x1A внутри", std::string(300, 'p'), "\n"}};
  for (const DocumentRecord& r : rows) {
    l.AppendRecord();
    l.StoreRecord(l.RowCount() - 1, r.Name, r.Path, r.Comment);
  }
  l.Attr.MainDir = "D:\\База";
  // Half a day past midnight: noon on 5 March 2000.
  l.Attr.Changed = 36590.5;
  const std::string whole = Text(WriteListFile(l, kFormats));
  for (size_t buffer : {1u, 7u, 64u, 100000u}) {
    std::string out;
    size_t writes = 0, largest = 0;
    BufferedWriter w(
        [&](const char* data, size_t n) {
          out.append(data, n);
          ++writes;
          largest = std::max(largest, n);
          return true;
        },
        buffer);
    WriteListFile(w, l, kFormats);
    ASSERT_TRUE(w.Flush());
    EXPECT_EQ(out, whole) << buffer;
    // Written as it was made: no write beyond the buffer but for a longer
    // text put at once (the header, the long path).
    EXPECT_LE(largest, std::max<size_t>(buffer, 300 + 2)) << buffer;
    // With 100,000 bytes the whole file fits in the buffer and goes out in one write at the flush;
    // the three smaller buffers need several.
    EXPECT_EQ(writes > 1, buffer < whole.size()) << buffer;
  }
  // A refused write ends the writing.
  size_t calls = 0;
  // Counts the call, then returns false. The header is far longer than the 8-byte buffer, so
  // without the stop after the first refusal the count would go beyond 1.
  BufferedWriter refused([&](const char*, size_t) { return ++calls, false; }, 8);
  WriteListHeader(refused, l.Attr, 3, kFormats);
  EXPECT_FALSE(refused.Flush());
  EXPECT_EQ(calls, 1u);
}

// The search in a file's bytes, given in pieces of `piece` bytes (0: at once).
std::vector<uint64_t> SearchBytes(std::string_view bytes, const TextMatcher& m, SearchScope scope,
                                  size_t piece) {
  ListFileSearch search(m, scope);
  for (size_t done = 0; done < bytes.size();) {
    // Room is asked for again on each turn, and no more is copied than it holds. It must not be
    // empty while Filled still returns true, or the loop would not move on.
    const std::span<char> room = search.Room();
    const size_t n = std::min({room.size(), bytes.size() - done, piece ? piece : bytes.size()});
    std::memcpy(room.data(), bytes.data() + done, n);
    done += n;
    // False means that the search wants no more bytes; Finish still gives the rows found so far.
    if (!search.Filled(n)) break;
  }
  return search.Finish();
}

// The find dialog's answers on the list the bytes load as.
std::vector<uint64_t> SearchList(const DocumentList& l, const TextMatcher& m, SearchScope scope) {
  std::vector<uint64_t> rows;
  // FindFrom gives 0 when nothing is left. Going on from r + 1 lists a record once even if several
  // of its fields match, and after a match in the last row the start lies one past the end.
  for (int r = FindFrom(l, 1, m, scope, SearchDirection::Down); r != 0;
       r = FindFrom(l, r + 1, m, scope, SearchDirection::Down))
    rows.push_back(static_cast<uint64_t>(r));
  return rows;
}

TEST(ListFileSearch, FindsWhatTheListSearchFinds) {
  // Three records of four lines each. The fourth line of the last one has text in it, which
  // belongs to no field and must not be found.
  const std::string file = CurrentFile("d", "", "", "") +
                           "Ёлка\r\nelka.TXT\r\nпро ёлку\r\n\r\n"
                           "Письмо\r\nC:\\ЁЛКИ\\letter.doc\r\n\r\n\r\n"
                           "ёлки-палки\r\nx\r\nстрока 1\nёлка 2\r\nЁЛКА в пустой строке\r\n";
  const struct {
    const char* text;
    SearchScope scope;
    std::vector<uint64_t> rows;
  } cases[] = {
      {"ёлк", SearchScope::All, {1, 2, 3}},
      {"ЁЛК", SearchScope::Name, {1, 3}},
      {"ёлк", SearchScope::Path, {2}},
      {"ёлк", SearchScope::Comment, {1, 3}},  // after a bare LF in a comment
      {"\nёлка", SearchScope::Comment, {3}},
      {"ёлку\r\n", SearchScope::All, {}},  // across a line end
      {"txt\r\nпро", SearchScope::All, {}},
      {"\nПисьмо", SearchScope::All, {}},  // the LF of a CR LF is in no field
      {"в пустой", SearchScope::All, {}},  // the line after a record
      {"TVR", SearchScope::All, {}},       // the header
      {"", SearchScope::All, {}},
  };
  for (const auto& c : cases) {
    const TextMatcher m(c.text);
    EXPECT_EQ(SearchList(Load(file), m, c.scope), c.rows) << Cp1251ToUtf8(c.text);
    // Pieces of one byte cut through every longer match and between CR and LF, so the search has
    // to carry its state from one piece to the next.
    for (size_t piece : {0u, 1u, 3u})
      EXPECT_EQ(SearchBytes(file, m, c.scope, piece), c.rows) << Cp1251ToUtf8(c.text) << " " << piece;
  }
}

TEST(ListFileSearch, AgreesWithTheListSearchOnRandomFiles) {
  std::mt19937 rng(1251);
  const auto pick = [&](std::initializer_list<std::string_view> from) {
    return std::string(*(from.begin() + rng() % from.size()));
  };
  // The bare LF among these is text in a file whose lines end with CRs, but a line end in one
  // without any.
  const std::string_view letters[] = {"a",    "A",    "\xE0", "\xC0", "\xB8", "\xA8", "\xFF",    "\xDF",
                                      "\x80", "\x90", "\x98", " ",    "\n",   "ab",   "\xC0\xE1"};
  for (int round = 0; round < 3000; ++round) {
    // How the file's lines end: CR LF, LF alone, CR and LF without a pair, any.
    const int style = static_cast<int>(rng() % 4);
    const auto lineEnd = [&]() -> std::string {
      switch (style) {
        case 0:
          return rng() % 20 ? "\r\n" : pick({"\r", "\n"});
        case 1:
          return "\n";
        case 2:
          return pick({"\r", "\n", "\n\r"});
        default:
          return pick({"\r\n", "\r", "\n", "\r\r\n", "\r\n\n"});
      }
    };
    // Starts for the current, newer and older formats, so that both record layouts are drawn.
    std::string bytes = pick({"@TVR2", "@TVR3", "Old name", "x TVR y 2"});
    const size_t lines = rng() % 40;
    for (size_t i = 0; i < lines; ++i) {
      bytes += lineEnd();
      for (size_t k = rng() % 6; k > 0; --k) bytes += letters[rng() % std::size(letters)];
    }
    if (rng() % 2) bytes += lineEnd();
    // One round in ten gets a byte 26 at any position, even in the first line or between a CR and
    // its LF. What follows it may contain a CR, which must not affect how the lines before it end.
    if (rng() % 10 == 0) bytes.insert(rng() % (bytes.size() + 1), "\x1A" + pick({"", "a", "\r\n\xE0"}));
    const DocumentList list = Load(bytes);
    // The record reader gives the records and header of the load.
    const bool older = ClassifyFirstLine(FirstLine(bytes)) == FirstLineKind::Older;
    ListFileReader reader(bytes, older, kFormats);
    ListAttributes attr;
    // Same order as in Load: reset first, then the header's values on top.
    ResetAttributesForLoad(attr);
    ApplyListHeader(attr, reader.Header());
    EXPECT_EQ(attr.DefDir, list.Attr.DefDir);
    EXPECT_EQ(attr.MainDir, list.Attr.MainDir);
    std::string_view name, path, comment;
    int row = 1;
    // (A file's texts as the program holds them: a byte 0x98 there is the character U+0098.)
    const bool escaped = reader.Header().escaped;
    for (; reader.Next(name, path, comment); ++row) {
      // Stops the test before Cell is asked for a row past the end; the check after the loop
      // catches a reader that ends too early.
      ASSERT_LT(row, list.RowCount()) << round;
      ASSERT_EQ(DecodeListText(name, escaped), list.Cell(row, 0)) << round;
      ASSERT_EQ(DecodeListText(path, escaped), list.Cell(row, 1)) << round;
      ASSERT_EQ(DecodeListText(comment, escaped), list.Cell(row, 2)) << round;
    }
    ASSERT_EQ(row, list.RowCount()) << round;
    // Writing the file's records straight from its bytes gives what writing
    // each record read gives.
    for (const bool asOlder : {older, !older}) {
      // The bytes are also read in the format they were not classified as. The records are then
      // odd ones, but both ways of writing must still agree on them.
      std::string straight, each;
      BufferedWriter a([&](const char* data, size_t n) { return straight.append(data, n), true; }, 16);
      BufferedWriter b([&](const char* data, size_t n) { return each.append(data, n), true; }, 16);
      ListFileReader straightIn(bytes, asOlder, kFormats);
      // In odd rounds both readers give up their first record, so WriteListRecords has to go on
      // from the reader's position and not from the start of the file.
      if (round % 2) straightIn.Next(name, path, comment);  // from the second record on
      WriteListRecords(a, straightIn);
      ListFileReader records(bytes, asOlder, kFormats);
      if (round % 2) records.Next(name, path, comment);
      while (records.Next(name, path, comment)) WriteListRecord(b, name, path, comment);
      ASSERT_TRUE(a.Flush() && b.Flush());
      ASSERT_EQ(straight, each) << round << " in " << Cp1251ToUtf8(bytes);
    }
    {
      // The whole file written from a reader: the bytes SaveList writes for the load.
      std::string whole;
      BufferedWriter w([&](const char* data, size_t n) { return whole.append(data, n), true; }, 32);
      // A fresh reader, because the one above has been read to its end. The header is written from
      // `attr`, which already holds the reset values with the file's own on top.
      ListFileReader from(bytes, older, kFormats);
      WriteListFileFrom(w, from, attr, kFormats);
      ASSERT_TRUE(w.Flush());
      ASSERT_EQ(whole, Text(WriteListFile(list, kFormats))) << round << " in " << Cp1251ToUtf8(bytes);
    }
    for (const bool asOlder : {older, !older}) {
      ListFileReader counted(bytes, asOlder, kFormats);
      const size_t records = ParseListFile(Bytes(bytes), asOlder, kFormats).records.Count();
      ASSERT_EQ(counted.CountRecords(), records) << round;
      if (counted.Next(name, path, comment)) {
        // Counting gives the records still to come and does not move the reader: Next after the
        // first count still takes one record, which leaves one fewer.
        ASSERT_EQ(counted.CountRecords(), records - 1) << round;
      }
    }
    for (int k = 0; k < 6; ++k) {
      std::string text;
      if (k < 4) {
        // `bytes` always begins with a non-empty first line, so the modulo is never by zero.
        // Cutting the text from the file makes hits likely, and a cut may run across a line end,
        // where the two searches must agree that nothing matches.
        const size_t at = rng() % bytes.size();
        text = bytes.substr(at, 1 + rng() % 6);
        // Raises about half of the letters that have a capital here, so a hit may depend on
        // ignoring case.
        for (char& c : text)
          if (rng() % 2)
            c = static_cast<char>(c == 'a' ? 'A' : c == '\xE0' ? '\xC0' : c == '\xB8' ? '\xA8' : c);
      } else {
        text = pick({"a", "AA", "\xE0\xC0", "\na", "a\r", "\xA8"});
      }
      const TextMatcher m(text);
      // Relies on the four scopes being numbered 0 to 3.
      const SearchScope scope = static_cast<SearchScope>(rng() % 4);
      const std::vector<uint64_t> expected = SearchList(list, m, scope);
      for (size_t piece : {0u, 1u, 2u, 5u}) {
        ASSERT_EQ(SearchBytes(bytes, m, scope, piece), expected)
            << "round " << round << " piece " << piece << " text " << Cp1251ToUtf8(text) << " in "
            << Cp1251ToUtf8(bytes);
      }
    }
  }
}

// Files long enough for the one-pass load to cross many 64-byte blocks, with
// CR LF line ends and odd bytes anywhere (a lone CR, an LF, CR CR LF, a byte
// 26, in the header too): the load gives exactly the records the record
// reader gives line by line.
TEST(ListFileReader, TheOnePassLoadAgreesWithTheRecordReaderOnLongFiles) {
  std::mt19937 rng(26);
  const std::string_view odd[] = {"\r", "\n", "\r\r\n", "\r\n\n", "\x1a", "\n\r"};
  for (int round = 0; round < 400; ++round) {
    // One round in three has no header and an older first line.
    std::string bytes = round % 3 ? CurrentFile("d\\", "m", "", "") : std::string("Older name\r\n");
    const size_t lines = rng() % 300;
    for (size_t i = 0; i < lines; ++i) {
      // Three lines in four are under 30 characters and the rest under 200, so line ends fall at
      // many places within the 64-byte blocks and some lines span several.
      bytes.append(rng() % 4 ? rng() % 30 : rng() % 200, static_cast<char>('a' + i % 26));
      // About one line end in 25 is an odd one.
      bytes += rng() % 25 ? "\r\n" : std::string(odd[rng() % std::size(odd)]);
    }
    if (rng() % 2) bytes.append(rng() % 70, 'z');  // a last line without its end
    if (rng() % 8 == 0) bytes.insert(rng() % (bytes.size() + 1), "\x1a");
    // Both formats are tried on the same bytes whatever the first line says, as the caller's flag
    // alone decides the layout.
    for (const bool older : {false, true}) {
      const ParsedList parsed = ParseListFile(Bytes(bytes), older, kFormats);
      ListFileReader reader(bytes, older, kFormats);
      EXPECT_EQ(parsed.defDir, reader.Header().defDir);
      EXPECT_EQ(parsed.mainDirFromFile, reader.Header().mainDirFromFile);
      std::string_view name, path, comment;
      size_t r = 0;
      for (; reader.Next(name, path, comment); ++r) {
        // Keeps Field from being asked for a record that the parsed list does not have.
        ASSERT_LT(r, parsed.records.Count()) << round;
        ASSERT_EQ(parsed.records.Field(r, 0), name) << round << " record " << r;
        ASSERT_EQ(parsed.records.Field(r, 1), path) << round << " record " << r;
        ASSERT_EQ(parsed.records.Field(r, 2), comment) << round << " record " << r;
      }
      // Equal counts at the end show that the one-pass load found no records beyond those the
      // reader gave.
      ASSERT_EQ(r, parsed.records.Count()) << round << (older ? " older" : "");
    }
  }
}

}  // namespace
}  // namespace tavrix
