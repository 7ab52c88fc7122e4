// The keyboard on real windows: mnemonics of controls, menus and message
// boxes under a Russian and a Latin keyboard layout, the focus a form opens
// with, and double clicks anywhere on the table.
#include <gtest/gtest.h>

#include <string>

#include "core/cp1251.h"
#include "forms/win32/backend.h"
#include "forms/win32/ui.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/platform/platform_util.h"
#include "tests/platform/real_windows.h"

namespace tavrix::forms::win32 {
namespace {

HWND WindowOf(Control& c) {
  auto* p = dynamic_cast<NativePeer*>(c.GetPeer());
  return p ? p->Hwnd() : nullptr;
}

void Pump(int rounds = 3) {
  for (int i = 0; i < rounds; ++i) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) RouteAndDispatch(m);
  }
}

// Alt+key as the keyboard gives it: the character of the layout and the scan
// code of the key that was pressed.
void PostAltChar(HWND target, wchar_t ch, unsigned scan) {
  PostMessageW(target, WM_SYSCHAR, ch, static_cast<LPARAM>(1 | (scan << 16) | (1u << 29)));
}
void PostChar(HWND target, wchar_t ch, unsigned scan) {
  PostMessageW(target, WM_CHAR, ch, static_cast<LPARAM>(1 | (scan << 16)));
}

// Scan codes of the keys that carry these letters: Latin / Russian.
constexpr unsigned kJ_O = 0x24, kC_S = 0x2E, kN_T = 0x31, kG_P = 0x22, kB_I = 0x30, kP_Z = 0x19, kD_V = 0x20,
                   kY_N = 0x15, kL_D = 0x26;

using Win32Keys = platform_test::RealWindows;

// A dialog with every kind of control a caption's "&" can lead to.
struct KeysDialog : Form {
  explicit KeysDialog(Application& app)
      : Form(app, "KeysDlg", {.clientWidth = 420, .clientHeight = 200, .border = BorderStyle::Dialog}),
        Group(this, "GroupBox1"),
        FindEd(&Group, "FindEd"),
        Order(this, "OrderGrp"),
        NameLbl(this, "NameLbl"),
        NameEd(this, "NameEd"),
        Box(this, "StdChk"),
        Cancel(this, "CancelBtn"),
        HelpBtn(this, "HelpBtn"),
        Copyr(this, "CopyrigBtn"),
        Off(this, "OffBtn") {
    SetText("Клавиши");
    Group.SetText("&Текст, который требуется найти");
    Group.SetTabStop(false);
    Group.SetBounds({2, 0, 305, 57});
    FindEd.SetBounds({16, 24, 281, 21});
    Order.SetText("На&правление");
    Order.SetItems({"Вверх", "Вниз"});
    Order.SetItemIndex(1);
    Order.SetBounds({2, 60, 150, 57});
    NameLbl.SetText("&Имя");
    NameLbl.SetBounds({160, 62, 40, 13});
    NameEd.SetBounds({160, 80, 140, 21});
    Box.SetText("Не &загружать");
    Box.SetBounds({160, 106, 140, 17});
    Cancel.SetText("&Отмена");
    Cancel.SetBounds({315, 6, 95, 23});
    HelpBtn.SetText("&Справка");
    HelpBtn.SetBounds({315, 36, 95, 23});
    Copyr.SetText("&Copyright...");
    Copyr.SetBounds({315, 66, 95, 23});
    Off.SetText("&Выкл");
    Off.SetBounds({315, 96, 95, 23});
    Off.SetEnabled(false);
    Cancel.OnClick = [this] { ++cancels; };
    HelpBtn.OnClick = [this] { ++helps; };
    Copyr.OnClick = [this] { ++copyrights; };
    Off.OnClick = [this] { ++offs; };
  }
  GroupBox Group;
  Edit FindEd;
  RadioGroup Order;
  Label NameLbl;
  Edit NameEd;
  CheckBox Box;
  Button Cancel, HelpBtn, Copyr, Off;
  int cancels = 0, helps = 0, copyrights = 0, offs = 0;
};

TEST_F(Win32Keys, EveryMnemonicReachesItsControlByLetterAndByPlace) {
  struct Case {
    UINT message;
    wchar_t ch;
    unsigned scan;
    const char* expect;  // the click counted, or the control that has the focus after
  };
  const Case cases[] = {
      {WM_SYSCHAR, L'о', kJ_O, "cancel"},     // Russian layout
      {WM_SYSCHAR, L'О', kJ_O, "cancel"},     // either case
      {WM_SYSCHAR, L'j', kJ_O, "cancel"},     // Latin layout: the key that carries О
      {WM_SYSCHAR, L'с', kC_S, "help"},       // the typed letter before the place: С, not C
      {WM_SYSCHAR, L'c', kC_S, "copyright"},  // Latin caption, Latin layout
      {WM_SYSCHAR, L'C', kC_S, "copyright"},
      {WM_SYSCHAR, L'т', kN_T, "FindEd"},  // a group box: the first control in it
      {WM_SYSCHAR, L'n', kN_T, "FindEd"},
      {WM_SYSCHAR, L'п', kG_P, "OrderGrp"},  // a radio group: its checked button
      {WM_SYSCHAR, L'g', kG_P, "OrderGrp"},
      {WM_SYSCHAR, L'и', kB_I, "NameEd"},  // a label: the control after it
      {WM_SYSCHAR, L'b', kB_I, "NameEd"},
      {WM_SYSCHAR, L'з', kP_Z, "StdChk"},  // a check box toggles and takes the focus
      {WM_SYSCHAR, L'p', kP_Z, "StdChk"},
      {WM_SYSCHAR, L'в', kD_V, "nothing"},  // a disabled button
      {WM_SYSCHAR, L'd', kD_V, "nothing"},
      {WM_SYSCHAR, L'ы', 0x1F, "nothing"},  // a letter no caption has
      {WM_CHAR, L'о', kJ_O, "cancel"},      // a plain letter where a button has the focus
      {WM_CHAR, L'j', kJ_O, "cancel"},
  };
  const auto dPtr = app.CreateForm<KeysDialog>();
  KeysDialog& d = *dPtr;
  d.Show();
  const HWND start = WindowOf(d.Copyr);
  for (const Case& c : cases) {
    SCOPED_TRACE(Cp1251ToUtf8(Narrow(std::wstring(1, c.ch))) +
                 (c.message == WM_CHAR ? " typed" : " with Alt"));
    SetFocus(start);
    Pump();
    const int cancels = d.cancels, helps = d.helps, copyrights = d.copyrights, offs = d.offs;
    const bool checked = d.Box.Checked();
    PostMessageW(start, c.message, c.ch,
                 static_cast<LPARAM>(1 | (c.scan << 16) | (c.message == WM_SYSCHAR ? 1u << 29 : 0)));
    Pump();
    const std::string e = c.expect;
    EXPECT_EQ(d.cancels - cancels, e == "cancel" ? 1 : 0);
    EXPECT_EQ(d.helps - helps, e == "help" ? 1 : 0);
    EXPECT_EQ(d.copyrights - copyrights, e == "copyright" ? 1 : 0);
    EXPECT_EQ(d.offs, offs);
    EXPECT_EQ(d.Box.Checked() != checked, e == "StdChk");
    HWND focus = GetFocus();
    if (e == "OrderGrp") {
      // The checked button ("Вниз") of the group.
      ASSERT_TRUE(focus && GetParent(focus) == WindowOf(d.Order));
      EXPECT_EQ(SendMessageW(focus, BM_GETCHECK, 0, 0), BST_CHECKED);
      wchar_t text[32] = {};
      GetWindowTextW(focus, text, 32);
      EXPECT_STREQ(text, L"Вниз");
      continue;
    }
    // A pressed button takes the focus; a letter nobody has leaves it.
    const HWND want = e == "FindEd"   ? WindowOf(d.FindEd)
                      : e == "NameEd" ? WindowOf(d.NameEd)
                      : e == "StdChk" ? WindowOf(d.Box)
                      : e == "cancel" ? WindowOf(d.Cancel)
                      : e == "help"   ? WindowOf(d.HelpBtn)
                                      : start;
    EXPECT_EQ(focus, want);
  }
  // A letter typed into an edit is text, not a mnemonic.
  SetFocus(WindowOf(d.NameEd));
  PostChar(WindowOf(d.NameEd), L'о', kJ_O);
  Pump();
  EXPECT_EQ(d.NameEd.Text(), "о");
  EXPECT_EQ(d.cancels, 5);
  // Alt+letter in an edit is a mnemonic.
  PostAltChar(WindowOf(d.NameEd), L'о', kJ_O);
  Pump();
  EXPECT_EQ(d.cancels, 6);
  EXPECT_EQ(d.NameEd.Text(), "о");
}

TEST_F(Win32Keys, EqualLettersTakeTurnsFromTheFocusedControl) {
  const auto dPtr = app.CreateForm<KeysDialog>();
  KeysDialog& d = *dPtr;
  d.Copyr.SetText("&Отмена 2");  // two buttons with О
  d.Show();
  SetFocus(WindowOf(d.FindEd));
  PostAltChar(WindowOf(d.FindEd), L'о', kJ_O);
  Pump();
  EXPECT_EQ(d.cancels, 1);
  EXPECT_EQ(d.copyrights, 0);
  PostAltChar(GetFocus(), L'о', kJ_O);
  Pump();
  EXPECT_EQ(d.cancels, 1);
  EXPECT_EQ(d.copyrights, 1);
  PostAltChar(GetFocus(), L'о', kJ_O);
  Pump();
  EXPECT_EQ(d.cancels, 2);
}

// A main window: a control's letter and the menu bar's letters.
struct MenuWindow : Form {
  explicit MenuWindow(Application& app)
      : Form(app, "MainFrm", {.menu = &menu}),
        Panel1(this, "Panel1"),
        PathEd(&Panel1, "PathEd"),
        FileBtn(&Panel1, "FileBtn"),
        LoadBtn(&Panel1, "LoadBtn") {
    SetText("Orvane Tavrix 2.7");
    SetBounds({40, 30, 558, 397});
    Panel1.SetAlign(Align::Client);
    PathEd.SetBounds({15, 116, 300, 21});
    FileBtn.SetText("&Найти...");
    FileBtn.SetFlat(true);
    FileBtn.SetBounds({332, 115, 89, 22});
    LoadBtn.SetText("&Load");  // Latin L: on the key of Д
    LoadBtn.SetBounds({432, 115, 89, 22});
    MenuItem* doc = &menu.Add("N1", "&Документ");
    doc->Add("MOpenList", "&Открыть список...");
    doc->Add("NListProp", "С&войства списка...");
    menu.Add("N2", "&Правка").Add("MFind", "&Найти...");
    FileBtn.OnClick = [this] { ++finds; };
    LoadBtn.OnClick = [this] { ++loads; };
  }
  Panel Panel1;
  Edit PathEd;
  Button FileBtn, LoadBtn;
  MainMenu menu;
  int finds = 0, loads = 0;
};

// Which popup of the bar a key opened: the window's menu is closed again at once.
struct MenuWatch {
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<MenuWatch*>(data);
    if (msg == WM_INITMENUPOPUP && !HIWORD(lp)) {
      self->opened = static_cast<int>(LOWORD(lp));
      EndMenu();
    }
    if (msg == WM_TIMER && wp == 77) EndMenu();  // never left hanging
    return DefSubclassProc(h, msg, wp, lp);
  }
  int opened = -1;
};

TEST_F(Win32Keys, MainWindowControlsAndTheMenuBarShareTheAltKeys) {
  const auto fPtr = app.CreateMainForm<MenuWindow>();
  MenuWindow& f = *fPtr;
  f.Show();
  HWND h = WindowOf(f);
  HWND ed = WindowOf(f.PathEd);
  MenuWatch watch;
  SetWindowSubclass(h, MenuWatch::Proc, 1, reinterpret_cast<DWORD_PTR>(&watch));
  SetTimer(h, 77, 2000, nullptr);
  struct Case {
    wchar_t ch;
    unsigned scan;
    int finds, loads, menuOpened;  // -1: no menu
  };
  const Case cases[] = {
      {L'н', kY_N, 1, 0, -1},  // "&Найти..." with a Russian layout
      {L'y', kY_N, 1, 0, -1},  // and by place with a Latin one
      {L'l', kL_D, 0, 1, -1},  // "&Load" as typed
      {L'д', kL_D, 0, 0, 0},   // "&Документ" as typed: the bar's, "&Load" does not take it by place
      {L'п', kG_P, 0, 0, 1},   // "&Правка"
      {L'g', kG_P, 0, 0, 1},   // by place, with a Latin layout
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Cp1251ToUtf8(Narrow(std::wstring(1, c.ch))));
    SetFocus(ed);
    watch.opened = -1;
    const int finds = f.finds, loads = f.loads;
    PostAltChar(ed, c.ch, c.scan);
    Pump();
    EXPECT_EQ(f.finds - finds, c.finds);
    EXPECT_EQ(f.loads - loads, c.loads);
    EXPECT_EQ(watch.opened, c.menuOpened);
  }
  KillTimer(h, 77);
  RemoveWindowSubclass(h, MenuWatch::Proc, 1);

  // Inside the menus the keys count by place too (WM_MENUCHAR).
  HMENU bar = GetMenu(h);
  HMENU doc = GetSubMenu(bar, 0);
  EXPECT_EQ(SendMessageW(h, WM_MENUCHAR, MAKEWPARAM(L'l', 0), reinterpret_cast<LPARAM>(bar)),
            MAKELRESULT(0, MNC_EXECUTE));
  EXPECT_EQ(SendMessageW(h, WM_MENUCHAR, MAKEWPARAM(L'j', MF_POPUP), reinterpret_cast<LPARAM>(doc)),
            MAKELRESULT(0, MNC_EXECUTE));
  EXPECT_EQ(SendMessageW(h, WM_MENUCHAR, MAKEWPARAM(L'd', MF_POPUP), reinterpret_cast<LPARAM>(doc)),
            MAKELRESULT(1, MNC_EXECUTE));
  EXPECT_EQ(HIWORD(SendMessageW(h, WM_MENUCHAR, MAKEWPARAM(L'x', MF_POPUP), reinterpret_cast<LPARAM>(doc))),
            MNC_IGNORE);
}

TEST_F(Win32Keys, MessageBoxButtonsByTheirLettersPlace) {
  const auto fPtr = app.CreateMainForm<MenuWindow>();
  MenuWindow& f = *fPtr;
  Timer t(f, "Timer1");
  f.Show();
  struct Case {
    wchar_t ch;
    unsigned scan;
    ModalResult expected;
  };
  // "&Yes" and "&No" with a Russian layout (the keys of Н and Т), and as typed.
  const Case cases[] = {
      {L'н', kY_N, ModalResult::Yes}, {L'т', kN_T, ModalResult::No}, {L'n', kN_T, ModalResult::No}};
  for (const Case& c : cases) {
    int ticks = 0;
    t.OnTimer = [&] {
      HWND box = FindWindowW(Names().message.c_str(), L"Confirm");
      if (!box) return;
      if (++ticks == 1) PostAltChar(GetFocus(), c.ch, c.scan);
      if (ticks == 50) PostMessageW(box, WM_CLOSE, 0, 0);  // the key did nothing: no answer
    };
    t.SetInterval(15);
    EXPECT_EQ(ui.MessageDlg("Текст", MsgKind::Confirmation, Buttons::YesNo), c.expected) << c.scan;
    t.SetInterval(0);
  }
}

// A dialog laid out as the property dialogs: the edit first, then the check
// box that disables it, then the buttons.
struct PropsDialog : Form {
  explicit PropsDialog(Application& app)
      : Form(app, "PropsFrm", {.clientWidth = 339, .clientHeight = 154, .border = BorderStyle::Dialog}),
        Group(this, "GroupBox1"),
        PathEd(&Group, "PathEd"),
        StdChk(&Group, "StdChk"),
        CancelBtn(this, "CancelBtn"),
        OkBtn(this, "OkBtn") {
    SetText("Свойства");
    Group.SetTabStop(false);
    Group.SetBounds({2, 65, 335, 56});
    StdChk.SetText("Не загружать");
    StdChk.SetBounds({8, 24, 97, 17});
    PathEd.SetBounds({112, 21, 193, 21});
    CancelBtn.SetText("&Отмена");
    CancelBtn.SetBounds({42, 128, 75, 23});
    CancelBtn.SetCancel(true);
    OkBtn.SetText("&Принять");
    OkBtn.SetBounds({218, 128, 75, 23});
    OkBtn.SetModalResult(ModalResult::Ok);
    StdChk.OnClick = [this] { PathEd.SetEnabled(!StdChk.Checked()); };
  }
  GroupBox Group;
  Edit PathEd;
  CheckBox StdChk;
  Button CancelBtn, OkBtn;
};

TEST_F(Win32Keys, AFormOpensWithTheFocusOnItsFirstEnabledControlAfterItsShowHandler) {
  const auto fPtr = app.CreateMainForm<MenuWindow>();
  MenuWindow& f = *fPtr;
  Timer t(f, "Timer1");
  f.Show();
  struct Case {
    const char* name;
    bool editAtDesign;  // PathEd enabled before showing
    std::function<void(PropsDialog&)> onShow;
    const char* focus;  // then Tab goes on to
    const char* afterTab;
  };
  const Case cases[] = {
      {"ticked by the show handler", true, [](PropsDialog& d) { d.StdChk.SetChecked(true); }, "StdChk",
       "CancelBtn"},
      {"left as designed", true, nullptr, "PathEd", "StdChk"},
      {"enabled by the show handler", false, [](PropsDialog& d) { d.StdChk.SetChecked(false); }, "PathEd",
       "StdChk"},
      {"focus chosen by the show handler", true, [](PropsDialog& d) { d.OkBtn.SetFocus(); }, "OkBtn",
       "PathEd"},
      {"its choice disabled", true,
       [](PropsDialog& d) {
         d.PathEd.SetFocus();
         d.StdChk.SetChecked(true);
       },
       "StdChk", "CancelBtn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dPtr = app.CreateForm<PropsDialog>();
    PropsDialog& d = *dPtr;
    if (!c.editAtDesign) d.StdChk.SetChecked(true);  // ticked and the edit disabled at design
    if (c.onShow) d.OnShow = [&] { c.onShow(d); };
    auto nameOf = [&](HWND h) -> std::string {
      for (Control* k : std::initializer_list<Control*>{&d.PathEd, &d.StdChk, &d.CancelBtn, &d.OkBtn})
        if (WindowOf(*k) == h) return k->Name();
      return h ? "another window" : "none";
    };
    std::string focus, afterTab, active;
    int ticks = 0;
    t.OnTimer = [&] {
      ++ticks;
      if (ticks == 1) {
        focus = nameOf(GetFocus());
        active = d.ActiveControl() ? d.ActiveControl()->Name() : "none";
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
      } else if (ticks == 2) {
        afterTab = nameOf(GetFocus());
        d.Close();
      }
    };
    t.SetInterval(15);
    ui.ShowModal(d);
    t.SetInterval(0);
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(active, c.focus);
    EXPECT_EQ(afterTab, c.afterTab);
  }
}

TEST_F(Win32Keys, ADoubleClickAnywhereOnTheTableButOnAColumnBorderActs) {
  struct Grid : Form {
    explicit Grid(Application& app) : Form(app, "MainFrm"), Table(this, "Table", 3) {
      SetBounds({40, 30, 558, 397});
      Table.SetAlign(Align::Client);
      Table.SetColWidth(0, 200);
      Table.SetColWidth(1, 100);
      Table.SetColWidth(2, 90);
    }
    forms::Table Table;
  };
  const auto fPtr = app.CreateMainForm<Grid>();
  Grid& f = *fPtr;
  struct Rows : TableModel {
    int RowCount() const override { return 4; }
    std::string_view CellText(int row, int) const override { return row == 0 ? "Название" : "Запись"; }
  } model;
  f.Table.SetModel(&model);
  f.Table.SetRow(2);
  int dbl = 0;
  f.Table.OnDblClick = [&] { ++dbl; };
  f.Show();
  Pump();
  HWND lv = WindowOf(f.Table);
  HWND header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
  ASSERT_TRUE(header);
  RECT client{}, headerRect{};
  GetClientRect(lv, &client);
  GetClientRect(header, &headerRect);
  auto dblClick = [](HWND w, int x, int y) {
    const LPARAM at = MAKELPARAM(x, y);
    SendMessageW(w, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(w, WM_LBUTTONUP, 0, at);
    Pump();
  };
  dblClick(lv, 40, client.bottom - 10);  // below the last row
  EXPECT_EQ(dbl, 1);
  dblClick(header, 40, headerRect.bottom / 2);  // on a heading
  EXPECT_EQ(dbl, 2);
  dblClick(header, headerRect.right - 10, headerRect.bottom / 2);  // right of the last heading
  EXPECT_EQ(dbl, 3);
  dblClick(header, 200, headerRect.bottom / 2);  // on the first column's border: it fits the column
  EXPECT_EQ(dbl, 3);
  EXPECT_EQ(f.Table.Row(), 2);  // the current row stays, for the command to act on
}

}  // namespace
}  // namespace tavrix::forms::win32
