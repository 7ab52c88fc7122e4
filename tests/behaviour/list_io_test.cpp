// LoadList and SaveList on real files, with the scripted interaction.
#include "app/list_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

#include "core/cp1251.h"
#include "core/version.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix {
namespace {

namespace fs = std::filesystem;
using forms::Buttons;
using forms::ModalResult;
using forms::MsgKind;

// Copies the records out of a list so they can be compared in one expectation. Row 0 is the
// heading row, so the loop starts at 1: a list with RowCount() 4 gives three records, and one with
// RowCount() 1, as ClearList leaves it, gives an empty vector.
std::vector<DocumentRecord> Rows(const DocumentList& l) {
  std::vector<DocumentRecord> r;
  for (int i = 1; i < l.RowCount(); ++i) r.push_back(l.Record(i));
  return r;
}

// Records chosen for what a text format can lose: Cyrillic in a path, a line break inside a
// comment, and a record whose three fields are all empty, placed last, where a reader could take
// it for the end of the file.
const std::vector<DocumentRecord> kRecords = {
    {"Устав", "ustav.doc", "основной документ"},
    {"Отчёт", "C:\\Архив\\otchet.txt", "строка 1\nстрока 2"},
    {"", "", ""},
};

// Stops right after the opening quote, so each test adds the path and the closing "\"?" itself.
const char* const kOlderQuestion =
    "Указанный файл списка не является совместимым с Orvane Tavrix " TAVRIX_VERSION
    ".\n\r"
    "Если это файл предыдущей версии программы, то он будет загружен,\n\r"
    "но после сохранения - преобразован в новый формат.\n\r"
    "Загрузить файл \"";

// Every test works in a folder of its own on the real file system, so it can count what a load or
// save leaves there. ui_ stands before ctx_ because members are initialised in order of
// declaration and ctx_ is built from it.
class ListIo : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tavrix-listio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // FilesInFolder counts whatever is there, so a folder of the same name from an earlier run has
    // to go first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail a test that has passed.
    fs::remove_all(dir_, ec);
  }

  // A CP1251 path inside the test folder.
  std::string Path(const std::string& name) const {
    // An empty name gives the test folder itself, which ReadErrorsAreReportedAndKeepTheOpenList
    // uses as a path that exists but is no file.
    return Utf16ToCp1251((dir_ / fs::path(Cp1251ToUtf16(name))).u16string());
  }
  fs::path Native(const std::string& cpPath) const { return fs::path(Cp1251ToUtf16(cpPath)); }

  void Put(const std::string& cpPath, const std::string& bytes) {
    // The stream is a temporary: it is closed at the end of this statement, so the bytes are on
    // disk before the next line runs.
    std::ofstream(Native(cpPath), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& cpPath) {
    std::ifstream in(Native(cpPath), std::ios::binary);
    // A file that cannot be opened reads as an empty string here, not as an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  size_t FilesInFolder() const {
    // Counts folders as well as files, and does not look inside them.
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  DocumentList Filled() {
    DocumentList l;
    // A new DocumentList starts with 999 empty rows; without this the records would be appended
    // behind them.
    l.ClearList();
    for (const DocumentRecord& r : kRecords) {
      l.AppendRecord();
      l.StoreRecord(l.RowCount() - 1, r.Name, r.Path, r.Comment);
    }
    // The hour, minute and second have one digit each, so the saved text shows which of them are
    // padded: 9:05:07.
    l.Attr = {"документы\\", "D:\\База\\", ToDayCount({2026, 12, 31, 9, 5, 7})};
    return l;
  }

  testing::ScriptedInteraction ui_;
  ListIoContext ctx_{ui_, platform::SystemFiles(), RegionalFormats{}, false};
  fs::path dir_;
};

TEST_F(ListIo, SavedListLoadsBackWithItsRecordsAndAttributes) {
  const DocumentList saved = Filled();
  const std::string path = Path("Список.tvr");
  ASSERT_TRUE(SaveList(saved, path, ctx_));
  EXPECT_EQ(Get(path).substr(0, 7), "@TVR2\r\n");
  EXPECT_NE(Get(path).find("[CHANGED]=31.12.2026 9:05:07\r\n"), std::string::npos);
  EXPECT_EQ(FilesInFolder(), 1u);  // no temporary file left behind

  DocumentList l;  // start state: 999 empty rows
  // Both flags are set beforehand so that a load which cleared them would show in the last two
  // expectations.
  l.Modified = true;
  l.PendingNewRecord = true;
  ASSERT_TRUE(LoadList(l, path, ctx_));
  EXPECT_EQ(Rows(l), kRecords);
  EXPECT_EQ(l.Attr.DefDir, saved.Attr.DefDir);
  EXPECT_EQ(l.Attr.MainDir, saved.Attr.MainDir);
  EXPECT_EQ(l.Attr.Changed, saved.Attr.Changed);
  EXPECT_EQ(l.ListFileName, path);
  EXPECT_TRUE(l.Modified);  // neither operation touches the list state
  EXPECT_TRUE(l.PendingNewRecord);
}

TEST_F(ListIo, SaveReplacesAnExistingFile) {
  const std::string path = Path("list.tvr");
  // The old content is far longer than the new. If the save wrote over its start without cutting
  // the rest, the size would stay 100000 rather than fall below 300.
  Put(path, std::string(100000, 'x'));
  DocumentList l;
  l.ClearList();
  ASSERT_TRUE(SaveList(l, path, ctx_));
  EXPECT_EQ(Get(path).substr(0, 7), "@TVR2\r\n");
  EXPECT_LT(Get(path).size(), 300u);
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ListIo, ReadErrorsAreReportedAndKeepTheOpenList) {
  DocumentList l = Filled();
  l.ListFileName = "C:\\open.tvr";
  l.Modified = true;
  const double changed = l.Attr.Changed;
  const std::string missing = Path("нет такого.tvr");
  const std::string folder = Path("");
  // Two ways for a read to fail: no such file, and a folder where a file is expected. Verify runs
  // inside the loop so that each path has to bring its own message.
  for (const std::string& path : {missing, folder}) {
    ui_.ExpectMessage("Невозможно прочитать файл \n\r" + path, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
    EXPECT_FALSE(LoadList(l, path, ctx_));
    ui_.Verify();
    EXPECT_EQ(Rows(l), kRecords);
    EXPECT_EQ(l.ListFileName, "C:\\open.tvr");
    EXPECT_TRUE(l.Modified);
    EXPECT_EQ(l.Attr.Changed, changed);
    EXPECT_EQ(l.Attr.DefDir, Filled().Attr.DefDir);  // the open list keeps its folders
    EXPECT_EQ(l.Attr.MainDir, Filled().Attr.MainDir);
  }
}

// A file too large for the memory left is a read error, not a crash.
TEST_F(ListIo, OutOfMemoryWhileReadingSaysTheListDoesNotFit) {
  // Only ReadAll matters: it throws what a vector too large for the memory would throw, so the
  // case is reached without using any memory up. The other methods are there because the interface
  // requires them.
  struct HugeFiles : platform::Files {
    bool ReadAll(const std::string&, std::vector<char>&) override { throw std::bad_alloc(); }
    bool WriteSafely(const std::string&, const std::vector<char>&) override { return false; }
    bool Delete(const std::string&) override { return false; }
    bool Recycle(const std::string&) override { return false; }
    bool Exists(const std::string&) override { return true; }
    std::vector<std::string> FilesIn(const std::string&) override { return {}; }
    platform::Entry Find(const std::string&) override { return {}; }
    std::string CurrentFolder() override { return "C:\\"; }
    bool RemoveSaveLeftover(const std::string&) override { return false; }
  } huge;
  ListIoContext ctx{ui_, huge, RegionalFormats{}, false};
  DocumentList l = Filled();
  ui_.ExpectMessage("Список из файла \n\rhuge.tvr\n\rне помещается в памяти.", MsgKind::Error, Buttons::Ok,
                    ModalResult::Ok);
  EXPECT_FALSE(LoadList(l, "huge.tvr", ctx));
  EXPECT_EQ(Rows(l), kRecords);
}

TEST_F(ListIo, ReadErrorsAreSilentDuringASetupStart) {
  ctx_.setupStart = true;
  DocumentList l = Filled();
  // No message is scripted before this load; the result alone tells the caller that it failed.
  EXPECT_FALSE(LoadList(l, Path("missing.tvr"), ctx_));
  EXPECT_EQ(Rows(l), kRecords);
  // Questions and notices still come.
  const std::string older = Path("old.lst");
  Put(older, "N\r\nP\r\nC\r\n");
  ui_.ExpectMessage(kOlderQuestion + older + "\"?", MsgKind::Warning, Buttons::YesNoHelp, ModalResult::Yes);
  EXPECT_TRUE(LoadList(l, older, ctx_));
}

TEST_F(ListIo, OlderFormatIsLoadedAfterYes) {
  const std::string path = Path("old.lst");
  // The older format has no heading lines, just three lines to a record, so these six lines make
  // two records.
  Put(path, "Имя\r\nПуть\r\nПримечание\r\nИмя 2\r\nПуть 2\r\nПримечание 2\r\n");
  DocumentList l = Filled();
  l.Attr.DefDir = "template\\";
  ui_.ExpectMessage(kOlderQuestion + path + "\"?", MsgKind::Warning, Buttons::YesNoHelp, ModalResult::Yes, {},
                    /*pressHelp=*/true);
  ASSERT_TRUE(LoadList(l, path, ctx_));
  EXPECT_EQ(Rows(l), (std::vector<DocumentRecord>{{"Имя", "Путь", "Примечание"},
                                                  {"Имя 2", "Путь 2", "Примечание 2"}}));
  // Help is pressed once and asks for context 0; the question is still open afterwards and takes
  // the Yes.
  EXPECT_EQ(ui_.helpRequests, std::vector<int>{0});
  EXPECT_EQ(l.ListFileName, path);
  // The folders differ after an older file: DefDir keeps the value of the list that was open,
  // while MainDir, "D:\\База\\" in Filled, becomes empty.
  EXPECT_EQ(l.Attr.DefDir, "template\\");
  EXPECT_EQ(l.Attr.MainDir, "");
  EXPECT_EQ(l.Attr.Changed, Filled().Attr.Changed);  // older files carry no date
}

TEST_F(ListIo, RefusedOlderFormatKeepsTheOpenList) {
  const std::string path = Path("old.dat");
  Put(path, "Имя\r\nПуть\r\nПримечание\r\n");
  // None, a box that ends without a choice, has to count as a refusal just like No. Refusing must
  // leave the whole open list as it was, including DefDir, whichever of the two values it had.
  for (ModalResult answer : {ModalResult::No, ModalResult::None}) {
    for (const char* defDir : {"template\\", "свой\\"}) {
      DocumentList l = Filled();
      l.Attr.DefDir = defDir;
      l.ListFileName = "C:\\open.tvr";
      ui_.ExpectMessage(kOlderQuestion + path + "\"?", MsgKind::Warning, Buttons::YesNoHelp, answer, {},
                        /*pressHelp=*/true);
      EXPECT_FALSE(LoadList(l, path, ctx_));
      ui_.Verify();
      EXPECT_EQ(Rows(l), kRecords);
      EXPECT_EQ(l.ListFileName, "C:\\open.tvr");
      EXPECT_EQ(l.Attr.Changed, Filled().Attr.Changed);
      EXPECT_EQ(l.Attr.MainDir, Filled().Attr.MainDir);
      EXPECT_EQ(l.Attr.DefDir, defDir);
    }
  }
  // Two answers times two folders make four questions, each with one press of Help. The round
  // brackets matter: they give four zeros, where braces would give the two elements 4 and 0.
  EXPECT_EQ(ui_.helpRequests, std::vector<int>(4, 0));
}

TEST_F(ListIo, NewerVersionIsLoadedAfterANotice) {
  const std::string path = Path("newer.tvr");
  // The line "[]=" closes the named attributes; the record N, P, C follows it.
  Put(path,
      "@TVR3\r\n\r\n\r\n\r\n\r\n\r\n[DEFDIR]=d\\\r\n[MAINDIR]=\r\n[CHANGED]=\r\n[]=\r\n"
      "N\r\nP\r\nC\r\n\r\n");
  ui_.ExpectPlain(
      "Файл записан более новой версией программы.\n\r"
      "Некоторые данные могут быть потеряны в случае сохранения.");
  DocumentList l = Filled();
  ASSERT_TRUE(LoadList(l, path, ctx_));
  EXPECT_EQ(Rows(l), (std::vector<DocumentRecord>{{"N", "P", "C"}}));
  EXPECT_EQ(l.Attr.DefDir, "d\\");
  // Unlike an older file, which has no date line and so leaves Changed alone, this one has the
  // line with nothing in it, and that sets 0.
  EXPECT_EQ(l.Attr.Changed, 0);  // an empty date text does not convert
}

TEST_F(ListIo, FailedSaveReportsAndLeavesTheTargetAlone) {
  const DocumentList l = Filled();
  fs::create_directory(dir_ / "sub");
  const std::string intoFolder = Path("sub");
  const std::string noFolder = Path("нет/list.tvr");
  // The first target cannot be replaced because it is a folder, the second cannot be created
  // because its parent folder does not exist.
  for (const std::string& path : {intoFolder, noFolder}) {
    ui_.ExpectMessage("Ошибка записи файла \n\r" + path, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
    EXPECT_FALSE(SaveList(l, path, ctx_));
    ui_.Verify();
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
  EXPECT_TRUE(fs::is_empty(dir_ / "sub"));
  // The one entry is "sub" itself, so neither failed save left a temporary file beside it.
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(ListIo, ReadOnlyFileIsNotReplaced) {
  const std::string path = Path("readonly.tvr");
  Put(path, "previous");
  // On POSIX systems, renaming a new file over an old one needs rights to the folder only, so the
  // file's own read-only mark does not stop such a replacement by itself. The save has to respect
  // it.
  fs::permissions(Native(path), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ui_.ExpectMessage("Ошибка записи файла \n\r" + path, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  EXPECT_FALSE(SaveList(Filled(), path, ctx_));
  // Write permission comes back before the test ends because some systems refuse to delete a
  // read-only file in TearDown.
  fs::permissions(Native(path), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(Get(path), "previous");
  EXPECT_EQ(FilesInFolder(), 1u);
}

// What a save that was killed part-way left goes when its list is next
// opened, or saved (also by a save that fails before it writes); the
// temporary file of a save that is running stays.
TEST_F(ListIo, TheLeftoverOfAKilledSaveGoesButARunningSavesStays) {
  const std::string path = Path("Список.tvr");
  // The leftover has to carry exactly the name a save of this list would use, since that is how it
  // is recognised.
  const std::string temp = Path(platform::SaveTemporaryName("Список.tvr"));
  ASSERT_TRUE(SaveList(Filled(), path, ctx_));
  const std::string saved = Get(path);

  Put(temp, std::string(4096, 'x'));
  DocumentList l;
  ASSERT_TRUE(LoadList(l, path, ctx_));
  EXPECT_FALSE(fs::exists(Native(temp)));

  Put(temp, std::string(4096, 'x'));
  // The read-only mark makes the save fail before it writes, yet the leftover must be gone
  // afterwards.
  fs::permissions(Native(path), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ui_.ExpectMessage("Ошибка записи файла \n\r" + path, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  EXPECT_FALSE(SaveList(Filled(), path, ctx_));
  fs::permissions(Native(path), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(fs::exists(Native(temp)));
  EXPECT_EQ(Get(path), saved);

  // While a save writes, an open and another save of the list leave its file alone.
  bool stayed = false;
  // The callback runs in the middle of a save, with half the bytes written. The nested load
  // succeeds because the list's own file still holds its old content; the nested save is refused
  // with the usual write error.
  EXPECT_TRUE(ctx_.files.WriteSafelyStreamed(path, [&](const platform::Files::ByteWriter& write) {
    if (!write(saved.data(), saved.size() / 2)) return false;
    DocumentList other;
    EXPECT_TRUE(LoadList(other, path, ctx_));
    ui_.ExpectMessage("Ошибка записи файла \n\r" + path, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
    EXPECT_FALSE(SaveList(Filled(), path, ctx_));
    stayed = fs::exists(Native(temp));
    // The second part is the size less the first half, so an odd size loses nothing: 301 bytes go
    // out as 150 and 151.
    return write(saved.data() + saved.size() / 2, saved.size() - saved.size() / 2);
  }));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(Get(path), saved);
  EXPECT_FALSE(fs::exists(Native(temp)));
  EXPECT_TRUE(ui_.Done());
}

#ifndef _WIN32
// A write that fails part-way (here: the file size limit, which holds for
// root too) keeps the previous file's content and leaves no temporary file.
TEST_F(ListIo, WriteFailingPartWayKeepsThePreviousFile) {
  const std::string path = Path("list.tvr");
  const std::string previous = "@TVR2\r\nthe previous content\r\n";
  Put(path, previous);
  DocumentList big;
  big.ClearList();
  // Each record has at least 16 characters of name and path, so 2000 of them come to over 32000
  // bytes, well past the limit of 4096 set below.
  for (int i = 0; i < 2000; ++i) {
    big.AppendRecord();
    big.StoreRecord(i + 1, "record " + std::to_string(i), "file.doc", "");
  }
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again without special rights.
  small.rlim_cur = 4096;
  // By default this signal ends the process. Ignored, it lets the write fail with an error that
  // the save can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ui_.ExpectMessage("Ошибка записи файла \n\r" + path, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  const bool ok = SaveList(big, path, ctx_);
  // The limit and the handler are restored before the expectations, so that test output written to
  // a file, and later tests, are not held to 4096 bytes.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Get(path), previous);
  EXPECT_EQ(FilesInFolder(), 1u);
}
#endif

}  // namespace
}  // namespace tavrix
