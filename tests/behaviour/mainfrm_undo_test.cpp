// Undo and Redo of the main window's commands, Save as and the list's own
// file, and a list file that another program changed meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "app/edit_history.h"
#include "app/list_io.h"
#include "app/umainfrm.h"
#include "core/doc_path.h"
#include "core/list_file.h"
#include "dialogs/listprop.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

constexpr char kRemoveQuestion2[] = "Удалить \"Документ 2\"\n\rиз списка?";
std::string KeepQuestion(const std::string& file) { return "Оставить файл \"" + file + "\"\n\rна диске?"; }
// Records store bare names such as "doc2.rtf". For the sample list they resolve into the template
// folder under the program, so Doc(2) is the full path that the keep question and the recycler
// show.
std::string Doc(int i) { return std::string(kProgramDir) + "template\\doc" + std::to_string(i) + ".rtf"; }
const std::string kPath = LoadedProgram::kListPath;

// A started program on a list of three records, with the steps a user takes.
struct Session {
  LoadedProgram p;
  TMainFrm& m() { return p.Main(); }
  ScriptedInteraction& ui() { return p.ui; }
  // Row 0 is the header, so records start at row 1 and RowCount() is one more than their number.
  // In the vector record 1 sits at index 0, so Rows()[2] is record 3.
  std::vector<DocumentRecord> Rows() {
    std::vector<DocumentRecord> r;
    for (int i = 1; i < m().List().RowCount(); ++i) r.push_back(m().List().Record(i));
    return r;
  }
  // Reads a list file back through LoadList into a list of its own, so the window's list, history
  // and Modified are not touched. The EXPECT does not stop a failed load: the caller then gets
  // whatever rows the list holds. Indices run one below the row numbers, as in Rows().
  std::vector<DocumentRecord> FileRecords(const std::string& path) {
    DocumentList l;
    l.ClearList();
    ListIoContext ctx{ui(), p.files, p.regional.formats};
    EXPECT_TRUE(LoadList(l, path, ctx));
    std::vector<DocumentRecord> r;
    for (int i = 1; i < l.RowCount(); ++i) r.push_back(l.Record(i));
    return r;
  }
  // Takes the user's route: the click brings the record into the editor, the text replaces its
  // name, and MChange writes it. Path and comment go back as the editor showed them. Each call
  // adds one step to the history, which the tests count on.
  void Change(int row, const std::string& name) {
    m().Table.UserClick(row);
    m().NameEd.SetText(name);
    m().MChange->Click();
  }
  // Sends Ctrl plus the key with the given control focused, since the same key may belong to the
  // window or to an edit field. The result is true when the window took the key and false when it
  // left it to the field.
  bool Key(char key, forms::Control& focus) {
    focus.SetFocus();
    return m().KeyDown({key, true, false, false});
  }
  // Works out the full path from the path column and the list's own folders, as they are at the
  // moment of the call. The remove command needs this because each state puts a different document
  // in row 1.
  std::string FileOf(int row) {
    return ResolveDocumentPath(m().List().Cell(row, 1), m().List().Attr.MainDir, m().List().Attr.DefDir,
                               kProgramDir);
  }
};

struct MainFrmUndo : ::testing::Test, Session {};

// Each command that changes the list, in each state of the list: Ctrl+Z
// gives back the records, the pending record and Modified as they were,
// Ctrl+Y does the command again, and the menu names the command.
TEST(MainFrmUndoTable, EveryCommandInEveryStateUndoesAndRedoes) {
  // A state brings a fresh session to its starting point before the snapshot is taken. It must use
  // up all the answers it scripts, as the loop checks before running the command.
  struct State {
    const char* name;
    std::function<void(Session&)> make;
  };
  const State states[] = {
      {"after open", [](Session&) {}},
      {"after a save",
       [](Session& t) {
         // Leaves one step in the history but Modified false, so undoing the next command must
         // stop at the saved state and not go further back.
         t.Change(1, "Сохранено");
         t.m().MSaveList->Click();
       }},
      {"pending record", [](Session& t) { t.m().MAdd->Click(); }},
      {"new list with one record",
       [](Session& t) {
         // The loaded list is unchanged here, so New list asks nothing. One record is then
         // committed so that the commands that click row 1 have something to work on.
         t.m().MNewList->Click();
         t.m().MAdd->Click();
         t.m().NameEd.SetText("Один");
         t.m().PathEd.SetText("один.txt");
         t.m().MChange->Click();
       }},
      {"second list opened",
       [](Session& t) {
         // The edit makes the list modified, so opening another file asks first. Answering No
         // drops the edit, and the records of the second file are what the snapshot then sees.
         t.Change(1, "Забыто");
         t.p.PutList("D:\\other.tvr", {{"А", "a.txt", ""}, {"Б", "b.txt", ""}, {"В", "v.txt", ""}});
         t.ui().ExpectMessage("В текущем списке имеются изменения.\n\rСохранить их?", MsgKind::Warning,
                              Buttons::YesNoCancel, ModalResult::No);
         t.ui().ExpectOpen("D:\\other.tvr");
         t.m().MOpenList->Click();
       }},
  };
  struct Cmd {
    const char* name;
    const char* undoCaption;
    std::function<void(Session&)> run;
  };
  const Cmd commands[] = {
      {"change", "&Отменить изменение", [](Session& t) { t.Change(1, "Новое имя"); }},
      {"add (committing a pending record)", "&Отменить добавление",
       [](Session& t) {
         // With a record pending, Add first commits it and then appends the next one. The fields
         // are filled so that there is typed text to commit. One Ctrl+Z must take back both: the
         // typed values go and the record is pending again.
         if (t.m().List().PendingNewRecord) {
           t.m().NameEd.SetText("Набрано");
           t.m().PathEd.SetText("набрано.txt");
         }
         t.m().DisBtnNewItem.Click();
       }},
      {"remove, file kept", "&Отменить удаление",
       [](Session& t) {
         t.m().Table.UserClick(1);
         // The question quotes the record's name, which depends on the state: "Документ 1" after
         // open, "Сохранено" after a save, "Один" in the new list. So it is read from the list
         // just before the command.
         const std::string name(t.m().List().Cell(1, 0));
         t.ui().ExpectMessage("Удалить \"" + name + "\"\n\rиз списка?", MsgKind::Confirmation, Buttons::YesNo,
                              ModalResult::Yes);
         // Yes keeps the file on disk, so Undo has no notice to show. The case where the file goes
         // to the recycle bin has a test of its own.
         t.ui().ExpectMessage(KeepQuestion(t.FileOf(1)), MsgKind::Confirmation, Buttons::YesNo,
                              ModalResult::Yes);
         t.m().MRemove->Click();
       }},
      {"drop", "&Отменить добавление файлов",
       [](Session& t) {
         if (t.m().List().PendingNewRecord) {
           t.m().NameEd.SetText("Набрано");
           t.m().PathEd.SetText("набрано.txt");
         }
         t.p.files.Put("E:\\a.doc", "x");
         t.p.files.Put("E:\\b.doc", "x");
         // Two files dropped together are one step: a single Ctrl+Z must remove both records,
         // along with the commit of a pending one.
         t.m().FormDropFiles({"E:\\a.doc", "E:\\b.doc"});
       }},
      {"list properties", "&Отменить изменение свойств списка",
       [](Session& t) {
         // The callback plays the user inside the modal dialog. The cast is unchecked and relies
         // on the form named "ListPropFrm" being a TListPropFrm. This command leaves the records
         // alone and changes the folders, which is why Attr is compared after Undo as well as the
         // rows.
         t.ui().ExpectModal("ListPropFrm", [](forms::Form& f) {
           auto& d = static_cast<TListPropFrm&>(f);
           d.StdChk.SetChecked(false);
           d.PathEd.SetText("E:\\Docs\\");
           d.OkBtn.Click();
         });
         t.m().NListProp->Click();
       }},
  };
  // Five states by five commands give 25 combinations. Each gets its own Session, so no history or
  // scripted answer leaks into the next. An ASSERT that fails ends the whole test, not just its
  // combination, and the trace names the pair.
  for (const State& st : states) {
    for (const Cmd& c : commands) {
      SCOPED_TRACE(std::string(st.name) + " / " + c.name);
      Session t;
      st.make(t);
      ASSERT_TRUE(t.ui().Done());
      TMainFrm& m = t.m();
      // Rows, attributes and flags are copied here, after the state is made and before the command
      // runs. A reference to Attr would follow the command and make the later comparison empty.
      const auto rows = t.Rows();
      const ListAttributes attr = m.List().Attr;
      const bool modified = m.List().Modified;
      const bool pending = m.List().PendingNewRecord;
      c.run(t);
      ASSERT_TRUE(t.ui().Done());
      const auto rowsAfter = t.Rows();
      EXPECT_TRUE(m.List().Modified);
      EXPECT_EQ(m.MUndo->Caption(), c.undoCaption);
      EXPECT_TRUE(m.MUndo->Enabled());
      EXPECT_FALSE(m.MRedo->Enabled());

      EXPECT_TRUE(t.Key('Z', m.Table));
      EXPECT_EQ(t.Rows(), rows);
      EXPECT_EQ(m.List().Attr.MainDir, attr.MainDir);
      EXPECT_EQ(m.List().Attr.DefDir, attr.DefDir);
      // Compared with the value from before the command, not with false: the pending state, for
      // one, is already modified, and Undo must not make it look saved. The Save button has to
      // follow the flag.
      EXPECT_EQ(m.List().Modified, modified);
      EXPECT_EQ(m.DisBtnSaveList.Enabled(), modified);
      EXPECT_EQ(m.List().PendingNewRecord, pending);
      EXPECT_TRUE(m.MRedo->Enabled());
      // Builds the Redo caption from the Undo one by cutting the prefix "&Отменить" and keeping
      // the rest with its leading space: "&Отменить удаление" becomes "&Вернуть удаление".
      EXPECT_EQ(m.MRedo->Caption(),
                "&Вернуть" + std::string(c.undoCaption).substr(std::string("&Отменить").size()));
      // The editor shows a record of the list as it is now.
      if (m.Table.Row() > 0) {
        EXPECT_EQ(m.NameEd.Text(), m.List().Cell(m.Table.Row(), 0));
      }

      EXPECT_TRUE(t.Key('Y', m.Table));
      EXPECT_EQ(t.Rows(), rowsAfter);
      EXPECT_TRUE(m.List().Modified);
      EXPECT_FALSE(m.MRedo->Enabled());
    }
  }
}

TEST_F(MainFrmUndo, OnAnEmptyListAddAndDropAreTakenBack) {
  m().MNewList->Click();  // from an unchanged list: the new one counts as saved
  EXPECT_FALSE(m().List().Modified);
  EXPECT_FALSE(m().MUndo->Enabled());  // a new list starts a new history
  m().MAdd->Click();
  EXPECT_TRUE(Key('Z', m().Table));
  // Undoing Add on an empty list takes away the pending record and its flag together, and the list
  // counts as saved again. A pending flag left behind would refer to a record that is gone.
  EXPECT_EQ(m().List().RecordCount(), 0);
  EXPECT_FALSE(m().List().PendingNewRecord);
  EXPECT_FALSE(m().List().Modified);
  // Row 0 is the header, so here it means that no record is selected.
  EXPECT_EQ(m().Table.Row(), 0);
  p.files.Put("E:\\a.doc", "x");
  m().FormDropFiles({"E:\\a.doc"});
  EXPECT_EQ(m().List().RecordCount(), 1);
  m().MUndo->Click();
  EXPECT_EQ(m().List().RecordCount(), 0);
  EXPECT_FALSE(m().List().Modified);
  m().MRedo->Click();
  // A dropped file outside the list's folders is recorded with its full path, and Redo brings back
  // that same record.
  EXPECT_EQ(m().List().Cell(1, 1), "E:\\a.doc");
  EXPECT_TRUE(m().List().Modified);
}

TEST_F(MainFrmUndo, TheEditFieldsKeepCtrlZAndNothingToUndoDoesNothing) {
  EXPECT_FALSE(m().MUndo->Enabled());
  EXPECT_TRUE(Key('Z', m().Table));  // the disabled item swallows its key
  // Now there is a step to undo, so the false results below come from the focus being in a field
  // and not from a disabled item.
  Change(2, "Изменено");
  EXPECT_FALSE(Key('Z', m().NameEd));  // the field undoes its own typing
  EXPECT_FALSE(Key('Z', m().CommEd));
  EXPECT_EQ(m().List().Cell(2, 0), "Изменено");
  EXPECT_TRUE(Key('Z', m().Table));
  EXPECT_EQ(m().List().Cell(2, 0), "Документ 2");
  EXPECT_FALSE(m().List().Modified);  // back to what the file holds
  // The status bar shows the bare path again. A modified list has " (изменён)" after it.
  EXPECT_EQ(m().StatusBar1.Text(), kPath);
}

TEST_F(MainFrmUndo, UndoingARemoveWhoseFileWentToTheRecycleBinSaysWhereItIs) {
  // The file has to exist under the resolved path of record 2 so that there is something to move
  // to the recycle bin.
  p.files.Put(Doc(2), "документ");
  m().Table.UserClick(2);
  // The answers are given in the order the questions come: Yes removes the record, and No to
  // keeping the file sends it to the recycle bin.
  ui().ExpectMessage(kRemoveQuestion2, MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes)
      .ExpectMessage(KeepQuestion(Doc(2)), MsgKind::Confirmation, Buttons::YesNo, ModalResult::No);
  m().MRemove->Click();
  ASSERT_EQ(p.files.recycles, std::vector<std::string>{Doc(2)});
  // Scripted before the click because Undo itself shows this notice. The record comes back to row
  // 2, is selected, and is shown in the editor.
  ui().ExpectPlain(RecycledNotice(Doc(2)));
  m().MUndo->Click();
  EXPECT_EQ(m().List().Cell(2, 0), "Документ 2");
  EXPECT_EQ(m().Table.Row(), 2);
  EXPECT_EQ(m().NameEd.Text(), "Документ 2");
  // Redo removes it again without a word about the file.
  m().MRedo->Click();
  EXPECT_EQ(m().List().RecordCount(), 2);
}

// Typing written by the question a command asks first is a Change of its
// own: the steps before it stay, and Undo takes back the typing alone.
TEST_F(MainFrmUndo, TypingWrittenWhenACommandAsksIsAChangeOfItsOwn) {
  Change(1, "Один");
  m().Table.UserClick(2);
  m().NameEd.SetText("Набрано");
  // The question names the record by its old name, since the typed text is not in the list yet.
  // Yes writes the text, and only then does Add append its record. The history now holds three
  // steps: the Change of record 1, the typing and the appended record.
  ui().ExpectMessage("Изменения записи 2 \"Документ 2\" не внесены в список.\n\rВнести их?", MsgKind::Warning,
                     Buttons::YesNoCancel, ModalResult::Yes);
  m().MAdd->Click();
  EXPECT_TRUE(ui().Done());
  ASSERT_EQ(m().List().RecordCount(), 4);
  EXPECT_EQ(m().List().Cell(2, 0), "Набрано");
  m().MUndo->Click();  // the appended record
  EXPECT_EQ(m().List().RecordCount(), 3);
  m().MUndo->Click();  // the typing
  EXPECT_EQ(m().List().Cell(2, 0), "Документ 2");
  EXPECT_EQ(m().List().Cell(1, 0), "Один");
  ASSERT_TRUE(m().MUndo->Enabled());
  m().MUndo->Click();  // the Change before it
  EXPECT_EQ(m().List().Cell(1, 0), "Документ 1");
  EXPECT_FALSE(m().List().Modified);
}

TEST_F(MainFrmUndo, ManyStepsBackPastASaveAndForward) {
  // Three Changes with a save after the second. Counting steps done, the file matches the list at
  // 2. Going back from 3, Modified is false at 2 and true at 1; going forward it is false again at
  // 2 and true at 3.
  Change(1, "Один");
  Change(2, "Два");
  m().MSaveList->Click();
  Change(3, "Три");
  m().MUndo->Click();
  EXPECT_FALSE(m().List().Modified);  // as saved
  m().MUndo->Click();
  EXPECT_TRUE(m().List().Modified);  // before the save: the file has "Два"
  m().MUndo->Click();
  EXPECT_EQ(Rows(), (std::vector<DocumentRecord>{{"Документ 1", "doc1.rtf", "Примечание 1"},
                                                 {"Документ 2", "doc2.rtf", "Примечание 2"},
                                                 {"Документ 3", "doc3.rtf", "Примечание 3"}}));
  EXPECT_FALSE(m().MUndo->Enabled());
  m().MRedo->Click();
  m().MRedo->Click();
  EXPECT_FALSE(m().List().Modified);
  m().MRedo->Click();
  EXPECT_EQ(m().List().Cell(3, 0), "Три");
  EXPECT_TRUE(m().List().Modified);
}

TEST_F(MainFrmUndo, SaveAsToAnotherFileKeepsTheListUnsavedAndTheCloseQuestionAsks) {
  Change(1, "Изменено");
  ui().ExpectSave("D:\\copy.tvr");
  m().N4->Click();
  EXPECT_EQ(FileRecords("D:\\copy.tvr")[0].Name, "Изменено");
  // The copy has the edit but the list's own file does not, so the list stays modified, keeps its
  // old path in the status bar, and closing still asks.
  EXPECT_TRUE(m().List().Modified);
  EXPECT_EQ(m().StatusBar1.Text(), std::string(kPath) + " (изменён)");
  ui().ExpectMessage("В текущий список были внесены изменения.\n\rСохранить их?", MsgKind::Warning,
                     Buttons::YesNoCancel, ModalResult::Cancel);
  EXPECT_FALSE(m().FormCloseQuery());
  // Save as to the list's own file (in other letter case) is a save.
  ui().ExpectSave("d:\\lists\\WORK.tvr");
  m().N4->Click();
  EXPECT_FALSE(m().List().Modified);
  EXPECT_TRUE(m().FormCloseQuery());
}

// Another program wrote the list file after it was loaded: every save path
// asks first, with the same size and time as before too.
struct SharedSession : Session {
  // Another person's save: record 1 changed, a record added.
  void TheirSave() {
    // Replaces the file behind the program's back, while the window keeps the list it loaded.
    // Against that list there are two differences: record 1 has a new name and a fourth record is
    // added. Records 2 and 3 are as loaded.
    p.PutList(kPath, {{"Их 1", "doc1.rtf", "Примечание 1"},
                      {"Документ 2", "doc2.rtf", "Примечание 2"},
                      {"Документ 3", "doc3.rtf", "Примечание 3"},
                      {"Их новый", "new.rtf", ""}});
  }
  // The answers, as the tests below show them: Yes merges both lists, No writes the user's list
  // over the file, and Cancel leaves the file and the unsaved list as they are.
  void ExpectQuestion(ModalResult answer) {
    ui().ExpectMessage(FileChangedQuestion(kPath), MsgKind::Warning, Buttons::YesNoCancelHelp, answer);
  }
};

struct MainFrmShared : ::testing::Test, SharedSession {};

TEST_F(MainFrmShared, AnUnchangedFileIsSavedWithoutAQuestion) {
  Change(2, "Моё");
  m().MSaveList->Click();
  EXPECT_FALSE(m().List().Modified);
  Change(3, "Ещё моё");  // the base is now what was saved
  m().MSaveList->Click();
  EXPECT_EQ(FileRecords(kPath)[2].Name, "Ещё моё");
}

TEST(MainFrmSharedTable, EverySavePathAsks) {
  // The prompts are split from the action because their order matters: those in before come ahead
  // of the question about the changed file, which the loop scripts for every path.
  struct Path {
    const char* name;
    std::function<void(SharedSession&)> before;  // the prompts that come before the question
    std::function<void(SharedSession&)> save;
  };
  const Path paths[] = {
      {"Save", [](SharedSession&) {}, [](SharedSession& t) { t.m().MSaveList->Click(); }},
      {"Save as to the same file", [](SharedSession& t) { t.ui().ExpectSave(kPath); },
       [](SharedSession& t) { t.m().N4->Click(); }},
      {"the question of New list",
       [](SharedSession& t) {
         t.ui().ExpectMessage("В текущем списке имеются изменения.\n\rСохранить их?", MsgKind::Warning,
                              Buttons::YesNoCancel, ModalResult::Yes);
       },
       [](SharedSession& t) { t.m().MNewList->Click(); }},
      {"the question at close",
       [](SharedSession& t) {
         // The user agrees to save here but cancels at the next question. Nothing was saved, so
         // FormCloseQuery must refuse to close or the edits would be lost.
         t.ui().ExpectMessage("В текущий список были внесены изменения.\n\rСохранить их?", MsgKind::Warning,
                              Buttons::YesNoCancel, ModalResult::Yes);
       },
       [](SharedSession& t) { EXPECT_FALSE(t.m().FormCloseQuery()); }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    SharedSession t;
    // The user's own edit makes the list modified. Without it Save would be disabled, and New list
    // and closing would ask nothing.
    t.Change(2, "Моё");
    t.TheirSave();
    // A copy of the bytes, not a reference, so that it still holds their version if the save
    // writes to the file.
    const auto theirs = t.p.files.files[kPath];
    path.before(t);
    t.ExpectQuestion(ModalResult::Cancel);
    path.save(t);
    EXPECT_EQ(t.p.files.files[kPath], theirs) << "written over after Cancel";
    EXPECT_TRUE(t.m().List().Modified);
    // Cancel has to stop the command that led to the save as well: New list must not have emptied
    // the list.
    EXPECT_EQ(t.m().List().Cell(2, 0), "Моё");
    ASSERT_TRUE(t.ui().Done());
  }
}

TEST_F(MainFrmShared, MergeKeepsBothSidesAndUndoTakesItBack) {
  Change(2, "Моё 2");
  m().MAdd->Click();
  m().NameEd.SetText("Мой новый");
  m().PathEd.SetText("my.rtf");
  m().MChange->Click();
  // The user's side before the merge: record 2 renamed and one record added. Undo of the merge
  // must give back exactly these rows.
  const auto mine = Rows();
  TheirSave();
  ExpectQuestion(ModalResult::Yes);
  // Two of their changes come in, the renamed record 1 and the added record, and no record was
  // changed by both sides.
  ui().ExpectMessage(MergeReport(2, 0, 0), MsgKind::Information, Buttons::Ok, ModalResult::Ok);
  m().MSaveList->Click();
  // Each record takes the side that changed it: record 1 theirs, record 2 the user's, record 3 as
  // loaded. Added records follow, the user's before theirs.
  const std::vector<DocumentRecord> merged = {{"Их 1", "doc1.rtf", "Примечание 1"},
                                              {"Моё 2", "doc2.rtf", "Примечание 2"},
                                              {"Документ 3", "doc3.rtf", "Примечание 3"},
                                              {"Мой новый", "my.rtf", ""},
                                              {"Их новый", "new.rtf", ""}};
  EXPECT_EQ(Rows(), merged);
  EXPECT_EQ(FileRecords(kPath), merged);
  EXPECT_FALSE(m().List().Modified);
  EXPECT_EQ(m().MUndo->Caption(), "&Отменить объединение");
  m().MUndo->Click();
  EXPECT_EQ(Rows(), mine);
  // The file already holds the merged list, so going back to the user's own rows leaves the list
  // different from it.
  EXPECT_TRUE(m().List().Modified);
  // The next save knows the merged file as its base: it asks no more.
  m().MRedo->Click();
  Change(3, "Потом");
  m().MSaveList->Click();
  EXPECT_EQ(FileRecords(kPath)[2].Name, "Потом");
}

TEST_F(MainFrmShared, BothChangedOneRecordAndBothVersionsStay) {
  Change(2, "Моя версия");
  // Their save touches only the name of record 2, the same field the user changed, so neither
  // version can be chosen for the user.
  p.PutList(kPath, {{"Документ 1", "doc1.rtf", "Примечание 1"},
                    {"Их версия", "doc2.rtf", "Примечание 2"},
                    {"Документ 3", "doc3.rtf", "Примечание 3"}});
  ExpectQuestion(ModalResult::Yes);
  ui().ExpectMessage(MergeReport(1, 0, 1), MsgKind::Information, Buttons::Ok, ModalResult::Ok);
  m().MSaveList->Click();
  const auto saved = FileRecords(kPath);
  // Three records plus the second version of record 2 make four. The user's version keeps its
  // place, theirs comes right after it, and the old record 3 moves to the end.
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[1].Name, "Моя версия");
  EXPECT_EQ(saved[2].Name, "Их версия");
}

TEST_F(MainFrmShared, OverwriteAndTheSameSizeAndTimeNoticed) {
  Change(2, "Моё");
  // The same size and time: only the content tells.
  std::vector<char>& bytes = p.files.files[kPath];
  const std::string_view was = "Документ 3";
  const auto at = std::search(bytes.begin(), bytes.end(), was.begin(), was.end());
  // Has to stop the test when the name is not found, because the next statement writes through
  // this iterator.
  ASSERT_NE(at, bytes.end());
  *at = std::string("Ж")[0];  // one byte differs
  // No means overwrite. Finding "Документ 3" whole in the file afterwards shows that the altered
  // byte was replaced and not merged in.
  ExpectQuestion(ModalResult::No);
  m().MSaveList->Click();
  EXPECT_EQ(FileRecords(kPath)[2].Name, "Документ 3");  // overwritten with the user's list
  EXPECT_EQ(FileRecords(kPath)[1].Name, "Моё");
  EXPECT_FALSE(m().List().Modified);
}

TEST_F(MainFrmShared, ComingBackToAnUnchangedListOffersTheChangedFile) {
  m().OnActivate();  // nothing changed: nothing asked
  TheirSave();
  // The time is set by hand to stand for a newer save. The list has no edits of the user's, so the
  // offer is to reload and not to merge.
  p.files.times[kPath] = 7;
  ui().ExpectMessage(ReloadQuestion(kPath), MsgKind::Confirmation, Buttons::YesNo, ModalResult::No);
  m().OnActivate();
  m().OnActivate();  // declined: not asked again for the same file
  EXPECT_EQ(m().List().Cell(1, 0), "Документ 1");
  // The content is the same as at the declined offer. The new time alone makes it a different
  // save, so the question comes once more.
  p.files.times[kPath] = 8;
  ui().ExpectMessage(ReloadQuestion(kPath), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes);
  m().OnActivate();
  EXPECT_EQ(m().List().Cell(1, 0), "Их 1");
  EXPECT_EQ(m().List().RecordCount(), 4);
  EXPECT_FALSE(m().List().Modified);
  // A changed list is not offered; its save merges.
  Change(2, "Моё");
  p.files.times[kPath] = 9;
  // No question is scripted for this activation: reloading would throw away the user's edit of
  // record 2.
  m().OnActivate();
}

}  // namespace
}  // namespace tavrix::testing
