// The screen's scale: design pixels and their conversion, and the native
// windows of a form at the DPI the system reports (HKCU\Control Panel\Desktop
// LogPixels under Wine) and after the window was told it moved to a screen of
// another scale (WM_DPICHANGED): places, fonts, the toolbar's picture set and
// the table's columns follow the scale, and the model keeps design pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/dpi.h"
#include "forms/win32/backend.h"
#include "forms/win32/ui.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/platform/platform_util.h"
#include "tests/platform/real_windows.h"

namespace tavrix::forms {
namespace {

TEST(DesignPixels, ScaleToTheScreenAndComeBack) {
  struct Case {
    int design, dpi, screen;
  };
  const Case cases[] = {
      {558, 96, 558}, {558, 120, 698}, {558, 144, 837}, {558, 192, 1116}, {31, 120, 39},
      {31, 144, 47},  {13, 168, 23},   {0, 144, 0},     {-8, 144, -12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.design) + " at " + std::to_string(c.dpi));
    EXPECT_EQ(ToScreen(c.design, c.dpi), c.screen);
    EXPECT_EQ(ToDesign(c.screen, c.dpi), c.design);
  }
  // Every design size comes back from the screen unchanged, so a size read
  // back from a window that was not changed changes nothing.
  for (int dpi : {96, 120, 144, 168, 192, 240})
    for (int v = -50; v <= 2000; ++v) ASSERT_EQ(ToDesign(ToScreen(v, dpi), dpi), v) << v << " at " << dpi;
}

TEST(DesignPixels, RectanglesThatTouchStillTouch) {
  // The path field and its button, and two stacked fields.
  const Rect left{15, 116, 404, 21}, right{419, 115, 89, 22}, below{15, 137, 404, 21};
  for (int dpi : {96, 120, 144, 168, 192}) {
    SCOPED_TRACE(dpi);
    const Rect l = ToScreen(left, dpi), r = ToScreen(right, dpi), b = ToScreen(below, dpi);
    EXPECT_EQ(l.left + l.width, r.left);
    EXPECT_EQ(l.top + l.height, b.top);
    EXPECT_EQ(ToDesign(l, dpi), left);
  }
  EXPECT_EQ(ToScreen(left, 96), left);
}

TEST(DesignPixels, ToolbarPictureSizeForTheScale) {
  const std::pair<int, int> cases[] = {{96, 16},  {110, 16}, {120, 16}, {121, 24}, {144, 24},
                                       {168, 24}, {169, 32}, {192, 32}, {288, 32}};
  for (auto [dpi, size] : cases) EXPECT_EQ(ToolbarImageSize(dpi), size) << dpi;
}

}  // namespace

namespace win32 {
namespace {

void Pump() {
  for (int i = 0; i < 3; ++i) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) RouteAndDispatch(m);
  }
}

HWND WindowOf(Control& c) {
  auto* p = dynamic_cast<NativePeer*>(c.GetPeer());
  return p ? p->Hwnd() : nullptr;
}

// A control's window in its parent's client coordinates.
Rect PlaceOf(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

RECT ClientOf(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return r;
}

LONG FontHeightOf(HWND h) {
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), sizeof(lf), &lf);
  return lf.lfHeight;
}

class Rows : public TableModel {
 public:
  int RowCount() const override { return 4; }
  std::string_view CellText(int, int) const override { return "Запись"; }
};

// A sizeable window laid out as the main window is: a toolbar in a cool bar
// at the top, a table filling the middle, a panel with fields and a status
// bar at the bottom.
struct ScaledForm : Form {
  explicit ScaledForm(Application& app)
      : Form(app, "ScaledForm", {.clientWidth = 420, .clientHeight = 300}),
        Bar(this, "CoolBar1"),
        // Strips the test program does not have: sets of empty pictures of each size.
        Tools(&Bar, "ToolBar",
              {.buttonWidth = 31, .images = {9001, 9002, 9003}}),  // the program's buttons are 31 x 30
        Open(&Tools, "BtnOpen", {.imageIndex = 0}),
        Gap(&Tools, "Bevel1"),
        Word(&Tools, "BtnWord"),
        Grid(this, "Table", 3),
        Status(this, "StatusBar1"),
        Panel1(this, "Panel1"),
        Caption(&Panel1, "Label1"),
        NameEd(&Panel1, "NameEd"),
        FileBtn(&Panel1, "FileBtn") {
    SetText("Scaled");
    SetBounds({40, 30, 0, 0});
    Bar.SetAlign(Align::Top);
    Bar.SetBounds({0, 0, 420, 42});
    Tools.SetBounds({0, 0, 420, 36});
    Gap.SetBounds({31, 0, 3, 30});
    Word.SetText("W");
    Grid.SetAlign(Align::Client);
    Grid.SetModel(&rows);
    Grid.SetColWidth(0, 200);
    Status.SetAlign(Align::Bottom);
    Status.SetBounds({0, 281, 420, 19});
    Panel1.SetAlign(Align::Bottom);
    Panel1.SetBounds({0, 200, 420, 81});
    Caption.SetText("Название");
    Caption.SetBounds({4, 3, 52, 13});
    NameEd.SetBounds({15, 18, 300, 21});
    FileBtn.SetText("&Найти...");
    FileBtn.SetBounds({315, 17, 89, 22});
  }
  CoolBar Bar;
  ToolBar Tools;
  SpeedButton Open;
  Bevel Gap;
  SpeedButton Word;
  Table Grid;
  StatusBar Status;
  Panel Panel1;
  Label Caption;
  Edit NameEd;
  Button FileBtn;
  Rows rows;
};

// What holds at any scale: the native windows are the design sizes scaled.
void ExpectShownAt(ScaledForm& f, int dpi) {
  SCOPED_TRACE("at " + std::to_string(dpi) + " DPI");
  ASSERT_EQ(f.Dpi(), dpi);
  HWND edit = WindowOf(f.NameEd), button = WindowOf(f.FileBtn), label = WindowOf(f.Caption);
  ASSERT_TRUE(edit && button && label);
  EXPECT_EQ(PlaceOf(edit), ToScreen(f.NameEd.Bounds(), dpi));
  EXPECT_EQ(PlaceOf(button), ToScreen(f.FileBtn.Bounds(), dpi));
  EXPECT_EQ(PlaceOf(label), ToScreen(f.Caption.Bounds(), dpi));
  // Fonts: 8 points at this scale.
  EXPECT_EQ(FontHeightOf(edit), -MulDiv(8, dpi, 72));
  EXPECT_EQ(FontHeightOf(label), -MulDiv(8, dpi, 72));

  // The aligned controls reach the client edges exactly.
  const RECT client = ClientOf(WindowOf(f));
  const Rect status = PlaceOf(WindowOf(f.Status)), grid = PlaceOf(WindowOf(f.Grid));
  EXPECT_EQ(status.top + status.height, client.bottom);
  EXPECT_EQ(status.width, client.right);
  EXPECT_EQ(grid.width, client.right);
  EXPECT_NEAR(status.height, ToScreen(19, dpi), 1);  // the status bar may round its height to its font
  EXPECT_EQ(PlaceOf(WindowOf(f.Panel1)).top + PlaceOf(WindowOf(f.Panel1)).height, status.top);

  // The toolbar: the picture set drawn for this scale, buttons to match.
  HWND tb = WindowOf(f.Tools);
  ASSERT_TRUE(tb);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageW(tb, TB_GETIMAGELIST, 0, 0)), &cx, &cy);
  EXPECT_EQ(cx, ToolbarImageSize(dpi));
  EXPECT_EQ(cy, ToolbarImageSize(dpi));
  ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(SendMessageW(tb, TB_GETDISABLEDIMAGELIST, 0, 0)), &cx,
                        &cy);
  EXPECT_EQ(cx, ToolbarImageSize(dpi));
  const LRESULT size = SendMessageW(tb, TB_GETBUTTONSIZE, 0, 0);
  EXPECT_EQ(LOWORD(size), ToScreen(31, dpi));
  EXPECT_EQ(HIWORD(size), ToScreen(30, dpi));

  // The table: column widths and the row height scaled.
  HWND lv = WindowOf(f.Grid);
  EXPECT_EQ(SendMessageW(lv, LVM_GETCOLUMNWIDTH, 0, 0), ToScreen(f.Grid.ColWidth(0), dpi));
  RECT row{};
  row.left = LVIR_BOUNDS;
  SendMessageW(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  EXPECT_NEAR(row.bottom - row.top, ToScreen(f.Grid.Create.rowHeight, dpi), 1);
}

struct ScaledWindows : platform_test::RealWindows {
  void SetUp() override {
    RealWindows::SetUp();
    if (IsSkipped()) return;
    // As the program's manifest asks: aware of each screen's scale.
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (auto set = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
      set(reinterpret_cast<HANDLE>(-4));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    else
      SetProcessDPIAware();
  }
};

TEST_F(ScaledWindows, ShownAtTheSystemScaleAndRelaidOnAnotherScreen) {
  const auto fPtr = app.CreateForm<ScaledForm>();
  ScaledForm& f = *fPtr;
  f.Show();
  Pump();
  const int dpi = SystemDpi();
  EXPECT_EQ(backend.ScreenDpi(), dpi);
  // The end-to-end run names the scale it set the screen to.
  if (const char* expected = std::getenv("TAVRIX_EXPECT_DPI")) {
    EXPECT_EQ(dpi, std::atoi(expected));
  }
  // The client area is the design client size at this scale.
  const RECT client = ClientOf(WindowOf(f));
  EXPECT_EQ(client.right, ToScreen(420, dpi));
  EXPECT_EQ(client.bottom, ToScreen(300, dpi));
  ExpectShownAt(f, dpi);
  // What the layout gave the aligned controls is in design pixels.
  EXPECT_EQ(f.Panel1.Bounds().width, 420);
  EXPECT_EQ(f.Grid.Bounds().width, 420);

  // A column the user widens comes back in design pixels.
  HWND header = reinterpret_cast<HWND>(SendMessageW(WindowOf(f.Grid), LVM_GETHEADER, 0, 0));
  HDITEMW hi{};
  hi.mask = HDI_WIDTH;
  hi.cxy = ToScreen(150, dpi);
  SendMessageW(header, HDM_SETITEMW, 0, reinterpret_cast<LPARAM>(&hi));
  Pump();
  EXPECT_EQ(f.Grid.ColWidth(0), 150);

  // The window moves to a screen of another scale: it takes the rectangle
  // Windows suggests, and everything in it follows the new scale while the
  // design sizes stay as they were.
  const int other = dpi >= 144 ? 96 : 192;
  RECT outer;
  GetWindowRect(WindowOf(f), &outer);
  RECT suggested{outer.left, outer.top, outer.left + MulDiv(outer.right - outer.left, other, dpi),
                 outer.top + MulDiv(outer.bottom - outer.top, other, dpi)};
  SendMessageW(WindowOf(f), WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
  Pump();
  RECT now;
  GetWindowRect(WindowOf(f), &now);
  EXPECT_EQ(now.right - now.left, suggested.right - suggested.left);
  EXPECT_EQ(now.bottom - now.top, suggested.bottom - suggested.top);
  EXPECT_EQ(f.Bounds().width, suggested.right - suggested.left);  // the form's own bounds: screen pixels
  ExpectShownAt(f, other);
  EXPECT_EQ(f.NameEd.Bounds(), (Rect{15, 18, 300, 21}));
  EXPECT_EQ(f.Grid.ColWidth(0), 150);
  EXPECT_EQ(f.Panel1.Bounds().height, 81);
  EXPECT_EQ(f.Panel1.Bounds().width, ToDesign(static_cast<int>(ClientOf(WindowOf(f)).right), other));
}

}  // namespace
}  // namespace win32
}  // namespace tavrix::forms
