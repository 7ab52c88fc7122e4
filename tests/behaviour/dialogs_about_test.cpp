// The About box and its copyright and licence dialogs: links, fresh dialogs
// for each press, printing, help; and the link launcher itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "dialogs/about.h"
#include "dialogs/copyright.h"
#include "dialogs/license.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix {
namespace {

// Stands in for the browser: it records every address before answering, so an opening that is told
// to fail still shows up in the list.
class FakeWeb : public platform::WebLauncher {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return result;
  }
  std::vector<std::string> opened;
  bool result = true;
};

// Members are built in the order declared, and that order matters: the application takes the
// backend and the scripted answers, and the About box takes the web launcher. The host form and
// the About box stay registered throughout a test, so two forms is the count to return to once
// other dialogs have closed.
class AboutFixture : public ::testing::Test {
 protected:
  bool Registered(const std::string& name) const {
    const auto& f = app.Forms();
    return std::any_of(f.begin(), f.end(), [&](forms::Form* x) { return x->Name() == name; });
  }

  forms::HeadlessBackend backend;
  testing::ScriptedInteraction ui;
  forms::Application app{backend, ui};
  forms::FormPtr<forms::Form> hostPtr = app.CreateForm<forms::Form>("MainFrm");
  forms::Form& host = *hostPtr;
  FakeWeb web;
  forms::FormPtr<TAboutBox> aboutPtr = app.CreateForm<TAboutBox>(web);
  TAboutBox& about = *aboutPtr;
};

TEST_F(AboutFixture, ShowsTheProgramAndItsHomePage) {
  EXPECT_EQ(about.Name(), "AboutBox");
  EXPECT_EQ(about.Text(), "About...");
  EXPECT_EQ(about.Create.border, forms::BorderStyle::DialogNoIcons);
  EXPECT_TRUE(about.Create.centerOnScreen);
  EXPECT_EQ(about.ProductName.Text(), "Tavrix");
  EXPECT_TRUE(about.ProductName.GetFont().bold);
  EXPECT_EQ(about.Version.Text(), "Version 2.7");
  EXPECT_FALSE(about.Copyright.Text().empty());
  EXPECT_EQ(about.Label1.Text(), kHomePage);
  EXPECT_TRUE(about.Label1.GetFont().underline);
  // The colour has blue in its high byte and red in its low one, so 0x800000 is half-strength
  // blue.
  EXPECT_EQ(about.Label1.GetFont().color, 0x800000u);  // navy
  EXPECT_TRUE(about.Label1.HandCursor());
  EXPECT_EQ(about.ProgramIcon.Resource(), IDB_ABOUT);
  EXPECT_EQ(about.ProgramIcon.Parent(), &about.Panel1);
  EXPECT_TRUE(about.Panel1.Bevelled() && about.Panel1.White());
  EXPECT_EQ(about.GoToWeb.Url, kHomePage);
}

TEST_F(AboutFixture, LinkLabelAndNoticeOpenTheHomePageAndFailuresStaySilent) {
  // A different address is put in before each action, so a handler that merely opened what the
  // link already held would be caught.
  about.GoToWeb.Url = kNewsPage;  // whatever was set before
  about.Label1.Click();
  web.result = false;  // no browser: nothing is reported (no prompt expected)
  about.GoToWeb.Url = kPartnerServer;
  about.Copyright.DblClick();
  // The second entry is there although its launch failed, which shows that the double click did
  // try the home page.
  EXPECT_EQ(web.opened, (std::vector<std::string>{kHomePage, kHomePage}));
}

TEST_F(AboutFixture, OkClosesWithResultOkAndF1AsksForTopic2) {
  // The script runs while the box is being shown, so it has to be queued before ShowModal. F1
  // comes first because Return closes the box.
  ui.ExpectModal("AboutBox", [this](forms::Form&) {
    EXPECT_TRUE(about.KeyDown({forms::keys::F1}));
    EXPECT_TRUE(about.KeyDown({forms::keys::Return}));  // Ok is the default button
    EXPECT_FALSE(about.Showing());
  });
  EXPECT_EQ(app.UI().ShowModal(about), forms::ModalResult::Ok);
  EXPECT_EQ(ui.helpRequests, (std::vector<int>{2}));
}

TEST_F(AboutFixture, EachPressMakesAFreshDialogThatIsGoneAfterItCloses) {
  int shown = 0;
  // Builds the script for one showing: it checks the caption and text, then spoils the text and
  // closes the dialog. If the next press reused the same dialog, the spoiled text would fail the
  // comparison there.
  auto look = [&](const char* caption, const std::vector<std::string>& text) {
    return [&, caption](forms::Form& f) {
      ++shown;
      auto& d = static_cast<TInfoTextFrm&>(f);
      EXPECT_EQ(d.Text(), caption);
      EXPECT_TRUE(d.Create.stayOnTop);
      EXPECT_EQ(d.RichEdit1.Lines(), text);
      EXPECT_EQ(d.GetModalResult(), forms::ModalResult::None);  // fresh: no result left from before
      EXPECT_EQ(app.Forms().size(), 3u);                        // the main form, the About box and this one
      d.RichEdit1.SetLines({"changed by this showing"});
      d.Button1.Click();
      EXPECT_FALSE(d.Showing());
    };
  };
  ui.ExpectModal("AboutBox", [&](forms::Form&) {
    // These showings are nested: they are expected while the About box is still open, in the order
    // its buttons are pressed below.
    ui.ExpectModal("CopyrightFrm", look("Copyright Information", CopyrightText()));
    ui.ExpectModal("CopyrightFrm", look("Copyright Information", CopyrightText()));
    ui.ExpectModal("LicensFrm", look("License", LicenseText()));
    about.CopyrigBtn.Click();
    // Click returns only after the nested dialog has closed, so the dialog must already have left
    // the application's list.
    EXPECT_FALSE(Registered("CopyrightFrm"));
    about.CopyrigBtn.Click();
    about.LicBtn.Click();
    EXPECT_FALSE(Registered("LicensFrm"));
    about.OKButton.Click();
  });
  app.UI().ShowModal(about);
  ui.Verify();
  // Counts the scripts that really ran, since the checks inside a script prove nothing if it is
  // never called.
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(app.Forms().size(), 2u);
  // The comparisons inside the dialogs would also hold if both sides were empty, so the texts
  // themselves are checked here.
  EXPECT_FALSE(CopyrightText().empty());
  EXPECT_FALSE(LicenseText().empty());
}

TEST_F(AboutFixture, PrintingIsOneJobTitledWithTheCaptionAndCancelPrintsNothing) {
  struct Job {
    void* dc;
    std::string title;
  };
  // The text's window as the printer sees it.
  struct Printer : forms::Peer {
    // Refers to the test's own list, because the dialog owns the printer and is gone before the
    // jobs are counted.
    std::vector<Job>& jobs;
    explicit Printer(std::vector<Job>& j) : jobs(j) {}
    void Changed(forms::Prop) override {}
    void Print(void* dc, const std::string& title) override { jobs.push_back({dc, title}); }
  };
  for (const char* name : {"CopyrightFrm", "LicensFrm"}) {
    std::vector<Job> jobs;
    std::string caption;
    ui.ExpectModal(name, [&](forms::Form& f) {
      auto& d = static_cast<TInfoTextFrm&>(f);
      // The caption is copied while the dialog exists, for comparison with the job's title after
      // it has closed.
      caption = d.Text();
      // Replaces the text's window, so that a print request ends up in the list of jobs.
      d.RichEdit1.SetPeer(std::make_unique<Printer>(jobs));
      d.Button2.Click();  // cancelled
      EXPECT_TRUE(jobs.empty());
      d.Button2.Click();  // confirmed
      EXPECT_TRUE(d.KeyDown({forms::keys::Escape}));
    });
    // The answers are used in order: the first press of the print button is refused and the second
    // accepted. They are queued before the click below, which runs the whole script.
    ui.ExpectPrint(false);
    ui.ExpectPrint(true);
    if (std::string(name) == "CopyrightFrm")
      about.CopyrigBtn.Click();
    else
      about.LicBtn.Click();
    ui.Verify();
    // Two presses must leave exactly one job; the test stops here otherwise, since the next line
    // reads the first element.
    ASSERT_EQ(jobs.size(), 1u) << name;
    EXPECT_EQ(jobs[0].title, caption) << name;
  }
}

TEST(AboutGoToWeb, OpensOnlyItsUrl) {
  FakeWeb web;
  TGoToWeb link(web);
  link.EMail = "info@orvane.example";
  // Only the mail address is set at this point, and it must not be used in place of the missing
  // one.
  EXPECT_FALSE(link.Execute());  // no address: nothing is opened
  link.Url = kPartnerServer;
  EXPECT_TRUE(link.Execute());
  web.result = false;
  EXPECT_FALSE(link.Execute());
  // Three calls leave two entries: the one without an address never reached the launcher, while
  // the failed one did.
  EXPECT_EQ(web.opened, (std::vector<std::string>{kPartnerServer, kPartnerServer}));
}

}  // namespace
}  // namespace tavrix
