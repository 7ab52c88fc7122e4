// The forms' life cycle in the library: the application makes forms in order
// and raises OnCreate once, only the form named main ends the application
// when it closes, and a form made by the application loses its native window
// before its members go.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "forms/application.h"
#include "forms/controls.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix::testing {
namespace {

using forms::Application;
using forms::Form;

std::vector<std::string> g_events;  // what happened, in order

struct Recorded : Form {
  Recorded(Application& app, std::string name) : Form(app, name), ok(this, "OkBtn") {
    ok.SetModalResult(ModalResult::Ok);
    OnCreate = [this] {
      g_events.push_back(Name() + " created" + (App().MainForm() == this ? " as main" : ""));
    };
  }
  ~Recorded() override { g_events.push_back(Name() + " members gone"); }
  forms::Button ok;
};

// Forms come only from the application: a form class cannot be made on the
// stack or with new, where its window would outlive its controls.
static_assert(std::is_abstract_v<Form> && std::is_abstract_v<Recorded>);
static_assert(!std::is_constructible_v<Recorded, Application&, std::string>);

// Records when a form's native window goes (the first time: going again does nothing).
struct RecordingBackend : forms::HeadlessBackend {
  void Destroy(Form& f) override {
    if (gone.insert(&f).second) g_events.push_back(f.Name() + " window gone");
  }
  std::set<Form*> gone;
};

struct Lifecycle : ::testing::Test {
  RecordingBackend backend;
  ScriptedInteraction ui;
  Application app{backend, ui};
  void SetUp() override { g_events.clear(); }
};

TEST_F(Lifecycle, FormsAreMadeInOrderWithOnCreateRaisedOnceAndLoseTheirWindowBeforeTheirMembers) {
  {
    auto main = app.CreateMainForm<Recorded>("MainFrm");
    auto find = app.CreateForm<Recorded>("FindFrm");
    EXPECT_EQ(app.MainForm(), main.get());
    EXPECT_EQ(app.Forms(), (std::vector<Form*>{main.get(), find.get()}));
    // Showing makes no second OnCreate.
    main->Show();
    find->Show();
    find->Close();
    find->Show();
    main.reset();
    EXPECT_EQ(app.MainForm(), nullptr);
  }
  EXPECT_EQ(g_events, (std::vector<std::string>{"MainFrm created as main", "FindFrm created",
                                                "MainFrm window gone", "MainFrm members gone",
                                                "FindFrm window gone", "FindFrm members gone"}));
}

TEST_F(Lifecycle, ClosingAFormEndsTheApplicationOnlyWhenItIsTheMainForm) {
  struct Case {
    const char* what;
    bool withMain;
    std::function<void(Form& main, Form& dialog)> close;
    bool ends;
  };
  const Case cases[] = {
      {"a dialog closed, no main form", false, [](Form&, Form& d) { d.Close(); }, false},
      {"a dialog closed, a main form", true, [](Form&, Form& d) { d.Close(); }, false},
      {"a modal dialog ended by its button", true,
       [this](Form&, Form& d) {
         ui.ExpectModal(d.Name(), [](Form& f) { static_cast<Recorded&>(f).ok.Click(); });
         EXPECT_EQ(ui.ShowModal(d), ModalResult::Ok);
       },
       false},
      {"a modal dialog closed by Esc, no main form", false,
       [this](Form&, Form& d) {
         ui.ExpectModal(d.Name(), [](Form& f) { EXPECT_TRUE(f.KeyDown({forms::keys::Escape})); });
         EXPECT_EQ(ui.ShowModal(d), ModalResult::Cancel);
       },
       false},
      {"the main form closed", true, [](Form& m, Form&) { m.Close(); }, true},
  };
  for (const Case& c : cases) {
    RecordingBackend b;
    Application a{b, ui};
    auto main = c.withMain ? a.CreateMainForm<Recorded>("MainFrm") : a.CreateForm<Recorded>("MainFrm");
    auto dialog = a.CreateForm<Recorded>("Dialog");
    main->Show();
    dialog->Show();
    c.close(*main, *dialog);
    EXPECT_EQ(a.Terminated(), c.ends) << c.what;
    EXPECT_EQ(b.quit, c.ends) << c.what;
  }
  ui.Verify();
}

}  // namespace
}  // namespace tavrix::testing
