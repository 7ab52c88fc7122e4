// The main window as it is made: layout, toolbar, menu, dialogs, the start
// state of its commands, and how the editor panel follows the window's width.
#include <gtest/gtest.h>

#include <set>

#include "app/umainfrm.h"
#include "core/cp1251.h"
#include "core/version.h"
#include "dialogs/about.h"
#include "forms/gotoweb.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

using forms::ShortCut;

// A started program without a list (enabledeffile false stored).
struct MainFrmFresh : ::testing::Test {
  ProgramHarness h;
  // The settings are put in place before Start so that the program comes up without a list. If an
  // ASSERT fails here, gtest skips the test body, so the tests can rely on a running main window.
  void SetUp() override {
    h.Installed();
    h.NoStartList();
    ASSERT_TRUE(h.Start());
  }
  TMainFrm& m() { return h.Main(); }
};

TEST_F(MainFrmFresh, WindowCaptionBoundsAndName) {
  EXPECT_EQ(m().Name(), "MainFrm");
  // The version macro is joined to the literal at compile time, so it must be a string literal
  // itself. The application title below has no version.
  EXPECT_EQ(m().Text(), "Orvane Tavrix " TAVRIX_VERSION);
  // Rect holds left, top, width and height, not right and bottom. The bounds checked further down
  // read the same way.
  EXPECT_EQ(m().Bounds(), (forms::Rect{582, 141, 558, 397}));
  EXPECT_EQ(m().Menu(), &m().MainMenu);
  EXPECT_EQ(h.app.MainForm(), &m());
  EXPECT_EQ(h.app.Title, "Orvane Tavrix");
  EXPECT_EQ(h.app.HelpFile, std::string(kProgramDir) + "TAVRIX.hlp");
}

TEST_F(MainFrmFresh, ToolbarButtonsInOrderWithHintsAndStartStates) {
  struct Row {
    const char* name;
    int x;
    const char* hint;
    bool enabled;
  };
  // Each x is the x before it plus that control's width, 31 for a button and 2 or 3 for a bevel:
  // 62 + 31 = 93 for Bevel3, 93 + 2 = 95 for BtnExit, and 316 + 3 = 319 for ScrollBtn. Putting in
  // a control or changing a width moves everything to its right. The enabled value given for
  // bevels is not compared.
  const Row rows[] = {
      {"BtnOpenList", 0, "Открыть список документов (Ctrl+O)", true},
      {"BtnNewList", 31, "Создать новый список документов (Ctrl+N)", true},
      {"DisBtnSaveList", 62, "Сохранить список документов (Ctrl+S)", false},
      {"Bevel3", 93, "", true},
      {"BtnExit", 95, "Выход из программы", true},
      {"Bevel1", 126, "", true},
      {"DisBtnChange", 128, "Изменить подпись к документу (Enter)", false},
      {"DisBtnErase", 159, "Удалить документ из списка", false},
      {"DisBtnNewItem", 190, "Создать новую запись (Ins)", false},
      {"DisBtnFind", 221, "Найти запись в списке (Ctrl+F)", false},
      {"Bevel2", 252, "", true},
      {"DisBtnWord", 254, "Открыть документ в ассоциированной программе (Ctrl+W)", false},
      {"DisBtnPrint", 285, "Распечатать документ (Ctrl+P)", false},
      {"Bevel4", 316, "", true},
      {"ScrollBtn", 319, "Автопрокрутка", false},
  };
  const auto& kids = m().ToolBar.Children();
  // Stops the test on a different count, since the loop uses the index of each child to read rows.
  ASSERT_EQ(kids.size(), std::size(rows));
  for (size_t i = 0; i < kids.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(kids[i]->Name(), rows[i].name);
    EXPECT_EQ(kids[i]->Bounds().left, rows[i].x);
    // Both sides are converted from CP1251 to UTF-8, so that a failed comparison prints readable
    // Cyrillic.
    EXPECT_EQ(Cp1251ToUtf8(kids[i]->Hint()), Cp1251ToUtf8(rows[i].hint));
    if (kids[i]->GetKind() == forms::Kind::SpeedButton) {
      EXPECT_EQ(kids[i]->Enabled(), rows[i].enabled);
      EXPECT_EQ(kids[i]->Bounds().width, 31);
      EXPECT_EQ(kids[i]->Bounds().height, 30);
      // The cast is valid because the kind was checked just above.
      auto* b = static_cast<forms::SpeedButton*>(kids[i]);
      EXPECT_TRUE(b->Flat());
      // Every other button must have a picture. This one shows a letter and has the index -1,
      // checked separately below.
      if (b != &m().DisBtnWord) {
        EXPECT_GE(b->Create.imageIndex, 0);
      }
    } else {
      // Whatever is not a speed button has to be a bevel, so a control of another kind in the
      // toolbar fails here.
      EXPECT_EQ(kids[i]->GetKind(), forms::Kind::Bevel);
    }
  }
  EXPECT_EQ(m().Bevel4.Bounds().width, 3);
  EXPECT_EQ(m().Bevel3.Bounds().width, 2);
  EXPECT_EQ(m().ToolBar.HelpContext(), 25);
  EXPECT_EQ(m().ToolBar.Create.buttonWidth, 31);
  EXPECT_EQ(m().ToolBar.Create.buttonHeight, 30);
  EXPECT_EQ(m().CoolBar1.Bounds().height, 42);
  EXPECT_EQ(m().CoolBar1.Create.bandMinHeight, 36);

  // The "W" button: a caption instead of a picture.
  EXPECT_EQ(m().DisBtnWord.Create.imageIndex, -1);
  EXPECT_EQ(m().DisBtnWord.Text(), "W");
  const forms::Font& f = m().DisBtnWord.GetFont();
  EXPECT_EQ(f.name, "Times New Roman");
  EXPECT_EQ(f.size, 10);
  EXPECT_TRUE(f.bold);
  EXPECT_TRUE(f.italic);
  EXPECT_EQ(f.color, 0x800000u);
}

TEST_F(MainFrmFresh, TableAndEditorPanel) {
  EXPECT_EQ(m().Table.ColumnCount(), 3);
  EXPECT_EQ(m().Table.ColWidth(0), 337);
  EXPECT_EQ(m().Table.ColWidth(1), 97);
  EXPECT_EQ(m().Table.ColWidth(2), 90);
  EXPECT_EQ(m().Table.HelpContext(), 27);
  EXPECT_EQ(m().Table.Create.rowHeight, 20);
  // The grid has 1000 rows even with no list loaded, so its row count says nothing about the
  // number of records. Row 0 is the header with the three captions.
  EXPECT_EQ(m().Table.RowCount(), 1000);
  EXPECT_EQ(m().Table.Model()->CellText(0, 0), "Название");
  EXPECT_EQ(m().Table.Model()->CellText(0, 1), "Расположение");
  EXPECT_EQ(m().Table.Model()->CellText(0, 2), "Примечание");

  EXPECT_EQ(m().Panel1.Bounds().height, 148);
  EXPECT_EQ(m().ScrollBox1.HelpContext(), 29);
  // The field lies in ScrollBox1 and answers with the help context of that box. F1 in an edit
  // field depends on this.
  EXPECT_EQ(m().NameEd.EffectiveHelpContext(), 29);
  EXPECT_EQ(m().NameEd.Bounds(), (forms::Rect{16, 18, 505, 21}));
  EXPECT_EQ(m().CommEd.Bounds(), (forms::Rect{15, 58, 505, 39}));
  EXPECT_EQ(m().PathEd.Bounds(), (forms::Rect{15, 116, 404, 21}));
  EXPECT_EQ(m().FileBtn.Bounds(), (forms::Rect{432, 115, 89, 22}));
  EXPECT_EQ(m().FileBtn.Text(), "&Найти...");
  EXPECT_EQ(m().FileBtn.Hint(), "Указать путь к файлу");
  EXPECT_TRUE(m().CommEd.Create.verticalScroll);
  EXPECT_EQ(m().Label1.Text(), "Название");
  EXPECT_EQ(m().Label2.Text(), "Примечание");
  EXPECT_EQ(m().Label3.Text(), "Расположение");
  EXPECT_EQ(m().StatusBar1.Bounds().height, 19);
  // With no list there is still some text in the status bar. Only its presence is checked, not the
  // wording.
  EXPECT_FALSE(m().StatusBar1.Text().empty());

  // Collects the children in their own order and keeps those that take the focus by Tab. That
  // order is not the one on the screen: PathEd comes before CommEd although it lies lower, at 116
  // against 58.
  std::vector<std::string> tabOrder;
  for (forms::Control* c : m().ScrollBox1.Children())
    if (c->TabStop()) tabOrder.push_back(c->Name());
  EXPECT_EQ(tabOrder, (std::vector<std::string>{"NameEd", "PathEd", "CommEd", "FileBtn"}));
  EXPECT_EQ(m().Timer1.Interval(), 0);
}

TEST_F(MainFrmFresh, MenuItemsCaptionsShortcutsAndStartStates) {
  // The shortcut is written as the key followed by the flags for Ctrl, Shift and Alt: {'S', true,
  // true} is Ctrl+Shift+S, and F4 with only the last flag is Alt+F4.
  struct Row {
    const char* name;
    const char* caption;
    ShortCut sc;
    bool enabled;
  };
  const ShortCut none{};
  // Rows are matched by position, not by name, since N14 stands for a separator in two of the
  // menus. A new item therefore needs its row at the same place here. The caption "-" marks a
  // separator, and separators count as enabled.
  const std::vector<std::vector<Row>> menus = {
      {{"MOpenList", "&Открыть список...", {'O', true}, true},
       {"MNewList", "&Новый список", {'N', true}, true},
       {"NListProp", "С&войства списка...", none, false},
       {"MSaveList", "&Сохранить список", {'S', true}, false},
       {"N4", "Сохранить &как...", {'S', true, true}, false},
       {"N6", "-", none, true},
       {"MWord", "Открыть &документ", {'W', true}, false},
       {"MPrint", "&Распечатать документ", {'P', true}, false},
       {"MShowFolder", "Открыть папку с &файлом", none, false},
       {"MFileProps", "Сво&йства файла", none, false},
       {"MPrintList", "&Печать списка...", {'P', true, true}, false},
       {"MExport", "&Экспорт...", {'E', true}, false},
       {"N14", "-", none, true},
       {"MCheckDocs", "Пров&ерить наличие документов", {forms::keys::F5}, false},
       {"MMissingDocs", "О&тсутствующие документы...", none, false},
       {"MFindMoved", "Найти пере&мещённые файлы...", none, false},
       {"N7", "-", none, true},
       {"MExit", "В&ыход", {forms::keys::F4, false, false, true}, true}},
      {{"MUndo", "&Отменить", {'Z', true}, false},
       {"MRedo", "&Вернуть", {'Y', true}, false},
       {"N13", "-", none, true},
       {"MChange", "&Изменить подпись", {forms::keys::Return}, false},
       {"MRemove", "&Удалить из списка", {forms::keys::Delete}, false},
       {"MAdd", "&Добавить в список", {forms::keys::Insert}, false},
       {"MAddFolder", "Добавить &папку...", none, false},
       {"MCopyRecord", "&Копировать запись", {'C', true}, false},
       {"MCopyPath", "Копировать &путь к файлу", none, false},
       {"N12", "-", none, true},
       {"MFind", "&Найти...", {'F', true}, false},
       {"N14", "-", none, true},
       {"MOrderByName", "Упорядочить по на&званию", none, false},
       {"MOrderByPath", "Упорядочить по рас&положению", none, false},
       {"MOrderByComment", "Упорядочить по при&мечанию", none, false},
       {"N8", "-", none, true},
       {"MProgProp", "&Свойства программы...", none, true}},
      {{"MAbout", "&О программе...", none, true},
       {"MHelp", "&Справка", none, true},
       {"WWW1", "&WWW", none, true}},
  };
  const char* tops[] = {"&Документ", "&Правка", "&?"};
  const auto& top = m().MainMenu.Items();
  ASSERT_EQ(top.size(), 3u);
  for (size_t t = 0; t < 3; ++t) {
    EXPECT_EQ(top[t]->Caption(), tops[t]);
    const auto& items = top[t]->Items();
    // Stops the test when the counts differ, because the rows of the table are read by the same
    // index as the items.
    ASSERT_EQ(items.size(), menus[t].size());
    for (size_t i = 0; i < items.size(); ++i) {
      const Row& r = menus[t][i];
      SCOPED_TRACE(r.name);
      EXPECT_EQ(items[i]->Name(), r.name);
      // Converted on both sides for readable messages, like the hints of the toolbar. The
      // ampersand that marks the access key is part of the comparison.
      EXPECT_EQ(Cp1251ToUtf8(items[i]->Caption()), Cp1251ToUtf8(r.caption));
      EXPECT_EQ(items[i]->GetShortCut(), r.sc);
      EXPECT_EQ(items[i]->Enabled(), r.enabled);
    }
  }
  // The WWW item has a submenu. The loop above checks the item itself but does not go down into
  // it.
  const auto& www = m().WWW1->Items();
  ASSERT_EQ(www.size(), 3u);
  EXPECT_EQ(www[0]->Caption(), "&Orvane Software homepage");
  EXPECT_EQ(www[1]->Caption(), "&Pelmark server");
  EXPECT_EQ(www[2]->Caption(), "&Orvane Netcenter");
}

TEST_F(MainFrmFresh, FileDialogs) {
  const auto& o = m().ListFiles().OpenDlg;
  EXPECT_EQ(o.title, "");
  ASSERT_EQ(o.filters.size(), 3u);
  EXPECT_EQ(o.filters[0].label, "Списки документов 2.5 и 2.6 (TVR)");
  EXPECT_EQ(o.filters[0].patterns, "*.tvr");
  EXPECT_EQ(o.filters[1].label, "Списки документов 1.0 и 2.0");
  EXPECT_EQ(o.filters[1].patterns, "*.lst;*.dat");
  EXPECT_EQ(o.filters[2].label, "Все файлы");
  EXPECT_EQ(o.filters[2].patterns, "*.*");
  EXPECT_EQ(o.defaultExt, "tvr");
  EXPECT_TRUE(o.hideReadOnly);
  EXPECT_TRUE(o.fileMustExist);

  // The two save dialogs share all of this and differ in two things checked below: the title and
  // whether the dialog asks before an existing file is overwritten.
  for (const forms::FileDialogSpec* s : {&m().ListFiles().SaveDlg, &m().ListFiles().SaveAsDlg}) {
    ASSERT_EQ(s->filters.size(), 1u);
    EXPECT_EQ(s->filters[0].label, "Списки документов 2.5 и 2.6 (TVR)");
    EXPECT_EQ(s->filters[0].patterns, "*.tvr");
    EXPECT_EQ(s->defaultExt, "tvr");
    EXPECT_TRUE(s->hideReadOnly);
    EXPECT_TRUE(s->pathMustExist);
    // No file name is suggested at the start, before a list has been opened or saved.
    EXPECT_TRUE(s->initialFile.empty());
  }
  EXPECT_EQ(m().ListFiles().SaveDlg.title, "Укажите имя файла для списка");
  EXPECT_FALSE(m().ListFiles().SaveDlg.overwritePrompt);
  EXPECT_EQ(m().ListFiles().SaveAsDlg.title, "Укажите новое имя файла");
  EXPECT_TRUE(m().ListFiles().SaveAsDlg.overwritePrompt);

  const auto& d = m().Editor().OpenDocDlg;
  EXPECT_EQ(d.title, "Укажите расположение файла на диске");
  EXPECT_TRUE(d.hideReadOnly);
  // The dialog accepts a file or folder that does not exist, so a record can point to a document
  // that is not there.
  EXPECT_FALSE(d.fileMustExist);
  EXPECT_FALSE(d.pathMustExist);
  // Patterns are compared as whole strings, so the separators and a semicolon at the end count
  // too.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Текстовые документы", "*.doc;*.rtf;*lwp;*txt;*.wri;*.diz;"},
      {"Электронные таблицы", "*.wk3;*wk4;*.wk5;*.xls;*.xlt"},
      {"Документы HTML и ссылки", "*.*htm*;*.asp;*.php*;*.url;"},
      {"Проекты Kestrova", "*.kqp"},
      {"Листинги программ", "*.pas;*.cpp;*.dpr;*.hpp;*.bas;*.js;*.asm;*.class;*.pl;*.cgi"},
      {"Все файлы", "*.*"},
  };
  ASSERT_EQ(d.filters.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(d.filters[i].label, rows[i].first);
    EXPECT_EQ(d.filters[i].patterns, rows[i].second);
  }
}

TEST_F(MainFrmFresh, ResizeBelow400LeavesTheFieldsAndFrom400FollowsTheWidth) {
  // One pixel below the limit, so nothing moves: the fields keep the sizes they were made with.
  m().ResizedByUser({0, 0, 399, 300});
  EXPECT_EQ(m().NameEd.Bounds().width, 505);
  EXPECT_EQ(m().CommEd.Bounds().width, 505);
  EXPECT_EQ(m().PathEd.Bounds().width, 404);
  EXPECT_EQ(m().FileBtn.Bounds().left, 432);

  // From 400 on, the sizes come from the window's width: 400 - 60 = 340 for the name and comment,
  // 400 - 180 = 220 for the path, and a button left of 400 - 145 = 255. Tops and heights do not
  // change, nor does the width of the button.
  m().ResizedByUser({0, 0, 400, 300});
  EXPECT_EQ(m().NameEd.Bounds(), (forms::Rect{16, 18, 340, 21}));
  EXPECT_EQ(m().CommEd.Bounds(), (forms::Rect{15, 58, 340, 39}));
  EXPECT_EQ(m().PathEd.Bounds(), (forms::Rect{15, 116, 220, 21}));
  EXPECT_EQ(m().FileBtn.Bounds(), (forms::Rect{255, 115, 89, 22}));

  // The same differences hold at 800: 740, 620 and 655.
  m().ResizedByUser({0, 0, 800, 500});
  EXPECT_EQ(m().NameEd.Bounds().width, 740);
  EXPECT_EQ(m().PathEd.Bounds().width, 620);
  EXPECT_EQ(m().FileBtn.Bounds().left, 655);
  // Back below 400: the fields keep what they had.
  m().ResizedByUser({0, 0, 300, 500});
  EXPECT_EQ(m().NameEd.Bounds().width, 740);
}

// The names of the enabled commands (buttons and items of the three menus).
std::set<std::string> EnabledNames(TMainFrm& m) {
  std::set<std::string> s;
  for (forms::Control* c : m.ToolBar.Children())
    if (c->GetKind() == forms::Kind::SpeedButton && c->Enabled()) s.insert(c->Name());
  for (const auto& menu : m.MainMenu.Items())
    for (const auto& item : menu->Items())
      if (!item->IsSeparator() && item->Enabled()) s.insert(item->Name());
  return s;
}

TEST_F(MainFrmFresh, EnablingFollowsEachCommandFromTheStartState) {
  using Names = std::set<std::string>;
  // Grows and shrinks along with the commands below, and the whole set is compared each time. So a
  // step that enables one command too many fails just like one that enables too few.
  Names on = {"BtnOpenList", "BtnNewList", "BtnExit", "MOpenList", "MNewList",
              "MExit",       "MProgProp",  "MAbout",  "MHelp",     "WWW1"};
  EXPECT_EQ(EnabledNames(m()), on);

  m().MNewList->Click();
  // A new empty list can only take records. It counts as saved, so Save stays off, and there is
  // nothing to undo.
  on.insert({"DisBtnNewItem", "MAdd"});
  EXPECT_EQ(EnabledNames(m()), on);

  m().DisBtnNewItem.Click();
  // A pending record is enough for Change, Remove, Save and Undo, but not for opening or printing
  // a document, since it has no path yet.
  on.insert({"DisBtnChange", "MChange", "DisBtnErase", "MRemove", "DisBtnSaveList", "MSaveList", "MUndo"});
  EXPECT_EQ(EnabledNames(m()), on);

  m().NameEd.SetText("Имя");
  m().PathEd.SetText("a.doc");
  m().MChange->Click();
  EXPECT_EQ(EnabledNames(m()), on);  // Change alone does not enable the document commands

  // Selecting the row is what enables the document commands, now that the record has a path.
  m().Table.UserClick(1);
  on.insert({"DisBtnWord", "MWord", "DisBtnPrint", "MPrint"});
  EXPECT_EQ(EnabledNames(m()), on);

  // The new list has no file yet, so its first save asks for a name. Afterwards only the two Save
  // commands go off: Undo stays, because saving does not clear the history.
  h.ui.ExpectSave("D:\\a.tvr");
  m().MSaveList->Click();
  on.erase("DisBtnSaveList");
  on.erase("MSaveList");
  EXPECT_EQ(EnabledNames(m()), on);
  // Find, auto-scroll, Save as and List properties wait for a loaded list.
  EXPECT_FALSE(m().DisBtnFind.Enabled() || m().ScrollBtn.Enabled() || m().N4->Enabled() ||
               m().NListProp->Enabled());
}

TEST_F(MainFrmFresh, ShortcutsOfDisabledItemsDoNothing) {
  h.ui.Verify();
  // Save is disabled: Ctrl+S is swallowed, no dialog comes.
  EXPECT_TRUE(m().KeyDown({'S', true}));
  // Change is disabled: Enter in the comment field neither runs Change nor reaches the field.
  m().CommEd.SetFocus();
  EXPECT_TRUE(m().KeyDown({forms::keys::Return}));
  // Nothing was scripted in this test, so a dialog opened by either key would have been
  // unexpected.
  EXPECT_TRUE(h.ui.Done());
}

TEST_F(MainFrmFresh, F1AsksForTheContextOfTheFocusedPart) {
  m().CommEd.SetFocus();
  EXPECT_TRUE(m().KeyDown({forms::keys::F1}));
  m().Table.SetFocus();
  EXPECT_TRUE(m().KeyDown({forms::keys::F1}));
  m().ToolBar.SetFocus();
  EXPECT_TRUE(m().KeyDown({forms::keys::F1}));
  // One request for each key press, in order: 29 from the box around the comment field, 27 from
  // the table and 25 from the toolbar.
  EXPECT_EQ(h.ui.helpRequests, (std::vector<int>{29, 27, 25}));
}

TEST_F(MainFrmFresh, AboutShowsTheAboutBoxModally) {
  // The callback closes the box as soon as it is shown, which lets the modal call return to the
  // click.
  h.ui.ExpectModal("AboutBox", [](forms::Form& f) { f.Close(); });
  m().MAbout->Click();
  EXPECT_TRUE(h.ui.Done());
}

TEST_F(MainFrmFresh, HelpAndWebLinks) {
  m().MHelp->Click();
  // The menu item asks for context 1 whatever has the focus, unlike F1.
  EXPECT_EQ(h.ui.helpRequests, (std::vector<int>{1}));
  m().MPartnerServer->Click();
  m().MHomePage->Click();
  m().MNewsPage->Click();
  ASSERT_EQ(h.web.opened.size(), 3u);
  // The addresses are recorded in the order of the clicks above, so each item is tied to its own
  // constant, not just to some link.
  EXPECT_EQ(h.web.opened[0], kPartnerServer);
  EXPECT_EQ(h.web.opened[1], kHomePage);
  EXPECT_EQ(h.web.opened[2], kNewsPage);
  // One WebLink serves all three items and keeps the address opened last.
  EXPECT_EQ(m().WebLink().Url, kNewsPage);
}

}  // namespace
}  // namespace tavrix::testing
