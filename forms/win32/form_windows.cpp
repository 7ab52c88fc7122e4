// The program's top-level windows: which form owns a window, which windows
// are dialogs, and the disabling and giving back of windows around a modal
// showing.
#include <map>

#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

namespace {

std::map<HWND, Form*>& FormWindows() {
  static std::map<HWND, Form*> m;
  return m;
}

}  // namespace

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// ---------------------------------------------------------------- forms by window

Form* FormOfWindow(HWND top) {
  auto& m = FormWindows();
  auto it = m.find(top);
  return it == m.end() ? nullptr : it->second;
}

HWND WindowOfForm(const Form& f) {
  for (auto& [h, form] : FormWindows())
    if (form == &f) return h;
  return nullptr;
}

void RegisterFormWindow(HWND h, Form* f) { FormWindows()[h] = f; }
void UnregisterFormWindow(HWND h) { FormWindows().erase(h); }
void MarkDialogWindow(HWND h) { SetPropW(h, Names().dialogProp.c_str(), reinterpret_cast<HANDLE>(1)); }
bool IsDialogWindow(HWND h) { return GetPropW(h, Names().dialogProp.c_str()) != nullptr; }

// ---------------------------------------------------------------- modal helpers

// Called by the system: no exception may leave it (a full list stops the walk).
static BOOL CALLBACK CollectWindow(HWND h, LPARAM p) noexcept {
  try {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

std::vector<HWND> DisableThreadWindows(HWND except, const std::function<bool(HWND)>& keep) {
  std::vector<HWND> all;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> disabled;
  for (HWND h : all) {
    if (h == except || !IsWindowVisible(h) || !IsWindowEnabled(h) || (keep && keep(h))) continue;
    EnableWindow(h, FALSE);
    disabled.push_back(h);
  }
  return disabled;
}

void EnableWindows(const std::vector<HWND>& windows) {
  for (HWND h : windows)
    if (IsWindow(h)) EnableWindow(h, TRUE);
}

HWND ActiveOwner() {
  HWND a = GetActiveWindow();
  if (a && IsWindowVisible(a) && IsWindowEnabled(a)) return a;
  return nullptr;
}

}  // namespace tavrix::forms::win32
