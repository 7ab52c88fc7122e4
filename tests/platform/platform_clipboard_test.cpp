// The clipboard service against the real clipboard: the text another program
// pastes is Unicode, with the program's marked characters as themselves; and
// a name that cannot be a file's never reaches Explorer's command line.
#include <gtest/gtest.h>

#include "platform/services.h"
#include "tests/platform/platform_util.h"

namespace tavrix::platform_test {
namespace {

// The clipboard's Unicode text as another program reads it.
std::wstring ClipboardText() {
  std::wstring text;
  for (int i = 0; i < 50 && !OpenClipboard(nullptr); ++i) Sleep(20);
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* w = static_cast<const wchar_t*>(GlobalLock(h))) {
      text = w;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

TEST(ClipboardTest, PutsUnicodeTextWithTheMarkedCharactersAsThemselves) {
  if (!CanMakeWindows()) GTEST_SKIP() << "no display";
  platform::Services services = platform::Win32Services();
  HWND owner = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  void* before = services.shell->OwnerWindow();
  services.shell->SetOwnerWindow(owner);
  const std::wstring wide = L"M\u00fcller \u5408\u540c\t\u043e\u0442\u0447\u0451\u0442 \U0001F4C4";
  EXPECT_TRUE(services.clipboard->SetText(Narrow(wide)));
  EXPECT_EQ(U8(ClipboardText()), U8(wide));
  // The text replaces what was there.
  EXPECT_TRUE(services.clipboard->SetText("второй"));
  EXPECT_EQ(U8(ClipboardText()), U8(std::string("второй")));
  services.shell->SetOwnerWindow(before);
  DestroyWindow(owner);
}

TEST(ClipboardTest, ExplorerIsNotGivenANameWithAQuoteOrAControlCharacter) {
  platform::Shell& shell = *platform::Win32Services().shell;
  EXPECT_FALSE(shell.ShowInFolder("C:\\a\" /root,C:\\b"));
  EXPECT_FALSE(shell.ShowInFolder("C:\\a\nb.txt"));
  EXPECT_FALSE(shell.ShowInFolder(""));
}

}  // namespace
}  // namespace tavrix::platform_test
