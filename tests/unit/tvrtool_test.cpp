// tvrtool's command handling, run in memory. (The tool's logic file is built
// into this test directly; the tool itself only adds its entry point.)
#include "tools/tvrtool/cli.cpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/cp1251.h"
#include "tests/doubles/platform_doubles.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace tavrix {
namespace {

// Source literals are CP1251; the tool's command line is UTF-8.
std::string U8(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }
// A u8 literal is made of char8_t in C++20 and no longer converts to std::string, so its bytes are
// read as plain char. The copy ends at the first NUL.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The first record carries what JSON must escape: quotes, backslashes, a bare LF, a tab and a
// control byte. "Ёлка" is a name in record 2 and "ёлку" a comment in record 3, so the find tests
// can tell the scopes apart. Changing a field here changes the expected output of several tests.
const std::string kCurrent =
    "@TVR2\r\n/\r\n *\r\n *\r\n */\r\n[RECORDSNUM]=3\r\n[DEFDIR]=папка\\\r\n"
    "[MAINDIR]=D:\\База\r\n[CHANGED]=05.03.2000 14:07:09\r\n[]=\r\n"
    "Устав \"ООО\"\r\nC:\\docs\\ustav.doc\r\nстрока 1\nстрока 2\ttab\x01\r\n\r\n"
    "Ёлка\r\nelka.TXT\r\n\r\n\r\n"
    "Письмо\r\nletter.doc\r\nпро ёлку\r\n\r\n";

// Runs the tool's command function against files held in memory. GoogleTest builds a new fixture
// for each test, so files put or converted in one test are not there in the next, while several
// runs within a test share them.
class Tvrtool : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.Put("list.tvr", kCurrent);
    // An older list has no header: its first line is already the first record's name.
    files_.Put("old.lst", "Имя\r\nПуть\r\nКомментарий\r\n");
    // Nothing but a first line with a higher format number; show still succeeds on it and reports
    // no records.
    files_.Put("newer.tvr", "@TVR3\r\n");
    // The header's date is in month/day order with a PM mark, which the default formats cannot
    // read. The line where the record count belongs is blank.
    files_.Put("us.tvr",
               "@TVR2\r\n\r\n\r\n\r\n\r\n\r\n[DEFDIR]=\r\n[MAINDIR]=\r\n"
               "[CHANGED]=3/5/2000 2:07:09 PM\r\n[]=\r\n");
  }
  // `utf8`: the arguments are UTF-8 already (not CP1251 literals).
  int Run(std::vector<std::string> args, bool utf8 = false) {
    // Both texts are emptied first, so after a call they hold the output of that run alone. A test
    // that compares two runs must copy out_ in between.
    out_.clear();
    err_.clear();
    if (!utf8)
      for (std::string& a : args) a = U8(a);
    const int rc = tvrtool::Run(args, RegionalFormats{}, files_, out_, err_);
    // Each run also checks where output goes: a failure writes one prefixed line to err_ and
    // nothing to out_, any other result leaves err_ empty. Exit code 1, a search without a match,
    // counts as no failure.
    if (rc == tvrtool::kError) {
      EXPECT_EQ(err_.rfind("tvrtool: ", 0), 0u) << err_;
      // The first line end must be the last character. An empty err_ would pass this, since npos
      // equals size() - 1 for size 0, but the prefix check above refuses it.
      EXPECT_EQ(err_.find('\n'), err_.size() - 1) << "one line: " << err_;
      EXPECT_EQ(out_, "");
    } else {
      EXPECT_EQ(err_, "");
    }
    return rc;
  }
  testing::MemoryFiles files_;
  std::string out_, err_;
};

TEST_F(Tvrtool, ShowJsonGivesAttributesAndRecordsAsUtf8) {
  ASSERT_EQ(Run({"show", "--json", "list.tvr"}), 0);
  EXPECT_EQ(out_, U8("{\"format\": \"current\", \"newer\": false, \"defdir\": \"папка\\\\\", "
                     "\"maindir\": \"D:\\\\База\", \"changed\": \"2000-03-05T14:07:09\", "
                     "\"records\": [\n"
                     "  [\"Устав \\\"ООО\\\"\", \"C:\\\\docs\\\\ustav.doc\", "
                     "\"строка 1\\nстрока 2\\ttab\\u0001\"],\n"
                     "  [\"Ёлка\", \"elka.TXT\", \"\"],\n"
                     "  [\"Письмо\", \"letter.doc\", \"про ёлку\"]\n"
                     "]}\n"));
  // The option may also follow the file name. With no header to read, defdir is the preset
  // "template\" and the date is null.
  ASSERT_EQ(Run({"show", "old.lst", "--json"}), 0);
  EXPECT_EQ(out_, U8("{\"format\": \"older\", \"newer\": false, \"defdir\": \"template\\\\\", "
                     "\"maindir\": \"\", \"changed\": null, \"records\": [\n"
                     "  [\"Имя\", \"Путь\", \"Комментарий\"]\n]}\n"));
  // A newer format number is reported by the flag and is not an error; the attributes keep their
  // presets.
  ASSERT_EQ(Run({"show", "--json", "newer.tvr"}), 0);
  EXPECT_EQ(out_,
            "{\"format\": \"current\", \"newer\": true, \"defdir\": \"template\\\\\", "
            "\"maindir\": \"\", \"changed\": null, \"records\": []}\n");
}

TEST_F(Tvrtool, ShowListsTheRecordsReadably) {
  ASSERT_EQ(Run({"show", "list.tvr"}), 0);
  EXPECT_NE(out_.find(U8("Changed: 05.03.2000 14:07:09\n")), std::string::npos) << out_;
  EXPECT_NE(out_.find("Records: 3\n"), std::string::npos);
  EXPECT_NE(out_.find(U8("2. Ёлка\n   Path:    elka.TXT\n")), std::string::npos) << out_;
}

TEST_F(Tvrtool, ShowGivesTheSameRecordsForAnLfOnlyCopy) {
  // The copies have every CR LF turned into LF. (list.tvr is not used: a
  // comment of it holds a bare LF, which such a copy cannot tell from a line end.)
  const auto lfOnly = [](std::string s) {
    // Only a CR directly before an LF is dropped; a CR standing alone would stay.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
      if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
  };
  // No field here holds a line break of its own, so the LF copy still has the same lines as the
  // original.
  const std::string plain =
      "@TVR2\r\n/\r\n *\r\n *\r\n */\r\n[RECORDSNUM]=2\r\n[DEFDIR]=папка\\\r\n"
      "[MAINDIR]=D:\\База\r\n[CHANGED]=05.03.2000 14:07:09\r\n[]=\r\n"
      "Ёлка\r\nelka.TXT\r\n\r\n\r\nПисьмо\r\nletter.doc\r\nпро ёлку\r\n\r\n";
  files_.Put("plain.tvr", plain);
  files_.Put("plain-lf.tvr", lfOnly(plain));
  files_.Put("old-lf.lst", lfOnly(files_.Text("old.lst")));
  // lastName must occur in the first output, so that two equally empty outputs cannot pass as
  // equal.
  const struct {
    const char* original;
    const char* copy;
    const char* lastName;
  } cases[] = {{"plain.tvr", "plain-lf.tvr", "Письмо"}, {"old.lst", "old-lf.lst", "Имя"}};
  for (const auto& [original, copy, lastName] : cases) {
    for (bool json : {false, true}) {
      std::vector<std::string> args = {"show", original};
      // Inserted after the command, so that the file name stays last and args.back() below
      // replaces it.
      if (json) args.insert(args.begin() + 1, "--json");
      ASSERT_EQ(Run(args), 0);
      const std::string expected = out_;
      EXPECT_NE(expected.find(U8(lastName)), std::string::npos) << expected;
      args.back() = copy;
      ASSERT_EQ(Run(args), 0);
      EXPECT_EQ(out_, expected) << copy;
    }
  }
}

TEST_F(Tvrtool, DateAndTimeFormatsFromTheCommandLine) {
  // Under the default formats the date is unreadable, yet the run succeeds: only the date is lost.
  ASSERT_EQ(Run({"show", "--json", "us.tvr"}), 0);
  EXPECT_NE(out_.find("\"changed\": null"), std::string::npos);  // does not convert
  // Options may stand before the command, with the value as the next argument or after "=". With
  // M/d/yyyy, 3/5 is the 5th of March, and 2:07:09 PM becomes 14:07:09.
  ASSERT_EQ(Run({"--date-format", "M/d/yyyy", "--time-format=h:mm:ss tt", "show", "--json", "us.tvr"}), 0);
  EXPECT_NE(out_.find("\"changed\": \"2000-03-05T14:07:09\""), std::string::npos) << out_;
}

TEST_F(Tvrtool, FindPrintsTheNumbersOfMatchingRecords) {
  // The exit code is 0 with at least one match and 1 with none. "ёлк" in all fields gives 2 (the
  // name) and 3 (the comment), in comments just 3. After "--" an argument is text even if it looks
  // like an option, so "--in" is searched for and not found.
  const struct {
    std::vector<std::string> args;
    int rc;
    const char* out;
  } cases[] = {
      {{"find", "list.tvr", "ЁЛКА"}, 0, "2\n"},
      {{"find", "list.tvr", "ёлк", "--in", "all"}, 0, "2\n3\n"},
      {{"find", "list.tvr", "ёлк", "--in", "comment"}, 0, "3\n"},
      {{"find", "list.tvr", ".txt", "--in", "path"}, 0, "2\n"},
      {{"find", "list.tvr", "docs", "--in=path"}, 0, "1\n"},
      {{"find", "list.tvr", "docs"}, 1, ""},  // name is the default scope
      {{"find", "list.tvr", "елка"}, 1, ""},  // Е is not Ё
      {{"find", "list.tvr", ""}, 1, ""},
      {{"find", "old.lst", "имя"}, 0, "1\n"},
      {{"find", "list.tvr", "--", "--in"}, 1, ""},
  };
  for (const auto& c : cases) {
    // Run takes its arguments by value and converts its own copy, so args[2] is still CP1251 for
    // the messages.
    std::vector<std::string> args = c.args;
    EXPECT_EQ(Run(args), c.rc) << U8(args[2]);
    EXPECT_EQ(out_, c.out) << U8(args[2]);
  }
}

TEST_F(Tvrtool, FindTextOutsideTheCodePageMatchesNothing) {
  // Ten header lines, then one record named "?". If a character the code page lacks were turned
  // into "?", the second search would wrongly find this record; the first search shows that it can
  // be found.
  files_.Put("q.tvr", "@TVR2\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n?\r\n\r\n\r\n\r\n");
  EXPECT_EQ(Run({"find", "q.tvr", "?"}), 0);
  EXPECT_EQ(Run({"find", "q.tvr", "\xE4\xB8\xAD"}, true), 1);  // U+4E2D
  EXPECT_EQ(out_, "");
}

TEST_F(Tvrtool, ShowAndFindGiveTheRealCharactersOfAnEscapedList) {
  // Written by the program: a list file named and holding letters the code page lacks.
  DocumentList list;
  list.ClearList();
  // The first two names differ in one letter only. The third holds "&#252;" as typed text, which
  // must come back as those six characters and not as ü. The second path has a lone surrogate.
  for (const auto& [name, path] : {std::pair{u"Müller Vertrag", u"合同 \U0001F4C4.txt"},
                                   {u"Muller Vertrag", u"x\xD800.txt"},
                                   {u"&#252; typed", u"Straße.doc"}}) {
    list.AppendRecord();
    list.StoreRecord(list.RowCount() - 1, Utf16ToCp1251(name), Utf16ToCp1251(path), "");
  }
  list.Attr.MainDir = Utf16ToCp1251(u"D:\\Ω");
  const std::vector<char> bytes = WriteListFile(list, RegionalFormats{});
  // The file's own name has such characters too: the memory files know it in the program's text
  // form, the command line passes it as UTF-8.
  const std::string file = Utf16ToCp1251(u"Liste ü 合同.tvr");
  files_.Put(file, std::string(bytes.begin(), bytes.end()));
  const std::string arg = Cp1251ToUtf8(file);

  ASSERT_EQ(Run({"show", arg}, true), 0);
  for (const char8_t* line : {u8"1. Müller Vertrag\n   Path:    合同 \U0001F4C4.txt\n",
                              u8"3. &#252; typed\n   Path:    Straße.doc\n", u8"MainDir: D:\\Ω\n"})
    EXPECT_NE(out_.find(Utf8(line)), std::string::npos) << Utf8(line) << " in " << out_;
  ASSERT_EQ(Run({"show", "--json", arg}, true), 0);
  EXPECT_NE(out_.find("[\"Muller Vertrag\", \"x\\ud800.txt\", \"\"]"), std::string::npos) << out_;
  const std::string maindir = Utf8(u8"\"maindir\": \"D:\\\\Ω\"");
  EXPECT_NE(out_.find(maindir), std::string::npos) << out_;
  // Letter case folded; names that differ only in such a letter stay apart.
  const struct {
    const char8_t* text;
    const char* in;
    const char* rows;
  } cases[] = {{u8"MÜLLER", "name", "1\n"}, {u8"muller", "name", "2\n"}, {u8"\U0001F4C4", "path", "1\n"},
               {u8"STRASSE", "path", ""},   {u8"straße", "all", "3\n"},  {u8"&#252;", "name", "3\n"}};
  for (const auto& c : cases) {
    // An empty rows text means no match, hence exit code 1.
    EXPECT_EQ(Run({"find", arg, Utf8(c.text), "--in", c.in}, true), *c.rows ? 0 : 1) << Utf8(c.text);
    EXPECT_EQ(out_, c.rows) << Utf8(c.text);
  }
  // Converted, it is the same file.
  ASSERT_EQ(Run({"convert", arg, "copy.tvr"}, true), 0);
  EXPECT_EQ(files_.Text("copy.tvr"), std::string(bytes.begin(), bytes.end()));
}

TEST_F(Tvrtool, ConvertWritesTheCurrentFormat) {
  ASSERT_EQ(Run({"convert", "old.lst", "новый.tvr"}), 0);
  // The expected bytes come from the program's own writer. The record goes to row 1, as row 0 is
  // the heading.
  DocumentList expected;
  expected.ClearList();
  expected.AppendRecord();
  expected.StoreRecord(1, "Имя", "Путь", "Комментарий");
  const std::vector<char> bytes = WriteListFile(expected, RegionalFormats{});
  EXPECT_EQ(files_.Text("новый.tvr"), std::string(bytes.begin(), bytes.end()));
  // Converting a current file changes nothing.
  files_.Put("list.tvr", files_.Text("новый.tvr"));
  ASSERT_EQ(Run({"convert", "list.tvr", "again.tvr"}), 0);
  EXPECT_EQ(files_.Text("again.tvr"), files_.Text("list.tvr"));
}

// The window's export of the loaded list writes the same bytes.
TEST_F(Tvrtool, ConvertToCsvAndHtmlWritesWhatTheWindowExports) {
  // Without --program-dir the tool uses the current folder for the program's as well, so both
  // folders in the ExportPlaces below are this one.
  files_.currentFolder = "C:\\work\\";
  DocumentList escaped;
  escaped.ClearList();
  escaped.AppendRecord();
  // The comment has a comma, quotes and an ampersand, characters with a meaning in CSV or HTML.
  escaped.StoreRecord(1, Utf16ToCp1251(u"M\u00FCller \U0001F4C4"), "m.doc", "&#252;, \"x\"");
  const std::vector<char> bytes = WriteListFile(escaped, RegionalFormats{});
  files_.Put("names.tvr", std::string(bytes.begin(), bytes.end()));
  for (const std::string list : {"list.tvr", "names.tvr", "old.lst"}) {
    const std::string text = files_.Text(list);
    std::vector<char> file(text.begin(), text.end());
    // The kind is determined before the bytes are handed over with std::move below.
    const FirstLineKind kind = ClassifyFirstLine(FirstLine(file));
    DocumentList loaded;
    // The presets must be in place before the parsed list is applied: an older file has no header,
    // and its DefDir comes from here.
    ResetAttributesForLoad(loaded.Attr);
    ApplyParsedList(loaded, ParseListFile(std::move(file), kind == FirstLineKind::Older, RegionalFormats{}));
    const ExportPlaces places{loaded.Attr.MainDir, loaded.Attr.DefDir, "C:\\work\\", "C:\\work\\"};
    for (const auto& [to, format] :
         {std::pair{"csv", ExportFormat::Csv}, std::pair{"html", ExportFormat::Html}}) {
      std::string expected;
      BufferedWriter w([&](const char* d, size_t n) {
        expected.append(d, n);
        return true;
      });
      WriteCatalogue(w, format, loaded, places, ListTitle(list, ""));
      // The writer may hold bytes back until it is flushed; expected is complete only after this.
      ASSERT_TRUE(w.Flush());
      ASSERT_EQ(Run({"convert", list, "out", "--to", to}), 0) << err_;
      EXPECT_EQ(files_.Text("out"), expected) << list << " " << to;
    }
  }
  // Bare names are found in the folder given for the program's.
  ASSERT_EQ(Run({"convert", "old.lst", "out", "--to=html", "--program-dir", "D:\\Программа"}), 0);
  EXPECT_NE(
      files_.Text("out").find("href=\"file:///D:/%D0%9F%D1%80%D0%BE%D0%B3%D1%80%D0%B0%D0%BC%D0%BC%D0%B0/"
                              "template/%D0%9F%D1%83%D1%82%D1%8C\""),
      std::string::npos);
  // An unknown format is an error, and so is --to with a command other than convert.
  EXPECT_EQ(Run({"convert", "old.lst", "out", "--to", "xls"}), tvrtool::kError);
  EXPECT_EQ(Run({"show", "old.lst", "--to", "csv"}), tvrtool::kError);
}

// The system's own files, in a fresh folder (ASCII names: the test's paths
// pass through std::filesystem).
class TvrtoolOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder's, so the tests of this class do not share one. The
    // seed can be the same in two runs, which is why anything left there is removed first.
    dir_ = std::filesystem::temp_directory_path() /
           ("tvrtool_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    // create_directories returns true only if it made a folder, so one that could not be removed
    // fails the test here.
    ASSERT_TRUE(std::filesystem::create_directories(dir_));
    Put("old.lst", "Name\r\nPath\r\nComment\r\n");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before Put returns. Binary mode keeps CR LF as it is.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    // Reads raw bytes, blanks and line ends included. A file that cannot be opened gives an empty
    // string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
  }
  int Convert(const std::string& to) {
    // The messages are dropped; callers judge by the exit code and by the files in the folder.
    std::string out, err;
    return tvrtool::Run({"convert", P("old.lst"), P(to)}, RegionalFormats{}, platform::SystemFiles(), out,
                        err);
  }
  std::filesystem::path dir_;
};

TEST_F(TvrtoolOnDisk, ConvertTakesOverTheTemporaryFileOfAKilledSave) {
  const std::string temp = platform::SaveTemporaryName("list.tvr");
  Put("list.tvr", "previous");
  Put(temp, std::string(100000, 'x'));  // what a killed save left
  ASSERT_EQ(Convert("list.tvr"), 0);
  EXPECT_EQ(Get("list.tvr").substr(0, 7), "@TVR2\r\n");
  // The leftover file is gone too: it was used for the new save and did not block it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"list.tvr", "old.lst"}));
}

TEST_F(TvrtoolOnDisk, AStreamedSaveKeepsTheGuaranteesOfASafeSave) {
  platform::Files& files = platform::SystemFiles();
  const std::string temp = platform::SaveTemporaryName("list.tvr");
  Put("list.tvr", "previous");
  // Given up part-way, or a write refused: the previous file stays, no
  // temporary file is left.
  for (const bool giveUp : {true, false}) {
    // In the first round the callback returns false after a good write; in the second it returns
    // what the refused write gave. Either way the save must fail.
    EXPECT_FALSE(files.WriteSafelyStreamed(P("list.tvr"), [&](const platform::Files::ByteWriter& write) {
      EXPECT_TRUE(write("half of it", 10));
      return !giveUp && write(nullptr, static_cast<size_t>(-1) / 2);  // cannot be written
    }));
    EXPECT_EQ(Get("list.tvr"), "previous");
    EXPECT_EQ(Names(), (std::vector<std::string>{"list.tvr", "old.lst"}));
  }
  // While it writes, the temporary file is there and another save of the
  // same file fails; afterwards the file holds every piece, in order.
  std::string expected;
  ASSERT_TRUE(files.WriteSafelyStreamed(P("list.tvr"), [&](const platform::Files::ByteWriter& write) {
    for (int i = 0; i < 3000; ++i) {
      // Pieces run from 3 bytes to about 700, roughly a megabyte in total, so writes of many sizes
      // are joined. The number at the start of each shows a lost or swapped piece.
      const std::string piece = std::to_string(i) + std::string(static_cast<size_t>(i % 700), 'x') + "\r\n";
      expected += piece;
      if (!write(piece.data(), piece.size())) return false;
    }
    // Names() is sorted, so this also relies on the temporary name sorting after "old.lst".
    EXPECT_EQ(Names(), (std::vector<std::string>{"list.tvr", "old.lst", temp}));
    // The refused save must not disturb the running one; the check of the whole content below
    // would show it.
    EXPECT_FALSE(files.WriteSafely(P("list.tvr"), std::vector<char>{'x'}));
    return true;
  }));
  EXPECT_EQ(Get("list.tvr"), expected);
  EXPECT_EQ(Names(), (std::vector<std::string>{"list.tvr", "old.lst"}));
  // Large writes, which go out in slices.
  std::string big(9u << 20, '\0');
  // The letters shift by one every 4099 bytes, so neighbouring stretches differ and a slice that
  // is missing or out of place can be noticed.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + (i * 7 + i / 4099) % 26);
  ASSERT_TRUE(files.WriteSafelyStreamed(P("list.tvr"), [&](const platform::Files::ByteWriter& write) {
    // The pieces add up to the whole: 3, then size - 4, then 1. The large one therefore starts at
    // an odd place in the file.
    return write(big.data(), 3) && write(big.data() + 3, big.size() - 4) &&
           write(big.data() + big.size() - 1, 1);
  }));
  // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
  EXPECT_TRUE(Get("list.tvr") == big);
}

TEST_F(TvrtoolOnDisk, FindReadsALargeFileInPiecesAndAnswersAsTheLoadedList) {
  // Some megabytes, so that the file comes in many pieces; hits near every
  // piece's end somewhere. Also its copy with LF line ends.
  DocumentList list;
  list.ClearList();
  for (int i = 0; i < 40000; ++i) {
    list.AppendRecord();
    const std::string n = std::to_string(i);
    // Record i + 1 is made from i. For i = 3991, which 3 does not divide, the comment is "comment
    // 3991", so "T 399" below finds record 3992 there.
    list.StoreRecord(list.RowCount() - 1, "Name " + n + (i % 7 ? "" : " \xC5\xCB\xCA\xC0"),
                     "C:\\folder " + std::to_string(i % 13) + "\\f" + n + ".doc",
                     i % 3 ? "comment " + n : "");
  }
  const std::vector<char> bytes = WriteListFile(list, RegionalFormats{});
  std::string lf;
  // No field has a line break of its own, so this copy holds the same records.
  for (size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
  Put("big.tvr", std::string(bytes.begin(), bytes.end()));
  Put("big-lf.tvr", lf);
  const struct {
    const char* text;
    const char* scope;
    SearchScope s;
  } cases[] = {{"\xE5\xEB\xEA\xE0", "name", SearchScope::Name},
               {"FOLDER 12\\F", "path", SearchScope::Path},
               {"T 399", "all", SearchScope::All},
               {"nt 1", "comment", SearchScope::Comment}};
  for (const auto& c : cases) {
    std::string expected;
    const TextMatcher m(c.text);
    // FindFrom returns 0 when nothing more matches and also for a start past the last record, so r
    // + 1 after a match in the last row ends the loop.
    for (int r = FindFrom(list, 1, m, c.s, SearchDirection::Down); r != 0;
         r = FindFrom(list, r + 1, m, c.s, SearchDirection::Down))
      expected += std::to_string(r) + "\n";
    // Makes sure there are several hits, so that the comparison is not one of nearly empty texts.
    ASSERT_GT(expected.size(), 10u) << c.text;
    for (const char* file : {"big.tvr", "big-lf.tvr"}) {
      std::string out, err;
      EXPECT_EQ(tvrtool::Run({"find", P(file), Cp1251ToUtf8(c.text), "--in", c.scope}, RegionalFormats{},
                             platform::SystemFiles(), out, err),
                0);
      EXPECT_EQ(out, expected) << file << " " << c.text;
    }
  }
}

#ifndef _WIN32
TEST_F(TvrtoolOnDisk, ConvertFailsWhileAnotherSaveOfTheListRuns) {
  const std::string temp = platform::SaveTemporaryName("list.tvr");
  Put("list.tvr", "previous");
  // Another save, half way through the same temporary file.
  const int other = ::open(P(temp).c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(other, 0);
  // An flock lock belongs to the open file, not to the process, so the tool's own open of the same
  // file conflicts with it even though both are in this test.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  ASSERT_EQ(::write(other, "the other", 9), 9);
  EXPECT_EQ(Convert("list.tvr"), tvrtool::kError);
  EXPECT_EQ(Get("list.tvr"), "previous");
  // The tool must get the lock before it changes the temporary file; emptying it on opening would
  // destroy the other save's data.
  EXPECT_EQ(Get(temp), "the other");
  // The other save finishes; then this one works.
  ASSERT_EQ(::rename(P(temp).c_str(), P("list.tvr").c_str()), 0);
  ::close(other);
  // The rename has put the other save's text in place and freed the temporary name, and closing
  // the descriptor released its lock.
  EXPECT_EQ(Get("list.tvr"), "the other");
  ASSERT_EQ(Convert("list.tvr"), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"list.tvr", "old.lst"}));
}
#endif

TEST_F(Tvrtool, ErrorsExitWithTwoAndOneLine) {
  files_.Put("out.tvr", "previous");
  // Writing to this name fails, so converting a good list to it must end in an error and leave the
  // previous text, as checked after the loop.
  files_.failWrite.insert("out.tvr");
  // Among these are options that exist but belong to another command, such as --in with show and
  // --json with find, and an option with its value left out.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate", "list.tvr"},
      {"show"},
      {"show", "missing.tvr"},
      {"show", "a", "b"},
      {"show", "--in", "name", "list.tvr"},
      {"find", "list.tvr", "x", "--in", "everywhere"},
      {"find", "list.tvr", "x", "--json"},
      {"find", "list.tvr", "x", "--in"},
      {"convert", "list.tvr"},
      {"convert", "missing.tvr", "out.tvr"},
      {"convert", "list.tvr", "out.tvr"},
      {"--colour", "show", "list.tvr"},
  };
  for (const auto& args : cases) {
    // The number is written out because scripts depend on it, while Run checks the message through
    // kError. The first case has no arguments, so args[0] must not be read for it.
    EXPECT_EQ(Run(args), 2) << (args.empty() ? "" : args[0]);
  }
  EXPECT_EQ(files_.Text("out.tvr"), "previous");
  // A file name that is no UTF-8.
  EXPECT_EQ(Run({"show", "\xFF.tvr"}, true), 2);
  EXPECT_NE(err_.find("not UTF-8"), std::string::npos);
  // Help that was asked for is a normal result: it goes to out_ with exit code 0.
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out_.find("usage: tvrtool"), std::string::npos);
}

}  // namespace
}  // namespace tavrix
