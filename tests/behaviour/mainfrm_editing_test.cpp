// Record editing in the main window: selecting rows, Add, Change, Remove with
// its two questions, and the file button.
#include <gtest/gtest.h>

#include "app/list_io.h"
#include "app/umainfrm.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

// Drives the main window through its buttons, menu items, keys and timer on a list of four
// records, then compares the editor fields, the list and the table. Text typed into the editor
// stays a draft until Change stores it in the current row, or until the next Add stores it in a
// record that is still pending. PendingNewRecord marks a record that Add appended and that has not
// been stored yet. Questions, messages and file dialogs are scripted on ui() before the action
// that raises them, in the order they appear.
constexpr char kNoData[] = "Недостаточно данных для изменения записи!";

std::string RemoveQuestion(const std::string& name) { return "Удалить \"" + name + "\"\n\rиз списка?"; }
std::string KeepQuestion(const std::string& file) { return "Оставить файл \"" + file + "\"\n\rна диске?"; }
// The records hold bare names such as "doc2.rtf"; this is the full path they resolve to for
// removal, in the template folder under the program's folder.
std::string Doc(int i) { return std::string(kProgramDir) + "template\\doc" + std::to_string(i) + ".rtf"; }

struct MainFrmEditing : ::testing::Test {
  LoadedProgram p{4};
  TMainFrm& m() { return p.Main(); }
  ScriptedInteraction& ui() { return p.ui; }
  // Starts at row 1 because row 0 holds the headings.
  std::vector<std::string> Names() {
    std::vector<std::string> r;
    for (int i = 1; i < m().List().RowCount(); ++i) r.emplace_back(m().List().Cell(i, 0));
    return r;
  }
  // Scripts Remove's two questions in the order they come. The first is answered Yes here; `keep`
  // answers the second, where No is the answer that deletes the file. `whileAsked` runs while the
  // first question is still open.
  void ExpectRemove(const std::string& name, const std::string& file, ModalResult keep,
                    std::function<void()> whileAsked = {}) {
    ui().ExpectMessage(RemoveQuestion(name), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes,
                       std::move(whileAsked))
        .ExpectMessage(KeepQuestion(file), MsgKind::Confirmation, Buttons::YesNo, keep);
  }
};

TEST_F(MainFrmEditing, ClickingARowFillsTheEditorAndSetsTheDocumentCommands) {
  // Stored straight into the list, so that one row has no path to open or print.
  m().List().StoreRecord(2, "Без пути", "", "нет");
  m().Table.UserClick(3);
  EXPECT_EQ(m().NameEd.Text(), "Документ 3");
  EXPECT_EQ(m().PathEd.Text(), "doc3.rtf");
  EXPECT_EQ(m().CommEd.Text(), "Примечание 3");
  EXPECT_TRUE(m().DisBtnWord.Enabled() && m().MWord->Enabled());
  EXPECT_TRUE(m().DisBtnPrint.Enabled() && m().MPrint->Enabled());

  m().Table.UserClick(2);
  EXPECT_EQ(m().NameEd.Text(), "Без пути");
  EXPECT_EQ(m().PathEd.Text(), "");
  EXPECT_FALSE(m().DisBtnWord.Enabled() || m().MWord->Enabled());
  EXPECT_FALSE(m().DisBtnPrint.Enabled() || m().MPrint->Enabled());

  // A click on the row that is already current runs it again.
  m().NameEd.SetText("набрано");
  m().Table.UserClick(2);
  EXPECT_EQ(m().NameEd.Text(), "Без пути");
  // Typing alone changes neither the list nor Modified.
  m().NameEd.SetText("набрано");
  EXPECT_EQ(m().List().Cell(2, 0), "Без пути");
  EXPECT_FALSE(m().List().Modified);
  // Keys moving the current row.
  m().Table.UserMoveTo(4);
  EXPECT_EQ(m().NameEd.Text(), "Документ 4");
}

TEST_F(MainFrmEditing, AddOnAnEmptyListMakesRowOneAndFocusesTheName) {
  m().Table.UserClick(1);  // the editor shows a record
  // Nothing was changed, so no save question is scripted. The new list has the heading row alone,
  // and the record added next becomes row 1.
  m().MNewList->Click();
  m().DisBtnNewItem.Click();
  EXPECT_EQ(m().Table.RowCount(), 2);
  EXPECT_EQ(m().Table.Row(), 1);
  EXPECT_TRUE(m().Table.HeadingFixed());
  EXPECT_EQ(m().NameEd.Text(), "");
  EXPECT_EQ(m().PathEd.Text(), "");
  EXPECT_EQ(m().CommEd.Text(), "");
  EXPECT_TRUE(m().NameEd.Focused());
  EXPECT_TRUE(m().List().PendingNewRecord);
  EXPECT_TRUE(m().List().Modified);
  EXPECT_TRUE(m().DisBtnSaveList.Enabled() && m().MSaveList->Enabled());
  EXPECT_TRUE(m().DisBtnChange.Enabled() && m().DisBtnErase.Enabled() && m().MAdd->Enabled());
  EXPECT_FALSE(m().DisBtnWord.Enabled());
  EXPECT_EQ(m().List().Cell(0, 0), "Название");
}

TEST_F(MainFrmEditing, AddTwiceWithoutTypingRefusesTheSecond) {
  m().MAdd->Click();
  ui().ExpectPlain(kNoData);
  // The first Add made record 5 and left it blank. The second would have to store it first, which
  // empty fields do not allow, so the count stays at 5.
  m().MAdd->Click();
  EXPECT_EQ(m().List().RecordCount(), 5);
  EXPECT_TRUE(m().List().PendingNewRecord);
}

TEST_F(MainFrmEditing, AddCommitsThePendingRecordBeforeAppending) {
  m().MAdd->Click();
  m().NameEd.SetText("Новый");
  m().PathEd.SetText("new.doc");
  m().CommEd.SetText("с примечанием");
  // Row 5 takes the typed texts, and the new blank record becomes row 6, current and pending in
  // its turn.
  m().KeyDown({forms::keys::Insert});  // Ins while typing in the field runs Add
  EXPECT_EQ(m().List().RecordCount(), 6);
  EXPECT_EQ(m().List().Record(5), (DocumentRecord{"Новый", "new.doc", "с примечанием"}));
  EXPECT_EQ(m().Table.Row(), 6);
  EXPECT_EQ(m().NameEd.Text(), "");
  EXPECT_TRUE(m().List().PendingNewRecord);
}

TEST_F(MainFrmEditing, AddCommitRefusesAnEmptyPath) {
  m().MAdd->Click();
  m().NameEd.SetText("Новый");
  ui().ExpectPlain(kNoData);
  m().MAdd->Click();
  // The commit is all or nothing: no sixth record is appended, and the typed name does not reach
  // row 5 either.
  EXPECT_EQ(m().List().RecordCount(), 5);
  EXPECT_EQ(m().List().Cell(5, 0), "");
}

TEST_F(MainFrmEditing, ChangeWritesTheFieldsAndClearsThePendingRecord) {
  m().MAdd->Click();
  m().NameEd.SetText("Имя");
  m().PathEd.SetText("   ");  // blanks count as filled
  // Return runs Change. The name and the path are required, but the comment may stay empty, and
  // the path's blanks are stored untrimmed.
  m().KeyDown({forms::keys::Return});
  EXPECT_EQ(m().List().Record(5), (DocumentRecord{"Имя", "   ", ""}));
  EXPECT_FALSE(m().List().PendingNewRecord);
  EXPECT_TRUE(m().List().Modified);
  EXPECT_TRUE(m().Table.Focused());
  // The new record got its path, yet Open document waits for the row to be selected again.
  EXPECT_FALSE(m().DisBtnWord.Enabled());
  m().Table.UserClick(5);
  EXPECT_TRUE(m().DisBtnWord.Enabled());
}

TEST_F(MainFrmEditing, ChangeRefusesEmptyFields) {
  m().Table.UserClick(2);
  // The path and the name are emptied in turn, so each is shown to be enough for a refusal by
  // itself. The record keeps its three texts and the list stays unmodified.
  m().PathEd.SetText("");
  ui().ExpectPlain(kNoData);
  m().DisBtnChange.Click();
  m().PathEd.SetText("x");
  m().NameEd.SetText("");
  ui().ExpectPlain(kNoData);
  m().MChange->Click();
  EXPECT_EQ(m().List().Record(2), (DocumentRecord{"Документ 2", "doc2.rtf", "Примечание 2"}));
  EXPECT_FALSE(m().List().Modified);
}

TEST_F(MainFrmEditing, WithoutRecordsChangeAndAddNeverWriteTheHeadings) {
  m().MAdd->Click();  // pending record
  m().NameEd.SetText("Имя");
  m().PathEd.SetText("путь");
  // Leaving the list asks twice, first about the draft of pending record 5 and then about the
  // changed list. Neither No stops the new list from being made.
  ui().ExpectMessage("Текст новой записи 5 не внесён в список.\n\rВнести его?", MsgKind::Warning,
                     Buttons::YesNoCancel, ModalResult::No)
      .ExpectMessage("В текущем списке имеются изменения.\n\rСохранить их?", MsgKind::Warning,
                     Buttons::YesNoCancel, ModalResult::No);
  m().MNewList->Click();
  // With no records the current row is the heading row itself, so a Change that wrote to the
  // current row would overwrite the column titles.
  ASSERT_EQ(m().Table.Row(), 0);
  // The new list has no record to edit and no draft of the old one.
  EXPECT_EQ(m().NameEd.Text(), "");
  EXPECT_EQ(m().PathEd.Text(), "");
  EXPECT_FALSE(m().List().PendingNewRecord);
  m().NameEd.SetText("Имя");
  m().PathEd.SetText("путь");
  m().MChange->Click();
  EXPECT_EQ(m().List().Cell(0, 0), "Название");
  EXPECT_EQ(m().List().Cell(0, 1), "Расположение");
  // Add appends.
  m().MAdd->Click();
  EXPECT_EQ(m().List().Cell(0, 0), "Название");
  EXPECT_EQ(m().List().RecordCount(), 1);
  EXPECT_EQ(m().List().Record(1), (DocumentRecord{}));
}

TEST_F(MainFrmEditing, CommentLineBreaksAreKeptAsLineFeeds) {
  m().Table.UserClick(1);
  // Holds a CR LF pair and a lone CR. Each becomes a single line feed, so the pair does not leave
  // an empty line.
  m().CommEd.SetText("первая\r\nвторая\rтретья");
  m().MChange->Click();
  EXPECT_EQ(m().List().Cell(1, 2), "первая\nвторая\nтретья");
  m().MSaveList->Click();
  // The saved file is read into a separate list, so the check does not rest on what the window
  // holds in memory. Four records after loading show that the line feeds did not split the comment
  // into further records.
  DocumentList back;
  ListIoContext ctx{ui(), p.files, p.regional.formats};
  ASSERT_TRUE(LoadList(back, LoadedProgram::kListPath, ctx));
  EXPECT_EQ(back.Cell(1, 2), "первая\nвторая\nтретья");
  EXPECT_EQ(back.RecordCount(), 4);
  // Going to another row and back makes the editor fill from the list again instead of keeping the
  // text set above.
  m().Table.UserClick(2);
  m().Table.UserClick(1);
  EXPECT_EQ(m().CommEd.Text(), "первая\nвторая\nтретья");
}

TEST_F(MainFrmEditing, RemoveAskedNoChangesNothing) {
  m().Table.UserClick(2);
  ui().ExpectMessage(RemoveQuestion("Документ 2"), MsgKind::Confirmation, Buttons::YesNo, ModalResult::No);
  m().MRemove->Click();
  // Closing the question without an answer counts as No. The file question is not scripted in
  // either case, since it must not follow.
  ui().ExpectMessage(RemoveQuestion("Документ 2"), MsgKind::Confirmation, Buttons::YesNo, ModalResult::None);
  m().DisBtnErase.Click();
  EXPECT_EQ(m().List().RecordCount(), 4);
  EXPECT_FALSE(m().List().Modified);
}

TEST_F(MainFrmEditing, RemoveInTheMiddleMovesLaterRecordsUpAndKeepsTheFileOnYes) {
  p.files.Put(Doc(2), "doc");
  m().Table.UserClick(2);
  ExpectRemove("Документ 2", Doc(2), ModalResult::Yes);
  m().MRemove->Click();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Документ 1", "Документ 3", "Документ 4"}));
  // The current row keeps its number, and record 3 has moved up into it.
  EXPECT_EQ(m().Table.Row(), 2);
  EXPECT_TRUE(m().List().Modified);
  EXPECT_TRUE(m().DisBtnSaveList.Enabled());
  EXPECT_TRUE(p.files.Has(Doc(2)));
  EXPECT_TRUE(p.files.deletes.empty() && p.files.recycles.empty());
  // The editor shows the record that moved up, so Enter cannot write the
  // removed record's texts over it.
  EXPECT_EQ(m().NameEd.Text(), "Документ 3");
  EXPECT_EQ(m().PathEd.Text(), "doc3.rtf");
  EXPECT_EQ(m().CommEd.Text(), "Примечание 3");
  EXPECT_TRUE(m().DisBtnWord.Enabled());
}

// The table follows the list by itself: each command tells it exactly the
// rows it changed, and the table's rows are the list's.
TEST_F(MainFrmEditing, EachCommandTellsTheTableTheRowsItChanged) {
  using K = forms::TableChange::Kind;
  m().Table.UserClick(2);
  ExpectRemove("Документ 2", Doc(2), ModalResult::Yes);
  m().MRemove->Click();
  // The change reads as kind, first row and number of rows. Three records remain, so the table has
  // four rows with the headings.
  EXPECT_EQ(m().Table.LastChange(), (forms::TableChange{K::Removed, 2, 1}));
  EXPECT_EQ(m().Table.RowCount(), 4);

  m().NameEd.SetText("Изменено");
  m().MChange->Click();
  EXPECT_EQ(m().Table.LastChange(), (forms::TableChange{K::Cells, 2, 1}));
  EXPECT_EQ(m().Table.Model()->CellText(2, 0), "Изменено");

  // Change has already stored the draft, so Add goes ahead without a question and inserts its
  // record after the third, at row 4.
  m().MAdd->Click();
  EXPECT_EQ(m().Table.LastChange(), (forms::TableChange{K::Inserted, 4, 1}));
  EXPECT_EQ(m().Table.RowCount(), 5);
  EXPECT_EQ(m().Table.Row(), 4);

  ui().ExpectMessage("В текущем списке имеются изменения.\n\rСохранить их?", MsgKind::Warning,
                     Buttons::YesNoCancel, ModalResult::No);
  m().MNewList->Click();
  // A new list replaces all rows at once, so the table holds a default change instead of a range
  // of rows.
  EXPECT_EQ(m().Table.LastChange(), forms::TableChange{});
  EXPECT_EQ(m().Table.RowCount(), 1);
}

TEST_F(MainFrmEditing, RemoveAnsweredNoDeletesTheFile) {
  p.files.Put(Doc(4), "doc");
  m().Table.UserClick(4);
  ExpectRemove("Документ 4", Doc(4), ModalResult::No);
  m().MRemove->Click();
  EXPECT_FALSE(p.files.Has(Doc(4)));
  EXPECT_EQ(m().Table.Row(), 3);  // the last row went: the new last row is current
}

TEST_F(MainFrmEditing, ClosingTheFileQuestionWithoutAnAnswerKeepsTheFile) {
  p.files.Put(Doc(1), "doc");
  m().Table.UserClick(1);
  // Unlike No, which deletes, a closed question leaves the file alone, but the record still goes
  // because the first question was answered Yes.
  ExpectRemove("Документ 1", Doc(1), ModalResult::None);
  m().MRemove->Click();
  EXPECT_TRUE(p.files.Has(Doc(1)));
  EXPECT_TRUE(p.files.deletes.empty() && p.files.recycles.empty());
  EXPECT_EQ(m().List().RecordCount(), 3);
}

TEST_F(MainFrmEditing, AFileThatCannotBeDeletedIsReported) {
  // An empty path resolves to the template folder itself, which cannot be deleted as a file. The
  // failure is reported, and the record is removed all the same.
  m().List().StoreRecord(1, "Пустой путь", "", "");
  m().Table.UserClick(1);
  const std::string file = std::string(kProgramDir) + "template\\";
  ExpectRemove("Пустой путь", file, ModalResult::No);
  ui().ExpectPlain("Невозможно удалить файл\n\r" + file);
  m().MRemove->Click();
  EXPECT_EQ(m().List().RecordCount(), 3);
}

TEST_F(MainFrmEditing, AFullPathIsDeletedAsItStands) {
  m().List().StoreRecord(3, "Полный", "E:\\Архив\\отчёт.doc", "");
  p.files.Put("E:\\Архив\\отчёт.doc", "x");
  m().List().Attr.MainDir = "F:\\ignored\\";  // plays no part in removal
  m().Table.UserClick(3);
  ExpectRemove("Полный", "E:\\Архив\\отчёт.doc", ModalResult::No);
  m().MRemove->Click();
  EXPECT_EQ(p.files.recycles, (std::vector<std::string>{"E:\\Архив\\отчёт.doc"}));
  EXPECT_TRUE(p.files.deletes.empty());  // to the recycle bin, not destroyed
}

TEST_F(MainFrmEditing, RemoveTakesTheRowItAskedAboutWhenATickMovesTheSelection) {
  p.files.Put(Doc(2), "doc");
  p.files.Put(Doc(3), "doc");
  m().Table.UserClick(2);
  m().ScrollBtn.Click();  // auto-scroll from row 2
  m().Timer1.Tick();      // selects row 2 again; next is 3
  // The tick moves both the current row and the editor to record 3 before the answer comes. Remove
  // therefore has to hold on to row 2 and its file from before the question; reading the current
  // row afterwards would delete "Документ 3" and doc3.rtf.
  ExpectRemove("Документ 2", Doc(2), ModalResult::No, [&] {
    m().Timer1.Tick();  // while the question is open: row 3 becomes current
    EXPECT_EQ(m().Table.Row(), 3);
    EXPECT_EQ(m().NameEd.Text(), "Документ 3");
  });
  m().MRemove->Click();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Документ 1", "Документ 3", "Документ 4"}));
  EXPECT_EQ(p.files.recycles, (std::vector<std::string>{Doc(2)}));
  EXPECT_TRUE(p.files.deletes.empty());  // to the recycle bin, not destroyed
  EXPECT_TRUE(p.files.Has(Doc(3)));
  EXPECT_EQ(m().Table.Row(), 3);  // keeps its number: now "Документ 4"
}

TEST_F(MainFrmEditing, RemoveOnAListWithoutRecordsAsksNothing) {
  m().MNewList->Click();
  m().MRemove->Click();
  EXPECT_TRUE(ui().Done());
  EXPECT_EQ(m().Table.RowCount(), 1);
}

TEST_F(MainFrmEditing, RemovingTheOnlyRecordLeavesTheHeadingRowAlone) {
  m().MNewList->Click();
  m().MAdd->Click();
  m().NameEd.SetText("Один");
  m().PathEd.SetText("one.txt");
  // Stores the pending record, so that the removal below acts on an ordinary one.
  m().MChange->Click();
  ExpectRemove("Один", std::string(kProgramDir) + "template\\one.txt", ModalResult::Yes);
  m().MRemove->Click();
  EXPECT_EQ(m().Table.RowCount(), 1);
  EXPECT_EQ(m().Table.Row(), 0);
  // The heading row is fixed only while there are records below it; compare Add on an empty list.
  EXPECT_FALSE(m().Table.HeadingFixed());
}

TEST_F(MainFrmEditing, RemovingThePendingRecordClearsTheFlag) {
  m().MAdd->Click();  // row 5 pending
  m().Table.UserClick(1);
  ExpectRemove("Документ 1", Doc(1), ModalResult::Yes);
  // Removing row 1 moves the pending record from row 5 to row 4. The flag must survive, since the
  // removed record was not the pending one.
  m().MRemove->Click();  // another row: still pending (now row 4)
  EXPECT_TRUE(m().List().PendingNewRecord);
  m().Table.UserClick(4);
  // The pending record is still blank, so the first question shows an empty name and the second
  // the bare template folder.
  ExpectRemove("", std::string(kProgramDir) + "template\\", ModalResult::Yes);
  m().MRemove->Click();
  EXPECT_FALSE(m().List().PendingNewRecord);
  // The next Add appends without writing the editor into another record.
  m().Table.UserClick(2);
  m().NameEd.SetText("не записывать");
  // Row 2 now holds "Документ 3", because record 1 is gone. With the flag cleared, the draft
  // counts as an edit of an existing record, so Add asks about it instead of committing it.
  ui().ExpectMessage("Изменения записи 2 \"Документ 3\" не внесены в список.\n\rВнести их?", MsgKind::Warning,
                     Buttons::YesNoCancel, ModalResult::No);
  m().MAdd->Click();
  EXPECT_EQ(m().List().Cell(2, 0), "Документ 3");
  // Four loaded and one added, less two removed, plus the one just appended.
  EXPECT_EQ(m().List().RecordCount(), 4);
}

TEST_F(MainFrmEditing, FileButtonPutsTheChosenPathIntoTheEditorOnly) {
  m().Table.UserClick(1);
  // The callback checks the dialog's title and number of filters when it opens.
  ui().ExpectOpen("E:\\Документы\\план.doc", [](const FileDialogSpec& s) {
    EXPECT_EQ(s.title, "Укажите расположение файла на диске");
    EXPECT_EQ(s.filters.size(), 6u);
  });
  m().FileBtn.Click();
  EXPECT_EQ(m().PathEd.Text(), "E:\\Документы\\план.doc");
  EXPECT_EQ(m().List().Cell(1, 1), "doc1.rtf");
  // A dialog closed without a choice leaves the path from the first one in the field.
  ui().ExpectOpen(std::nullopt);
  m().FileBtn.Click();
  EXPECT_EQ(m().PathEd.Text(), "E:\\Документы\\план.doc");
  EXPECT_FALSE(m().List().Modified);
}

}  // namespace
}  // namespace tavrix::testing
