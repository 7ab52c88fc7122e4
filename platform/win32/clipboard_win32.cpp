// The clipboard: Unicode text, with the program's marked characters as the
// characters they stand for (wide.h).
#include <windows.h>

#include <cstring>

#include "platform/clipboard.h"
#include "platform/win32/instances.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace tavrix::platform {
namespace {

// The clipboard held open for the scope; another program may have it for a
// moment, so it is asked a few times.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) {
    for (int i = 0; i < 10 && !open_; ++i) {
      open_ = OpenClipboard(owner) != FALSE;
      if (!open_) Sleep(20);
    }
  }
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool Open() const { return open_; }

 private:
  bool open_ = false;
};

class Win32Clipboard final : public Clipboard {
 public:
  bool SetText(const std::string& text) override {
    const std::wstring wide = win32::Wide(text);
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    win32::GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return false;
    void* p = GlobalLock(memory.Get());
    if (!p) return false;
    std::memcpy(p, wide.c_str(), bytes);
    GlobalUnlock(memory.Get());
    // The clipboard's owner is the program's window: without one the system
    // takes no data after emptying it.
    OpenedClipboard clipboard(OwnerWindow());
    if (!clipboard.Open() || !EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory.Get()))
      return false;
    memory.Release();  // the clipboard owns the memory now
    return true;
  }

 private:
  static HWND OwnerWindow() {
    HWND h = static_cast<HWND>(Win32ShellInstance().OwnerWindow());
    return h && IsWindow(h) ? h : nullptr;
  }
};

}  // namespace

Clipboard& Win32ClipboardInstance() {
  static Win32Clipboard clipboard;
  return clipboard;
}

}  // namespace tavrix::platform
