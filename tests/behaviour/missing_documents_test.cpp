// The check of the documents' files: the marks and their notes, the check
// again on request, what happens to answers under way when the list changes,
// the limit per network share, the list of the missing records and the
// relinking of moved files with its undo.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "app/edit_history.h"
#include "app/missing_documents.h"
#include "dialogs/missingfrm.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kTemplate[] = "C:\\Program Files\\Tavrix\\template\\";

// Files that answer from any thread after a delay; a path under a closed
// gate does not answer until the gate opens. Counts the questions under way
// for each share.
class SlowFiles : public MemoryFiles {
 public:
  bool Exists(const std::string& path) override {
    std::unique_lock lock(m_);
    const std::string share = ServerOf(path);
    const int now = ++under_[share];
    most_[share] = std::max(most_[share], now);
    ++asked_;
    const auto delay = delay_;
    lock.unlock();
    if (delay.count() > 0) std::this_thread::sleep_for(delay);
    lock.lock();
    gate_.wait(lock, [&] { return open_ || !IsHeld(path); });
    --under_[share];
    return present_.count(path) != 0;
  }
  void Present(const std::string& path) {
    std::lock_guard lock(m_);
    present_.insert(path);
  }
  void Hold(const std::string& prefix) {
    std::lock_guard lock(m_);
    held_.insert(prefix);
    open_ = false;
  }
  void Open() {
    std::lock_guard lock(m_);
    open_ = true;
    gate_.notify_all();
  }
  void Delay(std::chrono::milliseconds d) {
    std::lock_guard lock(m_);
    delay_ = d;
  }
  int Most(const std::string& share) {
    std::lock_guard lock(m_);
    return most_[share];
  }
  int Asked() {
    std::lock_guard lock(m_);
    return asked_;
  }
  int Under() {
    std::lock_guard lock(m_);
    int n = 0;
    for (const auto& [share, count] : under_) n += count;
    return n;
  }

 private:
  bool IsHeld(const std::string& path) const {
    for (const std::string& p : held_)
      if (path.compare(0, p.size(), p) == 0) return true;
    return false;
  }
  std::mutex m_;
  std::condition_variable gate_;
  std::set<std::string> present_, held_;
  std::map<std::string, int> under_, most_;
  std::chrono::milliseconds delay_{0};
  int asked_ = 0;
  bool open_ = true;
};

// A list and its check on threads, with the slow files.
struct Checked : ::testing::Test {
  forms::HeadlessBackend backend;
  ScriptedInteraction ui;
  forms::Application app{backend, ui};
  forms::FormPtr<forms::Form> owner = app.CreateForm<forms::Form>("Owner");
  DocumentList list;
  SlowFiles files;
  std::vector<std::pair<int, int>> repaints;
  std::unique_ptr<MissingDocuments> check;

  void Start(const std::vector<std::string>& locations, ExistenceProbe::Limits limits = {}) {
    list.ClearList();
    for (const std::string& l : locations) {
      list.AppendRecord();
      list.StoreRecord(list.RowCount() - 1, "Документ", l, "");
    }
    check = std::make_unique<MissingDocuments>(
        *owner, list, files, [](std::string_view l) { return std::string(l); },
        [this](int first, int count) { repaints.emplace_back(first, count); }, limits);
    list.SetObserver([this](const ListChange& c) { check->ListChanged(c); });
  }
  ~Checked() override {
    files.Open();
    list.SetObserver(nullptr);
  }
  // Polls until the check has ended (or a few seconds went by).
  void Finish() {
    for (int i = 0; i < 500 && check->Poll(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(check->Running());
  }
  void WaitAsked(int n) {
    for (int i = 0; i < 500 && files.Asked() < n; ++i) std::this_thread::sleep_for(5ms);
    ASSERT_GE(files.Asked(), n);
  }
};

TEST_F(Checked, MarksTheMissingAndTellsTheTableInBatches) {
  files.Present("C:\\a.doc");
  files.Present("C:\\c.doc");
  Start({"C:\\a.doc", "C:\\b.doc", "C:\\c.doc", "", "C:\\e\"x.doc"});
  Finish();
  EXPECT_EQ(check->MarkedRows(), (std::vector<int>{2, 5}));  // a record without a location is not marked
  EXPECT_EQ(check->State(4), DocumentState::NoLocation);
  EXPECT_EQ(check->Note(2), "Файл не найден: C:\\b.doc");
  EXPECT_EQ(check->Note(1), "");
  EXPECT_EQ(check->Checked(), 5);
  // Every mark reached the table, a poll's marks as one range.
  std::set<int> told;
  for (const auto& [first, count] : repaints)
    for (int r = first; r < first + count; ++r) told.insert(r);
  EXPECT_TRUE(told.count(2) && told.count(5));
  EXPECT_LE(repaints.size(), 2u);
}

TEST_F(Checked, RefreshFindsWhatCameAndWentKeepingTheMarksMeanwhile) {
  files.Present("C:\\a.doc");
  Start({"C:\\a.doc", "C:\\b.doc"});
  Finish();
  ASSERT_EQ(check->MarkedRows(), (std::vector<int>{2}));
  files.Present("C:\\b.doc");
  files.Delay(50ms);
  check->Refresh();
  check->Poll();
  EXPECT_TRUE(check->Marked(2));  // until its new answer
  Finish();
  EXPECT_TRUE(check->MarkedRows().empty());
}

TEST_F(Checked, ARecordChangedWhileAskedIsAskedAgain) {
  files.Present("C:\\new.doc");
  files.Hold("C:\\old");
  Start({"C:\\old.doc", "C:\\other.doc"});
  check->Poll();
  WaitAsked(2);
  list.StoreRecord(1, "Документ", "C:\\new.doc", "");
  files.Open();  // the answer for the old location comes now, too late
  Finish();
  EXPECT_EQ(check->State(1), DocumentState::Present);
  EXPECT_EQ(check->MarkedRows(), (std::vector<int>{2}));
}

TEST_F(Checked, RowsPutInAndTakenOutMoveTheirMarks) {
  files.Present("C:\\a.doc");
  Start({"C:\\a.doc", "C:\\b.doc", "C:\\c.doc"});
  Finish();
  ASSERT_EQ(check->MarkedRows(), (std::vector<int>{2, 3}));
  list.RemoveRecord(1);
  EXPECT_EQ(check->MarkedRows(), (std::vector<int>{1, 2}));
  list.InsertRecord(1, "Новый", "C:\\a.doc", "");
  EXPECT_EQ(check->MarkedRows(), (std::vector<int>{2, 3}));
  Finish();
  EXPECT_EQ(check->MarkedRows(), (std::vector<int>{2, 3}));
}

TEST_F(Checked, AnswersForAReplacedListAreDropped) {
  files.Present("C:\\x.doc");
  files.Hold("C:\\");
  Start({"C:\\gone1.doc", "C:\\gone2.doc", "C:\\gone3.doc"});
  check->Poll();
  WaitAsked(2);  // two at a time on one drive
  const uint64_t before = list.Generation();
  RecordStore fresh;
  for (int i = 0; i < 3; ++i) fresh.AddRecord("Новый", "C:\\x.doc", "");
  list.ReplaceRecords(std::move(fresh));
  ASSERT_GT(list.Generation(), before);
  files.Open();
  Finish();
  EXPECT_TRUE(check->MarkedRows().empty());  // the old list's "not found" marked nothing
  EXPECT_EQ(check->Checked(), 3);
}

TEST_F(Checked, AShareIsAskedAFewAtATimeAndOneThatDoesNotAnswerCostsItsTimeoutOnly) {
  std::vector<std::string> paths;
  for (int i = 0; i < 12; ++i) paths.push_back("\\\\srv\\docs\\f" + std::to_string(i) + ".doc");
  for (int i = 0; i < 12; ++i) paths.push_back("\\\\dead\\docs\\f" + std::to_string(i) + ".doc");
  for (int i = 0; i < 12; ++i) paths.push_back("C:\\local" + std::to_string(i) + ".doc");
  files.Present("\\\\srv\\docs\\f3.doc");
  files.Present("C:\\local5.doc");
  files.Delay(5ms);
  files.Hold("\\\\dead\\");
  ExistenceProbe::Limits limits;
  limits.timeout = 150ms;
  Start(paths, limits);
  Finish();  // returns while the dead share's questions still hang
  EXPECT_EQ(files.Under(), limits.perServer);
  EXPECT_EQ(files.Most("\\\\srv\\docs"), limits.perServer);
  EXPECT_EQ(files.Most("\\\\dead\\docs"), limits.perServer);
  EXPECT_EQ(check->Probe().MostOutstandingPerShare(), limits.perServer);
  for (int row = 13; row <= 24; ++row) EXPECT_EQ(check->State(row), DocumentState::NoAnswer) << row;
  EXPECT_EQ(check->Note(13), "Сетевая папка не отвечает: \\\\dead\\docs\\f0.doc");
  EXPECT_EQ(check->State(4), DocumentState::Present);
  EXPECT_EQ(check->State(30), DocumentState::Present);
  EXPECT_EQ(check->State(1), DocumentState::Missing);
  // Asked again, the share is tried again, still two at a time at most.
  check->Refresh();
  Finish();
  EXPECT_EQ(files.Most("\\\\dead\\docs"), limits.perServer);
  EXPECT_EQ(check->State(13), DocumentState::NoAnswer);
  files.Open();
}

TEST(MissingShares, TheShareOfAPath) {
  EXPECT_EQ(ServerOf("\\\\Srv\\Docs\\a\\b.doc"), "\\\\srv\\docs");
  EXPECT_EQ(ServerOf("\\\\srv\\docs"), "\\\\srv\\docs");
  EXPECT_EQ(ServerOf("//srv/docs/x"), "//srv/docs");
  EXPECT_EQ(ServerOf("C:\\a.doc"), "c:");  // maybe a mapped network drive
  EXPECT_EQ(ServerOf("relative\\a.doc"), "");
  EXPECT_EQ(ServerOf("\\a.doc"), "");
}

// --- In the main window -------------------------------------------------------------

struct MissingInWindow : ::testing::Test {
  LoadedProgram p{4};
  TMainFrm& m() { return p.Main(); }
  void Poll() {
    for (int i = 0; i < 10 && m().Missing().Poll(); ++i) {
    }
  }
};

TEST_F(MissingInWindow, TheTableMarksTheMissingWithTheirNote) {
  p.files.Put(std::string(kTemplate) + "doc1.rtf", "x");
  p.files.Put(std::string(kTemplate) + "doc3.rtf", "x");
  m().MCheckDocs->Click();  // F5
  Poll();
  EXPECT_FALSE(m().Table.RowMarked(1));
  EXPECT_TRUE(m().Table.RowMarked(2));
  EXPECT_EQ(m().Table.TipText(2, 1, false), std::string("Файл не найден: ") + kTemplate + "doc2.rtf");
  EXPECT_EQ(m().Table.TipText(2, 0, true),
            std::string("Документ 2\r\nФайл не найден: ") + kTemplate + "doc2.rtf");
  EXPECT_EQ(m().Table.TipText(1, 2, true), "Примечание 1");  // a cut cell alone
  EXPECT_EQ(m().Table.TipText(1, 2, false), "");
  // The file comes back: the window activated again finds it.
  p.files.Put(std::string(kTemplate) + "doc2.rtf", "x");
  m().OnActivate();
  Poll();
  EXPECT_FALSE(m().Table.RowMarked(2));
  EXPECT_TRUE(m().Table.RowMarked(4));
}

TEST_F(MissingInWindow, TheListGoesToTheChosenRecord) {
  p.files.Put(std::string(kTemplate) + "doc1.rtf", "x");
  Poll();
  p.ui.ExpectModal("MissingFrm", [](forms::Form& f) {
    auto& d = static_cast<TMissingFrm&>(f);
    EXPECT_EQ(d.Lines.RowCount(), 4);  // heading and records 2, 3, 4
    EXPECT_EQ(d.Lines.Model()->CellText(2, 0), "Документ 3");
    EXPECT_EQ(d.Lines.Model()->CellText(2, 2), "Файл не найден");
    d.Lines.UserClick(2);
    d.Lines.DblClick();  // as Enter on the default button
  });
  m().MMissingDocs->Click();
  p.ui.Verify();
  EXPECT_EQ(m().Table.Row(), 3);
  EXPECT_EQ(m().NameEd.Text(), "Документ 3");
  // Closed without choosing: the current row stays.
  p.ui.ExpectModal("MissingFrm", [](forms::Form& f) { static_cast<TMissingFrm&>(f).CancelBtn.Click(); });
  m().MMissingDocs->Click();
  EXPECT_EQ(m().Table.Row(), 3);
  // Nothing missing: said so.
  for (int i = 2; i <= 4; ++i) p.files.Put(std::string(kTemplate) + "doc" + std::to_string(i) + ".rtf", "x");
  m().MCheckDocs->Click();
  Poll();
  p.ui.ExpectPlain("Все документы списка на месте.");
  m().MMissingDocs->Click();
}

TEST_F(MissingInWindow, MovedFilesAreRelinkedAsOneStepThatUndoTakesBack) {
  p.files.Put(std::string(kTemplate) + "doc1.rtf", "x");
  p.files.folders = {"E:\\Moved", "E:\\Moved\\a", "E:\\Moved\\b"};
  p.files.Put("E:\\Moved\\a\\DOC2.rtf", "x");  // the name as Windows compares it
  p.files.Put("E:\\Moved\\b\\doc3.rtf", "x");
  p.files.Put("E:\\Moved\\a\\doc4.rtf", "x");  // found twice: left alone
  p.files.Put("E:\\Moved\\b\\doc4.rtf", "x");
  Poll();
  m().Status().SetModified(false);
  // The dialog closed without relinking changes nothing.
  p.ui.ExpectFolder("E:\\Moved");
  p.ui.ExpectModal("MissingFrm", [](forms::Form& f) { static_cast<TMissingFrm&>(f).CancelBtn.Click(); });
  m().MFindMoved->Click();
  EXPECT_EQ(m().List().Cell(2, 1), "doc2.rtf");
  EXPECT_FALSE(m().List().Modified);

  p.ui.ExpectFolder("E:\\Moved");
  p.ui.ExpectModal("MissingFrm", [](forms::Form& f) {
    auto& d = static_cast<TMissingFrm&>(f);
    EXPECT_EQ(d.Lines.RowCount(), 3);
    EXPECT_EQ(d.Lines.Model()->CellText(1, 2), "E:\\Moved\\a\\DOC2.rtf");
    EXPECT_EQ(d.Lines.Model()->CellText(0, 2), "Новое расположение");
    EXPECT_NE(d.InfoLbl.Text().find("неоднозначных: 1"), std::string::npos);
    d.OkBtn.Click();
  });
  m().MFindMoved->Click();
  p.ui.Verify();
  EXPECT_EQ(m().List().Cell(2, 1), "E:\\Moved\\a\\DOC2.rtf");
  EXPECT_EQ(m().List().Cell(3, 1), "E:\\Moved\\b\\doc3.rtf");
  EXPECT_EQ(m().List().Cell(4, 1), "doc4.rtf");
  EXPECT_EQ(m().List().Cell(2, 0), "Документ 2");
  EXPECT_EQ(m().List().Cell(2, 2), "Примечание 2");
  EXPECT_TRUE(m().List().Modified);
  Poll();
  EXPECT_EQ(m().Missing().MarkedRows(), (std::vector<int>{4}));
  EXPECT_EQ(m().MUndo->Caption(), "&Отменить поиск перемещённых файлов");

  m().MUndo->Click();
  EXPECT_EQ(m().List().Cell(2, 1), "doc2.rtf");
  EXPECT_EQ(m().List().Cell(3, 1), "doc3.rtf");
  Poll();
  EXPECT_EQ(m().Missing().MarkedRows(), (std::vector<int>{2, 3, 4}));
}

TEST_F(MissingInWindow, TypingNotInItsRecordIsSettledBeforeTheRelink) {
  p.files.folders = {"E:\\Moved"};
  p.files.Put("E:\\Moved\\doc2.rtf", "x");
  Poll();
  m().Table.UserClick(2);
  m().NameEd.SetText("Набрано");
  p.ui.ExpectFolder("E:\\Moved");
  p.ui.ExpectModal("MissingFrm", [](forms::Form& f) { static_cast<TMissingFrm&>(f).OkBtn.Click(); });
  p.ui.ExpectMessage(m().Editor().TypingQuestion(), MsgKind::Warning, Buttons::YesNoCancel,
                     ModalResult::Cancel);
  m().MFindMoved->Click();
  p.ui.Verify();
  EXPECT_EQ(m().List().Cell(2, 1), "doc2.rtf");  // Cancel: nothing relinked, the typing kept
  EXPECT_EQ(m().NameEd.Text(), "Набрано");
}

// The walk can be stopped: stopped part-way, what it found so far is no
// answer (a name found once may be found again further on), so the command
// offers nothing, says nothing and changes nothing.
TEST_F(MissingInWindow, AStoppedSearchRelinksNothing) {
  p.files.folders = {"E:\\Moved"};
  p.files.Put("E:\\Moved\\doc2.rtf", "x");
  Poll();
  m().Status().SetModified(false);
  p.ui.cancelWork = true;
  p.ui.ExpectFolder("E:\\Moved");
  m().MFindMoved->Click();  // the script fails on any box or dialog shown
  p.ui.Verify();
  EXPECT_EQ(p.ui.stoppableRuns, 1);
  EXPECT_EQ(m().List().Cell(2, 1), "doc2.rtf");
  EXPECT_FALSE(m().List().Modified);
  EXPECT_EQ(m().MUndo->Caption().find("перемещённых"), std::string::npos);
}

// Files that stop the walk as the user would while it lists a folder.
class StoppingFiles : public MemoryFiles {
 public:
  forms::Progress progress;
  size_t stopAt = 2;  // the folder listed when the user stops; 0: never
  std::vector<std::string> listed;
  std::vector<std::string> FilesIn(const std::string& folder) override {
    listed.push_back(folder);
    if (listed.size() == stopAt) progress.Stop();
    return MemoryFiles::FilesIn(folder);
  }
};

TEST(MovedSearch, StopsAtTheNextFolderAndFindsNothing) {
  StoppingFiles files;
  files.folders = {"E:\\M", "E:\\M\\a", "E:\\M\\b", "E:\\M\\c"};
  files.Put("E:\\M\\a\\doc2.rtf", "x");
  files.Put("E:\\M\\c\\doc2.rtf", "x");  // not reached: doc2 would be ambiguous
  const MovedSearch found = SearchMovedFiles(files, "E:\\M\\", {{2, "doc2.rtf"}}, &files.progress);
  EXPECT_TRUE(found.stopped);
  EXPECT_TRUE(found.matches.empty());
  EXPECT_EQ(files.listed.size(), 2u);
  // Not stopped: the whole tree is walked.
  StoppingFiles whole;
  whole.folders = files.folders;
  whole.files = files.files;
  whole.stopAt = 0;
  const MovedSearch all = SearchMovedFiles(whole, "E:\\M\\", {{2, "doc2.rtf"}}, &whole.progress);
  EXPECT_FALSE(all.stopped);
  EXPECT_EQ(all.ambiguous, 1);
  EXPECT_EQ(whole.listed.size(), 4u);
}

}  // namespace
}  // namespace tavrix::testing
