// The help service: the compiled help file in the help viewer by context number,
// the page in the browser where the viewer or the compiled file is missing; and the
// real hhctrl.ocx under the same service.
#include <gtest/gtest.h>

#include <algorithm>

#include "forms/win32/ui.h"
#include "platform/win32/help_win32.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/platform/platform_util.h"

namespace tavrix::platform_test {
namespace {

using platform::win32::Win32Help;

constexpr UINT kDisplayTopic = 0x0000, kHelpContext = 0x000F, kCloseAll = 0x0012;

// A viewer entry that records its calls and answers with `answer`.
struct ViewerCall {
  HWND caller;
  std::wstring file;
  UINT command;
  DWORD_PTR data;
};
std::vector<ViewerCall> g_calls;
HWND g_answer = nullptr;

HWND WINAPI RecordingViewer(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  g_calls.push_back({caller, file ? file : L"<null>", command, data});
  return command == kCloseAll ? nullptr : g_answer;
}

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_answer = GetDesktopWindow();  // any window: the viewer "opened"
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(RawWrite(dir.wide() + L"TAVRIX.chm", "ITSF"));
  }
  std::string HelpFile() const { return dir.path() + "TAVRIX.hlp"; }

  ScratchFolder dir{"help"};
  testing::FakeShell shell;
};

TEST_F(HelpTest, EachContextGoesToTheViewerWithItsNumber) {
  {
    Win32Help help(shell, RecordingViewer);
    for (int context : {1, 2, 25, 27, 29, 50, 120, 130}) help.ShowContext(HelpFile(), context);
    ASSERT_EQ(g_calls.size(), 8u);
    const int expected[] = {1, 2, 25, 27, 29, 50, 120, 130};
    for (size_t i = 0; i < g_calls.size(); ++i) {
      EXPECT_EQ(U8(g_calls[i].file), U8(dir.path() + "TAVRIX.chm"));
      EXPECT_EQ(g_calls[i].command, kHelpContext);
      EXPECT_EQ(g_calls[i].data, static_cast<DWORD_PTR>(expected[i]));
    }
    // Context 0 is no context number of a compiled help file: its page by name.
    help.ShowContext(HelpFile(), 0);
    ASSERT_EQ(g_calls.size(), 9u);
    EXPECT_EQ(U8(g_calls[8].file), U8(dir.path() + "TAVRIX.chm::/ctx0.htm"));
    EXPECT_EQ(g_calls[8].command, kDisplayTopic);
    EXPECT_TRUE(shell.calls.empty()) << "the browser was asked for " << U8(shell.calls[0].file);
  }
  // The viewer's windows close with the service (at the program's end).
  ASSERT_EQ(g_calls.size(), 10u);
  EXPECT_EQ(g_calls[9].command, kCloseAll);
}

TEST_F(HelpTest, ThePageOpensInTheBrowserWhenTheViewerCannotShowTheHelp) {
  struct Case {
    const char* what;
    Win32Help::Viewer viewer;
    bool chm;
    size_t viewerCalls;
  };
  const Case cases[] = {
      {"the viewer fails", RecordingViewer, true, 1},
      {"no viewer", nullptr, true, 0},
      {"no compiled help file", RecordingViewer, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    g_answer = nullptr;
    shell.calls.clear();
    if (!c.chm) {
      ASSERT_TRUE(DeleteFileW((dir.wide() + L"TAVRIX.chm").c_str()));
    }
    {
      Win32Help help(shell, c.viewer);
      help.ShowContext(HelpFile(), 50);
    }
    EXPECT_EQ(g_calls.size(), c.viewerCalls);  // nothing opened, so nothing to close
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].verb, "open");
    EXPECT_EQ(U8(shell.calls[0].file), U8(dir.path() + "help\\ctx50.htm"));
    EXPECT_EQ(static_cast<int>(shell.calls[0].show), SW_SHOWNORMAL);
  }
}

TEST(HelpFileNames, TheCompiledHelpAndThePagesAreBesideTheNamedFile) {
  EXPECT_EQ(Win32Help::CompiledHelpFile("C:\\Program Files\\Orvane Tavrix\\TAVRIX.hlp"),
            "C:\\Program Files\\Orvane Tavrix\\TAVRIX.chm");
  EXPECT_EQ(Win32Help::CompiledHelpFile("C:\\a.b\\TAVRIX"), "C:\\a.b\\TAVRIX.chm");
  EXPECT_EQ(Win32Help::PageFile("C:\\a.b\\TAVRIX.hlp", 130), "C:\\a.b\\help\\ctx130.htm");
}

BOOL CALLBACK CollectViewer(HWND w, LPARAM lp) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  if (_wcsicmp(cls, L"HH Parent") == 0 && IsWindowVisible(w))
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
  return TRUE;
}

// Top-level windows of the help viewer's class.
std::vector<HWND> ViewerWindows() {
  std::vector<HWND> found;
  EnumWindows(CollectViewer, reinterpret_cast<LPARAM>(&found));
  return found;
}

// A modal dialog or box disables the thread's other windows, but for the
// viewer's: the help stays usable beside it. A viewer window that has closed
// is no longer the viewer's.
TEST_F(HelpTest, TheViewersWindowsStayEnabledWhileTheOthersAreDisabledForAModalWindow) {
  auto popup = [] {
    return CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                           nullptr);
  };
  HWND main = popup(), viewerWindow = popup(), dialog = popup();
  ASSERT_TRUE(main && viewerWindow && dialog);
  Win32Help help(shell, RecordingViewer);
  EXPECT_FALSE(help.IsViewerWindow(viewerWindow));
  g_answer = viewerWindow;
  help.ShowContext(HelpFile(), 1);
  EXPECT_TRUE(help.IsViewerWindow(viewerWindow));
  EXPECT_FALSE(help.IsViewerWindow(main));

  const std::vector<HWND> disabled =
      forms::win32::DisableThreadWindows(dialog, [&](HWND h) { return help.IsViewerWindow(h); });
  EXPECT_FALSE(IsWindowEnabled(main));
  EXPECT_TRUE(IsWindowEnabled(viewerWindow));
  EXPECT_TRUE(IsWindowEnabled(dialog));
  EXPECT_NE(std::find(disabled.begin(), disabled.end(), main), disabled.end());
  forms::win32::EnableWindows(disabled);
  EXPECT_TRUE(IsWindowEnabled(main));

  DestroyWindow(viewerWindow);
  EXPECT_FALSE(help.IsViewerWindow(viewerWindow));
  DestroyWindow(dialog);
  DestroyWindow(main);
}

// The real viewer: hhctrl.ocx loaded at run time. A file that is no compiled help
// leaves it without a window, so the page opens in the browser; the program's own
// TAVRIX.chm (laid out beside the test build in ..\program) opens in a viewer
// window with the help's title, which closes with the service.
TEST_F(HelpTest, TheRealViewerShowsTheProgramsHelpAndRefusesAnythingElse) {
  {
    Win32Help help(shell);
    help.ShowContext(HelpFile(), 27);
    EXPECT_TRUE(ViewerWindows().empty());
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(U8(shell.calls[0].file), U8(dir.path() + "help\\ctx27.htm"));
  }

  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring program(exe);
  program.erase(program.rfind(L'\\') + 1);
  program += L"..\\program\\";
  if (GetFileAttributesW((program + L"TAVRIX.chm").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no program folder beside the build (scripts/make-program.sh makes it)";
  ASSERT_TRUE(CopyFileW((program + L"TAVRIX.chm").c_str(), (dir.wide() + L"TAVRIX.chm").c_str(), FALSE));
  shell.calls.clear();
  {
    Win32Help help(shell);
    help.ShowContext(HelpFile(), 27);
    std::vector<HWND> windows;
    ASSERT_TRUE(PumpUntil([&] { return !(windows = ViewerWindows()).empty(); }, 20000)) << "no viewer window";
    EXPECT_TRUE(shell.calls.empty());
    wchar_t title[256] = {};
    GetWindowTextW(windows[0], title, 256);
    // The viewer reads the title in the ANSI code page; as bytes it is the help's.
    char bytes[256] = {};
    WideCharToMultiByte(CP_ACP, 0, title, -1, bytes, sizeof bytes, nullptr, nullptr);
    EXPECT_EQ(U8(bytes), U8("Справка Tavrix"));
    EXPECT_TRUE(help.IsViewerWindow(windows[0]));
  }
  EXPECT_TRUE(PumpUntil([] { return ViewerWindows().empty(); }, 5000)) << "the viewer window stayed open";
}

}  // namespace
}  // namespace tavrix::platform_test
