// The habits of a Windows list on the main table: the context menu of a
// record, the Delete key and Ctrl+C, the document's folder, path and
// properties.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "app/missing_documents.h"
#include "app/record_menu.h"
#include "app/umainfrm.h"
#include "core/cp1251.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

using forms::keys::Delete;

const std::string kTemplate = std::string(kProgramDir) + "template\\";
constexpr char kFileNotFound[] = "Указанный файл не найден";

std::map<std::string, bool> Shown(const forms::MenuItem& menu) {
  std::map<std::string, bool> shown;
  for (const auto& item : menu.Items())
    if (!item->IsSeparator()) shown[item->Name()] = item->Enabled();
  return shown;
}

std::string RemoveQuestion(int n) { return "Удалить \"Документ " + std::to_string(n) + "\"\n\rиз списка?"; }
std::string KeepQuestion(const std::string& file) { return "Оставить файл \"" + file + "\"\n\rна диске?"; }

struct Habits : ::testing::Test {
  LoadedProgram p{3};
  TMainFrm& m() { return p.Main(); }
  // The context menu asked for on `row` as the table asks for it.
  void RightClick(int row) {
    if (row > 0) m().Table.UserClick(row);
    m().Table.UserContextMenu(row, 40, 30);
  }
  void PollCheck() {
    for (int i = 0; i < 10 && m().Missing().Poll(); ++i) {
    }
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int r = 1; r < m().List().RowCount(); ++r) names.emplace_back(m().List().Cell(r, 0));
    return names;
  }
};

// Which items apply, by what the check of the documents found; below the
// last row no menu shows (the script fails on any prompt it does not expect).
// The check tells present from missing only: Print is on for a folder too,
// and Print itself says a folder is no document.
TEST_F(Habits, TheMenuEnablesWhatAppliesToTheRecord) {
  p.files.Put(kTemplate + "doc1.rtf", "document");
  p.files.folders.insert("D:\\Папка");
  m().List().StoreRecord(2, "Папка", "D:\\Папка", "");
  m().List().StoreRecord(3, "Без пути", "", "");
  PollCheck();
  struct Case {
    int row;
    bool document, file, location;
  };
  for (const Case& c : {Case{1, true, true, true}, Case{2, true, true, true}, Case{3, false, false, false}}) {
    SCOPED_TRACE(c.row);
    const std::map<std::string, bool> expected{
        {"PMWord", c.document},     {"PMPrint", c.file}, {"PMShowFolder", c.document}, {"PMCopyRecord", true},
        {"PMCopyPath", c.location}, {"PMRemove", true},  {"PMFileProps", c.document}};
    p.ui.ExpectPopup("", [&](const forms::MenuItem& menu) { EXPECT_EQ(Shown(menu), expected); });
    RightClick(c.row);
    p.ui.Verify();
    EXPECT_EQ(m().Table.Row(), c.row);
    EXPECT_EQ(m().NameEd.Text(), m().List().Cell(c.row, 0));  // made current as a left click makes it
  }
  // A record whose file has gone, once the check found it: only what needs
  // no document.
  p.files.files.clear();
  m().MCheckDocs->Click();
  PollCheck();
  p.ui.ExpectPopup("", [](const forms::MenuItem& menu) {
    const auto shown = Shown(menu);
    EXPECT_FALSE(shown.at("PMWord") || shown.at("PMPrint") || shown.at("PMShowFolder") ||
                 shown.at("PMFileProps"));
    EXPECT_TRUE(shown.at("PMCopyRecord") && shown.at("PMCopyPath") && shown.at("PMRemove"));
  });
  RightClick(1);
  RightClick(0);  // below the rows
  EXPECT_TRUE(p.ui.Done());
}

// Files whose documents' questions do not answer until the gate opens, as a
// network folder that is not there; counts what the window's thread asks.
class GatedFiles : public MemoryFiles {
 public:
  explicit GatedFiles(std::thread::id window) : window_(window) {}
  ~GatedFiles() override { Open(); }
  bool Exists(const std::string& path) override {
    std::unique_lock lock(m_);
    Count(path);
    gate_.wait(lock, [&] { return open_ || path.find(".rtf") == std::string::npos; });
    return Has(path);
  }
  platform::Entry Find(const std::string& path) override {
    {
      std::lock_guard lock(m_);
      Count(path);
    }
    return MemoryFiles::Find(path);
  }
  void Open() {
    std::lock_guard lock(m_);
    open_ = true;
    gate_.notify_all();
  }
  int OnWindowThread() {
    std::lock_guard lock(m_);
    return onWindow_;
  }
  void ForgetCalls() {
    std::lock_guard lock(m_);
    onWindow_ = 0;
    asked_.clear();
  }
  // The documents asked from other threads, in order.
  std::vector<std::string> Asked() {
    std::lock_guard lock(m_);
    return asked_;
  }

 private:
  void Count(const std::string& path) {
    if (std::this_thread::get_id() == window_)
      ++onWindow_;
    else
      asked_.push_back(path);
  }
  std::thread::id window_;
  std::mutex m_;
  std::condition_variable gate_;
  bool open_ = false;
  int onWindow_ = 0;
  std::vector<std::string> asked_;
};

// The menu opens at once while the files do not answer: the window asks
// them nothing, the items the check cannot judge yet are on, and the record
// is asked before the others. Once the check answers, a missing document's
// items are off.
TEST(HabitsWithSlowFiles, TheMenuOpensWithoutAskingTheFiles) {
  GatedFiles files(std::this_thread::get_id());
  ProgramHarness p;
  p.Installed();
  p.PutList(LoadedProgram::kListPath,
            {{"Один", "doc1.rtf", ""}, {"Два", "doc2.rtf", ""}, {"Три", "doc3.rtf", ""}});
  files.files = p.files.files;
  files.Put(kTemplate + "doc1.rtf", "x");
  p.services.files = &files;
  p.services.threadSafeFiles = &files;
  ASSERT_TRUE(p.Start({LoadedProgram::kListPath}));
  p.Main().Table.UserClick(3);
  files.ForgetCalls();
  p.ui.ExpectPopup("", [&](const forms::MenuItem& menu) {
    EXPECT_EQ(files.OnWindowThread(), 0);
    for (const auto& [name, enabled] : Shown(menu)) EXPECT_TRUE(enabled) << name;
  });
  p.Main().Table.UserContextMenu(3, 40, 30);
  p.ui.Verify();
  EXPECT_EQ(files.OnWindowThread(), 0);
  for (int i = 0; i < 400 && files.Asked().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(files.Asked().empty());
  EXPECT_EQ(files.Asked().front(), kTemplate + "doc3.rtf");

  files.Open();
  for (int i = 0; i < 400 && (p.Main().Missing().Poll() || p.Main().Missing().Checked() < 3); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(p.Main().Missing().Checked(), 3);
  struct Case {
    int row;
    bool document;
  };
  for (const Case& c : {Case{1, true}, Case{3, false}}) {
    SCOPED_TRACE(c.row);
    p.Main().Table.UserClick(c.row);
    files.ForgetCalls();
    p.ui.ExpectPopup("", [&](const forms::MenuItem& menu) {
      const auto shown = Shown(menu);
      for (const char* item : {"PMWord", "PMPrint", "PMShowFolder", "PMFileProps"})
        EXPECT_EQ(shown.at(item), c.document) << item;
      EXPECT_TRUE(shown.at("PMCopyPath") && shown.at("PMRemove"));
    });
    p.Main().Table.UserContextMenu(c.row, 40, 30);
    p.ui.Verify();
    EXPECT_EQ(files.OnWindowThread(), 0);
  }
}

// Before a list is open the table's rows are no list's records: the menu's
// commands are disabled as in the main menu.
TEST(HabitsBeforeAList, NothingAppliesBeforeAListIsOpen) {
  ProgramHarness p;
  p.Installed();
  p.NoStartList();
  ASSERT_TRUE(p.Start());
  p.Main().List().StoreRecord(1, "Запись", "", "");
  p.ui.ExpectPopup("", [](const forms::MenuItem& menu) {
    for (const auto& [name, enabled] : Shown(menu)) EXPECT_FALSE(enabled) << name;
  });
  p.Main().Table.UserContextMenu(1, 0, 0);
  p.Main().Table.SetFocus();
  p.Main().KeyDown({Delete});  // Remove's key does nothing while it is disabled
  EXPECT_EQ(p.Main().List().Cell(1, 0), "Запись");
}

// Delete removes the current record with Remove's two questions, from the
// table; in a field it is the field's own key.
TEST_F(Habits, DeleteInTheTableRemovesWithRemovesQuestions) {
  const std::string doc2 = kTemplate + "doc2.rtf";
  p.files.Put(doc2, "document");
  m().Table.UserClick(2);
  m().Table.SetFocus();

  p.ui.ExpectMessage(RemoveQuestion(2), MsgKind::Confirmation, Buttons::YesNo, ModalResult::No);
  EXPECT_TRUE(m().KeyDown({Delete}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Документ 1", "Документ 2", "Документ 3"}));
  EXPECT_FALSE(m().List().Modified);

  // Yes, then keep the file: the record goes, the file stays.
  p.ui.ExpectMessage(RemoveQuestion(2), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes);
  p.ui.ExpectMessage(KeepQuestion(doc2), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes);
  m().KeyDown({Delete});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Документ 1", "Документ 3"}));
  EXPECT_TRUE(p.files.Has(doc2));
  EXPECT_TRUE(m().List().Modified);

  // The record asked about goes, though a tick moved the current row while
  // the question was open; No to the second question recycles its file.
  const std::string doc1 = kTemplate + "doc1.rtf";
  p.files.Put(doc1, "document");
  m().Table.UserClick(1);
  m().Table.SetFocus();
  m().ScrollBtn.Click();
  m().Table.SetFocus();
  p.ui.ExpectMessage(RemoveQuestion(1), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes, [&] {
    m().Timer1.Tick();
    m().Timer1.Tick();
  });
  p.ui.ExpectMessage(KeepQuestion(doc1), MsgKind::Confirmation, Buttons::YesNo, ModalResult::No);
  m().KeyDown({Delete});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Документ 3"}));
  EXPECT_EQ(p.files.recycles, (std::vector<std::string>{doc1}));

  // In a field Delete is the field's: no question, no record goes.
  m().NameEd.SetFocus();
  EXPECT_FALSE(m().KeyDown({Delete}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Документ 3"}));
}

TEST_F(Habits, RemoveFromTheMenuActsOnTheRecordItWasShownFor) {
  m().Table.SetFocus();
  // A tick moves the current row while the menu is open: the record the menu
  // was for becomes current again and is the one asked about and removed.
  m().Table.UserClick(1);
  m().ScrollBtn.Click();
  m().Table.SetFocus();
  p.ui.ExpectPopup("PMRemove", {}, [&] {
    m().Timer1.Tick();
    m().Timer1.Tick();
    EXPECT_EQ(m().Table.Row(), 2);
  });
  p.ui.ExpectMessage(RemoveQuestion(1), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes);
  p.ui.ExpectMessage(KeepQuestion(kTemplate + "doc1.rtf"), MsgKind::Confirmation, Buttons::YesNo,
                     ModalResult::Yes);
  RightClick(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Документ 2", "Документ 3"}));
}

// Ctrl+C in the table: the record as one tab-separated line; in a field the
// key is the field's (it copies the selected text there).
TEST_F(Habits, CtrlCCopiesTheRecordAsOneLine) {
  // A letter the code page lacks is carried as a marked character.
  const std::string marked = Utf8ToCp1251(
                                 "M\xC3\xBC"
                                 "ller") +
                             " «Отчёт»";
  m().List().StoreRecord(2, marked, "D:\\Док\tументы\\a.doc", "Первая строка\nвторая\r\nтретья\rконец");
  m().Table.UserClick(2);
  m().Table.SetFocus();
  EXPECT_TRUE(m().KeyDown({'C', true}));
  EXPECT_EQ(p.clipboard.text, marked + "\tD:\\Док ументы\\a.doc\tПервая строка / вторая / третья / конец");
  EXPECT_EQ(p.clipboard.text, RecordClipboardText(m().List(), 2));

  m().CommEd.SetFocus();
  EXPECT_FALSE(m().KeyDown({'C', true}));
  EXPECT_EQ(p.clipboard.puts, 1);

  // A clipboard that another program holds open is reported.
  p.clipboard.fail = true;
  m().Table.SetFocus();
  p.ui.ExpectPlain("Буфер обмена занят другой программой.\n\rТекст не скопирован.");
  m().MCopyRecord->Click();
  EXPECT_FALSE(m().List().Modified);
}

TEST_F(Habits, CopyThePathGivesTheResolvedFullPath) {
  p.ui.ExpectPopup("PMCopyPath");
  RightClick(3);
  EXPECT_EQ(p.clipboard.text, kTemplate + "doc3.rtf");  // the file need not be there
  m().List().Attr.MainDir = "E:\\Архив";
  m().MCopyPath->Click();
  EXPECT_EQ(p.clipboard.text, "E:\\Архив\\template\\doc3.rtf");
}

TEST_F(Habits, FolderAndPropertiesOfTheDocument) {
  p.files.Put(kTemplate + "doc1.rtf", "document");
  p.files.folders.insert(std::string(kProgramDir) + "template");
  p.ui.ExpectPopup("PMShowFolder");
  RightClick(1);
  p.ui.ExpectPopup("PMFileProps");
  RightClick(1);
  EXPECT_EQ(p.shell.shownInFolder, (std::vector<std::string>{kTemplate + "doc1.rtf"}));
  EXPECT_EQ(p.shell.propertiesShown, (std::vector<std::string>{kTemplate + "doc1.rtf"}));

  // From the main menu a document that is not there is reported as Open
  // reports it, and the shell is not asked.
  m().Table.UserClick(2);
  p.ui.ExpectPlain(kFileNotFound);
  m().MShowFolder->Click();
  p.ui.ExpectPlain(kFileNotFound);
  m().MFileProps->Click();
  EXPECT_EQ(p.shell.shownInFolder.size(), 1u);
  EXPECT_EQ(p.shell.propertiesShown.size(), 1u);

  // A shell that cannot show them says so.
  p.shell.folderResult = p.shell.propertiesResult = false;
  m().Table.UserClick(1);
  p.ui.ExpectPlain("Не удалось открыть папку документа");
  m().MShowFolder->Click();
  p.ui.ExpectPlain("Не удалось показать свойства файла");
  m().MFileProps->Click();
}

}  // namespace
}  // namespace tavrix::testing
