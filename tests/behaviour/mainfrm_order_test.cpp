// Ordering the list by a column (a heading click or the menu) and adding the
// files of a folder as records.
#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "app/umainfrm.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

using Mark = forms::Table::SortMark;

constexpr char kTypingQuestion[] = "Изменения записи 2 \"Документ 10\" не внесены в список.\n\rВнести их?";

struct Rows {
  static std::vector<std::string> Column(TMainFrm& m, int col) {
    std::vector<std::string> r;
    for (int i = 1; i < m.List().RowCount(); ++i) r.emplace_back(m.List().Cell(i, col));
    return r;
  }
};

// A list whose titles are out of order, with two equal titles told apart by
// their comments.
struct MainFrmOrder : ::testing::Test {
  ProgramHarness p;
  TMainFrm& m() { return p.Main(); }
  MainFrmOrder() {
    p.Installed();
    p.PutList("D:\\l.tvr", {{"Документ 2", "b.doc", "первый"},
                            {"Документ 10", "a.doc", ""},
                            {"ёлка", "c.doc", ""},
                            {"Акт", "e.doc", ""},
                            {"документ 2", "d.doc", "второй"},
                            {"Документ 2", "f.doc", "третий"}});
    p.Start({"D:\\l.tvr"});
  }
  std::vector<std::string> Names() { return Rows::Column(m(), 0); }
};

TEST_F(MainFrmOrder, AHeadingClickOrdersByItsColumnAndAgainTheOtherWay) {
  m().Table.UserClick(2);  // "Документ 10"
  m().Table.UserColumnClick(0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Акт", "документ 2", "Документ 2", "Документ 2", "Документ 10",
                                               "ёлка"}));
  // Equal titles keep their order: "Документ 2" of b.doc before that of f.doc.
  EXPECT_EQ(Rows::Column(m(), 2)[2], "первый");
  EXPECT_EQ(Rows::Column(m(), 2)[3], "третий");
  // The current record is still the one it was, now on another row.
  EXPECT_EQ(m().Table.Row(), 5);
  EXPECT_EQ(m().NameEd.Text(), "Документ 10");
  EXPECT_EQ(m().PathEd.Text(), "a.doc");
  EXPECT_TRUE(m().List().Modified);
  EXPECT_TRUE(m().DisBtnSaveList.Enabled());
  EXPECT_EQ(m().Table.SortColumn(), 0);
  EXPECT_EQ(m().Table.SortDirection(), Mark::Ascending);
  EXPECT_EQ(m().MUndo->Caption(), "&Отменить упорядочение");

  // Again: the other way round, equal titles still in their order.
  m().Table.UserColumnClick(0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"ёлка", "Документ 10", "Документ 2", "Документ 2",
                                               "документ 2", "Акт"}));
  EXPECT_EQ(Rows::Column(m(), 2)[2], "первый");
  EXPECT_EQ(m().Table.SortDirection(), Mark::Descending);
  EXPECT_EQ(m().NameEd.Text(), "Документ 10");
  EXPECT_EQ(m().Table.Row(), 2);

  // Undo twice: the order the file has, exactly, and nothing unsaved.
  m().MUndo->Click();
  m().MUndo->Click();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Документ 2", "Документ 10", "ёлка", "Акт", "документ 2",
                                               "Документ 2"}));
  EXPECT_EQ(Rows::Column(m(), 1),
            (std::vector<std::string>{"b.doc", "a.doc", "c.doc", "e.doc", "d.doc", "f.doc"}));
  EXPECT_FALSE(m().List().Modified);
  EXPECT_EQ(m().Table.SortColumn(), -1);  // the arrow went with the order
  // The current record stayed current through both.
  EXPECT_EQ(m().Table.Row(), 2);
  EXPECT_EQ(m().PathEd.Text(), "a.doc");
  m().MRedo->Click();
  EXPECT_EQ(Names()[0], "Акт");
  EXPECT_TRUE(m().List().Modified);
  EXPECT_EQ(m().Table.Row(), 5);
  EXPECT_EQ(m().PathEd.Text(), "a.doc");
}

TEST_F(MainFrmOrder, TheMenuOrdersByEachColumnAndAChangeTakesTheArrowAway) {
  m().Commands.Item("MOrderByPath")->Click();
  EXPECT_EQ(Rows::Column(m(), 1),
            (std::vector<std::string>{"a.doc", "b.doc", "c.doc", "d.doc", "e.doc", "f.doc"}));
  EXPECT_EQ(m().Table.SortColumn(), 1);
  m().Commands.Item("MOrderByComment")->Click();  // empty comments first, then "второй", "первый", "третий"
  EXPECT_EQ(Rows::Column(m(), 2), (std::vector<std::string>{"", "", "", "второй", "первый", "третий"}));
  EXPECT_EQ(Rows::Column(m(), 1)[0], "a.doc");  // stable: the empty ones in their location order
  EXPECT_EQ(m().Table.SortColumn(), 2);
  // A change of a record: the order no longer holds, the next click orders up again.
  m().Table.UserClick(1);
  m().NameEd.SetText("Я");
  m().MChange->Click();
  EXPECT_EQ(m().Table.SortColumn(), -1);
  m().Commands.Item("MOrderByName")->Click();
  EXPECT_EQ(m().Table.SortDirection(), Mark::Ascending);
  EXPECT_EQ(Names().back(), "Я");
}

TEST_F(MainFrmOrder, AListInOrderAlreadyOnlyShowsTheArrow) {
  m().Commands.Item("MOrderByPath")->Click();
  m().Status().SetModified(false);
  const size_t steps = m().History().History().Depth();
  m().Table.SetSortMark(-1, Mark::None);
  m().Commands.Item("MOrderByPath")->Click();
  EXPECT_FALSE(m().List().Modified);
  EXPECT_EQ(m().History().History().Depth(), steps);
  EXPECT_EQ(m().Table.SortColumn(), 1);
}

TEST_F(MainFrmOrder, TypingNotInItsRecordIsSettledFirst) {
  m().Table.UserClick(2);
  m().NameEd.SetText("Документ 1");
  // Cancel: nothing is ordered, the typing stays.
  p.ui.ExpectMessage(kTypingQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Cancel);
  m().Table.UserColumnClick(0);
  EXPECT_TRUE(p.ui.Done());
  EXPECT_EQ(Names()[0], "Документ 2");
  EXPECT_EQ(m().NameEd.Text(), "Документ 1");
  EXPECT_FALSE(m().List().Modified);
  // Yes: written into its record, which is then ordered and stays current.
  p.ui.ExpectMessage(kTypingQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes);
  m().Table.UserColumnClick(0);
  EXPECT_TRUE(p.ui.Done());
  EXPECT_EQ(Names()[1], "Документ 1");
  EXPECT_EQ(m().Table.Row(), 2);
  EXPECT_EQ(m().NameEd.Text(), "Документ 1");
  EXPECT_EQ(m().PathEd.Text(), "a.doc");
}

TEST_F(MainFrmOrder, APendingNewRecordStaysPendingWhereverItGoes) {
  m().MAdd->Click();  // an empty record at the end
  m().Commands.Item("MOrderByName")->Click();
  EXPECT_EQ(Names()[0], "");  // the empty title first
  EXPECT_EQ(m().Table.Row(), 1);
  EXPECT_TRUE(m().List().PendingNewRecord);
  m().NameEd.SetText("Новый");
  m().PathEd.SetText("new.doc");
  m().MChange->Click();
  EXPECT_EQ(Names()[0], "Новый");
  EXPECT_FALSE(m().List().PendingNewRecord);
  EXPECT_EQ(m().List().RecordCount(), 7);
}

TEST(TableSortMark, AHeadingClickReachesOnlyAnEnabledTable) {
  forms::Table t(nullptr, "T", 3);
  std::vector<int> clicks;
  t.OnColumnClick = [&](int c) { clicks.push_back(c); };
  t.UserColumnClick(2);
  t.UserColumnClick(3);  // no such column
  t.SetEnabled(false);
  t.UserColumnClick(0);
  EXPECT_EQ(clicks, std::vector<int>{2});
}

// --- Add a folder ----------------------------------------------------------------

constexpr char kSubfolders[] = "Добавить также файлы из вложенных папок?";

struct MainFrmAddFolder : ::testing::Test {
  ProgramHarness p;
  TMainFrm& m() { return p.Main(); }
  MainFrmAddFolder() {
    // A record of one of the files, its location in other letter case.
    p.Installed();
    p.PutList("D:\\l.tvr", {{"Уже есть", "e:\\ПАПКА\\уже есть.DOC", ""}});
    p.Start({"D:\\l.tvr"});
    p.files.Put("E:\\Папка\\б.txt", "x");
    p.files.Put("E:\\Папка\\а.rtf", "x");
    p.files.Put("E:\\Папка\\Уже есть.doc", "x");
    p.files.Put("E:\\Папка\\Вложенная\\глубже.txt", "x");
    p.files.Put("E:\\Папка\\Вложенная\\Ещё\\на дне.pdf", "x");
    p.files.folders.insert("E:\\Папка\\Пустая");
  }
  std::vector<std::string> Paths() { return Rows::Column(m(), 1); }
};

TEST_F(MainFrmAddFolder, WithSubfoldersEveryFileTheListLacksIsAddedAsOneStep) {
  p.ui.ExpectFolder("E:\\Папка", [](const FileDialogSpec& s) {
    EXPECT_EQ(s.title, "Укажите папку, файлы которой добавить в список");
  });
  p.ui.ExpectMessage(kSubfolders, MsgKind::Confirmation, Buttons::YesNoCancelHelp, ModalResult::Yes, {},
                     true);
  m().Commands.Item("MAddFolder")->Click();
  EXPECT_TRUE(p.ui.Done());
  EXPECT_EQ(p.ui.helpRequests, std::vector<int>{211});
  EXPECT_EQ(Paths(), (std::vector<std::string>{"e:\\ПАПКА\\уже есть.DOC", "E:\\Папка\\а.rtf",
                                               "E:\\Папка\\б.txt", "E:\\Папка\\Вложенная\\глубже.txt",
                                               "E:\\Папка\\Вложенная\\Ещё\\на дне.pdf"}));
  EXPECT_EQ(Rows::Column(m(), 0)[4], "на дне");
  EXPECT_EQ(m().Table.Row(), 5);  // the last one added is current
  EXPECT_EQ(m().NameEd.Text(), "на дне");
  EXPECT_TRUE(m().List().Modified);
  EXPECT_EQ(m().MUndo->Caption(), "&Отменить добавление папки");
  m().MUndo->Click();
  EXPECT_EQ(m().List().RecordCount(), 1);
  EXPECT_FALSE(m().List().Modified);
  // The next picker starts in the folder picked last.
  p.ui.ExpectFolder(std::nullopt, [](const FileDialogSpec& s) { EXPECT_EQ(s.initialFile, "E:\\Папка"); });
  m().Commands.Item("MAddFolder")->Click();
  EXPECT_TRUE(p.ui.Done());
}

TEST_F(MainFrmAddFolder, WithoutSubfoldersOnlyTheFolderOwnFiles) {
  p.ui.ExpectFolder("E:\\Папка\\");
  p.ui.ExpectMessage(kSubfolders, MsgKind::Confirmation, Buttons::YesNoCancelHelp, ModalResult::No);
  m().Commands.Item("MAddFolder")->Click();
  EXPECT_TRUE(p.ui.Done());
  EXPECT_EQ(Paths(),
            (std::vector<std::string>{"e:\\ПАПКА\\уже есть.DOC", "E:\\Папка\\а.rtf", "E:\\Папка\\б.txt"}));
  // A folder without subfolders is not asked about; all its files are there now.
  p.ui.ExpectFolder("E:\\Папка\\Вложенная\\Ещё");
  m().Commands.Item("MAddFolder")->Click();
  p.ui.ExpectFolder("E:\\Папка\\Вложенная\\Ещё");
  p.ui.ExpectPlain("Все файлы папки\n\r\"E:\\Папка\\Вложенная\\Ещё\"\n\rуже есть в списке.");
  m().Commands.Item("MAddFolder")->Click();
  p.ui.ExpectFolder("E:\\Папка\\Пустая");
  p.ui.ExpectPlain("В папке\n\r\"E:\\Папка\\Пустая\"\n\rнет файлов.");
  m().Commands.Item("MAddFolder")->Click();
  EXPECT_TRUE(p.ui.Done());
  EXPECT_EQ(m().List().RecordCount(), 4);
}

TEST_F(MainFrmAddFolder, CancelAnywhereAddsNothing) {
  // The picker, the question, and the walk itself.
  p.ui.ExpectFolder(std::nullopt);
  m().Commands.Item("MAddFolder")->Click();
  p.ui.ExpectFolder("E:\\Папка");
  p.ui.ExpectMessage(kSubfolders, MsgKind::Confirmation, Buttons::YesNoCancelHelp, ModalResult::Cancel);
  m().Commands.Item("MAddFolder")->Click();
  p.ui.ExpectFolder("E:\\Папка");
  p.ui.ExpectMessage(kSubfolders, MsgKind::Confirmation, Buttons::YesNoCancelHelp, ModalResult::Yes);
  p.ui.cancelWork = true;
  m().Commands.Item("MAddFolder")->Click();
  EXPECT_TRUE(p.ui.Done());
  EXPECT_EQ(p.ui.cancellableRuns, 1);
  EXPECT_EQ(p.ui.cancellableTitle, "Добавление папки");
  EXPECT_EQ(m().List().RecordCount(), 1);
  EXPECT_FALSE(m().List().Modified);
  EXPECT_FALSE(m().MUndo->Enabled() && m().MUndo->Caption() == "&Отменить добавление папки");
}

}  // namespace
}  // namespace tavrix::testing
