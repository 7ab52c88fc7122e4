// The dialogs from the keyboard: the control each one opens on in each of its
// opening states, and what every "&" letter of its captions does.
#include <gtest/gtest.h>

#include <string>

#include "app/ufindfrm.h"
#include "core/cp1251.h"
#include "dialogs/about.h"
#include "dialogs/copyright.h"
#include "dialogs/listprop.h"
#include "dialogs/progprop.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix {
namespace {

class NoWeb : public platform::WebLauncher {
 public:
  bool Open(const std::string&) override { return true; }
};

class ListModel : public forms::TableModel {
 public:
  explicit ListModel(const DocumentList& l) : list_(l) {}
  int RowCount() const override { return list_.RowCount(); }
  std::string_view CellText(int row, int col) const override { return list_.Cell(row, col); }

 private:
  const DocumentList& list_;
};

class KeyboardFixture : public ::testing::Test {
 protected:
  std::string Focused(const forms::Form& f) const {
    return f.ActiveControl() ? f.ActiveControl()->Name() : "nothing";
  }
  // The control the program properties open on, and what `act` then finds.
  std::string ProgPropFocus(bool enabledeffile, std::function<void(TProgPropFrm&)> act = {}) {
    settings.enabledeffile = enabledeffile;
    const auto dlgPtr = app.CreateForm<TProgPropFrm>(settings, timer);
    TProgPropFrm& dlg = *dlgPtr;
    std::string focus;
    ui.ExpectModal("ProgPropFrm", [&](forms::Form&) {
      focus = Focused(dlg);
      if (act) act(dlg);
    });
    app.UI().ShowModal(dlg);
    ui.Verify();
    return focus;
  }
  std::string ListPropFocus(std::string mainDir, std::string defDir,
                            std::function<void(TListPropFrm&)> act = {}) {
    list.Attr.MainDir = std::move(mainDir);
    list.Attr.DefDir = std::move(defDir);
    std::string focus;
    ui.ExpectModal("ListPropFrm", [&](forms::Form& f) {
      focus = Focused(f);
      if (act) act(static_cast<TListPropFrm&>(f));
    });
    NListPropClick(app, list, formats, [this] { ++marks; });
    ui.Verify();
    return focus;
  }

  forms::HeadlessBackend backend;
  testing::ScriptedInteraction ui;
  forms::Application app{backend, ui};
  forms::FormPtr<forms::Form> hostPtr = app.CreateForm<forms::Form>("MainFrm");
  forms::Form& host = *hostPtr;
  ProgramSettings settings;
  forms::Timer timer{host, "Timer1"};
  DocumentList list;
  RegionalFormats formats;
  int marks = 0;
};

TEST_F(KeyboardFixture, EachDialogOpensOnItsFirstEnabledControlInEveryOpeningState) {
  // The edit comes first; "Не загружать" ticked by the show handler disables it.
  EXPECT_EQ(ProgPropFocus(true), "PathEd");
  EXPECT_EQ(ProgPropFocus(false), "StdChk");
  // The edit is disabled at design; the show handler enables it when both folders are empty.
  EXPECT_EQ(ListPropFocus("", ""), "PathEd");
  EXPECT_EQ(ListPropFocus("", "template\\"), "StdChk");
  EXPECT_EQ(ListPropFocus("D:\\Архив\\", ""), "StdChk");

  NoWeb web;
  const auto aboutPtr = app.CreateForm<TAboutBox>(web);
  TAboutBox& about = *aboutPtr;
  std::string aboutFocus, copyrightFocus;
  ui.ExpectModal("AboutBox", [&](forms::Form&) {
    aboutFocus = Focused(about);
    ui.ExpectModal("CopyrightFrm", [&](forms::Form& f) { copyrightFocus = Focused(f); });
    about.CopyrigBtn.Click();
  });
  app.UI().ShowModal(about);
  ui.Verify();
  EXPECT_EQ(aboutFocus, "OKButton");
  EXPECT_EQ(copyrightFocus, "RichEdit1");  // the text comes first in its keyboard order

  // The find dialog's show handler puts the focus into its edit, each time.
  forms::Table table(&host, "Table", 3);
  ListModel model(list);
  table.SetModel(&model);
  const auto findPtr = app.CreateForm<TFindFrm>(list, table);
  TFindFrm& find = *findPtr;
  find.Show();
  EXPECT_EQ(Focused(find), "FindEd");
  find.CloseBtn.SetFocus();
  find.CloseBtn.Click();
  find.Show();
  EXPECT_EQ(Focused(find), "FindEd");
}

TEST_F(KeyboardFixture, PropertyDialogsLettersPressTheirButtons) {
  settings.deffile = "default.tvr";
  // "&Отмена" in either case: the typed path is not kept.
  for (char letter : {'о', 'О'}) {
    ProgPropFocus(true, [&](TProgPropFrm& d) {
      d.PathEd.SetText("other.tvr");
      EXPECT_TRUE(d.Mnemonic(letter));
      EXPECT_FALSE(d.Showing());
    });
    EXPECT_EQ(settings.deffile, "default.tvr");
  }
  // "&Справка" keeps the dialog open; a letter no caption has does nothing.
  ProgPropFocus(true, [&](TProgPropFrm& d) {
    EXPECT_TRUE(d.Mnemonic('с'));
    EXPECT_FALSE(d.Mnemonic('ы'));
    EXPECT_FALSE(d.Mnemonic('&'));
    EXPECT_TRUE(d.Showing());
    EXPECT_EQ(d.ActiveControl(), &d.HelpBtn);  // a pressed button takes the focus
    d.PathEd.SetText("other.tvr");
    EXPECT_TRUE(d.Mnemonic('п'));  // "&Принять"
    EXPECT_FALSE(d.Showing());
  });
  EXPECT_EQ(settings.deffile, "other.tvr");
  EXPECT_EQ(ui.helpRequests, (std::vector<int>{120}));

  ListPropFocus("", "", [&](TListPropFrm& d) {
    EXPECT_TRUE(d.Mnemonic('С'));
    d.PathEd.SetText("D:\\Архив\\");
    EXPECT_TRUE(d.Mnemonic('о'));
  });
  EXPECT_EQ(list.Attr.MainDir, "");
  ListPropFocus("", "", [&](TListPropFrm& d) {
    d.PathEd.SetText("D:\\Архив\\");
    EXPECT_TRUE(d.Mnemonic('п'));
  });
  EXPECT_EQ(list.Attr.MainDir, "D:\\Архив\\");
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(ui.helpRequests, (std::vector<int>{120, 130}));
}

TEST_F(KeyboardFixture, FindDialogsLettersReachEveryControl) {
  list.ClearList();
  for (const char* name : {"Отчёт", "План", "План работ"}) {
    list.AppendRecord();
    list.StoreRecord(list.RowCount() - 1, name, "a.txt", "");
  }
  forms::Table table(&host, "Table", 3);
  ListModel model(list);
  table.SetModel(&model);
  table.SelectRow(1);
  const auto findPtr = app.CreateForm<TFindFrm>(list, table);
  TFindFrm& find = *findPtr;
  find.Show();
  find.FindEd.SetText("план");
  struct Case {
    char letter;
    forms::Control* focus;
    int row;  // the current row after it
  };
  const Case cases[] = {
      {'п', &find.OrderGrp, 1},  // "На&правление"
      {'г', &find.WereGrp, 1},   // "&Где искать"
      {'т', &find.FindEd, 1},  // "&Текст, который требуется найти": the edit in the group
      {'н', &find.FindBtn, 2},      // "&Найти"
      {'д', &find.FindNextBtn, 3},  // "Найти &далее"
      {'Д', &find.FindNextBtn, 2},  // from the last row round to the first, then on to a match
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(find.Mnemonic(c.letter)) << c.letter;
    EXPECT_EQ(find.ActiveControl(), c.focus) << Cp1251ToUtf8(std::string(1, c.letter));
    EXPECT_EQ(table.Row(), c.row) << Cp1251ToUtf8(std::string(1, c.letter));
  }
  EXPECT_TRUE(find.Mnemonic('с'));
  EXPECT_EQ(ui.helpRequests, (std::vector<int>{50}));
  EXPECT_TRUE(find.Mnemonic('з'));  // "&Закрыть"
  EXPECT_FALSE(find.Showing());
}

TEST_F(KeyboardFixture, AboutBoxLettersOpenTheInformationDialogs) {
  NoWeb web;
  const auto aboutPtr = app.CreateForm<TAboutBox>(web);
  TAboutBox& about = *aboutPtr;
  ui.ExpectModal("AboutBox", [&](forms::Form&) {
    ui.ExpectModal("CopyrightFrm", [&](forms::Form& f) {
      EXPECT_TRUE(f.Mnemonic('п'));  // "&Печать..."
      EXPECT_TRUE(f.Mnemonic('O'));  // "&Ok"
      EXPECT_FALSE(f.Showing());
    });
    ui.ExpectPrint(false);
    ui.ExpectModal("LicensFrm", [&](forms::Form& f) { EXPECT_TRUE(f.Mnemonic('o')); });
    EXPECT_TRUE(about.Mnemonic('c'));
    EXPECT_TRUE(about.Mnemonic('L'));
    EXPECT_FALSE(about.Mnemonic('о'));  // Cyrillic О is no Latin O: no control has it
    about.OKButton.Click();
  });
  app.UI().ShowModal(about);
  ui.Verify();
}

TEST(Mnemonics, TheLetterAfterASingleAmpersandInEitherCase) {
  struct Case {
    const char* caption;
    char letter;
  };
  const Case cases[] = {
      {"&Отмена", 'о'},      {"С&войства списка...", 'в'},
      {"Найти &далее", 'д'}, {"&Copyright...", 'c'},
      {"&?", '?'},           {"Ёлки && &палки", 'п'},
      {"Без буквы", 0},      {"В конце &", 0},
      {"&&Только знак", 0},  {"&Ёж", 'ё'},
  };
  for (const Case& c : cases) EXPECT_EQ(forms::MnemonicOf(c.caption), c.letter) << Cp1251ToUtf8(c.caption);
}

}  // namespace
}  // namespace tavrix
