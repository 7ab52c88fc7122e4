// The main window when memory runs out: the command stops with the error box,
// the list stays as it was, and the program goes on.
#include <gtest/gtest.h>

#include "core/document_list.h"
#include "forms/events.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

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
  p.ui.ExpectMessage(std::string(forms::kOutOfMemoryText), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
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

}  // namespace
}  // namespace tavrix::testing
