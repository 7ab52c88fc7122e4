// Auto-scroll: the toggle button, the timer's ticks and their stopping rules.
#include <gtest/gtest.h>

#include "app/umainfrm.h"
#include "dialogs/progprop.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

// The list has four records in rows 1 to 4, and the tests call Tick() themselves, so nothing waits
// for real time. An interval of 0 is what a stopped timer means here.
struct AutoScroll : ::testing::Test {
  LoadedProgram p{4};
  TMainFrm& m() { return p.Main(); }
  bool Running() { return m().Timer1.Interval() != 0; }
};

TEST_F(AutoScroll, ToggleStartsAtTheSpeedAndStopsAndAlwaysTakesTheCurrentRow) {
  m().Settings().ScrollInterval = 1250;
  m().Table.UserClick(2);
  m().ScrollBtn.Click();
  EXPECT_EQ(m().Timer1.Interval(), 1250);
  EXPECT_EQ(m().ScrollRow(), 2);
  m().Table.UserClick(3);
  m().ScrollBtn.Click();
  EXPECT_FALSE(Running());
  // The click that stops the timer also takes the current row, so ScrollRow moves from 2 to 3
  // although nothing scrolls.
  EXPECT_EQ(m().ScrollRow(), 3);
}

TEST_F(AutoScroll, TicksWalkDownToTheLastRecordAndThenStop) {
  m().Table.UserClick(2);
  m().ScrollBtn.Click();
  // A tick shows ScrollRow and then adds one to it. Starting at 2, three ticks show rows 2, 3 and
  // 4 and leave ScrollRow at 5.
  for (int row = 2; row <= 4; ++row) {
    m().Timer1.Tick();
    ASSERT_TRUE(Running());
    EXPECT_EQ(m().Table.Row(), row);
    EXPECT_EQ(m().Table.TopRow(), row);
    EXPECT_EQ(m().NameEd.Text(), "Документ " + std::to_string(row));
    EXPECT_EQ(m().ScrollRow(), row + 1);
  }
  // ScrollRow is now 5, past the last record, so this tick stops the timer and leaves the
  // selection on row 4.
  m().Timer1.Tick();
  EXPECT_FALSE(Running());
  EXPECT_EQ(m().Table.Row(), 4);
  EXPECT_FALSE(m().List().Modified);
}

TEST_F(AutoScroll, FromTheLastRecordTheSecondTickStops) {
  m().Table.UserClick(4);
  m().ScrollBtn.Click();
  // The start row is shown by the first tick even when it is the last one; only then is ScrollRow
  // 5 and the next tick stops.
  m().Timer1.Tick();
  EXPECT_EQ(m().Table.Row(), 4);
  EXPECT_EQ(m().Table.TopRow(), 4);
  EXPECT_TRUE(Running());
  m().Timer1.Tick();
  EXPECT_FALSE(Running());
}

TEST_F(AutoScroll, AClickedRowShowsUntilTheNextTickGoesOnFromScrollRow) {
  m().Table.UserClick(1);
  m().ScrollBtn.Click();
  m().Timer1.Tick();  // row 1
  // ScrollRow is kept apart from the table's selection. It is 2 after the first tick, and clicking
  // row 4 does not change it, so the next tick goes back to row 2.
  m().Table.UserClick(4);
  EXPECT_EQ(m().NameEd.Text(), "Документ 4");
  m().Timer1.Tick();
  EXPECT_EQ(m().Table.Row(), 2);
  EXPECT_EQ(m().NameEd.Text(), "Документ 2");
}

TEST_F(AutoScroll, NewListStopsAtTheNextTick) {
  m().ScrollBtn.Click();
  m().MNewList->Click();
  EXPECT_TRUE(Running());  // New list leaves the timer alone
  m().Timer1.Tick();
  // Only the heading row is left, so ScrollRow lies beyond the list and the tick stops instead of
  // selecting.
  EXPECT_FALSE(Running());
  EXPECT_EQ(m().Table.RowCount(), 1);
}

TEST_F(AutoScroll, RemovingRecordsBeyondScrollRowStopsIt) {
  m().Table.UserClick(4);
  m().ScrollBtn.Click();
  p.ui.ExpectMessage("Удалить \"Документ 4\"\n\rиз списка?", MsgKind::Confirmation, Buttons::YesNo,
                     ModalResult::Yes)
      .ExpectMessage("Оставить файл \"" + std::string(kProgramDir) + "template\\doc4.rtf\"\n\rна диске?",
                     MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes);
  // Row 4 goes while ScrollRow is still 4. The last record is now row 3, so the tick stops and the
  // selection stays there.
  m().MRemove->Click();
  m().Timer1.Tick();
  EXPECT_FALSE(Running());
  EXPECT_EQ(m().Table.Row(), 3);
}

TEST_F(AutoScroll, WithIntervalZeroTheToggleNeverStartsButSetsScrollRow) {
  // Zero is also the stopped state, so starting with this speed leaves the timer off.
  m().Settings().ScrollInterval = 0;
  m().Table.UserClick(3);
  m().ScrollBtn.Click();
  EXPECT_FALSE(Running());
  EXPECT_EQ(m().ScrollRow(), 3);
}

TEST_F(AutoScroll, OnAListWithoutRecordsTheHeadingRowIsSelectedThenItStops) {
  m().MNewList->Click();
  m().MAdd->Click();
  m().NameEd.SetText("Один");
  m().PathEd.SetText("one.doc");
  m().MChange->Click();
  m().Table.UserClick(1);
  // Checked first so that the disabled button further down is known to be a change made on the
  // way.
  ASSERT_TRUE(m().DisBtnWord.Enabled());
  m().List().ListFileName = "D:\\named.tvr";
  p.ui.ExpectMessage("Удалить \"Один\"\n\rиз списка?", MsgKind::Confirmation, Buttons::YesNo,
                     ModalResult::Yes)
      .ExpectMessage("Оставить файл \"" + std::string(kProgramDir) + "template\\one.doc\"\n\rна диске?",
                     MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes);
  m().MRemove->Click();
  m().ScrollBtn.Click();
  // With the only record gone, the current row is the heading, row 0. That row still exists, so
  // the first tick selects it and turns off the commands that need a record; ScrollRow is then 1,
  // and the second tick stops.
  EXPECT_EQ(m().ScrollRow(), 0);
  m().Timer1.Tick();
  EXPECT_TRUE(Running());
  EXPECT_EQ(m().Table.Row(), 0);
  EXPECT_FALSE(m().DisBtnWord.Enabled());
  EXPECT_FALSE(m().MPrint->Enabled());
  m().Timer1.Tick();
  EXPECT_FALSE(Running());
}

TEST_F(AutoScroll, TicksGoOnWhileAModalBoxIsOpen) {
  m().Table.UserClick(1);
  m().NameEd.SetText("Изменено");
  m().MChange->Click();
  m().ScrollBtn.Click();
  p.ui.ExpectMessage("В текущем списке имеются изменения.\n\rСохранить их?", MsgKind::Warning,
                     Buttons::YesNoCancel, ModalResult::Cancel, [&] {
                       // These ticks run while the question is on screen. Scrolling starts at row
                       // 1, so two ticks end on row 2, and Cancel leaves the list open and the
                       // timer running.
                       m().Timer1.Tick();
                       m().Timer1.Tick();
                     });
  m().MOpenList->Click();
  EXPECT_EQ(m().Table.Row(), 2);
  EXPECT_EQ(m().NameEd.Text(), "Документ 2");
  EXPECT_TRUE(Running());
}

TEST_F(AutoScroll, SpeedChangedInProgramPropertiesAppliesAtOnceWhileRunning) {
  m().ScrollBtn.Click();
  p.ui.ExpectModal("ProgPropFrm", [&](forms::Form& f) {
    m().Timer1.Tick();  // behind the dialog
    EXPECT_EQ(m().Table.Row(), 1);
    // Position 0 stands for an interval of 500, which has to reach both the running timer and the
    // settings.
    static_cast<TProgPropFrm&>(f).SpeedBar.SetPosition(0);
    f.Close();
  });
  m().MProgProp->Click();
  EXPECT_EQ(m().Timer1.Interval(), 500);
  EXPECT_EQ(m().Settings().ScrollInterval, 500);
}

TEST_F(AutoScroll, SpeedChangedWhileStoppedDoesNotStartIt) {
  p.ui.ExpectModal("ProgPropFrm", [&](forms::Form& f) {
    static_cast<TProgPropFrm&>(f).SpeedBar.SetPosition(7);
    f.Close();
  });
  m().MProgProp->Click();
  // The new speed is only stored while the timer is stopped. The next click on the button starts
  // with it: position 7 gives 3000.
  EXPECT_FALSE(Running());
  m().ScrollBtn.Click();
  EXPECT_EQ(m().Timer1.Interval(), 3000);
}

}  // namespace
}  // namespace tavrix::testing
