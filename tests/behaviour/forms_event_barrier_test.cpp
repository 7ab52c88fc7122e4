// The forms library's event barrier: a handler that runs out of memory stops
// its command with the error box, and the program goes on.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "forms/application.h"
#include "forms/controls.h"
#include "forms/events.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix::testing {
namespace {

// The program's texts for the error box, as it configures the library.
forms::LibraryConfig Configured() {
  forms::LibraryConfig c;
  c.errors.outOfMemory = "Out of memory: the command stopped.";
  c.errors.tooLarge = "Too much: the command stopped.";
  return c;
}
const std::string kNoMemory = Configured().errors.outOfMemory;

struct Rows : forms::TableModel {
  int RowCount() const override { return 4; }
  std::string_view CellText(int, int) const override { return "x"; }
};

// A form with one control of each kind that raises events.
struct TestForm : forms::Form {
  explicit TestForm(forms::Application& app) : Form(app, "TestForm", {.menu = &menu}) {
    table.SetModel(&rows);
  }
  forms::MainMenu menu;
  forms::MenuItem& command = menu.Add("N1", "&Файл").Add("MCommand", "&Команда", {forms::keys::Return});
  forms::Button button{this, "Button1"};
  forms::Edit edit{this, "Edit1"};
  forms::CheckBox check{this, "CheckBox1"};
  forms::TrackBar track{this, "TrackBar1"};
  forms::Table table{this, "Table1", 3};
  forms::Timer timer{*this, "Timer1"};
  Rows rows;
};

struct EventBarrier : ::testing::Test {
  forms::HeadlessBackend backend;
  ScriptedInteraction ui;
  forms::Application app{backend, ui, Configured()};
  forms::FormPtr<TestForm> made = app.CreateForm<TestForm>();
  TestForm& form = *made;
};

TEST_F(EventBarrier, EveryEventSourceStopsAFailedCommandWithTheErrorBox) {
  struct Source {
    const char* name;
    std::function<void(TestForm&, std::function<void()>)> setHandler;
    std::function<void(TestForm&)> raise;
  };
  const Source sources[] = {
      {"button click", [](TestForm& f, auto h) { f.button.OnClick = h; },
       [](TestForm& f) { f.button.Click(); }},
      {"menu item", [](TestForm& f, auto h) { f.command.OnClick = h; },
       [](TestForm& f) { f.command.Click(); }},
      {"menu shortcut", [](TestForm& f, auto h) { f.command.OnClick = h; },
       [](TestForm& f) { EXPECT_TRUE(f.KeyDown({forms::keys::Return})); }},
      {"edit typed into", [](TestForm& f, auto h) { f.edit.OnChange = h; },
       [](TestForm& f) { f.edit.SetTextFromUser(f.edit.Text() + "a"); }},
      {"check box", [](TestForm& f, auto h) { f.check.OnClick = h; },
       [](TestForm& f) { f.check.SetChecked(!f.check.Checked()); }},
      {"track bar", [](TestForm& f, auto h) { f.track.OnChange = h; },
       [](TestForm& f) { f.track.SetPosition(f.track.Position() == 1 ? 2 : 1); }},
      {"table click on the current row", [](TestForm& f, auto h) { f.table.OnClick = h; },
       [](TestForm& f) { f.table.UserClick(f.table.Row()); }},
      {"table row change", [](TestForm& f, auto h) { f.table.OnRowChanged = h; },
       [](TestForm& f) { f.table.UserMoveTo(f.table.Row() == 1 ? 2 : 1); }},
      {"table double click", [](TestForm& f, auto h) { f.table.OnDblClick = h; },
       [](TestForm& f) { f.table.DblClick(); }},
      {"timer tick", [](TestForm& f, auto h) { f.timer.OnTimer = h; },
       [](TestForm& f) {
         f.timer.SetInterval(100);
         f.timer.Tick();
       }},
      {"form shown", [](TestForm& f, auto h) { f.OnShow = h; },
       [](TestForm& f) {
         f.Hide();
         f.Show();
       }},
      {"form resized", [](TestForm& f, auto h) { f.OnResize = h; },
       [](TestForm& f) {
         f.ResizedByUser({0, 0, f.Bounds().width + 10, 100});
       }},
      {"form closed", [](TestForm& f, auto h) { f.OnClose = h; }, [](TestForm& f) { f.Close(); }},
  };
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    int ran = 0, completed = 0;
    s.setHandler(form, [&] {
      ++ran;
      if (ran == 1) throw std::bad_alloc();
      ++completed;
    });
    ui.ExpectMessage(kNoMemory, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
    s.raise(form);
    ui.Verify();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(completed, 0);
    // The program goes on: the same event works the next time.
    s.raise(form);
    EXPECT_EQ(completed, 1);
    s.setHandler(form, {});
  }
}

TEST_F(EventBarrier, ACloseQueryThatFailsKeepsTheFormOpen) {
  form.Show();
  form.OnCloseQuery = []() -> bool { throw std::bad_alloc(); };
  ui.ExpectMessage(kNoMemory, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  EXPECT_FALSE(form.Close());
  EXPECT_TRUE(form.Showing());
  EXPECT_FALSE(app.Terminated());
}

TEST_F(EventBarrier, TooLargeHasItsOwnText) {
  form.button.OnClick = [] { throw std::length_error("list too large"); };
  ui.ExpectMessage(Configured().errors.tooLarge, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  form.button.Click();
}

TEST_F(EventBarrier, ANestedFailureStopsTheWholeCommandWithOneBox) {
  // The command moves the table's row from code; the row-change handler that
  // this raises fails, so the rest of the command does not run.
  form.table.OnRowChanged = [] { throw std::bad_alloc(); };
  bool restRan = false;
  form.button.OnClick = [&] {
    form.table.SetRow(3);
    restRan = true;
  };
  ui.ExpectMessage(kNoMemory, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  form.button.Click();
  EXPECT_FALSE(restRan);
}

TEST_F(EventBarrier, ACommandInsideAnOpenBoxIsACommandOfItsOwn) {
  // A timer tick while a question is open fails: its own error box, and the
  // command that asked goes on.
  form.timer.SetInterval(100);
  form.timer.OnTimer = [] { throw std::bad_alloc(); };
  bool askerFinished = false;
  form.button.OnClick = [&] {
    app.UI().MessageDlg("Вопрос?", MsgKind::Confirmation, Buttons::YesNo);
    askerFinished = true;
  };
  ui.ExpectMessage("Вопрос?", MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes, [&] {
      form.timer.Tick();
    }).ExpectMessage(kNoMemory, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  form.button.Click();
  EXPECT_TRUE(askerFinished);
}

TEST_F(EventBarrier, WhatFailsWhileTheErrorBoxIsOpenShowsNoSecondBox) {
  form.timer.SetInterval(100);
  int ticks = 0;
  form.timer.OnTimer = [&] {
    ++ticks;
    throw std::bad_alloc();
  };
  form.button.OnClick = [] { throw std::bad_alloc(); };
  ui.ExpectMessage(kNoMemory, MsgKind::Error, Buttons::Ok, ModalResult::Ok, [&] { form.timer.Tick(); });
  form.button.Click();
  ui.Verify();
  EXPECT_EQ(ticks, 1);
  // Once it has closed, the next failure has its box again.
  ui.ExpectMessage(kNoMemory, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  form.timer.Tick();
}

TEST_F(EventBarrier, AFailedOkLeavesAModalFormOpenAndOtherErrorsAreNotSwallowed) {
  forms::Button ok{&form, "OkBtn"};
  ok.SetModalResult(ModalResult::Ok);
  ok.OnClick = [] { throw std::bad_alloc(); };
  form.RunModal([&] {
    ui.ExpectMessage(kNoMemory, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
    ok.Click();
    EXPECT_EQ(form.GetModalResult(), ModalResult::None);
    EXPECT_TRUE(form.Showing());
  });
  // A fault of the program is no shortage of memory: it is not hidden here.
  form.button.OnClick = [] { throw std::logic_error("bug"); };
  EXPECT_THROW(form.button.Click(), std::logic_error);
}

}  // namespace
}  // namespace tavrix::testing
