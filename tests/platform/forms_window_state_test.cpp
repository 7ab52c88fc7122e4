// A form's window state on real windows: the state set before the first show
// is the state the window shows in, restoring shows the bounds set before,
// and the settings written at close are what restoring would show, whatever
// state the window is closed in. The main window owns the task bar button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/umainfrm.h"
#include "forms/win32/backend.h"
#include "forms/win32/ui.h"
#include "settings/settings_store.h"
#include "tests/doubles/memory_registry.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/platform/platform_util.h"
#include "tests/platform/real_windows.h"

namespace tavrix::forms {
// Rectangles in failure messages.
static std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "{" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << "}";
}
}  // namespace tavrix::forms

namespace tavrix::forms::win32 {
namespace {

using platform::RootKey;

const std::string kProgram = "SOFTWARE\\Orvane\\Tavrix\\Program";
const Rect kNormal{70, 60, 558, 397};

HWND WindowOf(Form& f) { return WindowOfForm(f); }

void Pump(int rounds = 3) {
  for (int i = 0; i < rounds; ++i) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) RouteAndDispatch(m);
  }
}

Rect RectOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

Rect WindowRect(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return RectOf(r);
}

WINDOWPLACEMENT PlacementOf(HWND h) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  GetWindowPlacement(h, &wp);
  return wp;
}

// What a click on the caption's buttons or on the task bar button sends.
void UserCommand(HWND h, WPARAM sc) {
  SendMessageW(h, WM_SYSCOMMAND, sc, 0);
  Pump();
}

using FormWindowState = platform_test::RealWindows;

// The main window as the program makes it: sizeable, at its stored normal
// place, with or without its menu bar.
struct MainWindow : Form {
  MainWindow(Application& app, bool withMenu)
      : Form(app, "MainFrm", {.menu = withMenu ? &menu : nullptr}), Grid(this, "Table", 3) {
    SetText("Orvane Tavrix 2.7");
    SetBounds(kNormal);
    Grid.SetAlign(Align::Client);
    N1 = &menu.Add("N1", "&Документ");
    N1->Add("MExit", "В&ыход");
  }
  Table Grid;
  MainMenu menu;
  MenuItem* N1 = nullptr;
};

TEST_F(FormWindowState, StateSetBeforeTheFirstShowIsTheStateItShowsIn) {
  struct Case {
    const char* what;
    WindowState state;
    bool menu;
  };
  const Case cases[] = {
      {"normal", WindowState::Normal, false},
      {"maximized", WindowState::Maximized, false},
      {"maximized with a menu", WindowState::Maximized, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto fPtr = app.CreateMainForm<MainWindow>(c.menu);
    MainWindow& f = *fPtr;
    f.SetState(c.state);
    f.Show();
    Pump();
    HWND h = WindowOf(f);
    ASSERT_TRUE(h);
    const bool maximized = c.state == WindowState::Maximized;
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(IsZoomed(h) != FALSE, maximized);
    EXPECT_EQ(f.State(), c.state);
    const WINDOWPLACEMENT wp = PlacementOf(h);
    EXPECT_EQ(wp.showCmd, maximized ? UINT(SW_SHOWMAXIMIZED) : UINT(SW_SHOWNORMAL));
    // Under it, the bounds set before showing are the normal place.
    EXPECT_EQ(RectOf(wp.rcNormalPosition), kNormal);
    EXPECT_EQ(f.RestorePlacement().normal, kNormal);
    EXPECT_EQ(f.RestorePlacement().maximized, maximized);
    if (maximized) {
      EXPECT_NE(WindowRect(h), kNormal);
      // Restoring shows the normal place.
      UserCommand(h, SC_RESTORE);
      EXPECT_FALSE(IsZoomed(h));
      EXPECT_EQ(f.State(), WindowState::Normal);
      EXPECT_EQ(WindowRect(h), kNormal);
      EXPECT_EQ(f.Bounds(), kNormal);

      // Bounds set from code while maximized or minimized are the place
      // that restoring shows; the state stays.
      const Rect other{90, 80, 500, 350};
      UserCommand(h, SC_MAXIMIZE);
      f.SetBounds(other);
      Pump();
      EXPECT_TRUE(IsZoomed(h));
      UserCommand(h, SC_MINIMIZE);
      f.SetBounds(kNormal);
      Pump();
      EXPECT_TRUE(IsIconic(h));
      EXPECT_EQ(RectOf(PlacementOf(h).rcNormalPosition), kNormal);
      UserCommand(h, SC_RESTORE);  // back to maximized
      EXPECT_TRUE(IsZoomed(h));
      f.SetBounds(other);
      UserCommand(h, SC_RESTORE);
      EXPECT_EQ(WindowRect(h), other);
    } else {
      EXPECT_EQ(WindowRect(h), kNormal);
    }
  }
}

// Closing with the window in any state (minimized from the task bar too)
// stores what restoring it would show.
TEST_F(FormWindowState, SettingsWrittenAtCloseAreWhatRestoringWouldShow) {
  const Rect stored{10, 20, 600, 400};  // the normal geometry of an earlier close
  struct Case {
    const char* what;
    WindowState atShow;
    std::vector<WPARAM> user;  // the user's commands before the close
    bool fmax;                 // FMax written; when false the normal place is written
  };
  const Case cases[] = {
      {"maximized, then minimized", WindowState::Normal, {SC_MAXIMIZE, SC_MINIMIZE}, true},
      {"minimized from normal", WindowState::Normal, {SC_MINIMIZE}, false},
      {"started maximized, then minimized", WindowState::Maximized, {SC_MINIMIZE}, true},
      {"started maximized, restored, minimized", WindowState::Maximized, {SC_RESTORE, SC_MINIMIZE}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto fPtr = app.CreateMainForm<MainWindow>(true);
    MainWindow& f = *fPtr;
    const auto findPtr = app.CreateForm<Form>("FindFrm");
    Form& find = *findPtr;
    ProgramSettings settings;
    f.SetState(c.atShow);
    f.Show();
    Pump();
    for (WPARAM sc : c.user) UserCommand(WindowOf(f), sc);
    if (!c.user.empty() && c.user.back() == SC_MINIMIZE) {
      ASSERT_TRUE(IsIconic(WindowOf(f)));
      EXPECT_EQ(f.State(), WindowState::Minimized);
    }

    testing::MemoryRegistry raw;
    raw.SetDWord(RootKey::LocalMachine, kProgram, "FLeft", stored.left);
    raw.SetDWord(RootKey::LocalMachine, kProgram, "FTop", stored.top);
    raw.SetDWord(RootKey::LocalMachine, kProgram, "FWidth", stored.width);
    raw.SetDWord(RootKey::LocalMachine, kProgram, "FHeight", stored.height);
    RegistryAccessor reg(raw);
    reg.SetRoot(RootKey::LocalMachine);
    WriteSettings(reg, CollectLayout(f, f.Grid, find), settings);

    auto at = [&](const char* name) {
      return raw.DWordAt(RootKey::LocalMachine, kProgram, name).value_or(~0u);
    };
    EXPECT_EQ(at("FMax"), c.fmax ? 1u : 0u);
    // A maximized close keeps the stored normal geometry; any other writes
    // the normal place, never the maximized or minimized rectangle.
    const Rect expected = c.fmax ? stored : kNormal;
    EXPECT_EQ((Rect{int(at("FLeft")), int(at("FTop")), int(at("FWidth")), int(at("FHeight"))}), expected);
  }
}

// The task bar shows the buttons of visible top-level windows that have no
// owner (and are no tool windows), or that ask for one, with their captions.
BOOL CALLBACK CollectButton(HWND h, LPARAM p) {
  const LONG ex = GetWindowLongW(h, GWL_EXSTYLE);
  if (IsWindowVisible(h) &&
      ((ex & WS_EX_APPWINDOW) || (!GetWindow(h, GW_OWNER) && !(ex & WS_EX_TOOLWINDOW)))) {
    wchar_t text[256] = {};
    GetWindowTextW(h, text, 256);
    reinterpret_cast<std::vector<std::wstring>*>(p)->push_back(text);
  }
  return TRUE;
}

std::vector<std::wstring> TaskBarButtons() {
  std::vector<std::wstring> titles;
  EnumThreadWindows(GetCurrentThreadId(), CollectButton, reinterpret_cast<LPARAM>(&titles));
  return titles;
}

// Looks at the task bar while a message box is open, then closes the box.
struct BoxProbe {
  std::vector<std::wstring> buttons;
  std::wstring caption;
};
BoxProbe* g_probe = nullptr;
VOID CALLBACK ProbeBox(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_probe->buttons = TaskBarButtons();
  if (HWND box = FindWindowW(Names().message.c_str(), nullptr)) {
    wchar_t text[256] = {};
    GetWindowTextW(box, text, 256);
    g_probe->caption = text;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
}

// The main window owns the program's one task bar button, with its caption;
// the program's other windows and its boxes belong to it.
TEST_F(FormWindowState, TheMainWindowOwnsTheTaskBarButtonWithItsCaption) {
  const auto fPtr = app.CreateMainForm<MainWindow>(true);
  MainWindow& f = *fPtr;
  const auto findPtr = app.CreateForm<Form>("FindFrm", Form::CreateOptions{.border = BorderStyle::Dialog});
  Form& find = *findPtr;
  find.SetText("Поиск");
  find.SetBounds({134, 151, 330, 120});
  f.SetState(WindowState::Maximized);
  f.Show();
  find.Show();
  Pump();
  EXPECT_EQ(TaskBarButtons(), std::vector<std::wstring>{L"Orvane Tavrix 2.7"});
  EXPECT_EQ(GetWindow(WindowOf(find), GW_OWNER), WindowOf(f));

  // A plain message box keeps the application's title as its caption and
  // gets no button of its own.
  BoxProbe probe;
  g_probe = &probe;
  ASSERT_NE(SetTimer(nullptr, 0, 100, ProbeBox), 0u);
  ui.ShowMessage("Программная группа создана");
  g_probe = nullptr;
  EXPECT_EQ(probe.caption, L"Orvane Tavrix");
  EXPECT_EQ(probe.buttons, std::vector<std::wstring>{L"Orvane Tavrix 2.7"});
}

}  // namespace
}  // namespace tavrix::forms::win32
