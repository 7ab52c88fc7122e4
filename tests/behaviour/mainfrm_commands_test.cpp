// The list-file commands of the main window (open, new, save, save as, exit),
// the unsaved-changes question and the enabling of the commands.
#include <gtest/gtest.h>

#include <functional>

#include "app/list_io.h"
#include "app/umainfrm.h"
#include "core/list_file.h"
#include "core/version.h"
#include "dialogs/listprop.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

// Runs a started main window against scripted dialogs, a fake disk and a settable clock, and
// checks the list, the controls and the disk after a command. Answers are queued on ui() before
// the click that asks for them, in the order in which the dialogs come up. Modify() leads to the
// state with unsaved changes, and SavedRecords() loads a written file into a list of its own, so a
// save is judged by what a later open would find.
constexpr char kOther[] = "D:\\Lists\\other.tvr";
constexpr char kQuestion[] = "В текущем списке имеются изменения.\n\rСохранить их?";

// Every command's enabled state, for comparing whole tables at once.
std::map<std::string, bool> EnabledStates(TMainFrm& m) {
  // Keyed by component name, so two tables compare equal whatever order the controls come in,
  // while a name present in one and absent from the other makes them differ.
  std::map<std::string, bool> s;
  for (forms::Control* c : m.ToolBar.Children())
    if (c->GetKind() == forms::Kind::SpeedButton) s[c->Name()] = c->Enabled();
  for (const auto& menu : m.MainMenu.Items())
    for (const auto& item : menu->Items())
      if (!item->IsSeparator()) s[item->Name()] = item->Enabled();
  return s;
}

// The table is complete, not a selection: map equality also compares the keys, so a tool button or
// menu item added to the window has to be added here, or the comparisons with EnabledStates()
// fail. Undo and Redo are off besides the two Save commands.
std::map<std::string, bool> AllEnabledButSave() {
  std::map<std::string, bool> s;
  for (const char* n : {"BtnOpenList",     "BtnNewList",   "BtnExit",    "DisBtnChange", "DisBtnErase",
                        "DisBtnNewItem",   "DisBtnFind",   "DisBtnWord", "DisBtnPrint",  "ScrollBtn",
                        "MOpenList",       "MNewList",     "NListProp",  "N4",           "MWord",
                        "MPrint",          "MExit",        "MChange",    "MRemove",      "MAdd",
                        "MFind",           "MProgProp",    "MAbout",     "MHelp",        "WWW1",
                        "MPrintList",      "MExport",      "MAddFolder", "MOrderByName", "MOrderByPath",
                        "MOrderByComment", "MShowFolder",  "MFileProps", "MCopyRecord",  "MCopyPath",
                        "MCheckDocs",      "MMissingDocs", "MFindMoved"})
    s[n] = true;
  s["DisBtnSaveList"] = false;
  s["MSaveList"] = false;
  s["MUndo"] = false;  // nothing done yet
  s["MRedo"] = false;
  return s;
}

// GoogleTest builds a new fixture for each test, so a changed list, a scripted answer or a failing
// path does not carry over. The list it starts with has three records.
struct MainFrmCommands : ::testing::Test {
  LoadedProgram p;
  TMainFrm& m() { return p.Main(); }
  ScriptedInteraction& ui() { return p.ui; }
  // Changes record 2 with the editor and Change, which marks the list modified.
  void Modify() {
    m().Table.UserClick(2);
    m().NameEd.SetText("Изменено");
    m().MChange->Click();
    ASSERT_TRUE(m().List().Modified);
  }
  void OtherList() { p.PutList(kOther, {{"Чужой", "x.doc", ""}}); }
  // The check inside is EXPECT, since a fatal assertion needs a void function. After a failed load
  // the caller still gets a vector, which may be too short to index.
  std::vector<DocumentRecord> SavedRecords(const std::string& path) {
    DocumentList l;
    l.ClearList();
    ListIoContext ctx{ui(), p.files, p.regional.formats};
    EXPECT_TRUE(LoadList(l, path, ctx));
    std::vector<DocumentRecord> r;
    // Row 0 is the heading, so three records make RowCount() 4 and the loop takes rows 1 to 3.
    for (int i = 1; i < l.RowCount(); ++i) r.push_back(l.Record(i));
    return r;
  }
};

TEST_F(MainFrmCommands, AfterOpenEveryCommandButSaveIsEnabled) {
  EXPECT_EQ(EnabledStates(m()), AllEnabledButSave());
  // After a second open the document commands follow the record now shown,
  // here one without a location.
  OtherList();
  p.PutList(kOther, {{"Без пути", "", ""}});
  ui().ExpectOpen(kOther);
  m().BtnOpenList.Click();
  EXPECT_EQ(m().List().ListFileName, kOther);
  auto expected = AllEnabledButSave();
  for (const char* name : {"DisBtnWord", "MWord", "DisBtnPrint", "MPrint"}) expected[name] = false;
  EXPECT_EQ(EnabledStates(m()), expected);
  EXPECT_EQ(m().NameEd.Text(), "Без пути");
  EXPECT_FALSE(m().List().Modified);
}

TEST_F(MainFrmCommands, SaveCommandsFollowModified) {
  Modify();
  EXPECT_TRUE(m().DisBtnSaveList.Enabled());
  EXPECT_TRUE(m().MSaveList->Enabled());
  m().MSaveList->Click();
  EXPECT_FALSE(m().List().Modified);
  EXPECT_FALSE(m().DisBtnSaveList.Enabled());
  EXPECT_FALSE(m().MSaveList->Enabled());
}

TEST_F(MainFrmCommands, OpenWithChangesCancelChangesNothing) {
  Modify();
  ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Cancel);
  m().MOpenList->Click();
  EXPECT_TRUE(m().List().Modified);
  EXPECT_EQ(m().List().ListFileName, LoadedProgram::kListPath);
  EXPECT_TRUE(p.files.writes.empty());
}

TEST_F(MainFrmCommands, OpenWithChangesClosedBoxCountsAsCancel) {
  Modify();
  ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::None);
  m().MOpenList->Click();
  EXPECT_TRUE(m().List().Modified);
}

TEST_F(MainFrmCommands, OpenWithChangesYesSavesThenOpens) {
  Modify();
  OtherList();
  // The list has a name, so Yes saves to it without a save dialog and the open dialog comes next.
  ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes).ExpectOpen(kOther);
  m().MOpenList->Click();
  ASSERT_EQ(p.files.writes, (std::vector<std::string>{LoadedProgram::kListPath}));
  EXPECT_EQ(SavedRecords(LoadedProgram::kListPath)[1].Name, "Изменено");
  EXPECT_EQ(m().List().ListFileName, kOther);
  EXPECT_EQ(m().List().RecordCount(), 1);
  EXPECT_FALSE(m().List().Modified);
}

TEST_F(MainFrmCommands, OpenWithChangesYesAndFailingSaveShowsOnlyTheWriteError) {
  Modify();
  p.files.failWrite.insert(LoadedProgram::kListPath);
  // No open dialog is scripted: a save that fails stops the command as Cancel would, because going
  // on would lose changes that are not on the disk.
  ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes)
      .ExpectMessage(WriteErrorText(LoadedProgram::kListPath), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  m().BtnOpenList.Click();
  EXPECT_TRUE(m().List().Modified);
  EXPECT_TRUE(m().DisBtnSaveList.Enabled());
}

TEST_F(MainFrmCommands, OpenWithChangesNoLeadsToTheDialogAndCancelKeepsTheChangedList) {
  Modify();
  // No does not discard anything yet. The list is replaced after a file has been chosen and
  // loaded, so cancelling the dialog leaves the edited text and the flag as they were.
  ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::No)
      .ExpectOpen(std::nullopt, [](const FileDialogSpec& s) { EXPECT_EQ(s.filters.size(), 3u); });
  m().MOpenList->Click();
  EXPECT_TRUE(m().List().Modified);
  EXPECT_EQ(m().List().Cell(2, 0), "Изменено");
  EXPECT_TRUE(p.files.writes.empty());
}

TEST_F(MainFrmCommands, FailedOpenKeepsCommandsNameAndModified) {
  Modify();
  ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::No)
      .ExpectOpen("D:\\missing.tvr")
      .ExpectMessage(ReadErrorText("D:\\missing.tvr"), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  m().MOpenList->Click();
  EXPECT_TRUE(m().List().Modified);
  EXPECT_TRUE(m().DisBtnSaveList.Enabled());
  EXPECT_EQ(m().List().ListFileName, LoadedProgram::kListPath);
}

TEST_F(MainFrmCommands, OpenKeepsTheCurrentRowNumberWhenTheNewListHasIt) {
  // Row 3 exists in the list of four records and is kept; in the list of one record it does not,
  // and the selection falls back to row 1. Nothing was edited, so neither open asks the question.
  m().Table.UserClick(3);
  p.PutList(kOther, {{"a", "a", ""}, {"b", "b", ""}, {"c", "c", ""}, {"d", "d", ""}});
  ui().ExpectOpen(kOther);
  m().MOpenList->Click();
  EXPECT_EQ(m().Table.Row(), 3);
  OtherList();  // one record
  ui().ExpectOpen(kOther);
  m().MOpenList->Click();
  EXPECT_EQ(m().Table.Row(), 1);
  // The editor shows the new list's current record, never the old list's texts.
  EXPECT_EQ(m().NameEd.Text(), "Чужой");
}

TEST_F(MainFrmCommands, NewListAnsweredNoKeepsModifiedAndSaveAsksForAName) {
  m().List().Attr.MainDir = "E:\\Docs\\";
  Modify();
  ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::No);
  m().BtnNewList.Click();
  EXPECT_EQ(m().Table.RowCount(), 1);
  EXPECT_EQ(m().List().RecordCount(), 0);
  EXPECT_EQ(m().Table.Row(), 0);
  EXPECT_TRUE(m().List().ListFileName.empty());
  // No drops the records but leaves Modified set, so Save stays enabled. With the name cleared as
  // well, Save has to ask where to write. MainDir is among the attributes the new list takes over.
  EXPECT_TRUE(m().List().Modified);
  EXPECT_TRUE(m().DisBtnSaveList.Enabled());
  EXPECT_TRUE(m().DisBtnNewItem.Enabled());
  EXPECT_TRUE(m().MAdd->Enabled());
  EXPECT_EQ(m().List().Attr.MainDir, "E:\\Docs\\");

  ui().ExpectSave("D:\\new.tvr", [](const FileDialogSpec& s) { EXPECT_FALSE(s.overwritePrompt); });
  m().MSaveList->Click();
  EXPECT_EQ(m().List().ListFileName, "D:\\new.tvr");
  EXPECT_FALSE(m().List().Modified);
  EXPECT_TRUE(SavedRecords("D:\\new.tvr").empty());
}

TEST_F(MainFrmCommands, NewListWithoutChangesAsksNothing) {
  m().MNewList->Click();
  EXPECT_EQ(m().Table.RowCount(), 1);
  // The flag is carried over, not set by the command: it was false before and stays false, whereas
  // after a No to the question it stays true.
  EXPECT_FALSE(m().List().Modified);
  EXPECT_FALSE(m().DisBtnSaveList.Enabled());
}

TEST_F(MainFrmCommands, NewListWithChangesYesWithoutNameAndCancelledDialogStops) {
  m().MNewList->Click();
  m().MAdd->Click();  // a list without a name, modified
  // Yes needs a file name and this list has none, so the save dialog follows. Cancelling it stops
  // the whole New list command, and the added record survives.
  ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes)
      .ExpectSave(std::nullopt);
  m().MNewList->Click();
  EXPECT_EQ(m().List().RecordCount(), 1);
  EXPECT_TRUE(m().List().ListFileName.empty());
  EXPECT_TRUE(m().List().Modified);
}

TEST_F(MainFrmCommands, QuestionSaveWithFailingWriteKeepsTheChosenName) {
  m().MNewList->Click();
  m().MAdd->Click();
  p.files.failWrite.insert("D:\\ro.tvr");
  ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes)
      .ExpectSave("D:\\ro.tvr")
      .ExpectMessage(WriteErrorText("D:\\ro.tvr"), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  m().MNewList->Click();
  EXPECT_EQ(m().List().RecordCount(), 1);
  // The chosen name stays although the write failed, and so do the record and the Modified flag.
  EXPECT_EQ(m().List().ListFileName, "D:\\ro.tvr");
  EXPECT_TRUE(m().List().Modified);
}

TEST_F(MainFrmCommands, QuestionSaveDoesNotStampTheSaveTime) {
  m().List().Attr.Changed = 100;
  Modify();
  ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes);
  m().MNewList->Click();
  // Read after New list has run: the attributes pass to the new list, so a stamp made by the save
  // would show here in place of 100. The Save command itself does stamp the time.
  EXPECT_EQ(m().List().Attr.Changed, 100);
}

TEST_F(MainFrmCommands, SaveStampsTheTimeEvenWhenTheWriteFails) {
  Modify();
  // This time and the later 46100.5 are exact binary fractions, so EXPECT_EQ on doubles is
  // reliable, and they differ, so the second stamp cannot be mistaken for the first.
  p.clock.now = 46100.25;
  p.files.failWrite.insert(LoadedProgram::kListPath);
  ui().ExpectMessage(WriteErrorText(LoadedProgram::kListPath), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  m().DisBtnSaveList.Click();
  EXPECT_EQ(m().List().Attr.Changed, 46100.25);
  EXPECT_TRUE(m().List().Modified);
  p.files.failWrite.clear();
  p.clock.now = 46100.5;
  m().DisBtnSaveList.Click();
  EXPECT_FALSE(m().List().Modified);
  EXPECT_EQ(m().List().Attr.Changed, 46100.5);
}

TEST_F(MainFrmCommands, SaveWithoutNameAndCancelledDialogDoesNothing) {
  m().MNewList->Click();
  m().MAdd->Click();
  const double before = m().List().Attr.Changed;
  ui().ExpectSave(std::nullopt);
  m().MSaveList->Click();
  EXPECT_TRUE(m().List().ListFileName.empty());
  EXPECT_EQ(m().List().Attr.Changed, before);
  EXPECT_TRUE(m().List().Modified);
}

TEST_F(MainFrmCommands, SaveAsKeepsTheNameAndTheSaveTime) {
  m().List().Attr.Changed = 200;
  Modify();
  ui().ExpectSave("D:\\copy.tvr", [](const FileDialogSpec& s) {
    EXPECT_EQ(s.title, "Укажите новое имя файла");
    EXPECT_TRUE(s.overwritePrompt);
  });
  m().N4->Click();
  EXPECT_EQ(SavedRecords("D:\\copy.tvr").size(), 3u);
  EXPECT_EQ(m().List().ListFileName, LoadedProgram::kListPath);
  EXPECT_EQ(m().List().Attr.Changed, 200);
  // The list's own file still lacks the change.
  EXPECT_TRUE(m().List().Modified);
  // The next Save writes to the previous name.
  Modify();
  m().MSaveList->Click();
  // The copy was written first and the list's own file last. D:\copy.tvr here would mean that Save
  // as had taken over the name.
  EXPECT_EQ(p.files.writes.back(), LoadedProgram::kListPath);
}

TEST_F(MainFrmCommands, SaveAsCancelledOrFailingKeepsModified) {
  Modify();
  ui().ExpectSave(std::nullopt);
  m().N4->Click();
  EXPECT_TRUE(m().List().Modified);
  p.files.failWrite.insert("D:\\ro.tvr");
  ui().ExpectSave("D:\\ro.tvr")
      .ExpectMessage(WriteErrorText("D:\\ro.tvr"), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  m().N4->Click();
  EXPECT_TRUE(m().List().Modified);
}

TEST_F(MainFrmCommands, LoadsAndSavesRunUnderTheBusyCursor) {
  int accesses = 0;
  // Installed before the first change, so the count covers the whole run: Save reads and writes
  // (2), the copy is written (1) and the other list is read (1), 4 in all.
  p.files.onReadOrWrite = [&](const std::string&) {
    ++accesses;
    EXPECT_TRUE(p.ui.busy);
  };
  Modify();
  m().MSaveList->Click();
  ui().ExpectSave("D:\\copy.tvr");
  m().N4->Click();
  OtherList();
  ui().ExpectOpen(kOther);
  m().MOpenList->Click();
  EXPECT_EQ(accesses, 4);  // Save reads the file first, to see whether another program changed it
  EXPECT_FALSE(p.ui.busy);
}

TEST_F(MainFrmCommands, AcceptedListPropertiesWithANewDirectoryMarkTheListModified) {
  ui().ExpectModal("ListPropFrm", [](forms::Form& f) {
    auto& d = static_cast<TListPropFrm&>(f);
    d.StdChk.SetChecked(false);
    d.PathEd.SetText("E:\\Docs\\");
    d.OkBtn.Click();
  });
  m().NListProp->Click();
  EXPECT_EQ(m().List().Attr.MainDir, "E:\\Docs\\");
  EXPECT_TRUE(m().List().Modified);
  EXPECT_TRUE(m().DisBtnSaveList.Enabled() && m().MSaveList->Enabled());
}

// The status bar follows the open list's file name and its unsaved changes
// through a run of commands; a list without a file shows the notice line.
TEST_F(MainFrmCommands, StatusBarNamesTheOpenListAndItsChanges) {
  const std::string notice = "Tavrix " TAVRIX_VERSION " — каталог документов и их файлов";
  const std::string work = LoadedProgram::kListPath;
  const std::string unnamed = "Новый список (изменён)";
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string status;
  };
  // The steps share one window and start from the state the step before left, so they cannot be
  // reordered or run singly. The lambdas capture by reference and run in the loop below, while the
  // locals still exist.
  const std::vector<Step> steps = {
      {"loaded at start", [] {}, work},
      {"changed", [&] { Modify(); }, work + " (изменён)"},
      {"saved", [&] { m().MSaveList->Click(); }, work},
      {"changed and saved as a copy",
       [&] {
         // Record 2 already holds this text from the first change and was saved with it, so
         // Modify() relies here on Change marking the list even when the text is the same.
         Modify();
         ui().ExpectSave("D:\\copy.tvr");
         m().N4->Click();
       },
       work + " (изменён)"},
      {"changed, open refused and failed",
       [&] {
         Modify();
         ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::No)
             .ExpectOpen("D:\\missing.tvr")
             .ExpectMessage(ReadErrorText("D:\\missing.tvr"), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
         m().MOpenList->Click();
       },
       work + " (изменён)"},
      {"new list, changes dropped",
       [&] {
         ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::No);
         m().MNewList->Click();
       },
       unnamed},  // the empty list counts as changed
      {"a record added to the new list", [&] { m().MAdd->Click(); }, unnamed},
      {"saved under a chosen name",
       [&] {
         ui().ExpectSave("D:\\new.tvr");
         m().MSaveList->Click();
       },
       "D:\\new.tvr"},
      {"another list opened",
       [&] {
         OtherList();
         ui().ExpectOpen(kOther);
         m().MOpenList->Click();
       },
       kOther},
      {"changed, saved by the question before a new list",
       [&] {
         Modify();
         // Yes saves to kOther and clears Modified before the list is emptied. The new list then
         // has neither a name nor changes, which gives the notice and not the unnamed text.
         ui().ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes);
         m().MNewList->Click();
       },
       notice},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(m().StatusBar1.Text(), s.status) << s.what;
  }
  EXPECT_TRUE(ui().Done());
}

// Does without the fixture, whose program has already started with a list. NoStartList() has to
// come before Start(), which would load the list.
TEST(MainFrmStatus, WithoutAStartListTheStatusBarShowsTheNotice) {
  ProgramHarness p;
  p.Installed();
  p.NoStartList();
  ASSERT_TRUE(p.Start());
  EXPECT_EQ(p.Main().StatusBar1.Text(), "Tavrix " TAVRIX_VERSION " — каталог документов и их файлов");
}

TEST_F(MainFrmCommands, FindShowsTheFindDialogWithoutMakingItModal) {
  m().DisBtnFind.Click();
  ASSERT_NE(p.program->Find(), nullptr);
  EXPECT_TRUE(p.program->Find()->Showing());
  m().MFind->Click();  // again: only brought forward
  EXPECT_TRUE(p.program->Find()->Showing());
  EXPECT_TRUE(ui().Done());
}

// F1 while a menu item is highlighted asks for that command's page; an item
// with no page of its own, a submenu's item (nullptr) and the menu bar ask for
// the window's, as F1 in the focused control does.
TEST_F(MainFrmCommands, F1OnAHighlightedMenuItemAsksForItsHelpContext) {
  // The focus comes first: items without a page of their own fall back on the focused control's,
  // 27 with the table.
  m().Table.SetFocus();
  for (const char* item :
       {"MExport", "MMissingDocs", "MFindMoved", "MPrintList", "MAddFolder", "MOrderByPath", "MCopyRecord",
        "NListProp", "MProgProp", "MFind", "MOpenList", "N1"})
    m().MenuItemHelp(m().Commands.Item(item));
  m().MenuItemHelp(nullptr);
  // In call order: MExport 221, MMissingDocs 200 and so on to MFind 50; MOpenList, N1 and nullptr
  // give the three 27s at the end.
  EXPECT_EQ(ui().helpRequests,
            (std::vector<int>{221, 200, 201, 220, 211, 210, 230, 130, 120, 50, 27, 27, 27}));

  ui().helpRequests.clear();
  m().NameEd.SetFocus();  // the editing panel's page
  m().MenuItemHelp(m().Commands.Item("MSaveList"));
  forms::MenuItem& exportItem = *m().Commands.Item("MExport");
  // 0 stands for no page of its own: the item that gave 221 above now falls back on the editor's
  // page, so both requests are 29.
  exportItem.SetHelpContext(0);  // from now on the window's
  m().MenuItemHelp(&exportItem);
  EXPECT_EQ(ui().helpRequests, (std::vector<int>{29, 29}));
}

}  // namespace
}  // namespace tavrix::testing
