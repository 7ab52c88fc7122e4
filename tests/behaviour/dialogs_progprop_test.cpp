// The program properties dialog: what showing it does to the controls and the
// auto-scroll speed, what OK, Cancel, Esc and the close box keep, and the
// running auto-scroll timer taking a new speed at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/cp1251.h"
#include "dialogs/progprop.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix {
namespace {

// Checks two ways of keeping a value: a new speed goes into the settings and a running timer as
// soon as the bar changes, while the path and the check box are stored only by OK. Run makes a
// fresh dialog on the fixture's settings and timer, plays the user and returns the modal result.
// Settings and timer outlive each dialog, so a second Run in the same test starts from what the
// first one left. Table cases follow an interval from the settings to the bar and back.
class ProgPropFixture : public ::testing::Test {
 protected:
  // Shows a fresh dialog modally; `act` plays the user while it is open.
  forms::ModalResult Run(std::function<void(TProgPropFrm&)> act) {
    // The dialog is destroyed when Run returns, so a test has to copy out whatever it wants to
    // compare later.
    const auto dlgPtr = app.CreateForm<TProgPropFrm>(settings, timer);
    TProgPropFrm& dlg = *dlgPtr;
    ui.ExpectModal("ProgPropFrm", [&](forms::Form&) {
      // Calling an empty std::function throws, hence the check; an empty act just shows the
      // dialog.
      if (act) act(dlg);
    });
    const auto result = app.UI().ShowModal(dlg);
    ui.Verify();
    return result;
  }

  forms::HeadlessBackend backend;
  testing::ScriptedInteraction ui;
  forms::Application app{backend, ui};
  forms::FormPtr<forms::Form> hostPtr = app.CreateForm<forms::Form>("MainFrm");
  forms::Form& host = *hostPtr;
  // The tests rely on the defaults: an interval of 1000, "default.tvr" as the path, and
  // enabledeffile true.
  ProgramSettings settings;
  // Belongs to the host form, not to the dialog, so it keeps its interval between dialogs.
  // Declared after the form, it is destroyed before it.
  forms::Timer timer{host, "Timer1"};
};

TEST_F(ProgPropFixture, FreshDialogIsAsDesigned) {
  const auto dlgPtr = app.CreateForm<TProgPropFrm>(settings, timer);
  TProgPropFrm& dlg = *dlgPtr;
  EXPECT_EQ(Cp1251ToUtf8(dlg.Text()), Cp1251ToUtf8("Свойства программы"));
  EXPECT_EQ(dlg.Create.clientWidth, 339);
  EXPECT_EQ(dlg.Create.clientHeight, 154);
  EXPECT_TRUE(dlg.Create.centerOnScreen);
  // The settings hold 1000, which is position 2; the bar stays at 0 until showing loads the speed.
  EXPECT_EQ(dlg.SpeedBar.Position(), 0);
  EXPECT_EQ(dlg.SpeedBar.Min(), 0);
  EXPECT_EQ(dlg.SpeedBar.Max(), 7);
  EXPECT_FALSE(dlg.StdChk.Checked());
  EXPECT_TRUE(dlg.OkBtn.IsDefault());
  EXPECT_TRUE(dlg.CancelBtn.IsCancel());
  EXPECT_EQ(dlg.OpenDlg.initialFile, "-");
  EXPECT_TRUE(dlg.OpenDlg.hideReadOnly && dlg.OpenDlg.pathMustExist && dlg.OpenDlg.fileMustExist);
  EXPECT_TRUE(dlg.OpenDlg.filters.empty());
  // Nothing of the settings is touched by making the dialog.
  EXPECT_EQ(settings.ScrollInterval, 1000);
}

// Only an exact table value finds its position. Everything else falls back to 2 instead of the
// nearest one: 501 does not become 0, nor 3001 become 7.
TEST(ProgPropSpeedTable, PositionsAndIntervalsCorrespond) {
  for (int p = 0; p < 8; ++p) EXPECT_EQ(SpeedPosition(kSpeedIntervals[p]), p);
  for (int other : {0, -1, 499, 501, 1001, 3001, 100000}) EXPECT_EQ(SpeedPosition(other), 2) << other;
}

// The list properties tests have a ShowCase with other fields; the unnamed namespace keeps the two
// types apart.
struct ShowCase {
  int interval;       // ScrollInterval before showing
  int timerBefore;    // the auto-scroll timer's interval (0: stopped)
  int position;       // bar position after showing
  int intervalAfter;  // ScrollInterval after showing
  int timerAfter;
};

class ProgPropShow : public ProgPropFixture, public ::testing::WithParamInterface<ShowCase> {};

// Showing moves the bar from 0 to the position of the interval, and only a real move raises the
// change that writes back. For 1234 the position is 2, so 1000 is stored; a timer running at 1234
// gets 1000 too, a stopped one stays at 0.
TEST_P(ProgPropShow, SetsTheBarFromTheSpeedAndRaisesItsChangeOnlyOnARealChange) {
  const ShowCase& c = GetParam();
  settings.ScrollInterval = c.interval;
  // Set before showing, because the change raised by showing already looks at whether the timer
  // runs.
  timer.SetInterval(c.timerBefore);
  // Lies outside the bar's range of 0 to 7, so the check also fails if the lambda never ran.
  int position = -1;
  Run([&](TProgPropFrm& d) { position = d.SpeedBar.Position(); });
  EXPECT_EQ(position, c.position) << c.interval;
  EXPECT_EQ(settings.ScrollInterval, c.intervalAfter) << c.interval;
  EXPECT_EQ(timer.Interval(), c.timerAfter) << c.interval;
}

INSTANTIATE_TEST_SUITE_P(ProgProp, ProgPropShow,
                         ::testing::Values(
                             // 500 is position 0, where a fresh bar already stands: no change event,
                             // so the running timer (odd interval on purpose) is left alone.
                             ShowCase{500, 777, 0, 500, 777},
                             // Outside the table: position 2, whose change sets 1000 at once.
                             ShowCase{1234, 0, 2, 1000, 0}, ShowCase{1234, 1234, 2, 1000, 1000},
                             ShowCase{3000, 3000, 7, 3000, 3000}, ShowCase{2000, 0, 5, 2000, 0}));

// The replacement happens while the dialog is being shown, through the bar's move from 0 to 2.
// Cancel comes after it and does not bring 4321 back.
TEST_F(ProgPropFixture, OutsideIntervalIsReplacedEvenWhenCancelled) {
  settings.ScrollInterval = 4321;
  Run([](TProgPropFrm& d) { d.CancelBtn.Click(); });
  EXPECT_EQ(settings.ScrollInterval, 1000);
}

TEST_F(ProgPropFixture, ShowingFillsPathAndCheckBoxAndItsClickEnablesTheEdit) {
  settings.deffile = "C:\\Списки\\мой.tvr";
  for (bool enabled : {true, false}) {
    settings.enabledeffile = enabled;
    Run([&](TProgPropFrm& d) {
      EXPECT_EQ(d.PathEd.Text(), settings.deffile);
      // The box means the opposite of the setting: ticked stands for enabledeffile being false.
      EXPECT_EQ(d.StdChk.Checked(), !enabled);
      EXPECT_EQ(d.PathEd.Enabled(), enabled);
      EXPECT_EQ(d.PathBtn.Enabled(), enabled);
      // The box stood at the opposite of enabled, so this is a real change in both passes and
      // raises the click that switches the edit and the button.
      d.StdChk.SetChecked(enabled);  // the user flips it
      EXPECT_EQ(d.PathEd.Enabled(), !enabled);
      EXPECT_EQ(d.PathBtn.Enabled(), !enabled);
      d.CancelBtn.Click();
    });
    EXPECT_EQ(settings.enabledeffile, enabled);
  }
}

// OK takes the edit's text whether or not the edit is enabled, so a path survives being switched
// off.
TEST_F(ProgPropFixture, OkStoresPathAndCheckBoxEvenWhenDisabled) {
  settings.deffile = "default.tvr";
  settings.enabledeffile = true;
  const auto result = Run([](TProgPropFrm& d) {
    d.PathEd.SetText("D:\\нет такого.tvr");
    d.StdChk.SetChecked(true);
    EXPECT_FALSE(d.PathEd.Enabled());
    d.OkBtn.Click();
    EXPECT_FALSE(d.Showing());
  });
  EXPECT_EQ(result, forms::ModalResult::Ok);
  EXPECT_EQ(Cp1251ToUtf8(settings.deffile), Cp1251ToUtf8("D:\\нет такого.tvr"));
  EXPECT_FALSE(settings.enabledeffile);

  // Starts from the state just stored, with the box ticked. An empty path is accepted and stored
  // as it is, even with enabledeffile on.
  Run([](TProgPropFrm& d) {
    d.StdChk.SetChecked(false);
    d.PathEd.SetText("");
    EXPECT_TRUE(d.KeyDown({forms::keys::Return}));  // Enter presses OK
  });
  EXPECT_EQ(settings.deffile, "");
  EXPECT_TRUE(settings.enabledeffile);
}

TEST_F(ProgPropFixture, CancelEscAndCloseBoxKeepPathAndCheckBoxButNotTheSpeed) {
  const std::function<void(TProgPropFrm&)> closers[] = {
      [](TProgPropFrm& d) { d.CancelBtn.Click(); },
      [](TProgPropFrm& d) { EXPECT_TRUE(d.KeyDown({forms::keys::Escape})); },
      [](TProgPropFrm& d) { d.Close(); },
  };
  int which = 0;
  for (const auto& close : closers) {
    // Needed in every pass: with 2500 left over from the pass before, the bar would already open
    // at 6 and setting 6 would prove nothing. Assigning keeps the same object, the one each new
    // dialog is given.
    settings = ProgramSettings{};
    Run([&](TProgPropFrm& d) {
      d.PathEd.SetText("other.tvr");
      d.StdChk.SetChecked(true);
      // Position 6 is 2500, stored at once and therefore kept by all three ways of closing.
      d.SpeedBar.SetPosition(6);
      close(d);
      EXPECT_FALSE(d.Showing()) << which;
    });
    EXPECT_EQ(settings.deffile, "default.tvr") << which;
    EXPECT_TRUE(settings.enabledeffile) << which;
    EXPECT_EQ(settings.ScrollInterval, 2500) << which;
    ++which;
  }
}

// Starts with timer and settings both at 1000, so the bar's move to 2 on showing brings no new
// interval.
TEST_F(ProgPropFixture, RunningTimerTakesEachNewSpeedAtOnceAndAStoppedOneStaysStopped) {
  timer.SetInterval(1000);
  int restarts = 0;
  // The timer's native part hears of every new interval.
  struct Restarts : forms::Peer {
    int& n;
    explicit Restarts(int& count) : n(count) {}
    // The comparison adds 1 for an interval change and 0 for any other property.
    void Changed(forms::Prop what) override { n += what == forms::Prop::Interval; }
  };
  timer.SetPeer(std::make_unique<Restarts>(restarts));
  Run([&](TProgPropFrm& d) {
    d.SpeedBar.SetPosition(0);
    EXPECT_EQ(timer.Interval(), 500);
    d.SpeedBar.SetPosition(7);
    EXPECT_EQ(timer.Interval(), 3000);
    EXPECT_EQ(settings.ScrollInterval, 3000);
    d.SpeedBar.SetPosition(7);  // no change, no restart
    d.CancelBtn.Click();
  });
  // One for 500 and one for 3000; neither showing the dialog nor setting 7 a second time adds
  // another.
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(timer.Interval(), 3000);

  // An interval of 0 means stopped. Position 3 then goes into the settings as 1250, but must not
  // start the timer.
  timer.SetInterval(0);
  Run([&](TProgPropFrm& d) {
    d.SpeedBar.SetPosition(3);
    d.OkBtn.Click();
  });
  EXPECT_EQ(timer.Interval(), 0);
  EXPECT_EQ(settings.ScrollInterval, 1250);
}

// Makes its own dialog instead of using Run, because the file dialog answers must be queued after
// the form and before it is shown.
TEST_F(ProgPropFixture, PathButtonPutsTheChosenFileIntoTheEdit) {
  settings.deffile = "default.tvr";
  const auto dlgPtr = app.CreateForm<TProgPropFrm>(settings, timer);
  TProgPropFrm& dlg = *dlgPtr;
  ui.ExpectModal("ProgPropFrm", [&](forms::Form&) {
    dlg.PathBtn.SetFocus();
    dlg.PathBtn.Click();
    // The whole path goes into the edit, file name included, unlike in the list properties dialog,
    // which keeps just the directory.
    EXPECT_EQ(dlg.PathEd.Text(), "C:\\Lists\\work.tvr");
    EXPECT_TRUE(dlg.OkBtn.Focused());  // Enter accepts the choice
    dlg.PathBtn.SetFocus();
    dlg.PathBtn.Click();  // cancelled: the edit and the focus stay
    EXPECT_EQ(dlg.PathEd.Text(), "C:\\Lists\\work.tvr");
    EXPECT_TRUE(dlg.PathBtn.Focused());
    dlg.HelpBtn.Click();
    dlg.OkBtn.Click();
  });
  ui.ExpectOpen("C:\\Lists\\work.tvr", [](const forms::FileDialogSpec& s) {
    EXPECT_EQ(s.initialFile, "-");
    EXPECT_TRUE(s.fileMustExist);
  });
  ui.ExpectOpen(std::nullopt);
  app.UI().ShowModal(dlg);
  ui.Verify();
  EXPECT_EQ(settings.deffile, "C:\\Lists\\work.tvr");
  EXPECT_EQ(ui.helpRequests, (std::vector<int>{120}));
}

}  // namespace
}  // namespace tavrix
