// Small owners of the handles of windows' resources (GDI objects, device
// contexts, image lists, menus): each gives its handle back when it goes.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

#include "platform/win32/handles.h"

namespace tavrix::forms::win32 {

using platform::win32::GlobalMemory;
using platform::win32::KernelHandle;
using platform::win32::Library;
using platform::win32::Owned;

template <class H>
struct GdiObjectTraits {
  using Handle = H;
  static Handle Empty() { return nullptr; }
  static bool Close(Handle h) { return DeleteObject(h) != FALSE; }
};
// A font, bitmap, brush or pen made by the program (DeleteObject).
template <class H>
using GdiObject = Owned<GdiObjectTraits<H>>;

// A device context handed over to the program, such as the printer's from
// the print dialog (DeleteDC).
struct DeviceContextTraits {
  using Handle = HDC;
  static Handle Empty() { return nullptr; }
  static bool Close(Handle h) { return DeleteDC(h) != FALSE; }
};
using DeviceContext = Owned<DeviceContextTraits>;

struct ImageListTraits {
  using Handle = HIMAGELIST;
  static Handle Empty() { return nullptr; }
  static bool Close(Handle h) { return ImageList_Destroy(h) != FALSE; }
};
using ImageList = Owned<ImageListTraits>;

// A menu not yet handed to a window or to the menu it drops from (DestroyMenu
// takes its submenus with it); Release() once it is handed over.
struct MenuTraits {
  using Handle = HMENU;
  static Handle Empty() { return nullptr; }
  static bool Close(Handle h) { return DestroyMenu(h) != FALSE; }
};
using Menu = Owned<MenuTraits>;

// A memory device context compatible with `like` (null: the screen).
class MemoryDc {
 public:
  explicit MemoryDc(HDC like = nullptr) : dc_(CreateCompatibleDC(like)) {}
  ~MemoryDc() {
    if (dc_) DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// The screen's device context, for measuring.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// An object selected into a device context while this lives.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~Selected() {
    if (old_) SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace tavrix::forms::win32
