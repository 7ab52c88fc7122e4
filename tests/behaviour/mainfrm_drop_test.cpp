// Files dropped onto the main window: added as records, or opened as a list.
#include <gtest/gtest.h>

#include "app/umainfrm.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

// Calls the main window's drop handler with lists of paths and checks what reaches the list, the
// table, the editor fields and the status bar. Plain files and the files directly inside a dropped
// folder become records at the end, while a list file among the paths replaces the open list
// instead. Prompts are scripted on p.ui before the drop that raises them. The last test builds its
// own harness because it needs a program started without a list.
constexpr char kInsufficient[] = "Недостаточно данных для изменения записи!";
constexpr char kQuestion[] = "В текущем списке имеются изменения.\n\rСохранить их?";

struct MainFrmDrop : ::testing::Test {
  LoadedProgram p{2};
  TMainFrm& m() { return p.Main(); }
  // ASSERT_TRUE returns from this helper only, so a missing handler is reported here without being
  // called, but the calling test goes on.
  void Drop(const std::vector<std::string>& paths) {
    ASSERT_TRUE(m().OnDropFiles);
    m().OnDropFiles(paths);
  }
  // Row 0 holds the headings, so r[0] is table row 1.
  std::vector<DocumentRecord> Records() {
    std::vector<DocumentRecord> r;
    for (int i = 1; i < m().List().RowCount(); ++i) r.push_back(m().List().Record(i));
    return r;
  }
};

TEST_F(MainFrmDrop, FilesAndTheFilesInsideFoldersAreAddedAtTheEnd) {
  p.files.Put("E:\\Архив\\отчёт.за.год.doc", "x");
  p.files.Put("E:\\Без расширения", "x");
  p.files.Put("E:\\Папка\\б.txt", "x");
  p.files.Put("E:\\Папка\\а.rtf", "x");
  p.files.Put("E:\\Папка\\Вложенная\\не берётся.txt", "x");
  m().Table.UserClick(1);
  Drop({"E:\\Архив\\отчёт.за.год.doc", "E:\\Папка", "E:\\Без расширения", "E:\\Нет такого.doc"});
  const std::vector<DocumentRecord> r = Records();
  // Two loaded records plus four: two plain files and two from the folder. The nested folder's
  // file and the path that does not exist add nothing.
  ASSERT_EQ(r.size(), 6u);
  // The folder's files stand at the folder's place in the drop, "а" before "б" although "б" was
  // put first. The name loses just its last extension, so "отчёт.за.год.doc" gives "отчёт.за.год".
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"отчёт.за.год", "E:\\Архив\\отчёт.за.год.doc"},
      {"а", "E:\\Папка\\а.rtf"},
      {"б", "E:\\Папка\\б.txt"},
      {"Без расширения", "E:\\Без расширения"},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r[2 + i].Name, expected[i].first) << i;
    EXPECT_EQ(r[2 + i].Path, expected[i].second) << i;
    EXPECT_EQ(r[2 + i].Comment, "") << i;
  }
  EXPECT_EQ(r[0].Name, "Документ 1");  // the earlier records stay
  // The last file added becomes the current row, 2 + 4 = 6, and the editor shows it.
  EXPECT_EQ(m().Table.Row(), 6);
  EXPECT_EQ(m().NameEd.Text(), "Без расширения");
  EXPECT_EQ(m().PathEd.Text(), "E:\\Без расширения");
  EXPECT_TRUE(m().List().Modified);
  EXPECT_TRUE(m().DisBtnSaveList.Enabled());
  EXPECT_EQ(m().StatusBar1.Text(), std::string(LoadedProgram::kListPath) + " (изменён)");
  // Nothing to add: nothing changes.
  m().Status().SetModified(false);
  Drop({"E:\\Нет такого.doc", "E:\\Пустая"});
  EXPECT_EQ(Records().size(), 6u);
  EXPECT_FALSE(m().List().Modified);
}

TEST_F(MainFrmDrop, APendingNewRecordIsDealtWithAsAddDoes) {
  p.files.Put("E:\\новый.doc", "x");
  // Empty fields: the message, and nothing is added.
  m().MAdd->Click();
  p.ui.ExpectPlain(kInsufficient);
  Drop({"E:\\новый.doc"});
  EXPECT_TRUE(p.ui.Done());
  // The two loaded records and the blank pending one; the dropped file is not among them.
  EXPECT_EQ(m().List().RecordCount(), 3);
  EXPECT_TRUE(m().List().PendingNewRecord);
  // Filled fields: the pending record is stored, then the file follows it.
  m().NameEd.SetText("Набранная");
  m().PathEd.SetText("набранная.doc");
  Drop({"E:\\новый.doc"});
  const std::vector<DocumentRecord> r = Records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[2].Name, "Набранная");
  EXPECT_EQ(r[2].Path, "набранная.doc");
  EXPECT_EQ(r[3].Name, "новый");
  EXPECT_FALSE(m().List().PendingNewRecord);
  EXPECT_EQ(m().Table.Row(), 4);
  // Enter now changes the dropped record, not a new one.
  m().NameEd.SetText("Переименован");
  m().MChange->Click();
  EXPECT_EQ(Records().size(), 4u);
  EXPECT_EQ(Records()[3].Name, "Переименован");
}

TEST_F(MainFrmDrop, ADroppedListFileOpensAsTheListAfterTheSaveQuestion) {
  const std::string other = "D:\\Lists\\other.tvr";
  p.PutList(other, {{"Чужой", "x.doc", ""}});
  p.files.Put("E:\\doc.txt", "x");
  m().Table.UserClick(1);
  m().NameEd.SetText("Изменено");
  m().MChange->Click();
  // Cancel: nothing happens, not even the other file's adding.
  p.ui.ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Cancel);
  Drop({"E:\\doc.txt", other});
  EXPECT_EQ(m().List().ListFileName, LoadedProgram::kListPath);
  EXPECT_EQ(m().List().RecordCount(), 2);
  p.ui.ExpectMessage(kQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::No);
  // The text file comes first in the drop, yet the one record counted below is the list file's
  // own.
  Drop({"E:\\doc.txt", other});
  EXPECT_TRUE(p.ui.Done());
  EXPECT_EQ(m().List().ListFileName, other);
  ASSERT_EQ(m().List().RecordCount(), 1);
  EXPECT_EQ(m().NameEd.Text(), "Чужой");
  EXPECT_FALSE(m().List().Modified);
  EXPECT_EQ(m().StatusBar1.Text(), other);
}

TEST(MainFrmDropWithoutList, FilesAreNotAddedWhenNoListIsOpen) {
  ProgramHarness h;
  h.Installed();
  h.NoStartList();
  ASSERT_TRUE(h.Start());
  h.files.Put("E:\\doc.txt", "x");
  // The table has rows even with no list open, so the count is taken before the drop and the last
  // row's path is checked to be still empty.
  const int rows = h.Main().List().RowCount();
  h.Main().OnDropFiles({"E:\\doc.txt"});
  EXPECT_EQ(h.Main().List().RowCount(), rows);
  EXPECT_EQ(h.Main().List().Cell(rows - 1, 1), "");
  EXPECT_FALSE(h.Main().List().Modified);
}

}  // namespace
}  // namespace tavrix::testing
