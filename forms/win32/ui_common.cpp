// Text conversion, fonts, window classes and the message loop.
#include <map>
#include <tuple>

#include "core/cp1251.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

int g_busyDepth = 0;

namespace {

constexpr wchar_t kDialogProp[] = L"TavrixDialog";

std::map<HWND, Form*>& FormWindows() {
  static std::map<HWND, Form*> m;
  return m;
}

}  // namespace

std::wstring Wide(std::string_view s) {
  std::u16string u = Cp1251ToUtf16(s);
  return std::wstring(u.begin(), u.end());
}

std::string Narrow(std::wstring_view w) {
  std::u16string u(w.begin(), w.end());
  return Utf16ToCp1251(u);
}

std::string WindowText(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(h, w.data(), n + 1);
  w.resize(static_cast<size_t>(got > 0 ? got : 0));
  return Narrow(w);
}

void SetWindowTextCp(HWND h, std::string_view s) { SetWindowTextW(h, Wide(s).c_str()); }

static std::string NormaliseBreaks(std::string_view s) {
  // LF CR, CR LF, a lone LF and a lone CR are each one line break.
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\n' || c == '\r') {
      if (i + 1 < s.size() && (s[i + 1] == '\n' || s[i + 1] == '\r') && s[i + 1] != c) ++i;
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::wstring ToEditLineBreaks(std::string_view s) {
  // Records keep bare LFs (and may hold CR LF): CR LF, a lone LF and a lone CR
  // each become one CR LF.
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      out += "\r\n";
      ++i;
    } else if (c == '\n' || c == '\r') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return Wide(out);
}

std::string FromEditLineBreaks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out += s[i];
  }
  return out;
}

std::wstring MessageText(std::string_view s) { return Wide(NormaliseBreaks(s)); }

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// ---------------------------------------------------------------- fonts

// Whether the font mapper gives this very face, with Cyrillic letters.
static bool FaceHasCyrillic(const wchar_t* face) {
  HFONT f = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
  if (!f) return false;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, f);
  wchar_t got[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, got);
  const bool ok = GetTextCharset(dc) == RUSSIAN_CHARSET && lstrcmpiW(got, face) == 0;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(f);
  return ok;
}

const std::wstring& DialogFaceName() {
  static const std::wstring face = [] {
    // The classic dialog font where it has Cyrillic letters (a Russian
    // Windows); otherwise its TrueType successors, and under Wine the
    // look-alikes it brings.
    for (const wchar_t* f :
         {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma", L"Liberation Sans", L"Arial", L"DejaVu Sans"})
      if (FaceHasCyrillic(f)) return std::wstring(f);
    return std::wstring(L"MS Sans Serif");  // the font mapper picks one with Cyrillic
  }();
  return face;
}

HFONT FontFor(const Font& f) {
  static std::map<std::tuple<std::string, int, bool, bool, bool>, HFONT> cache;
  auto key = std::make_tuple(f.name, f.size, f.bold, f.italic, f.underline);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Other faces keep their name; asking for Cyrillic letters makes the font
  // mapper choose a face that has them where this one is missing.
  const std::wstring face = f.name.empty() || f.name == "MS Sans Serif" ? DialogFaceName() : Wide(f.name);
  HDC dc = GetDC(nullptr);
  const int height = -MulDiv(f.size > 0 ? f.size : 8, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  HFONT font = CreateFontW(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, FALSE,
                           RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  cache[key] = font;
  return font;
}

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
void MarkDialogWindow(HWND h) { SetPropW(h, kDialogProp, reinterpret_cast<HANDLE>(1)); }
bool IsDialogWindow(HWND h) { return GetPropW(h, kDialogProp) != nullptr; }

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
  if (!f->Menu && plain && vk == VK_RETURN && focus && IsPushButton(focus)) {
    // Enter on a focused push button presses that button.
    if (NativePeer* p = NativePeer::FromHwnd(focus)) {
      p->GetControl().Click();
      return true;
    }
  }
  if (f->KeyDown(sc)) return true;
  if (!f->Menu && !f->InModalLoop && (sc.ctrl || sc.alt) && !(sc.alt && vk == VK_F4)) {
    // A window without a menu lends the main window's shortcuts.
    Form* main = f->App().MainForm();
    HWND mainWnd = main ? WindowOfForm(*main) : nullptr;
    if (main && main != f && mainWnd && IsWindowEnabled(mainWnd) && main->KeyDown(sc)) return true;
  }
  if (f->Menu && vk == VK_TAB && !sc.ctrl && !sc.alt) {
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
      if (root && GetPropW(root, kDialogProp) && IsDialogMessageW(root, &m)) return 0;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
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

// ---------------------------------------------------------------- modal helpers

static BOOL CALLBACK CollectWindow(HWND h, LPARAM p) {
  reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
  return TRUE;
}

std::vector<HWND> DisableThreadWindows(HWND except) {
  std::vector<HWND> all;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> disabled;
  for (HWND h : all) {
    if (h == except || !IsWindowVisible(h) || !IsWindowEnabled(h)) continue;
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
