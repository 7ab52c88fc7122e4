// Owners of the system's handles: each gives its handle back when it goes (or
// when it is reset or moved over), whatever kind the handle is. A kind is a
// small traits type naming the handle's type, its empty value and the call
// that gives it back.
#pragma once

#include <windows.h>

#include <utility>

namespace tavrix::platform::win32 {

template <class Traits>
class Owned {
 public:
  using Handle = typename Traits::Handle;

  Owned() = default;
  explicit Owned(Handle h) : h_(h) {}
  ~Owned() { Reset(); }
  Owned(Owned&& o) noexcept : h_(std::exchange(o.h_, Traits::Empty())) {}
  Owned& operator=(Owned&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, Traits::Empty());
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle Get() const { return h_; }
  explicit operator bool() const { return h_ != Traits::Empty(); }
  // Gives the handle back now; false when the system reported a failure.
  bool Reset(Handle h = Traits::Empty()) {
    bool ok = true;
    if (h_ != Traits::Empty()) ok = Traits::Close(h_);
    h_ = h;
    return ok;
  }
  // Hands the handle to whoever takes it over (a window that owns its menu).
  Handle Release() { return std::exchange(h_, Traits::Empty()); }

 private:
  Handle h_ = Traits::Empty();
};

// A thread, process, event or the like (empty: null).
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return nullptr; }
  static bool Close(Handle h) { return CloseHandle(h) != FALSE; }
};
// An open file (CreateFile; empty: INVALID_HANDLE_VALUE).
struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return INVALID_HANDLE_VALUE; }
  static bool Close(Handle h) { return CloseHandle(h) != FALSE; }
};
// A search of a folder (FindFirstFile).
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return INVALID_HANDLE_VALUE; }
  static bool Close(Handle h) { return FindClose(h) != FALSE; }
};
// An open registry key.
struct RegistryKeyTraits {
  using Handle = HKEY;
  static Handle Empty() { return nullptr; }
  static bool Close(Handle h) { return RegCloseKey(h) == ERROR_SUCCESS; }
};
// A library loaded with LoadLibrary.
struct LibraryTraits {
  using Handle = HMODULE;
  static Handle Empty() { return nullptr; }
  static bool Close(Handle h) { return FreeLibrary(h) != FALSE; }
};
// Movable global memory a common dialog hands over.
struct GlobalMemoryTraits {
  using Handle = HGLOBAL;
  static Handle Empty() { return nullptr; }
  static bool Close(Handle h) { return GlobalFree(h) == nullptr; }
};

using KernelHandle = Owned<KernelHandleTraits>;
using FileHandle = Owned<FileHandleTraits>;
using FindHandle = Owned<FindHandleTraits>;
using RegistryKeyHandle = Owned<RegistryKeyTraits>;
using Library = Owned<LibraryTraits>;
using GlobalMemory = Owned<GlobalMemoryTraits>;

}  // namespace tavrix::platform::win32
