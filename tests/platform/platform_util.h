// Helpers of the platform tests: scratch folders, waiting with a message pump,
// and texts for failure output.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "platform/win32/wide.h"

namespace tavrix::platform_test {

using platform::win32::Narrow;
using platform::win32::Wide;

inline std::string U8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

inline std::string U8(const std::wstring& w) { return Cp1251ToUtf8(Narrow(w)); }

// Runs the thread's messages (DDE replies arrive as posted messages) until
// `done` holds or `ms` milliseconds have passed; returns whether it holds.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (GetTickCount() - start >= ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
}

// Sets or clears the Ctrl key in this thread's key state, as a held key would.
inline void HoldCtrl(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = down ? 0x80 : 0;
  keys[VK_LCONTROL] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// A key pressed and let go on a window, as posted messages.
inline void PostKey(HWND target, int vk) {
  PostMessageW(target, WM_KEYDOWN, static_cast<WPARAM>(vk), 1);
  PostMessageW(target, WM_KEYUP, static_cast<WPARAM>(vk), 1 | (1u << 30) | (1u << 31));
}

// Whether this session can make windows (a display is there); the tests of
// windows are skipped without one.
inline bool CanMakeWindows() {
  HWND probe = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (!probe) return false;
  DestroyWindow(probe);
  return true;
}

inline void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring full = dir + L"\\" + name;
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(full);
      else
        DeleteFileW(full.c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(dir.c_str());
}

// A fresh folder under the temporary folder, with a Cyrillic name unless
// `latin`; removed with everything in it at the end. path() ends in a
// backslash (CP1251).
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& tag, bool latin = false) {
    wchar_t tmp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, tmp);
    static int count = 0;
    wide_ = std::wstring(tmp, n) + (latin ? L"tavrix_" : L"таврикс_") + Wide(tag) + L"_" +
            std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++count);
    CreateDirectoryW(wide_.c_str(), nullptr);
  }
  ~ScratchFolder() { RemoveTree(wide_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string path() const { return Narrow(wide_) + "\\"; }
  std::wstring wide() const { return wide_ + L"\\"; }
  bool ok() const { return GetFileAttributesW(wide_.c_str()) != INVALID_FILE_ATTRIBUTES; }

 private:
  std::wstring wide_;
};

// Writes a file with the plain wide API, for tests that check our service
// against what the system itself does.
inline bool RawWrite(const std::wstring& path, const std::string& bytes) {
  HANDLE h =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == bytes.size();
}

inline std::string RawRead(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(h);
  return out;
}

// The names in a folder, "." and ".." left out.
inline std::vector<std::wstring> Listing(const std::wstring& dirWithSlash) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dirWithSlash + L"*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = fd.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return names;
}

}  // namespace tavrix::platform_test
