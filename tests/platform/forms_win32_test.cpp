// The Win32 forms backend against real windows: state set from code reaches
// the native controls, a user's input comes back into the state with its
// event, keys go to the menu shortcuts first, and timers tick through modal
// loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "forms/win32/backend.h"
#include "forms/win32/ui.h"

#include <shellapi.h>  // after windows.h
#include <shlobj.h>    // DROPFILES
#include "tests/doubles/platform_doubles.h"
#include "tests/platform/platform_util.h"
#include "tests/platform/real_windows.h"

namespace tavrix::forms::win32 {
namespace {

std::string U8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

std::wstring TextOf(HWND h) {
  wchar_t buf[4096] = {};
  GetWindowTextW(h, buf, 4096);
  return buf;
}

HWND WindowOf(Control& c) {
  auto* p = dynamic_cast<NativePeer*>(c.GetPeer());
  return p ? p->Hwnd() : nullptr;
}

// Runs the messages that are waiting (and those they cause).
void Pump(int rounds = 3) {
  for (int i = 0; i < rounds; ++i) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) RouteAndDispatch(m);
  }
}

using platform_test::HoldCtrl;
using platform_test::PostKey;

class RowsModel : public TableModel {
 public:
  explicit RowsModel(int rows) : rows(rows) {}
  int rows;
  int breakAt = -1;  // this row's comment holds a line break
  int RowCount() const override { return rows; }
  void Tell(const TableChange& c) const { Changed(c); }
  mutable int lowAsked = -1, highAsked = -1;  // the rows whose cells were asked for
  std::string_view CellText(int row, int col) const override {
    if (row > 0) {
      lowAsked = lowAsked < 0 ? row : std::min(lowAsked, row);
      highAsked = std::max(highAsked, row);
    }
    if (row == 0) return col == 0 ? "Название" : col == 1 ? "Расположение" : "Примечание";
    if (row == breakAt && col == 2) return "Строка\r\nвторая строка";
    text_ = "Запись " + std::to_string(row) + "/" + std::to_string(col);
    return text_;
  }

 private:
  mutable std::string text_;
};

using Win32Forms = platform_test::RealWindows;

// A main window as the program lays it out: cool bar with a toolbar at the
// top, the table in the middle, a panel and a status bar at the bottom.
struct MainForm : Form {
  explicit MainForm(Application& app, int rows)
      : Form(app, "MainFrm", {.menu = &menu}),
        CoolBar1(this, "CoolBar1"),
        Tools(&CoolBar1, "ToolBar"),
        BtnOpen(&Tools, "BtnOpen", {.imageIndex = 0}),
        Bevel1(&Tools, "Bevel1"),
        BtnWord(&Tools, "BtnWord"),
        Grid(this, "Table", 3),
        Status(this, "StatusBar1"),
        Panel1(this, "Panel1"),
        NameEd(&Panel1, "NameEd"),
        CommEd(&Panel1, "CommEd"),
        StdChk(&Panel1, "StdChk"),
        Speed(&Panel1, "SpeedBar"),
        Where(&Panel1, "WereGrp"),
        Caption(&Panel1, "Caption"),
        model(rows) {
    SetText("Orvane Tavrix 2.7");
    SetBounds({40, 30, 558, 397});
    CoolBar1.SetAlign(Align::Top);
    CoolBar1.SetBounds({0, 0, 550, 42});
    Tools.SetBounds({0, 0, 550, 36});
    BtnOpen.SetHint("Открыть список документов (Ctrl+O)");
    Bevel1.SetBounds({31, 0, 2, 30});
    BtnWord.SetText("W");
    Grid.SetAlign(Align::Client);
    Grid.SetModel(&model);
    Grid.SetColWidth(0, 337);
    Status.SetAlign(Align::Bottom);
    Status.SetBounds({0, 351, 550, 19});
    Status.SetText("Каталог документов");
    Panel1.SetAlign(Align::Bottom);
    Panel1.SetBounds({0, 203, 550, 148});
    NameEd.SetBounds({16, 18, 300, 21});
    CommEd.SetBounds({15, 58, 300, 39});
    StdChk.SetBounds({330, 18, 150, 17});
    StdChk.SetText("Не загружать");
    Speed.SetBounds({330, 40, 150, 33});
    Speed.SetRange(0, 7);
    Where.SetBounds({330, 75, 201, 57});
    Where.SetText("&Где искать");
    Where.SetItems({"Название", "Имя файла", "Примечание", "Везде"});
    Where.SetColumns(2);
    Caption.SetBounds({4, 3, 0, 0});
    Caption.SetText("Название");
    N1 = &menu.Add("N1", "&Документ");
    MSave = &N1->Add("MSaveList", "&Сохранить список", ShortCut{'S', true});
    MChange = &N1->Add("MChange", "&Изменить подпись", ShortCut{keys::Return});
    MSave->OnClick = [this] { ++saves; };
    MChange->OnClick = [this] { ++changes; };
  }
  CoolBar CoolBar1;
  ToolBar Tools;
  SpeedButton BtnOpen;
  Bevel Bevel1;
  SpeedButton BtnWord;
  Table Grid;
  StatusBar Status;
  Panel Panel1;
  Edit NameEd;
  Memo CommEd;
  CheckBox StdChk;
  TrackBar Speed;
  RadioGroup Where;
  Label Caption;
  MainMenu menu;
  MenuItem *N1, *MSave, *MChange;
  RowsModel model;
  int saves = 0, changes = 0;
};

TEST_F(Win32Forms, MillionRowTableShowsAtOnceWithHeadingAsHeader) {
  const auto fPtr = app.CreateMainForm<MainForm>(1'000'001);
  MainForm& f = *fPtr;
  const DWORD start = GetTickCount();
  f.Show();
  Pump();
  EXPECT_LT(GetTickCount() - start, 3000u);
  HWND lv = WindowOf(f.Grid);
  ASSERT_TRUE(lv);
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 1'000'000);

  wchar_t buf[64] = {};
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  col.pszText = buf;
  col.cchTextMax = 64;
  SendMessageW(lv, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&col));
  EXPECT_EQ(Narrow(buf), "Расположение");
  EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 0, 0), 337);

  // Item i shows row i + 1.
  LVITEMW it{};
  it.iSubItem = 2;
  it.pszText = buf;
  it.cchTextMax = 64;
  SendMessageW(lv, LVM_GETITEMTEXTW, 999'998, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(Narrow(buf), "Запись 999999/2") << U8(Narrow(buf));

  // The current row from code is selected and shown: every row now in view
  // is drawn, and the scroll bar follows the view.
  f.model.lowAsked = f.model.highAsked = -1;
  f.Grid.SetRow(500'000);
  Pump();
  const int top = static_cast<int>(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0));
  const int page = static_cast<int>(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(f.model.lowAsked, 0) << "nothing was drawn";
  EXPECT_LE(f.model.lowAsked, top + 1);
  EXPECT_GE(f.model.highAsked, top + page);
  EXPECT_EQ(GetScrollPos(lv, SB_VERT), top);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 499'999);
  EXPECT_LE(top, 499'999);
  EXPECT_GT(top + page, 499'999);
  // A few pages on, where among a million rows the thumb stays where it was.
  f.model.lowAsked = f.model.highAsked = -1;
  f.Grid.SetRow(500'000 + 3 * page);
  Pump();
  const int next = static_cast<int>(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0));
  EXPECT_GT(next, top + page);
  ASSERT_GT(f.model.lowAsked, 0) << "nothing was drawn";
  EXPECT_LE(f.model.lowAsked, next + 1);
  EXPECT_GE(f.model.highAsked, next + page);
  // The top row from code scrolls the view.
  f.Grid.SetTopRow(1000);
  Pump();
  EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 999);
}

// The view scrolls by itself to show the current row (a find, an added
// record, keys); the top row the table reports is the view's, so asking for
// a top row the view left behind still scrolls it there.
TEST_F(Win32Forms, TopRowFollowsTheViewWhenItScrollsToTheCurrentRow) {
  const auto fPtr = app.CreateMainForm<MainForm>(101);
  MainForm& f = *fPtr;
  f.Show();
  Pump();
  HWND lv = WindowOf(f.Grid);
  ASSERT_TRUE(lv);
  const auto viewTop = [lv] { return static_cast<int>(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0)) + 1; };
  const int page = static_cast<int>(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GT(page, 1);
  ASSERT_LT(page, 40);

  f.Grid.SetTopRow(10);
  Pump();
  EXPECT_EQ(viewTop(), 10);
  // Code makes row 60 current: the view scrolls it in at the bottom.
  f.Grid.SetRow(60);
  Pump();
  ASSERT_GT(viewTop(), 10);
  EXPECT_EQ(f.Grid.TopRow(), viewTop());
  // The first auto-scroll tick then asks for the old top row again.
  f.Grid.SetTopRow(10);
  Pump();
  EXPECT_EQ(viewTop(), 10);
  EXPECT_EQ(f.Grid.TopRow(), 10);

  // The same after keys moved the row above the view.
  f.Grid.SetRow(25);
  f.Grid.SetTopRow(20);
  Pump();
  SetFocus(lv);
  for (int i = 0; i < page + 5; ++i) SendMessageW(lv, WM_KEYDOWN, VK_UP, 1);
  Pump();
  ASSERT_LT(viewTop(), 20);
  f.Grid.SetTopRow(20);
  Pump();
  EXPECT_EQ(viewTop(), 20);
}

// A change the model tells repaints only what it changed in view: a row
// removed or inserted the rows from it down, a changed row itself, a change
// below the view nothing; a removal above the view all of it.
TEST_F(Win32Forms, AToldChangeRepaintsOnlyTheRowsItChangedInView) {
  using K = TableChange::Kind;
  const auto fPtr = app.CreateMainForm<MainForm>(1001);
  MainForm& f = *fPtr;
  f.Show();
  Pump();
  HWND lv = WindowOf(f.Grid);
  ASSERT_TRUE(lv);
  f.Grid.SetRow(3);
  Pump();
  const auto itemRect = [lv](int item) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageW(lv, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    return r;
  };
  // What is left to paint after the change: the top and bottom of the update
  // rectangle, or {-1, -1} when nothing is.
  const auto invalidAfter = [&](int rowsAfter, TableChange c) {
    UpdateWindow(lv);
    ValidateRect(lv, nullptr);
    f.model.rows = rowsAfter;
    f.model.Tell(c);
    RECT u{};
    if (!GetUpdateRect(lv, &u, FALSE)) return std::pair<LONG, LONG>{-1, -1};
    return std::pair<LONG, LONG>{u.top, u.bottom};
  };
  RECT client;
  GetClientRect(lv, &client);
  const int page = static_cast<int>(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  ASSERT_GE(page, 5);

  auto u = invalidAfter(1000, {K::Removed, 5, 1});
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 999);
  EXPECT_GE(u.first, itemRect(3).top) << "rows 1 to 4 stay as painted";
  EXPECT_LE(u.first, itemRect(4).top);
  EXPECT_GE(u.second, itemRect(page - 1).top) << "to the bottom of the view";
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);

  u = invalidAfter(1001, {K::Inserted, 2, 1});
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 1000);
  EXPECT_GE(u.first, itemRect(0).top);
  EXPECT_LE(u.first, itemRect(1).top);

  u = invalidAfter(1001, {K::Cells, 4, 1});
  EXPECT_EQ(u.first, itemRect(3).top);
  EXPECT_EQ(u.second, itemRect(3).bottom);

  u = invalidAfter(1000, {K::Removed, 900, 1});
  EXPECT_EQ(u.first, -1) << "nothing in view changed";
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 999);

  f.Grid.SetTopRow(100);
  Pump();
  u = invalidAfter(999, {K::Removed, 5, 1});
  EXPECT_LE(u.first, client.top + 1);
  EXPECT_GE(u.second, itemRect(static_cast<int>(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0)) + page - 1).top);

  // The headings: the header's captions.
  f.model.rows = 999;
  f.Grid.CellsChanged(0);
  wchar_t buf[64] = {};
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  col.pszText = buf;
  col.cchTextMax = 64;
  SendMessageW(lv, LVM_GETCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
  EXPECT_EQ(Narrow(buf), "Название");
}

// With the heading row alone the captions show once: in the header, over no
// rows. A comment's line break shows as a blank in its one-line cell.
TEST_F(Win32Forms, HeadingRowAloneShowsOnlyInTheHeaderAndCellsShowBreaksAsBlanks) {
  const auto fPtr = app.CreateMainForm<MainForm>(5);
  MainForm& f = *fPtr;
  f.Show();
  HWND lv = WindowOf(f.Grid);
  f.model.rows = 1;
  f.Grid.RowsChanged();
  Pump();
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
  EXPECT_EQ(f.Grid.Row(), 0);
  wchar_t buf[64] = {};
  LVCOLUMNW col{};
  col.mask = LVCF_TEXT;
  col.pszText = buf;
  col.cchTextMax = 64;
  SendMessageW(lv, LVM_GETCOLUMNW, 2, reinterpret_cast<LPARAM>(&col));
  EXPECT_EQ(Narrow(buf), "Примечание");

  // Records again: the rows come back under the same header.
  f.model.rows = 3;
  f.model.breakAt = 2;
  f.Grid.RowsChanged();
  f.Grid.SetRow(2);
  Pump();
  EXPECT_EQ(SendMessageW(lv, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  LVITEMW it{};
  it.iSubItem = 2;
  it.pszText = buf;
  it.cchTextMax = 64;
  SendMessageW(lv, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(U8(Narrow(buf)), U8("Строка  вторая строка")) << "CR LF: two blanks";
}

TEST_F(Win32Forms, TableUserInputComesBackWithItsEvents) {
  const auto fPtr = app.CreateMainForm<MainForm>(11);
  MainForm& f = *fPtr;
  int rowChanges = 0, dbl = 0;
  f.Grid.OnRowChanged = [&] { ++rowChanges; };
  f.Grid.OnDblClick = [&] { ++dbl; };
  f.Show();
  HWND lv = WindowOf(f.Grid);
  SetFocus(lv);
  Pump();
  EXPECT_EQ(f.Grid.Row(), 1);

  // The Down key moves the current row.
  SendMessageW(lv, WM_KEYDOWN, VK_DOWN, 1);
  Pump();
  EXPECT_EQ(f.Grid.Row(), 2);
  EXPECT_EQ(rowChanges, 1);
  SendMessageW(lv, WM_KEYDOWN, VK_END, 1);
  Pump();
  EXPECT_EQ(f.Grid.Row(), 10);
  EXPECT_EQ(rowChanges, 2);

  // A double click on an item.
  RECT r{};
  r.left = LVIR_BOUNDS;
  SendMessageW(lv, LVM_GETITEMRECT, 9, reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM(20, (r.top + r.bottom) / 2);
  SendMessageW(lv, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(lv, WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(dbl, 1);

  // Dragging a column border: the new width goes back into the table.
  HWND header = reinterpret_cast<HWND>(SendMessageW(lv, LVM_GETHEADER, 0, 0));
  HDITEMW hi{};
  hi.mask = HDI_WIDTH;
  hi.cxy = 200;
  SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&hi));
  Pump();
  EXPECT_EQ(f.Grid.ColWidth(0), 200);
}

// A real mouse click (through the input queue): one event per click, the row
// change for another row, the click for the current row.
TEST_F(Win32Forms, MouseClickOnARowRaisesOneEvent) {
  const auto fPtr = app.CreateMainForm<MainForm>(11);
  MainForm& f = *fPtr;
  int rowChanges = 0, clicks = 0;
  f.Grid.OnRowChanged = [&] { ++rowChanges; };
  f.Grid.OnClick = [&] { ++clicks; };
  f.Show();
  Pump();
  HWND lv = WindowOf(f.Grid);
  auto clickItem = [&](int item) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessageW(lv, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    POINT p{40, (r.top + r.bottom) / 2};
    ClientToScreen(lv, &p);
    SetCursorPos(p.x, p.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    const DWORD until = GetTickCount() + 300;
    while (GetTickCount() < until) {
      Pump();
      Sleep(10);
    }
  };
  clickItem(4);
  EXPECT_EQ(f.Grid.Row(), 5);
  EXPECT_EQ(rowChanges, 1);
  EXPECT_EQ(clicks, 0);
  Sleep(GetDoubleClickTime() + 100);  // not the second half of a double click
  clickItem(4);
  EXPECT_EQ(rowChanges, 1);
  EXPECT_EQ(clicks, 1);
}

// What a screen reader hears of the table: the focus and selection events of
// the list view's items, and the item focused and selected, after each key
// that moves the current row.
std::vector<std::pair<DWORD, LONG>> g_itemEvents;  // (event, child id) of the list view
HWND g_watched = nullptr;
void CALLBACK OnItemEvent(HWINEVENTHOOK, DWORD event, HWND h, LONG object, LONG child, DWORD, DWORD) {
  if (h == g_watched && object == OBJID_CLIENT) g_itemEvents.emplace_back(event, child);
}

TEST_F(Win32Forms, KeysMovingTheRowTellTheScreenReaderOfTheNewItem) {
  const auto fPtr = app.CreateMainForm<MainForm>(31);
  MainForm& f = *fPtr;
  f.Show();
  HWND lv = WindowOf(f.Grid);
  SetFocus(lv);
  Pump();
  g_watched = lv;
  HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_SELECTION, nullptr, OnItemEvent,
                                       GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const int page = static_cast<int>(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0));
  struct Case {
    int vk;
    int item;  // focused and selected after the key
  } cases[] = {{VK_DOWN, 1}, {VK_NEXT, page - 1},       {VK_END, 29},
               {VK_UP, 28},  {VK_PRIOR, 29 - page + 1}, {VK_HOME, 0}};
  for (const Case& c : cases) {
    g_itemEvents.clear();
    PostKey(lv, c.vk);
    for (int i = 0; i < 10; ++i) {
      Pump();
      Sleep(5);
    }
    EXPECT_EQ(f.Grid.Row(), c.item + 1) << "key " << c.vk;
    EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), c.item)
        << "key " << c.vk;
    EXPECT_EQ(SendMessageW(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), c.item)
        << "key " << c.vk;
    const auto told = [&](DWORD event) {
      return std::find(g_itemEvents.begin(), g_itemEvents.end(), std::make_pair(event, LONG{c.item + 1})) !=
             g_itemEvents.end();
    };
    EXPECT_TRUE(told(EVENT_OBJECT_FOCUS)) << "key " << c.vk;
    EXPECT_TRUE(told(EVENT_OBJECT_SELECTION)) << "key " << c.vk;
  }
  UnhookWinEvent(hook);
  g_watched = nullptr;
}

// Long work runs while the windows go on painting, with a progress bar after
// a moment: in the status bar of the shown main window, else in a small
// window of its own; its exception comes out of it.
TEST_F(Win32Forms, LongWorkKeepsThePaintingAndShowsHowFarItHasGot) {
  {
    const auto hidden = app.CreateMainForm<MainForm>(11);
    HWND seen = nullptr;
    bool visible = false;
    ui.LongWork([&](Progress& p) {
      p.Set(0.5);
      Sleep(700);
      seen = FindWindowW(WC_DIALOG, L"Orvane Tavrix");
      visible = seen && IsWindowVisible(seen) && FindWindowExW(seen, nullptr, PROGRESS_CLASSW, nullptr);
    });
    ASSERT_NE(seen, nullptr) << "no progress window before the main window shows";
    EXPECT_TRUE(visible);
    EXPECT_FALSE(IsWindow(seen)) << "the progress window outlived the work";
  }
  const auto fPtr = app.CreateMainForm<MainForm>(11);
  MainForm& f = *fPtr;
  f.Show();
  Pump();
  HWND lv = WindowOf(f.Grid), status = WindowOf(f.Status);
  InvalidateRect(lv, nullptr, TRUE);
  HWND bar = nullptr;
  LRESULT pos = -1;
  bool painted = false;
  ui.LongWork([&](Progress& p) {
    p.Set(0.25);
    Sleep(700);
    bar = FindWindowExW(status, nullptr, PROGRESS_CLASSW, nullptr);
    if (bar) pos = SendMessageW(bar, PBM_GETPOS, 0, 0);
    painted = !GetUpdateRect(lv, nullptr, FALSE);
  });
  ASSERT_NE(bar, nullptr) << "no progress bar in the status bar";
  EXPECT_EQ(pos, 250);
  EXPECT_TRUE(painted) << "the table was not painted while the work went on";
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_THROW(ui.LongWork([](Progress&) { throw std::runtime_error("failed"); }), std::runtime_error);
}

// Work that can stop offers a Cancel button beside its progress; a click on
// it or Esc stops the work, and other work offers none.
TEST_F(Win32Forms, StoppableLongWorkStopsAtItsCancelButtonAndAtEscape) {
  const auto fPtr = app.CreateMainForm<MainForm>(11);
  MainForm& f = *fPtr;
  f.Show();
  Pump();
  HWND status = WindowOf(f.Status), lv = WindowOf(f.Grid);
  // Waits in the work until it is stopped (true) or a while has gone by.
  const auto stoppedWithin = [](Progress& p, DWORD ms) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(20))
      if (p.Stopped()) return true;
    return false;
  };
  HWND cancel = nullptr;
  bool stopped = false;
  ui.LongWork([&](Progress& p) {
    p.AllowStop();
    Sleep(700);
    cancel = FindWindowExW(status, nullptr, L"BUTTON", L"Cancel");
    if (!cancel) return;
    RECT r;
    GetClientRect(cancel, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessageW(cancel, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(cancel, WM_LBUTTONUP, 0, at);
    stopped = stoppedWithin(p, 3000);
  });
  ASSERT_NE(cancel, nullptr) << "no Cancel button beside the progress";
  EXPECT_TRUE(stopped) << "a click on Cancel did not stop the work";
  EXPECT_FALSE(IsWindow(cancel));

  stopped = false;
  ui.LongWork([&](Progress& p) {
    p.AllowStop();
    PostMessageW(lv, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    stopped = stoppedWithin(p, 3000);
  });
  EXPECT_TRUE(stopped) << "Esc did not stop the work";

  HWND none = nullptr;
  ui.LongWork([&](Progress& p) {
    Sleep(700);
    none = FindWindowExW(status, nullptr, L"BUTTON", nullptr);
    PostMessageW(lv, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    stopped = stoppedWithin(p, 300);
  });
  EXPECT_EQ(none, nullptr) << "work that cannot stop offers Cancel";
  EXPECT_FALSE(stopped);
  Pump();
}

// Files dropped from another program arrive as WM_DROPFILES with an HDROP: a
// DROPFILES header followed by wide names, each ended by a NUL, and one more NUL.
HDROP MakeDrop(const std::vector<std::wstring>& names) {
  std::wstring list;
  for (const std::wstring& n : names) list += n + L'\0';
  list += L'\0';
  HGLOBAL mem = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
  auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
  df->pFiles = sizeof(DROPFILES);
  df->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  GlobalUnlock(mem);
  return static_cast<HDROP>(mem);
}

TEST_F(Win32Forms, DroppedFilesReachTheFormInCp1251AndOnlyAFormThatTakesThem) {
  const auto takerPtr = app.CreateForm<Form>("Taker");
  const auto otherPtr = app.CreateForm<Form>("Other");
  Form &taker = *takerPtr, &other = *otherPtr;
  std::vector<std::vector<std::string>> drops;
  taker.OnDropFiles = [&](const std::vector<std::string>& paths) { drops.push_back(paths); };
  taker.SetBounds({40, 30, 300, 200});
  other.SetBounds({360, 30, 300, 200});
  taker.Show();
  other.Show();
  Pump();
  HWND h = WindowOf(taker);
  ASSERT_NE(h, nullptr);
  EXPECT_NE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  EXPECT_EQ(GetWindowLongW(WindowOf(other), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);

  ASSERT_TRUE(PostMessageW(h, WM_DROPFILES,
                           reinterpret_cast<WPARAM>(MakeDrop({L"C:\\Документы\\отчёт №1.doc", L"D:\\Папка"})),
                           0));
  Pump();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0], (std::vector<std::string>{"C:\\Документы\\отчёт №1.doc", "D:\\Папка"}));
  taker.Hide();
  other.Hide();
}

TEST_F(Win32Forms, StateFromCodeReachesTheWindowsAndUserInputComesBack) {
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  f.Show();
  Pump();
  HWND name = WindowOf(f.NameEd), comm = WindowOf(f.CommEd), chk = WindowOf(f.StdChk);
  HWND bar = WindowOf(f.Speed);

  // From code.
  f.NameEd.SetText("Приказ №1");
  EXPECT_EQ(TextOf(name), Wide("Приказ №1"));
  f.CommEd.SetText("строка 1\nстрока 2");
  EXPECT_EQ(TextOf(comm), Wide("строка 1\r\nстрока 2"));
  f.NameEd.SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(name));
  f.StdChk.SetChecked(true);
  EXPECT_EQ(SendMessageW(chk, BM_GETCHECK, 0, 0), BST_CHECKED);
  f.Speed.SetPosition(5);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 5);
  f.Where.SetItemIndex(3);
  f.NameEd.SetBounds({20, 18, 250, 21});
  RECT r;
  GetWindowRect(name, &r);
  EXPECT_EQ(r.right - r.left, 250);

  // From the user, each with its event.
  int changes = 0, clicks = 0, moves = 0, radio = 0;
  f.CommEd.OnChange = [&] { ++changes; };
  f.StdChk.OnClick = [&] { ++clicks; };
  f.Speed.OnChange = [&] { ++moves; };
  f.Where.OnClick = [&] { ++radio; };
  SendMessageW(comm, EM_SETSEL, 0, -1);  // as if typed over the old text
  SendMessageW(comm, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Wide("первая\r\nвторая").c_str()));
  EXPECT_EQ(f.CommEd.Text(), "первая\nвторая") << U8(f.CommEd.Text());
  EXPECT_EQ(changes, 1);
  SendMessageW(chk, BM_CLICK, 0, 0);
  EXPECT_FALSE(f.StdChk.Checked());
  EXPECT_EQ(clicks, 1);
  SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, 1);
  Pump();
  EXPECT_EQ(f.Speed.Position(), 6);
  EXPECT_EQ(moves, 1);
  HWND second = FindWindowExW(WindowOf(f.Where), nullptr, L"Button", Wide("Имя файла").c_str());
  ASSERT_TRUE(second);
  SendMessageW(second, BM_CLICK, 0, 0);
  EXPECT_EQ(f.Where.ItemIndex(), 1);
  EXPECT_EQ(radio, 1);

  // The toolbar: a button per speed button or bevel, enabled from code, a
  // click reaches the speed button, the tooltip is its hint.
  HWND tools = WindowOf(f.Tools);
  ASSERT_TRUE(tools);
  EXPECT_EQ(SendMessageW(tools, TB_BUTTONCOUNT, 0, 0), 3);
  TBBUTTON tb{};
  SendMessageW(tools, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&tb));
  const int openId = tb.idCommand;
  int opens = 0;
  f.BtnOpen.OnClick = [&] { ++opens; };
  f.BtnOpen.SetEnabled(false);
  EXPECT_FALSE(SendMessageW(tools, TB_ISBUTTONENABLED, openId, 0));
  f.BtnOpen.SetEnabled(true);
  EXPECT_TRUE(SendMessageW(tools, TB_ISBUTTONENABLED, openId, 0));
  SendMessageW(tools, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
  SendMessageW(tools, WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
  Pump();
  EXPECT_EQ(opens, 1);
  NMTTDISPINFOW di{};
  di.hdr.hwndFrom = reinterpret_cast<HWND>(SendMessageW(tools, TB_GETTOOLTIPS, 0, 0));
  di.hdr.idFrom = static_cast<UINT_PTR>(openId);
  di.hdr.code = TTN_GETDISPINFOW;
  SendMessageW(WindowOf(f), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&di));
  ASSERT_TRUE(di.lpszText);
  // (a no-break space at the end, since the tip is sized a little short)
  EXPECT_EQ(Narrow(di.lpszText), "Открыть список документов (Ctrl+O)\xA0");
}

TEST_F(Win32Forms, LabelsAndCaptionButtonsUseTheirFonts) {
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  Font bold;
  bold.bold = true;
  bold.size = 10;
  f.Caption.SetFont(bold);
  f.Caption.SetHandCursor(true);
  f.Show();
  auto logFont = [](HWND h) {
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
    return lf;
  };
  LOGFONTW lf = logFont(WindowOf(f.Caption));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_TRUE(lf.lfUnderline);  // a link
  EXPECT_EQ(lf.lfCharSet, RUSSIAN_CHARSET);
  // The label sizes itself to its text.
  RECT r;
  GetWindowRect(WindowOf(f.Caption), &r);
  EXPECT_GT(r.right - r.left, 20);
}

TEST_F(Win32Forms, MainWindowLaysOutAlignedChildren) {
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  f.Show();
  Pump();
  RECT cr;
  GetClientRect(WindowOf(f), &cr);
  EXPECT_EQ(f.CoolBar1.Bounds(), (Rect{0, 0, cr.right, 42}));
  EXPECT_EQ(f.Status.Bounds(), (Rect{0, cr.bottom - 19, cr.right, 19}));
  EXPECT_EQ(f.Panel1.Bounds(), (Rect{0, cr.bottom - 19 - 148, cr.right, 148}));
  EXPECT_EQ(f.Grid.Bounds(), (Rect{0, 42, cr.right, cr.bottom - 19 - 148 - 42}));
  // A new size from code: the window follows and the layout too.
  f.SetBounds({40, 30, 700, 500});
  Pump();
  RECT wr;
  GetWindowRect(WindowOf(f), &wr);
  EXPECT_EQ(wr.right - wr.left, 700);
  GetClientRect(WindowOf(f), &cr);
  EXPECT_EQ(f.Grid.Bounds().width, cr.right);
  EXPECT_EQ(f.Bounds().width, 700);
}

TEST_F(Win32Forms, MenuShortcutsActWhereverTheFocusIsAndDisabledOnesSwallowTheKey) {
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  f.Show();
  HWND comm = WindowOf(f.CommEd);
  HMENU menuBar = GetMenu(WindowOf(f));
  ASSERT_TRUE(menuBar);
  HMENU doc = GetSubMenu(menuBar, 0);
  wchar_t caption[128] = {};
  GetMenuStringW(doc, 0, caption, 128, MF_BYPOSITION);
  EXPECT_EQ(caption, Wide("&Сохранить список") + L"\tCtrl+S");
  GetMenuStringW(doc, 1, caption, 128, MF_BYPOSITION);
  EXPECT_EQ(caption, Wide("&Изменить подпись") + L"\tEnter");

  SetFocus(comm);
  f.CommEd.SetText("текст");
  PostKey(comm, VK_RETURN);
  Pump();
  EXPECT_EQ(f.changes, 1);
  EXPECT_EQ(f.CommEd.Text(), "текст") << U8(f.CommEd.Text());  // no new line in the memo

  f.MChange->SetEnabled(false);
  EXPECT_TRUE(GetMenuState(doc, 1, MF_BYPOSITION) & MF_GRAYED);
  PostKey(comm, VK_RETURN);
  Pump();
  EXPECT_EQ(f.changes, 1);
  EXPECT_EQ(f.CommEd.Text(), "текст") << U8(f.CommEd.Text());

  // Ctrl+S in the edit field, enabled and disabled.
  HoldCtrl(true);
  PostKey(WindowOf(f.NameEd), 'S');
  Pump();
  f.MSave->SetEnabled(false);
  PostKey(WindowOf(f.NameEd), 'S');
  Pump();
  HoldCtrl(false);
  EXPECT_EQ(f.saves, 1);
  EXPECT_TRUE(f.NameEd.Text().empty());

  // A menu choice.
  f.MSave->SetEnabled(true);
  SendMessageW(WindowOf(f), WM_COMMAND, GetMenuItemID(doc, 0), 0);
  EXPECT_EQ(f.saves, 2);
}

TEST_F(Win32Forms, ClosingAsksTheFormAndEndingTheSessionOnlyAsks) {
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  int asked = 0;
  bool allow = false;
  f.OnCloseQuery = [&] {
    ++asked;
    return allow;
  };
  f.Show();
  HWND h = WindowOf(f);
  PostMessageW(h, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29));
  Pump();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(SendMessageW(h, WM_QUERYENDSESSION, 0, 0), FALSE);
  allow = true;
  EXPECT_EQ(SendMessageW(h, WM_QUERYENDSESSION, 0, 0), TRUE);
  EXPECT_EQ(asked, 3);
  // The session hook, where there is one, answers instead.
  int sessionAsked = 0;
  f.OnQueryEndSession = [&] {
    ++sessionAsked;
    return false;
  };
  EXPECT_EQ(SendMessageW(h, WM_QUERYENDSESSION, 0, 0), FALSE);
  EXPECT_EQ(sessionAsked, 1);
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(app.Terminated());
  SendMessageW(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(app.Terminated());
  backend.Run();  // takes the quit message that closing the main window posted
}

// The dialog a timer tick finds on the screen, and its buttons' captions.
HWND FindBox(const wchar_t* caption) { return FindWindowW(Names().message.c_str(), caption); }

std::vector<std::wstring> ButtonCaptions(HWND box) {
  std::vector<std::wstring> out;
  for (HWND b = FindWindowExW(box, nullptr, L"Button", nullptr); b;
       b = FindWindowExW(box, b, L"Button", nullptr))
    out.push_back(TextOf(b));
  return out;
}

TEST_F(Win32Forms, TimerTicksKeepArrivingWhileAMessageBoxIsOpen) {
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  Timer t(f, "Timer1");
  f.Show();
  int ticks = 0, helps = 0;
  std::vector<std::wstring> captions;
  t.OnTimer = [&] {
    ++ticks;
    HWND box = FindBox(L"Confirm");
    if (ticks == 2 && box) {
      captions = ButtonCaptions(box);
      PostMessageW(FindWindowExW(box, nullptr, L"Button", L"&Help"), BM_CLICK, 0, 0);
    }
    if (ticks == 4 && box) PostMessageW(FindWindowExW(box, nullptr, L"Button", L"&No"), BM_CLICK, 0, 0);
  };
  t.SetInterval(15);
  const ModalResult r =
      ui.MessageDlg("Первая строка\n\rвторая", MsgKind::Confirmation, Buttons::YesNoHelp, [&] { ++helps; });
  t.SetInterval(0);
  EXPECT_EQ(r, ModalResult::No);
  EXPECT_GE(ticks, 4);
  EXPECT_EQ(helps, 1);  // and the box stayed open for the No
  EXPECT_EQ(captions, (std::vector<std::wstring>{L"&Yes", L"&No", L"&Help"}));
  EXPECT_FALSE(FindBox(L"Confirm"));
  EXPECT_TRUE(IsWindowEnabled(WindowOf(f)));
}

TEST_F(Win32Forms, MessageBoxEscapeCloseBoxAndEnter) {
  struct Case {
    Buttons buttons;
    MsgKind kind;
    const wchar_t* caption;
    UINT message;  // sent to the box
    WPARAM key;
    ModalResult expected;
  };
  const Case cases[] = {
      {Buttons::YesNoCancel, MsgKind::Warning, L"Warning", WM_KEYDOWN, VK_ESCAPE, ModalResult::Cancel},
      // Esc in a Yes/No box chooses neither: the question decides, as for the close box.
      {Buttons::YesNo, MsgKind::Error, L"Error", WM_KEYDOWN, VK_ESCAPE, ModalResult::None},
      {Buttons::YesNoHelp, MsgKind::Warning, L"Warning", WM_KEYDOWN, VK_ESCAPE, ModalResult::None},
      {Buttons::YesNo, MsgKind::Confirmation, L"Confirm", WM_CLOSE, 0, ModalResult::None},
      {Buttons::Ok, MsgKind::Error, L"Error", WM_KEYDOWN, VK_ESCAPE, ModalResult::Ok},
      {Buttons::YesNo, MsgKind::Warning, L"Warning", WM_KEYDOWN, VK_RETURN, ModalResult::Yes},
      {Buttons::Ok, MsgKind::Information, L"Information", WM_KEYDOWN, VK_RETURN, ModalResult::Ok},
      {Buttons::YesNoCancel, MsgKind::Warning, L"Warning", WM_CLOSE, 0, ModalResult::None},
  };
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  Timer t(f, "Timer1");
  f.Show();
  for (const Case& c : cases) {
    bool sent = false;
    t.OnTimer = [&] {
      HWND box = FindBox(c.caption);
      if (!box || sent) return;
      sent = true;
      if (c.message == WM_CLOSE)
        PostMessageW(box, WM_CLOSE, 0, 0);
      else
        PostMessageW(GetFocus(), WM_KEYDOWN, c.key, 1);
    };
    t.SetInterval(15);
    EXPECT_EQ(ui.MessageDlg("Текст", c.kind, c.buttons), c.expected) << static_cast<int>(c.buttons);
    t.SetInterval(0);
  }
  // The plain box: the application title, one OK.
  std::vector<std::wstring> captions;
  t.OnTimer = [&] {
    if (HWND box = FindBox(L"Orvane Tavrix")) {
      captions = ButtonCaptions(box);
      PostMessageW(box, WM_CLOSE, 0, 0);
    }
  };
  t.SetInterval(15);
  ui.ShowMessage("Готово");
  t.SetInterval(0);
  EXPECT_EQ(captions, (std::vector<std::wstring>{L"OK"}));
}

struct Dialog : Form {
  explicit Dialog(Application& app)
      : Form(
            app, "ProgPropFrm",
            {.clientWidth = 339, .clientHeight = 154, .centerOnScreen = true, .border = BorderStyle::Dialog}),
        OkBtn(this, "OkBtn"),
        CancelBtn(this, "CancelBtn") {
    SetText("Свойства программы");
    OkBtn.SetText("&Принять");
    OkBtn.SetBounds({218, 128, 75, 23});
    OkBtn.SetDefault(true);
    OkBtn.SetModalResult(ModalResult::Ok);
    CancelBtn.SetText("&Отмена");
    CancelBtn.SetBounds({42, 128, 75, 23});
    CancelBtn.SetCancel(true);
  }
  Button OkBtn, CancelBtn;
};

// A path has no blanks to wrap at: a message naming a long one still fits
// the screen, its lines broken after backslashes, and shows every character.
TEST_F(Win32Forms, MessageNamingALongPathWrapsInsideTheScreen) {
  std::string path = "C:";
  for (int i = 0; path.size() < 320; ++i) path += "\\Папка_номер_" + std::to_string(i) + "_с_длинным_именем";
  path += "\\список.tvr";
  const std::string text = "Невозможно прочитать файл \n\r" + path;
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  Timer t(f, "Timer1");
  f.Show();
  RECT box{}, label{};
  std::wstring shown;
  t.OnTimer = [&] {
    HWND b = FindBox(L"Error");
    if (!b || !shown.empty()) return;
    GetWindowRect(b, &box);
    HWND s = FindWindowExW(b, nullptr, L"Static", nullptr);
    while (s && TextOf(s).empty()) s = FindWindowExW(b, s, L"Static", nullptr);
    ASSERT_TRUE(s);
    GetWindowRect(s, &label);
    shown = TextOf(s);
    PostMessageW(b, WM_CLOSE, 0, 0);
  };
  t.SetInterval(15);
  ui.MessageDlg(text, MsgKind::Error, Buttons::Ok);
  t.SetInterval(0);
  ASSERT_FALSE(shown.empty());
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_GE(box.left, work.left);
  EXPECT_LE(box.right, work.right);
  EXPECT_LE(label.right, box.right);
  // Every character is there; the path's lines end in a backslash.
  std::wstring joined, lineEnds;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == L'\r' || shown[i] == L'\n') {
      if (shown[i] == L'\r' && i > 0) lineEnds += shown[i - 1];
      continue;
    }
    joined += shown[i];
  }
  EXPECT_EQ(U8(Narrow(joined)), U8("Невозможно прочитать файл " + path));
  ASSERT_GE(lineEnds.size(), 3u) << "the path is not wrapped";
  EXPECT_EQ(lineEnds.substr(1), std::wstring(lineEnds.size() - 1, L'\\'));
}

TEST_F(Win32Forms, ModalFormRunsItsOwnLoopWithTimersAndGivesTheWindowsBack) {
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  Timer t(f, "Timer1");
  f.Show();
  const auto dPtr = app.CreateForm<Dialog>();
  Dialog& d = *dPtr;
  int ticks = 0;
  bool mainDisabled = false;
  RECT client{};
  t.OnTimer = [&] {
    if (++ticks == 3) {
      HWND dw = WindowOf(d);
      mainDisabled = !IsWindowEnabled(WindowOf(f));
      GetClientRect(dw, &client);
      PostKey(GetFocus(), VK_RETURN);  // the default button
    }
  };
  t.SetInterval(15);
  EXPECT_EQ(ui.ShowModal(d), ModalResult::Ok);
  EXPECT_TRUE(mainDisabled);
  EXPECT_EQ(client.right, 339);
  EXPECT_EQ(client.bottom, 154);
  EXPECT_TRUE(IsWindowEnabled(WindowOf(f)));
  EXPECT_FALSE(IsWindowVisible(WindowOf(d)));

  // Esc presses the cancel button, which has no result: the close gives Cancel.
  ticks = 0;
  t.OnTimer = [&] {
    if (++ticks == 2) PostKey(GetFocus(), VK_ESCAPE);
  };
  d.CancelBtn.OnClick = [&] { d.Close(); };
  EXPECT_EQ(ui.ShowModal(d), ModalResult::Cancel);

  // A click on the button itself.
  ticks = 0;
  t.OnTimer = [&] {
    if (++ticks == 2) PostMessageW(WindowOf(d.OkBtn), BM_CLICK, 0, 0);
  };
  EXPECT_EQ(ui.ShowModal(d), ModalResult::Ok);
  t.SetInterval(0);
}

// A window without a menu (the find dialog): Enter presses its default button,
// Esc its cancel button, and the main window's Ctrl shortcuts act from it.
TEST_F(Win32Forms, WindowWithoutMenuLendsTheMainShortcuts) {
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  f.Show();
  struct Find : Form {
    explicit Find(Application& app)
        : Form(app, "FindFrm",
               {.clientWidth = 405, .clientHeight = 123, .stayOnTop = true, .border = BorderStyle::Dialog}),
          FindEd(this, "FindEd"),
          Next(this, "Next"),
          Close(this, "Close") {
      FindEd.SetBounds({16, 24, 281, 21});
      Next.SetBounds({315, 36, 85, 23});
      Next.SetText("Найти &далее");
      Next.SetDefault(true);
      Close.SetBounds({315, 66, 85, 23});
      Close.SetText("&Закрыть");
      Close.SetCancel(true);
    }
    Edit FindEd;
    Button Next, Close;
  };
  const auto dPtr = app.CreateForm<Find>();
  Find& d = *dPtr;
  int next = 0, closes = 0;
  d.Next.OnClick = [&] { ++next; };
  d.Close.OnClick = [&] { ++closes; };
  d.Show();
  HWND ed = WindowOf(d.FindEd);
  EXPECT_TRUE(GetWindowLongW(WindowOf(d), GWL_EXSTYLE) & WS_EX_TOPMOST);
  SetFocus(ed);
  PostKey(ed, VK_RETURN);
  PostKey(ed, VK_ESCAPE);
  Pump();
  EXPECT_EQ(next, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(f.changes, 0);  // Enter stays with the dialog
  HoldCtrl(true);
  PostKey(ed, 'S');
  Pump();
  HoldCtrl(false);
  EXPECT_EQ(f.saves, 1);
}

TEST_F(Win32Forms, SaveDialogGivesTheChosenPathWithTheDefaultExtension) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string dir = Narrow(temp);
  FileDialogSpec options;
  options.title = "Укажите имя файла для списка";
  options.filters = {{"Списки документов 2.5 и 2.6 (TVR)", "*.tvr"}};
  options.defaultExt = "tvr";
  options.initialFile = dir + "новый список";
  options.pathMustExist = true;
  const auto fPtr = app.CreateMainForm<MainForm>(3);
  MainForm& f = *fPtr;
  Timer t(f, "Timer1");
  f.Show();
  std::wstring title;
  t.OnTimer = [&] {
    if (HWND dlg = FindWindowW(L"#32770", Wide(options.title).c_str())) {
      title = TextOf(dlg);
      PostMessageW(dlg, WM_COMMAND, IDOK, 0);
      t.SetInterval(0);
    }
  };
  t.SetInterval(50);
  const std::optional<std::string> chosen = ui.SaveFile(options);
  t.SetInterval(0);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, dir + "новый список.tvr") << U8(*chosen);
  EXPECT_EQ(title, Wide(options.title));
}

TEST_F(Win32Forms, HelpGoesToTheHelpFileWithTheContext) {
  ui.Help(27);
  ASSERT_EQ(help.requests.size(), 1u);
  EXPECT_EQ(help.requests[0].file, "C:\\prog\\TAVRIX.hlp");
  EXPECT_EQ(help.requests[0].context, 27);
}

// With TAVRIX_FORMS_SHOW_MS set, a sample window stays on screen that long
// (for a screenshot of Russian text in every kind of control).
TEST_F(Win32Forms, SampleWindowForAScreenshot) {
  char ms[16] = {};
  if (!GetEnvironmentVariableA("TAVRIX_FORMS_SHOW_MS", ms, sizeof ms)) GTEST_SKIP();
  const auto fPtr = app.CreateMainForm<MainForm>(1'000'001);
  MainForm& f = *fPtr;
  f.NameEd.SetText("Приказ о назначении");
  f.CommEd.SetText("Примечание: ёжик в тумане\nвторая строка");
  f.Where.SetItemIndex(0);
  f.Grid.SetRow(3);
  f.Show();
  const DWORD until = GetTickCount() + static_cast<DWORD>(atoi(ms));
  while (GetTickCount() < until) {
    Pump();
    Sleep(20);
  }
}

}  // namespace
}  // namespace tavrix::forms::win32
