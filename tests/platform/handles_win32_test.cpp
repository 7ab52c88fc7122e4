// The handle owners against the real system: each kind gives its handle back
// when the owner goes, is reset or is moved over, and a moved-from or released
// owner gives back nothing. (Searches and image lists are left out: their
// handles point into memory that is freed, so a closed one cannot be asked.)
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>

#include "forms/win32/gdi.h"
#include "platform/win32/handles.h"

namespace tavrix::platform_test {
namespace {

using forms::win32::GdiObject;
using forms::win32::Menu;
using platform::win32::FileHandle;
using platform::win32::KernelHandle;
using platform::win32::RegistryKeyHandle;

bool KernelHandleLives(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != FALSE;
}

bool KeyLives(HKEY k) {
  DWORD subkeys = 0;
  return RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr) == ERROR_SUCCESS;
}

TEST(HandleOwners, KernelHandlesCloseWhenTheOwnerGoesIsResetOrIsMovedOver) {
  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    KernelHandle a(raw);
    KernelHandle b(std::move(a));  // one owner: the move hands it on
    EXPECT_FALSE(a);               // NOLINT: moved from on purpose
    EXPECT_TRUE(KernelHandleLives(raw));
  }
  EXPECT_FALSE(KernelHandleLives(raw));

  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE second = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  KernelHandle owner(first);
  owner = KernelHandle(second);  // the first goes, the second stays
  EXPECT_FALSE(KernelHandleLives(first));
  EXPECT_TRUE(KernelHandleLives(second));
  EXPECT_TRUE(owner.Reset());
  EXPECT_FALSE(KernelHandleLives(second));

  HANDLE kept = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  { KernelHandle(kept).Release(); }  // released: whoever took it closes it
  EXPECT_TRUE(KernelHandleLives(kept));
  CloseHandle(kept);
}

TEST(HandleOwners, FilesAndKeysAreGivenBack) {
  wchar_t folder[MAX_PATH], name[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
  ASSERT_NE(GetTempFileNameW(folder, L"tvh", 0, name), 0u);
  HANDLE file = CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    FileHandle owner(file);
    // Opened with no sharing: a second opening fails while the owner lives.
    EXPECT_EQ(CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  }
  FileHandle again(CreateFileW(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(again);
  EXPECT_FALSE(FileHandle());  // empty is INVALID_HANDLE_VALUE, not null
  again.Reset();
  EXPECT_TRUE(DeleteFileW(name));

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_READ, &key), ERROR_SUCCESS);
  { const RegistryKeyHandle owner(key); }
  EXPECT_FALSE(KeyLives(key));
}

TEST(HandleOwners, GdiObjectsAndMenusAreDestroyed) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  { const GdiObject<HBRUSH> owner(brush); }
  EXPECT_EQ(GetObjectType(brush), 0u);

  HMENU bar = CreateMenu();
  HMENU popup = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), L"&Документ"));
  { const Menu owner(bar); }  // a menu goes with the menus that drop from it
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(popup));
}

}  // namespace
}  // namespace tavrix::platform_test
