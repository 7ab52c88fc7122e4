// Key routing and the message loop: keys go to the forms first (menu
// shortcuts, default and cancel buttons, help, dialog keys) before the
// windows get them.
#include <cwchar>

#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

int g_busyDepth = 0;

// ---------------------------------------------------------------- keys and loop

static bool IsModifierKey(WPARAM vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_LSHIFT || vk == VK_RSHIFT ||
         vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_LMENU || vk == VK_RMENU || vk == VK_LWIN ||
         vk == VK_RWIN || vk == VK_CAPITAL || vk == VK_NUMLOCK;
}

// The control whose window holds the keyboard focus becomes the form's active one.
static void SyncFocus(Form& f, HWND focus) {
  NativePeer* p = NativePeer::FromHwndOrParent(focus);
  if (p && p->GetControl().OwnerForm() == &f && p->GetControl().GetKind() != Kind::Form)
    f.SetActiveControl(&p->GetControl());
}

static bool IsPushButton(HWND h) {
  wchar_t cls[16] = {};
  GetClassNameW(h, cls, 16);
  if (lstrcmpiW(cls, L"Button") != 0) return false;
  const LONG type = GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

static bool IsEditWindow(HWND h) {
  wchar_t cls[32] = {};
  GetClassNameW(h, cls, 32);
  return lstrcmpiW(cls, L"Edit") == 0 || wcsncmp(cls, L"RichEdit", 8) == 0;
}

static bool HandleKey(const MSG& m) {
  const WPARAM vk = m.wParam;
  if (IsModifierKey(vk)) return false;
  HWND root = GetAncestor(m.hwnd, GA_ROOT);
  Form* f = FormOfWindow(root);
  if (!f || !IsWindowEnabled(root)) return false;
  HWND focus = GetFocus();
  SyncFocus(*f, focus);
  ShortCut sc;
  sc.key = static_cast<int>(vk);
  sc.ctrl = GetKeyState(VK_CONTROL) < 0;
  sc.shift = GetKeyState(VK_SHIFT) < 0;
  sc.alt = (m.message == WM_SYSKEYDOWN && (m.lParam & (1 << 29))) || GetKeyState(VK_MENU) < 0;
  const bool plain = !sc.ctrl && !sc.alt && !sc.shift;
  if (!f->Menu() && plain && vk == VK_RETURN && focus && IsPushButton(focus)) {
    // Enter on a focused push button presses that button.
    if (NativePeer* p = NativePeer::FromHwnd(focus)) {
      p->GetControl().Click();
      return true;
    }
  }
  if (f->KeyDown(sc)) return true;
  if (!f->Menu() && !f->InModalLoop() && (sc.ctrl || sc.alt) && !(sc.alt && vk == VK_F4)) {
    // A window without a menu lends the main window's shortcuts.
    Form* main = f->App().MainForm();
    HWND mainWnd = main ? WindowOfForm(*main) : nullptr;
    // A shortcut that gives way to edit fields gives way to this window's too.
    MenuItem* item = main && main->Menu() ? main->Menu()->FindShortCut(sc) : nullptr;
    if (item && item->editKeysFirst && focus && IsEditWindow(focus)) return false;
    if (main && main != f && mainWnd && IsWindowEnabled(mainWnd) && main->KeyDown(sc)) return true;
  }
  if (f->Menu() && vk == VK_TAB && !sc.ctrl && !sc.alt) {
    if (HWND next = GetNextDlgTabItem(root, focus, sc.shift)) {
      SetFocus(next);
      wchar_t cls[16] = {};
      GetClassNameW(next, cls, 16);
      if (lstrcmpiW(cls, L"Edit") == 0) SendMessageW(next, EM_SETSEL, 0, -1);
    }
    return true;
  }
  return false;
}

void RouteAndDispatch(MSG& m) {
  // Each message from a loop starts a command of its own, even inside the
  // modal loop of another command.
  DispatchScope scope;
  Guarded([&]() -> LRESULT {
    if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && HandleKey(m)) return 0;
    if (RouteMnemonic(m)) return 0;
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
      HWND root = GetAncestor(m.hwnd, GA_ROOT);
      if (root && IsDialogWindow(root) && IsDialogMessageW(root, &m)) return 0;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
    if (m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_KEYDOWN) {
      // A click or a key may have moved the focus: the form's active control
      // follows it at once, not only at the next key.
      if (Form* f = FormOfWindow(GetAncestor(m.hwnd, GA_ROOT))) SyncFocus(*f, GetFocus());
    }
    return 0;
  });
}

bool PumpOne() {
  MSG m;
  const BOOL r = GetMessageW(&m, nullptr, 0, 0);
  if (r == 0 || r == -1) {
    PostQuitMessage(static_cast<int>(m.wParam));
    return false;
  }
  RouteAndDispatch(m);
  return true;
}

bool RunUntil(const std::function<bool()>& done) {
  while (!done())
    if (!PumpOne()) return false;
  return true;
}

}  // namespace tavrix::forms::win32
