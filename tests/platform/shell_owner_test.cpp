// The shell's owner window, wired as the program entry wires it: the forms
// backend announces the main form's window, the shell keeps it, and the help
// viewer is opened on its behalf; once the main window is gone, on behalf of
// no window.
#include <gtest/gtest.h>

#include <vector>

#include "forms/win32/backend.h"
#include "forms/win32/ui.h"
#include "platform/win32/help_win32.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/platform/platform_util.h"

namespace tavrix::platform_test {
namespace {

std::vector<HWND> g_callers;  // the owner each viewer call was given

HWND WINAPI ViewerOfCallers(HWND caller, LPCWSTR, UINT, DWORD_PTR) {
  g_callers.push_back(caller);
  return GetDesktopWindow();  // "opened"
}

TEST(ShellOwner, IsTheMainWindowWhileItExistsAndNoneAfter) {
  if (!platform_test::CanMakeWindows()) GTEST_SKIP() << "no display to make windows on";

  ScratchFolder dir{"owner"};
  ASSERT_TRUE(dir.ok());
  ASSERT_TRUE(RawWrite(dir.wide() + L"TAVRIX.chm", "ITSF"));
  g_callers.clear();

  testing::FakeShell shell;
  testing::RecordingHelp recorded;
  forms::win32::Win32Backend backend;
  backend.onMainWindow = [&shell](void* window) { shell.SetOwnerWindow(window); };
  forms::win32::Win32Interaction ui{recorded};
  forms::Application app{backend, ui};
  ui.Attach(app);
  platform::win32::Win32Help help(shell, ViewerOfCallers);

  HWND mainWindow = nullptr;
  {
    const auto mainPtr = app.CreateMainForm<forms::Form>("Main");
    const auto dialogPtr = app.CreateForm<forms::Form>(
        "Dialog", forms::Form::CreateOptions{.border = forms::BorderStyle::Dialog});
    forms::Form &main = *mainPtr, &dialog = *dialogPtr;
    EXPECT_EQ(shell.OwnerWindow(), nullptr) << "no window yet";

    backend.Realize(main);
    mainWindow = forms::win32::WindowOfForm(main);
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_EQ(shell.OwnerWindow(), mainWindow);
    backend.Realize(dialog);  // another form's window changes nothing
    EXPECT_EQ(shell.OwnerWindow(), mainWindow);
    help.ShowContext(dir.path() + "TAVRIX.hlp", 27);

    backend.Destroy(dialog);
    EXPECT_EQ(shell.OwnerWindow(), mainWindow);
    backend.Destroy(main);
    EXPECT_EQ(shell.OwnerWindow(), nullptr);
    help.ShowContext(dir.path() + "TAVRIX.hlp", 27);
  }
  EXPECT_EQ(shell.owners, (std::vector<void*>{mainWindow, nullptr}));
  ASSERT_EQ(g_callers.size(), 2u);
  EXPECT_EQ(g_callers[0], mainWindow);
  EXPECT_EQ(g_callers[1], nullptr);
}

// A window the shell still names after it was destroyed is no owner.
TEST(ShellOwner, AWindowThatIsGoneOwnsNoHelpViewer) {
  HWND gone = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!gone) GTEST_SKIP() << "no display to make windows on";
  DestroyWindow(gone);
  ScratchFolder dir{"owner"};
  ASSERT_TRUE(RawWrite(dir.wide() + L"TAVRIX.chm", "ITSF"));
  g_callers.clear();
  testing::FakeShell shell;
  shell.SetOwnerWindow(gone);
  platform::win32::Win32Help help(shell, ViewerOfCallers);
  help.ShowContext(dir.path() + "TAVRIX.hlp", 1);
  ASSERT_EQ(g_callers.size(), 1u);
  EXPECT_EQ(g_callers[0], nullptr);
}

}  // namespace
}  // namespace tavrix::platform_test
