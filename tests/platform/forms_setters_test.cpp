// A property set from code on a control that is already shown reaches its
// native window, whatever kind of property it is; and an exception that no
// handler expected stops at the window procedure with the error box, and
// the program goes on.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "forms/dpi.h"
#include "forms/events.h"
#include "forms/win32/backend.h"
#include "forms/win32/ui.h"
#include "tests/doubles/scripted_interaction.h"
#include "tests/platform/platform_util.h"

namespace tavrix::forms::win32 {
namespace {

// Gives null when the control has no peer or its peer is not a NativePeer. Win32 calls such as
// IsWindowVisible answer false for a null handle, so the tests assert that their main windows are
// shown before they rely on negative checks.
HWND WindowOf(Control& c) {
  auto* p = dynamic_cast<NativePeer*>(c.GetPeer());
  return p ? p->Hwnd() : nullptr;
}

// The inner loop empties the thread's queue, and the outer rounds pick up messages that come in
// after it was once found empty. Each message goes through RouteAndDispatch and not plain
// DispatchMessageW, because the menu shortcut case needs its key routed to the menu.
void Pump() {
  MSG m;
  for (int i = 0; i < 3; ++i)
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) RouteAndDispatch(m);
}

LONG StyleOf(HWND h) { return GetWindowLongW(h, GWL_STYLE); }

// The buffer holds 511 characters and the terminator, so longer text is cut. Texts compared
// through this function must stay below that length.
std::wstring TextOf(HWND h) {
  wchar_t buf[512] = {};
  GetWindowTextW(h, buf, 512);
  return buf;
}

// The radio buttons of a radio group's window, in order.
std::vector<HWND> RadioButtons(HWND group) {
  std::vector<HWND> out;
  // GetWindow walks the children in Z order, and callers index the result as item order. The
  // button kind is a number within the BS_TYPEMASK bits, not a flag, so it is masked and compared
  // whole; other children of the group are passed over.
  for (HWND c = GetWindow(group, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if ((StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) out.push_back(c);
  return out;
}

struct Shown : Form {
  // The base class is constructed before the member menu, so at this point Form can be given the
  // menu's address but must not use the object behind it yet.
  explicit Shown(Application& app)
      : Form(app, "SettersFrm", {.menu = &menu}),
        Caption(this, "Caption"),
        Ok(this, "OkBtn"),
        Name(this, "NameEd"),
        Check(this, "CheckBox1"),
        Group(this, "Group"),
        Speed(this, "SpeedBar"),
        Frame(this, "Panel1"),
        Text(this, "RichEdit1"),
        Table(this, "Table", 2) {
    SetText("Свойства");
    SetBounds({50, 40, 460, 360});
    Caption.SetText("Название");
    Caption.SetBounds({8, 8, 200, 16});
    Ok.SetText("OK");
    Ok.SetBounds({8, 30, 75, 25});
    Name.SetBounds({100, 30, 200, 21});
    Check.SetText("Флажок");
    Check.SetBounds({8, 60, 120, 17});
    Group.SetText("Порядок");
    Group.SetBounds({8, 85, 300, 60});
    Group.SetItems({"Вверх", "Вниз"});
    Speed.SetBounds({8, 150, 200, 30});
    Frame.SetBounds({220, 150, 100, 40});
    Text.SetBounds({8, 190, 300, 60});
    Table.SetBounds({8, 255, 300, 60});
    // The table is handed the address of rows. Members are destroyed in reverse order of
    // declaration, so with rows declared before Table the model outlives the control that points
    // to it.
    Table.SetModel(&rows);
  }
  struct Rows : TableModel {
    // Row 0 is the heading, so three rows make two items in the native list view, and model row 2
    // is item 1.
    int RowCount() const override { return 3; }
    std::string_view CellText(int, int) const override { return "x"; }
  } rows;
  MainMenu menu;
  // These references are bound by calls on the members above them, so the order menu, file, save
  // must stay. The tests find the same item natively as position 0 of the first submenu.
  MenuItem& file = menu.Add("N1", "&Документ");
  MenuItem& save = file.Add("MSave", "&Сохранить");
  Label Caption;
  Button Ok;
  Edit Name;
  CheckBox Check;
  RadioGroup Group;
  TrackBar Speed;
  Panel Frame;
  RichEdit Text;
  // The type is qualified because the member has the same name and hides it inside the struct.
  forms::Table Table;
};

// The application is built from references to backend and ui, so both are declared before it and
// are destroyed after it.
struct Setters : ::testing::Test {
  Win32Backend backend;
  testing::ScriptedInteraction ui;
  Application app{backend, ui};
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so without a display no window is asked
    // for and the test does not count as failed.
    if (!platform_test::CanMakeWindows()) GTEST_SKIP() << "no display to make windows on";
  }
};

TEST_F(Setters, ASetterOnAShownControlUpdatesItsWindow) {
  // The predicate shows runs twice, before and after set. It has to be false for the state the
  // form's constructor leaves and true only once the native window has the new value.
  struct Case {
    const char* property;
    std::function<void(Shown&)> set;
    std::function<bool(Shown&)> shows;  // the window shows the new value
  };
  // The order matters. The columns case lays out the three items set just before it, and position
  // 5 lies inside the range 0 to 7 set before it. IsWindowVisible is false for a child of a hidden
  // parent, so hiding the form any earlier would make the visible case true before its setter ran.
  const Case cases[] = {
      // the form hidden last
      {"text", [](Shown& f) { f.Caption.SetText("Имя файла"); },
       [](Shown& f) { return TextOf(WindowOf(f.Caption)) == L"Имя файла"; }},
      {"form caption", [](Shown& f) { f.SetText("Поиск"); },
       [](Shown& f) { return TextOf(WindowOf(f)) == L"Поиск"; }},
      {"enabled", [](Shown& f) { f.Name.SetEnabled(false); },
       [](Shown& f) { return !IsWindowEnabled(WindowOf(f.Name)); }},
      {"visible", [](Shown& f) { f.Check.SetVisible(false); },
       [](Shown& f) { return !IsWindowVisible(WindowOf(f.Check)); }},
      {"bounds",
       [](Shown& f) {
         f.Ok.SetBounds({8, 30, 120, 25});
       },
       [](Shown& f) {
         RECT r;
         GetClientRect(WindowOf(f.Ok), &r);
         // The setter changes only the width, from 75 to 120. A push button has no border outside
         // its client area, so the client's right edge is the window's width.
         return r.right == 120;
       }},
      {"font",
       [](Shown& f) {
         // Starting from the label's present font keeps its face and size, so the weight is the
         // only thing that changes.
         Font bold = f.Caption.GetFont();
         bold.bold = true;
         f.Caption.SetFont(bold);
       },
       [](Shown& f) {
         LOGFONTW lf{};
         GetObjectW(reinterpret_cast<HFONT>(SendMessageW(WindowOf(f.Caption), WM_GETFONT, 0, 0)), sizeof(lf),
                    &lf);
         // lf starts zeroed, so if the window returned no font the weight stays 0 and the check
         // fails instead of reading garbage.
         return lf.lfWeight >= FW_BOLD;
       }},
      {"checked", [](Shown& f) { f.Check.SetChecked(true); },
       [](Shown& f) { return SendMessageW(WindowOf(f.Check), BM_GETCHECK, 0, 0) == BST_CHECKED; }},
      {"items",
       [](Shown& f) {
         f.Group.SetItems({"Название", "Имя файла", "Везде"});
       },
       [](Shown& f) {
         const std::vector<HWND> b = RadioButtons(WindowOf(f.Group));
         return b.size() == 3 && TextOf(b[2]) == L"Везде";
       }},
      {"columns", [](Shown& f) { f.Group.SetColumns(2); },
       [](Shown& f) {
         const std::vector<HWND> b = RadioButtons(WindowOf(f.Group));
         RECT first, second;
         GetWindowRect(b.front(), &first);
         GetWindowRect(b.back(), &second);
         // With one column every button has the same left edge, so this is false before the
         // change. With two columns filled downwards, three items split into two and one, and the
         // last button stands to the right of the first.
         return second.left > first.left;
       }},
      {"item index", [](Shown& f) { f.Group.SetItemIndex(1); },
       [](Shown& f) {
         return SendMessageW(RadioButtons(WindowOf(f.Group))[1], BM_GETCHECK, 0, 0) == BST_CHECKED;
       }},
      {"range", [](Shown& f) { f.Speed.SetRange(0, 7); },
       [](Shown& f) { return SendMessageW(WindowOf(f.Speed), TBM_GETRANGEMAX, 0, 0) == 7; }},
      {"position", [](Shown& f) { f.Speed.SetPosition(5); },
       [](Shown& f) { return SendMessageW(WindowOf(f.Speed), TBM_GETPOS, 0, 0) == 5; }},
      {"default button", [](Shown& f) { f.Ok.SetDefault(true); },
       [](Shown& f) { return (StyleOf(WindowOf(f.Ok)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }},
      {"flat button", [](Shown& f) { f.Ok.SetFlat(true); },
       [](Shown& f) { return (StyleOf(WindowOf(f.Ok)) & BS_FLAT) != 0; }},
      {"tab stop", [](Shown& f) { f.Name.SetTabStop(false); },
       [](Shown& f) { return (StyleOf(WindowOf(f.Name)) & WS_TABSTOP) == 0; }},
      {"centred label", [](Shown& f) { f.Caption.SetCentered(true); },
       [](Shown& f) { return (StyleOf(WindowOf(f.Caption)) & SS_TYPEMASK) == SS_CENTER; }},
      {"bevelled panel", [](Shown& f) { f.Frame.SetBevelled(true); },
       [](Shown& f) { return (GetWindowLongW(WindowOf(f.Frame), GWL_EXSTYLE) & WS_EX_STATICEDGE) != 0; }},
      {"lines",
       [](Shown& f) {
         f.Text.SetLines({"Первая", "Вторая"});
       },
       [](Shown& f) { return TextOf(WindowOf(f.Text)).find(L"Вторая") != std::wstring::npos; }},
      {"table rows", [](Shown& f) { f.Table.SetRow(2); },
       [](Shown& f) {
         // The heading row is not an item, so row 2 of the table is item 1 of the list view. The
         // search starts at -1, before the first item, and finds the selected one.
         return SendMessageW(WindowOf(f.Table), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == 1;
       }},
      {"menu item enabled", [](Shown& f) { f.save.SetEnabled(false); },
       [](Shown& f) {
         // The item is looked up by position, 0 in submenu 0, which avoids needing its command id.
         // A disabled item carries MF_GRAYED.
         return (GetMenuState(GetSubMenu(GetMenu(WindowOf(f)), 0), 0, MF_BYPOSITION) & MF_GRAYED) != 0;
       }},
      {"form hidden", [](Shown& f) { f.Hide(); }, [](Shown& f) { return !IsWindowVisible(WindowOf(f)); }},
  };
  // One window for all: each case changes what no case before it has.
  const auto fPtr = app.CreateForm<Shown>();
  Shown& f = *fPtr;
  f.Show();
  Pump();
  ASSERT_TRUE(IsWindowVisible(WindowOf(f)));
  for (const Case& c : cases) {
    // This catches a check that would pass without the setter, for instance because an earlier
    // case already caused the same state. EXPECT and not ASSERT lets the remaining cases run after
    // a failure.
    EXPECT_FALSE(c.shows(f)) << c.property << ": shown before it was set";
    c.set(f);
    Pump();
    EXPECT_TRUE(c.shows(f)) << c.property << ": the window did not take it";
  }
}

// The kinds of property that once stopped at the model or reached only some
// windows: a toolbar button's caption, font and width, a bevel's width, a
// timer made after the window, alignment, help contexts, menu captions and
// shortcuts, and the looks that were one property.
struct Live : Form {
  explicit Live(Application& app)
      : Form(app, "LiveFrm", {.menu = &menu}),
        Tools(this, "ToolBar"),
        Word(&Tools, "BtnWord"),
        Gap(&Tools, "Bevel1"),
        Open(&Tools, "BtnOpen"),
        Side(this, "Panel1"),
        Name(this, "NameEd"),
        Link(this, "Label1"),
        Status(this, "StatusBar1") {
    SetText("Свойства");
    SetBounds({60, 50, 460, 360});
    Tools.SetBounds({0, 0, 300, 36});
    Word.SetText("W");
    Word.SetBounds({0, 0, 31, 30});
    Gap.SetBounds({31, 0, 2, 30});
    Open.SetText("O");
    Open.SetBounds({33, 0, 31, 30});
    Side.SetBounds({300, 40, 100, 100});
    Name.SetBounds({8, 60, 200, 21});
    Link.SetText("Домашняя страница");
    // The size is left at zero because the label sizes itself to its text.
    Link.SetBounds({8, 90, 0, 0});
    Status.SetAlign(Align::Bottom);
    Status.SetBounds({0, 300, 460, 19});
    // The shortcut case reads this counter to see that the routed key really ran the command.
    save.OnClick = [this] { ++saves; };
  }
  MainMenu menu;
  MenuItem& file = menu.Add("N1", "&Документ");
  MenuItem& save = file.Add("MSave", "&Сохранить");
  ToolBar Tools;
  // The order of these three is their order on the toolbar: Word is native button 0, Gap is 1 and
  // Open is 2. The cases address them by those numbers, so a control added between them shifts the
  // indexes.
  SpeedButton Word;
  Bevel Gap;
  SpeedButton Open;
  Panel Side;
  Edit Name;
  Label Link;
  StatusBar Status;
  // Left empty by the constructor so that a case can create the timer after the window exists.
  // Being declared after the controls, it is destroyed before them.
  std::optional<Timer> late;
  int ticks = 0, saves = 0;
  std::vector<DWORD> captionBefore, fontBefore;  // the buttons' pictures before the change
};

// The picture a toolbar button shows, drawn onto white; empty without one.
std::vector<DWORD> ButtonPicture(HWND toolbar, int index) {
  TBBUTTON b{};
  SendMessageW(toolbar, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&b));
  auto* images = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0));
  int cx = 0, cy = 0;
  // Without an image list, a picture index or a readable size the result is empty, which callers
  // treat as no picture and never as a changed one.
  if (!images || b.iBitmap < 0 || !ImageList_GetIconSize(images, &cx, &cy)) return {};
  BITMAPINFO bi{};
  // The negative height makes the rows run from the top down. At 32 bits a pixel the rows have no
  // padding, so the whole picture is cx * cy consecutive DWORDs.
  bi.bmiHeader = {sizeof(bi.bmiHeader), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, cx, cy};
  // The new bitmap starts as zeros, which is black. On white, dark text over a transparent
  // background stays visible, and two pictures can be compared pixel by pixel.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ImageList_Draw(images, b.iBitmap, dc, 0, 0, ILD_NORMAL);
  // GDI may batch its drawing, so it is flushed before the pixels are read straight from memory.
  GdiFlush();
  // The pixels belong to the bitmap and go away with DeleteObject, so they are copied first.
  std::vector<DWORD> out(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + cx * cy);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one is put
  // back before the clean-up.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  return out;
}

int ButtonWidth(HWND toolbar, int index) {
  RECT r{};
  // The rectangle starts zeroed, so an index the toolbar does not have gives width 0.
  SendMessageW(toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  return r.right - r.left;
}

RECT ClientOf(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return r;
}

// A child window's rectangle in its parent's client coordinates.
RECT PlaceIn(HWND child, HWND parent) {
  RECT r{};
  GetWindowRect(child, &r);
  // A null source window means screen coordinates. The RECT is passed as its two corner points,
  // hence the count of 2.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::wstring MenuText(HMENU menu, UINT pos) {
  wchar_t buf[256] = {};
  GetMenuStringW(menu, pos, buf, 256, MF_BYPOSITION);
  return buf;
}

// The colour a window's background is erased with.
COLORREF Background(HWND h) {
  HDC screen = GetDC(h);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the window's own device context, since a fresh memory context holds a
  // monochrome one and a bitmap compatible with that would lose the colour.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 8, 8);
  HGDIOBJ old = SelectObject(dc, bmp);
  // Sending the erase message by itself shows the background brush alone, without what painting
  // would put over it.
  SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const COLORREF c = GetPixel(dc, 4, 4);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(h, screen);
  return c;
}

// What cannot be changed once the object exists cannot be written to.
static_assert(!std::is_assignable_v<decltype((std::declval<Form&>().Create.border)), BorderStyle>);
// The inner parentheses matter: they make decltype give a reference to the member as an
// expression. Without them it gives the plain declared type, and a pointer, bool, int or enum
// rvalue can never be assigned to, so these checks would hold even for a writable member.
static_assert(!std::is_assignable_v<decltype((std::declval<Form&>().Create.menu)), MainMenu*>);
static_assert(!std::is_assignable_v<decltype((std::declval<Memo&>().Create.verticalScroll)), bool>);
static_assert(!std::is_assignable_v<decltype((std::declval<forms::Table&>().Create.rowHeight)), int>);
static_assert(!std::is_assignable_v<decltype((std::declval<ToolBar&>().Create.buttonHeight)), int>);
static_assert(!std::is_assignable_v<decltype((std::declval<CoolBar&>().Create.bandMinHeight)), int>);
static_assert(!std::is_assignable_v<decltype((std::declval<SpeedButton&>().Create.imageIndex)), int>);

TEST_F(Setters, ToolbarTimerLayoutHelpMenuAndLookSettersReachTheShownWindow) {
  struct Case {
    const char* property;
    std::function<void(Live&)> set;
    std::function<bool(Live&)> shows;  // read back from the native window
  };
  const Case cases[] = {
      {"speed button caption",
       [](Live& f) {
         // The old picture is taken just before the change. Until then captionBefore is empty,
         // which makes the predicate false in the check that runs before the setter.
         f.captionBefore = ButtonPicture(WindowOf(f.Tools), 0);
         f.Word.SetText("Ж");
       },
       [](Live& f) {
         const std::vector<DWORD> now = ButtonPicture(WindowOf(f.Tools), 0);
         return !f.captionBefore.empty() && !now.empty() && now != f.captionBefore;
       }},
      {"speed button font",
       [](Live& f) {
         f.fontBefore = ButtonPicture(WindowOf(f.Tools), 2);
         Font big = f.Open.GetFont();
         big.size = 14;
         big.bold = true;
         f.Open.SetFont(big);
       },
       [](Live& f) {
         const std::vector<DWORD> now = ButtonPicture(WindowOf(f.Tools), 2);
         return !f.fontBefore.empty() && !now.empty() && now != f.fontBefore;
       }},
      {"speed button width", [](Live& f) { f.Word.SetWidth(50); },
       [](Live& f) { return ButtonWidth(WindowOf(f.Tools), 0) == ToScreen(50, f.Dpi()); }},
      {"bevel width", [](Live& f) { f.Gap.SetWidth(12); },
       [](Live& f) { return ButtonWidth(WindowOf(f.Tools), 1) == ToScreen(12, f.Dpi()); }},
      {"timer made after the window",
       [](Live& f) {
         f.late.emplace(f, "Timer2");
         // The handler refers to the form itself, which outlives the timer because the form owns
         // it.
         f.late->OnTimer = [&f] { ++f.ticks; };
         f.late->SetInterval(10);
       },
       [](Live& f) {
         // Before the setter runs there is no timer, so the loop ends at once and the check is
         // false without waiting. Afterwards it pumps and sleeps for up to 200 rounds of at least
         // 5 ms, about a second, and stops at the first tick.
         for (int i = 0; f.late && f.ticks == 0 && i < 200; ++i) {
           Pump();
           Sleep(5);
         }
         return f.ticks > 0;
       }},
      {"align", [](Live& f) { f.Side.SetAlign(Align::Client); },
       [](Live& f) {
         const RECT client = ClientOf(WindowOf(f)), panel = PlaceIn(WindowOf(f.Side), WindowOf(f));
         // Status is the only other control given an alignment, so the panel fills the client area
         // from its top left corner down to the status bar; the toolbar takes no room from it. The
         // next case relies on this layout when it hides the status bar.
         return panel.left == 0 && panel.top == 0 && panel.right == client.right &&
                panel.bottom == PlaceIn(WindowOf(f.Status), WindowOf(f)).top;
       }},
      {"aligned control hidden", [](Live& f) { f.Status.SetVisible(false); },
       [](Live& f) { return PlaceIn(WindowOf(f.Side), WindowOf(f)).bottom == ClientOf(WindowOf(f)).bottom; }},
      {"control help context", [](Live& f) { f.Name.SetHelpContext(77); },
       [](Live& f) { return GetWindowContextHelpId(WindowOf(f.Name)) == 77; }},
      {"form help context", [](Live& f) { f.SetHelpContext(130); },
       [](Live& f) { return GetWindowContextHelpId(WindowOf(f)) == 130; }},
      {"menu bar caption", [](Live& f) { f.file.SetCaption("&Список"); },
       [](Live& f) { return MenuText(GetMenu(WindowOf(f)), 0) == L"&Список"; }},
      {"menu item caption", [](Live& f) { f.save.SetCaption("Со&хранить как..."); },
       [](Live& f) { return MenuText(GetSubMenu(GetMenu(WindowOf(f)), 0), 0) == L"Со&хранить как..."; }},
      {"menu shortcut",
       [](Live& f) {
         f.save.SetShortCut({'S', true});
       },
       [](Live& f) {
         // Shown after the caption, and the key the window routes to it.
         const int before = f.saves;
         // The posted message carries only the key, so Ctrl has to stay held until Pump has routed
         // it. It is released before the result is worked out, so that it does not affect later
         // cases.
         platform_test::HoldCtrl(true);
         // The key goes to the edit field, not the form, which shows that the shortcut acts from a
         // child window.
         platform_test::PostKey(WindowOf(f.Name), 'S');
         Pump();
         platform_test::HoldCtrl(false);
         // The caption comes from the case before, with a tab parting it from the key's name. The
         // count is compared with its value at the start of this call, because the predicate runs
         // twice and posts the key each time.
         return MenuText(GetSubMenu(GetMenu(WindowOf(f)), 0), 0) == L"Со&хранить как...\tCtrl+S" &&
                f.saves == before + 1;
       }},
      {"white panel", [](Live& f) { f.Side.SetWhite(true); },
       [](Live& f) { return Background(WindowOf(f.Side)) == RGB(255, 255, 255); }},
      {"link label", [](Live& f) { f.Link.SetHandCursor(true); },
       [](Live& f) {
         LOGFONTW lf{};
         GetObjectW(reinterpret_cast<HFONT>(SendMessageW(WindowOf(f.Link), WM_GETFONT, 0, 0)), sizeof(lf),
                    &lf);
         return lf.lfUnderline != 0;
       }},
  };
  // One window for all: each case changes what no case before it has.
  const auto fPtr = app.CreateMainForm<Live>();
  Live& f = *fPtr;
  f.Show();
  Pump();
  ASSERT_TRUE(IsWindowVisible(WindowOf(f)));
  // Both caption cases compare pictures, so buttons without any would make their failures hard to
  // read; the test stops here instead.
  ASSERT_FALSE(ButtonPicture(WindowOf(f.Tools), 0).empty()) << "the caption is drawn as the button's picture";
  ASSERT_FALSE(ButtonPicture(WindowOf(f.Tools), 2).empty()) << "the caption is drawn as the button's picture";
  for (const Case& c : cases) {
    EXPECT_FALSE(c.shows(f)) << c.property << ": shown before it was set";
    c.set(f);
    Pump();
    EXPECT_TRUE(c.shows(f)) << c.property << ": the window did not take it";
  }
}

// A memo's text is set with its scroll bars kept from drawing: the window
// still shows the text, its scroll bar follows the text, and the window is
// visible again and painted after each change.
TEST_F(Setters, AShownMemoGivenLongThenShortTextShowsItsTextAndScrollBar) {
  struct MemoForm : Form {
    explicit MemoForm(Application& app) : Form(app, "MemoFrm"), Comment(this, "CommEd") {
      SetBounds({50, 40, 300, 200});
      // The height is chosen so that two lines fit and thirty do not, which is what the scrolls
      // values below expect.
      Comment.SetBounds({8, 8, 200, 40});
    }
    Memo Comment;
  };
  const auto fPtr = app.CreateForm<MemoForm>();
  MemoForm& f = *fPtr;
  f.Show();
  Pump();
  const HWND memo = WindowOf(f.Comment);
  ASSERT_TRUE(memo && IsWindowVisible(memo));
  ASSERT_TRUE(StyleOf(memo) & WS_VSCROLL);
  const auto barEnabled = [memo] {
    SCROLLBARINFO i{};
    // GetScrollBarInfo fails unless the structure's size is filled in first.
    i.cbSize = sizeof i;
    EXPECT_TRUE(GetScrollBarInfo(memo, OBJID_VSCROLL, &i));
    // Element 0 is the state of the bar as a whole; the others describe its arrows, thumb and page
    // areas.
    return !(i.rgstate[0] & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE));
  };
  std::string lines;
  // Ten lines of 10 characters and twenty of 11, line breaks included, make 320; with the last
  // word of the long case it is 325, still inside what TextOf can read.
  for (int i = 0; i < 30; ++i) lines += "Строка " + std::to_string(i) + "\r\n";
  struct Case {
    const char* what;
    std::string text;
    bool scrolls;  // more lines than the memo shows: the scroll bar is enabled
  };
  // The order takes the memo from overflowing to fitting and back, so the bar has to be enabled
  // and disabled by changes of text in both directions.
  const Case cases[] = {{"long", lines + "Конец", true},
                        {"short", "Одна\r\nдве", false},
                        {"long again", lines, true},
                        {"empty", "", false}};
  for (const Case& c : cases) {
    f.Comment.SetText(c.text);
    EXPECT_TRUE(IsWindowVisible(memo)) << c.what;
    EXPECT_EQ(TextOf(memo), ToEditLineBreaks(c.text)) << c.what;
    EXPECT_EQ(barEnabled(), c.scrolls) << c.what;
    RECT waiting{};
    // This must come before Pump, which would paint the memo and clear the update region. The memo
    // was fully painted at the end of the round before, so what waits here comes from this
    // SetText.
    EXPECT_TRUE(GetUpdateRect(memo, &waiting, FALSE)) << c.what << ": the new text is not to be painted";
    RECT client{};
    GetClientRect(memo, &client);
    // Text replaced while drawing is held back can leave old pixels anywhere, so a smaller update
    // area would let parts of the old text remain.
    EXPECT_TRUE(EqualRect(&waiting, &client)) << c.what << ": not the whole text is to be painted";
    Pump();
    // Paints at once whatever Pump left, so a region still waiting after this means that the paint
    // did not validate it.
    UpdateWindow(memo);
    EXPECT_FALSE(GetUpdateRect(memo, nullptr, FALSE)) << c.what << ": still waiting to be painted";
  }
}

TEST_F(Setters, AnExceptionInAHandlerStopsAtTheWindowWithTheErrorBoxAndTheProgramGoesOn) {
  const std::string internal = app.Config().errors.internalError;
  // The handler is installed through the control, but raise goes through the native window, so the
  // exception has to pass the window procedure on its way out.
  struct Source {
    const char* name;
    std::function<void(Shown&, std::function<void()>)> setHandler;
    std::function<void(Shown&)> raise;  // as the user does it, through the window
  };
  const Source sources[] = {
      {"button", [](Shown& f, auto h) { f.Ok.OnClick = h; },
       [](Shown& f) { SendMessageW(WindowOf(f.Ok), BM_CLICK, 0, 0); }},
      {"menu command", [](Shown& f, auto h) { f.save.OnClick = h; },
       [](Shown& f) {
         // The low word is the command id and the high word is 0, as Windows sends it for a choice
         // from a menu.
         SendMessageW(WindowOf(f), WM_COMMAND, GetMenuItemID(GetSubMenu(GetMenu(WindowOf(f)), 0), 0), 0);
       }},
      {"table heading double click", [](Shown& f, auto h) { f.Table.OnDblClick = h; },
       [](Shown& f) {
         // The heading is a separate child window of the list view, so the double click is sent to
         // that window, at a point inside the first column.
         HWND header = reinterpret_cast<HWND>(SendMessageW(WindowOf(f.Table), LVM_GETHEADER, 0, 0));
         SendMessageW(header, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 5));
       }},
  };
  for (const Source& s : sources) {
    const auto fPtr = app.CreateForm<Shown>();
    Shown& f = *fPtr;
    f.Show();
    Pump();
    int runs = 0;
    s.setHandler(f, [&] {
      ++runs;
      // Only the first run throws, so the second raise shows an ordinary call and needs no message
      // box.
      if (runs == 1) throw std::logic_error("a fault of the program");
    });
    // The expected box is scripted before the handler runs, because SendMessageW returns only
    // after the exception has been dealt with.
    ui.ExpectMessage(internal, MsgKind::Error, Buttons::Ok, ModalResult::Ok);
    s.raise(f);
    ui.Verify();
    // The window is still there and the same command works the next time.
    ASSERT_TRUE(IsWindow(WindowOf(f))) << s.name;
    s.raise(f);
    // Two runs mean that the handler survived the exception and was called once for each raise.
    EXPECT_EQ(runs, 2) << s.name;
  }
}

}  // namespace
}  // namespace tavrix::forms::win32
