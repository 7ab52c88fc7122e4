// The main window when memory runs out: the command stops with the error box,
// the list stays as it was, and the program goes on.
#include <gtest/gtest.h>

#include "core/document_list.h"
#include "forms/events.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

// The program's error box text for a command that ran out of memory.
const std::string kOutOfMemory = "Недостаточно памяти для выполнения команды.";

struct MainFrmMemory : ::testing::Test {
  LoadedProgram p{4};
  TMainFrm& m() { return p.Main(); }
  std::vector<DocumentRecord> Records() {
    std::vector<DocumentRecord> r;
    for (int i = 1; i < m().List.RowCount(); ++i) r.push_back(m().List.Record(i));
    return r;
  }
  ~MainFrmMemory() override { test_seam::CancelRecordStoreFailure(); }
};

TEST_F(MainFrmMemory, ChangeThatCannotGetMemoryShowsTheErrorAndChangesNothing) {
  const std::vector<DocumentRecord> before = Records();
  m().Table.UserClick(2);
  m().NameEd.SetText("Новое имя");
  m().PathEd.SetText("novoe.doc");
  m().CommEd.SetText("Новый комментарий");
  test_seam::FailRecordStoreAllocation(0);
  p.ui.ExpectMessage(kOutOfMemory, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  m().KeyDown({forms::keys::Return});  // Enter: Change
  p.ui.Verify();
  EXPECT_FALSE(test_seam::RecordStoreFailurePending());
  EXPECT_EQ(Records(), before);
  EXPECT_FALSE(m().List.Modified);
  EXPECT_FALSE(m().DisBtnSaveList.Enabled());
  // The editor keeps what was typed, and the next Change works.
  EXPECT_EQ(m().NameEd.Text(), "Новое имя");
  EXPECT_EQ(m().Table.Row(), 2);
  m().KeyDown({forms::keys::Return});
  EXPECT_EQ(m().List.Record(2), (DocumentRecord{"Новое имя", "novoe.doc", "Новый комментарий"}));
  EXPECT_TRUE(m().List.Modified);
  EXPECT_EQ(m().List.Record(3), before[2]);
}

TEST_F(MainFrmMemory, AddThatCannotGetMemoryCommitsNothingAndAppendsNothing) {
  m().MAdd->Click();  // a pending record at row 5
  m().NameEd.SetText("Черновик");
  m().PathEd.SetText("chernovik.doc");
  const std::vector<DocumentRecord> before = Records();
  test_seam::FailRecordStoreAllocation(0);
  p.ui.ExpectMessage(kOutOfMemory, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  m().KeyDown({forms::keys::Insert});
  p.ui.Verify();
  EXPECT_EQ(Records(), before);
  EXPECT_TRUE(m().List.PendingNewRecord);
  EXPECT_EQ(m().NameEd.Text(), "Черновик");
  // With memory back, the same Ins commits the draft and appends.
  m().KeyDown({forms::keys::Insert});
  ASSERT_EQ(m().List.RecordCount(), 6);
  EXPECT_EQ(m().List.Record(5), (DocumentRecord{"Черновик", "chernovik.doc", ""}));
}

// Whichever request fails, Add does all of its work or none of it: never a
// committed draft without the new row.
TEST(MainFrmMemoryAdd, AllOrNothingWhereverMemoryRunsOut) {
  for (int skip = 0; skip < 6; ++skip) {
    LoadedProgram q{4};
    TMainFrm& m = q.Main();
    m.MAdd->Click();
    // A packed store, as a list just read is: the next row needs new room.
    // (Its records are new ones: the editor is filled from the pending one again.)
    m.List.ReplaceRecords(RecordStore(m.List.Records()));
    m.Table.UserClick(5);
    m.NameEd.SetText("Черновик");
    m.PathEd.SetText("chernovik.doc");
    const DocumentList before = m.List;
    test_seam::FailRecordStoreAllocation(skip);
    bool failed = false;
    try {
      m.MAddClick();  // the handler itself, without the barrier's box
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    test_seam::CancelRecordStoreFailure();
    if (failed) {
      ASSERT_EQ(m.List.RecordCount(), before.RecordCount()) << skip;
      for (int r = 1; r < m.List.RowCount(); ++r) EXPECT_EQ(m.List.Record(r), before.Record(r)) << skip;
      EXPECT_TRUE(m.List.PendingNewRecord);
    } else {
      ASSERT_EQ(m.List.RecordCount(), before.RecordCount() + 1) << skip;
      EXPECT_EQ(m.List.Record(5), (DocumentRecord{"Черновик", "chernovik.doc", ""})) << skip;
    }
  }
}

}  // namespace
}  // namespace tavrix::testing
