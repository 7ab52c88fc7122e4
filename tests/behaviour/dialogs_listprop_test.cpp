// The list properties dialog: the two information labels, how showing it
// sets the check box and the edit, and how "&Принять" splits the typed
// directory into MainDir and DefDir and marks the list modified, and keeps
// both as they were when the user changed nothing in the dialog.
#include <gtest/gtest.h>

#include <string>

#include "core/cp1251.h"
#include "dialogs/listprop.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix {
namespace {

class ListPropFixture : public ::testing::Test {
 protected:
  // Opens the dialog through the menu command; `act` plays the user.
  void Open(std::function<void(TListPropFrm&)> act) {
    // The form has to be queued before the command runs, because the lambda is played while the
    // command is still showing it. The cast relies on the command making a TListPropFrm.
    ui.ExpectModal("ListPropFrm", [&](forms::Form& f) { act(static_cast<TListPropFrm&>(f)); });
    NListPropClick(app, list, formats, [this] { ++marks; });
    ui.Verify();
  }
  // Leaves marks alone, so a test that sets new directories halfway goes on counting from where it
  // was.
  void SetDirs(std::string mainDir, std::string defDir) {
    list.Attr.MainDir = std::move(mainDir);
    list.Attr.DefDir = std::move(defDir);
  }

  // The order of these members matters: app is built from backend and ui, and hostPtr comes from
  // app. Destruction runs in reverse, so the form goes before the application.
  forms::HeadlessBackend backend;
  testing::ScriptedInteraction ui;
  forms::Application app{backend, ui};
  forms::FormPtr<forms::Form> hostPtr = app.CreateForm<forms::Form>("MainFrm");
  forms::Form& host = *hostPtr;
  DocumentList list;
  RegionalFormats formats;
  int marks = 0;
};

// Made but not shown, so these are the values before the list's directories are loaded: ticked,
// with the edit and its button disabled.
TEST_F(ListPropFixture, FreshDialogIsAsDesigned) {
  const auto dlgPtr = app.CreateForm<TListPropFrm>(list, [] {});
  TListPropFrm& dlg = *dlgPtr;
  EXPECT_EQ(Cp1251ToUtf8(dlg.Text()), Cp1251ToUtf8("Свойсва списка"));
  EXPECT_EQ(dlg.Create.clientWidth, 339);
  EXPECT_EQ(dlg.Create.clientHeight, 162);
  EXPECT_TRUE(dlg.StdChk.Checked());
  EXPECT_FALSE(dlg.PathEd.Enabled());
  EXPECT_FALSE(dlg.PathBtn.Enabled());
  EXPECT_EQ(dlg.OpenDlg.initialFile, "-");
  EXPECT_TRUE(dlg.OpenDlg.pathMustExist);
  EXPECT_FALSE(dlg.OpenDlg.fileMustExist);
}

// One list is reopened in four states; every opening must read the labels afresh.
TEST_F(ListPropFixture, LabelsShowRecordCountAndLastSave) {
  list.ClearList();
  Open([](TListPropFrm& d) {
    EXPECT_EQ(d.RecQtyLbl.Text(), "0");
    EXPECT_EQ(Cp1251ToUtf8(d.LastModLbl.Text()), Cp1251ToUtf8("Н/Д"));
    d.CancelBtn.Click();
  });

  for (int i = 0; i < 3; ++i) list.AppendRecord();
  list.PendingNewRecord = true;  // an added row counts as a record
  // A negative time counts as no save at all and gives the same text as the cleared list above.
  list.Attr.Changed = -2.5;
  Open([](TListPropFrm& d) {
    EXPECT_EQ(d.RecQtyLbl.Text(), "3");
    EXPECT_EQ(Cp1251ToUtf8(d.LastModLbl.Text()), Cp1251ToUtf8("Н/Д"));
    d.CancelBtn.Click();
  });

  // Fixed patterns make the expected text independent of the machine's settings. They pad with
  // zeros: minute 5 and second 9 come out as 05 and 09.
  formats.ShortDate = "yyyy-MM-dd";
  formats.LongTime = "HH:mm:ss";
  list.Attr.Changed = ToDayCount({2026, 12, 25, 13, 5, 9});
  Open([](TListPropFrm& d) {
    EXPECT_EQ(d.LastModLbl.Text(), "2026-12-25 13:05:09");
    d.CancelBtn.Click();
  });
  // At exactly midnight the time part is left out altogether, including the blank before it; no
  // 00:00:00 is shown.
  list.Attr.Changed = ToDayCount({2026, 12, 25, 0, 0, 0});
  Open([](TListPropFrm& d) {
    EXPECT_EQ(d.LastModLbl.Text(), "2026-12-25");
    d.CancelBtn.Click();
  });
}

struct ShowCase {
  const char* mainDir;
  const char* defDir;
  // The joined text: a backslash is put in where one is missing, never doubled. "D:\Docs" and
  // "lib" give "D:\Docs\lib\", while "D:\Docs\" and "" stay "D:\Docs\". Two empty directories give
  // an empty text, not a lone backslash.
  const char* shown;
  // In these cases the box is ticked exactly when the joined text is not empty; the edit and its
  // button are enabled only when it is not ticked.
  bool ticked;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second Test base
// beside the fixture's.
class ListPropShow : public ListPropFixture, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ListPropShow, ShowsTheJoinedDirectories) {
  const ShowCase& c = GetParam();
  SetDirs(c.mainDir, c.defDir);
  Open([&](TListPropFrm& d) {
    EXPECT_EQ(d.PathEd.Text(), c.shown);
    EXPECT_EQ(d.StdChk.Checked(), c.ticked);
    EXPECT_EQ(d.PathEd.Enabled(), !c.ticked);
    EXPECT_EQ(d.PathBtn.Enabled(), !c.ticked);
    d.CancelBtn.Click();
  });
}

INSTANTIATE_TEST_SUITE_P(ListProp, ListPropShow,
                         ::testing::Values(ShowCase{"", "template\\", "template\\", true},
                                           ShowCase{"", "", "", false},
                                           ShowCase{"D:\\Docs", "lib", "D:\\Docs\\lib\\", true},
                                           ShowCase{"D:\\Docs\\", "", "D:\\Docs\\", true}));

struct OkCase {
  // Added to failure messages, since the generated test names carry only an index.
  const char* what;
  const char* mainDir;  // before
  const char* defDir;
  int clicks;         // clicks on "Не определять" before typing
  const char* typed;  // nullptr: leave the edit as shown
  const char* newMain;
  const char* newDef;
  // True exactly where the resulting pair differs from the one before, letter case included.
  bool marked;
};

class ListPropOk : public ListPropFixture, public ::testing::WithParamInterface<OkCase> {};

// What follows the last backslash or colon becomes DefDir, the rest MainDir: "C:\Docs\lists" gives
// "C:\Docs\" and "lists", "D:sub" gives "D:" and "sub". Without either character, as in "docs",
// everything goes to DefDir.
TEST_P(ListPropOk, SplitsTheEditAtItsLastBackslashOrColon) {
  const OkCase& c = GetParam();
  SetDirs(c.mainDir, c.defDir);
  Open([&](TListPropFrm& d) {
    // Two clicks end on the same tick as none but count as a change by the user: with "D:\Docs\"
    // and "lib\", no click keeps both, two clicks empty MainDir.
    for (int i = 0; i < c.clicks; ++i) d.StdChk.SetChecked(!d.StdChk.Checked());
    // An empty string is typed like any other text; only nullptr skips this. The text is set even
    // while the box is ticked, when OK must not store it.
    if (c.typed) d.PathEd.SetText(c.typed);
    d.OkBtn.Click();
    EXPECT_FALSE(d.Showing());
  });
  EXPECT_EQ(list.Attr.MainDir, c.newMain) << c.what;
  EXPECT_EQ(list.Attr.DefDir, c.newDef) << c.what;
  // One mark for each OK at most, even when both directories change.
  EXPECT_EQ(marks, c.marked ? 1 : 0) << c.what;
}

// In the re-split case the edit shows "template\", which ends in a backslash, so unticking alone
// moves the whole text from DefDir to MainDir.
INSTANTIATE_TEST_SUITE_P(
    ListProp, ListPropOk,
    ::testing::Values(
        OkCase{"ticked at once keeps DefDir", "", "template\\", 0, nullptr, "", "template\\", false},
        OkCase{"OK at once keeps a main directory", "D:\\Docs\\", "lib\\", 0, nullptr, "D:\\Docs\\", "lib\\",
               false},
        OkCase{"ticked again drops a main directory and marks it", "D:\\Docs\\", "lib\\", 2, nullptr, "",
               "lib\\", true},
        OkCase{"ticked again without a main directory marks nothing", "", "template\\", 2, nullptr, "",
               "template\\", false},
        OkCase{"both empty, OK at once", "", "", 0, nullptr, "", "", false},
        OkCase{"both empty, ticked by the user", "", "", 1, nullptr, "", "", false},
        OkCase{"typed path without final backslash", "", "template\\", 1, "C:\\Docs\\lists", "C:\\Docs\\",
               "lists", true},
        OkCase{"typed text without backslash or colon", "", "template\\", 1, "docs", "", "docs", true},
        OkCase{"drive only", "", "", 0, "C:", "C:", "", true},
        OkCase{"drive-relative", "", "", 0, "D:sub", "D:", "sub", true},
        OkCase{"unticked as shown re-splits", "", "template\\", 1, nullptr, "template\\", "", true},
        OkCase{"empty edit empties both", "", "", 0, "", "", "", false},
        OkCase{"empty edit after untick", "X:\\", "a", 1, "", "", "", true},
        OkCase{"same split: nothing marked", "C:\\a\\", "b", 1, "C:\\a\\b", "C:\\a\\", "b", false},
        OkCase{"case counts as a change", "C:\\a\\", "b", 1, "C:\\A\\b", "C:\\A\\", "b", true},
        OkCase{"ticked keeps a typed text out", "", "template\\", 0, "E:\\x\\y", "", "template\\", false},
        OkCase{"ticked with a typed text drops a main directory", "D:\\Docs\\", "lib\\", 0, "E:\\x\\y", "",
               "lib\\", true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The command is called directly instead of through Open, so that the two file dialog answers can
// be queued between the form and the command.
TEST_F(ListPropFixture, PathButtonPutsTheChosenFilesDirectoryIntoMainDir) {
  SetDirs("", "template\\");
  ui.ExpectModal("ListPropFrm", [](forms::Form& f) {
    auto& d = static_cast<TListPropFrm&>(f);
    // Has to come first: the path button is disabled while the box is ticked.
    d.StdChk.SetChecked(false);
    d.PathBtn.SetFocus();
    d.PathBtn.Click();
    // The file name is cut off and the closing backslash kept, so OK later puts everything into
    // MainDir and leaves DefDir empty.
    EXPECT_EQ(Cp1251ToUtf8(d.PathEd.Text()), Cp1251ToUtf8("C:\\Документы\\Книги\\"));
    EXPECT_TRUE(d.OkBtn.Focused());  // Enter accepts the choice
    d.PathBtn.SetFocus();
    d.PathBtn.Click();  // cancelled
    EXPECT_EQ(Cp1251ToUtf8(d.PathEd.Text()), Cp1251ToUtf8("C:\\Документы\\Книги\\"));
    EXPECT_TRUE(d.PathBtn.Focused());
    d.HelpBtn.Click();
    d.OkBtn.Click();
  });
  ui.ExpectOpen(std::string("C:\\Документы\\Книги\\любой.doc"), [](const forms::FileDialogSpec& s) {
    EXPECT_EQ(s.initialFile, "-");
    EXPECT_FALSE(s.fileMustExist);
  });
  ui.ExpectOpen(std::nullopt);
  NListPropClick(app, list, formats, [this] { ++marks; });
  ui.Verify();
  EXPECT_EQ(Cp1251ToUtf8(list.Attr.MainDir), Cp1251ToUtf8("C:\\Документы\\Книги\\"));
  EXPECT_EQ(list.Attr.DefDir, "");
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(ui.helpRequests, (std::vector<int>{130}));
}

// The list is reset for each way of closing but marks is not, so the final zero covers all three.
TEST_F(ListPropFixture, CancelEscAndCloseBoxChangeNothing) {
  const std::function<void(TListPropFrm&)> closers[] = {
      [](TListPropFrm& d) { d.CancelBtn.Click(); },
      [](TListPropFrm& d) { EXPECT_TRUE(d.KeyDown({forms::keys::Escape})); },
      [](TListPropFrm& d) { d.Close(); },
  };
  for (const auto& close : closers) {
    SetDirs("D:\\Docs\\", "lib\\");
    Open([&](TListPropFrm& d) {
      // Both edits would change MainDir if OK were pressed, so unchanged directories show that
      // nothing was stored.
      d.StdChk.SetChecked(false);
      d.PathEd.SetText("E:\\elsewhere\\");
      close(d);
    });
    EXPECT_EQ(list.Attr.MainDir, "D:\\Docs\\");
    EXPECT_EQ(list.Attr.DefDir, "lib\\");
  }
  EXPECT_EQ(marks, 0);
}

TEST_F(ListPropFixture, EnterPressesOk) {
  // Empty directories open the dialog unticked, so the typed text counts without a click on the
  // box.
  SetDirs("", "");
  Open([](TListPropFrm& d) {
    d.PathEd.SetText("C:\\Base\\");
    EXPECT_TRUE(d.KeyDown({forms::keys::Return}));
  });
  EXPECT_EQ(list.Attr.MainDir, "C:\\Base\\");
  EXPECT_EQ(marks, 1);

  // Opened only to read the count, then Enter: the list's folders stay.
  SetDirs("D:\\Docs\\", "lib\\");
  Open([](TListPropFrm& d) {
    EXPECT_TRUE(d.StdChk.Checked());
    EXPECT_TRUE(d.KeyDown({forms::keys::Return}));
    EXPECT_FALSE(d.Showing());
  });
  EXPECT_EQ(list.Attr.MainDir, "D:\\Docs\\");
  EXPECT_EQ(list.Attr.DefDir, "lib\\");
  // Still the mark from the first Enter; the second one added none.
  EXPECT_EQ(marks, 1);
}

}  // namespace
}  // namespace tavrix
