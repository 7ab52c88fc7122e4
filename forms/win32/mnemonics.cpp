// Mnemonics: Alt+letter reaches the control whose caption has that "&"
// letter, in every form; in a dialog window a plain letter does too where the
// focused control takes no characters.
//
// A letter is matched first as typed (either case), so each layout reaches
// the captions in its own letters. When no control has the typed letter, the
// key's place counts: the letter that key carries on the second layout
// (LibraryConfig::secondLayoutRows) or on the Latin (QWERTY) one, so a
// caption's mnemonic is reached by its key whichever of the two layouts is
// on. In a window with a menu bar the controls have the first say on the
// typed letter, as IsDialogMessage gives them in a dialog with a menu; a
// letter that names a menu of the bar as typed is the bar's, and no control
// takes it by place.
// The menus follow the same two steps (WM_MENUCHAR).
#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "core/cp1251.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

namespace {

// Scan codes (set 1) of the three letter rows, with what each key carries on
// the Latin layout.
struct KeyRow {
  unsigned first;
  std::string_view latin;
};
constexpr KeyRow kRows[] = {
    {0x10, "qwertyuiop[]"},
    {0x1E, "asdfghjkl;'`"},
    {0x2C, "zxcvbnm,./"},
};
// What they carry on the second layout (the program's configuration).
std::array<std::string, 3> g_second;

struct KeyLetters {
  char latin = 0, second = 0;
};

KeyLetters LettersAt(unsigned scan) {
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const KeyRow& r = kRows[i];
    if (scan < r.first || scan >= r.first + r.latin.size()) continue;
    const size_t at = scan - r.first;
    return {r.latin[at], at < g_second[i].size() ? g_second[i][at] : '\0'};
  }
  return {};
}

// The typed character in CP1251; 0 for one it has not.
char Typed(wchar_t w) {
  if (w <= L' ') return 0;
  const std::string s = Narrow(std::wstring(1, w));
  return s.size() == 1 && (s[0] != '?' || w == L'?') ? s[0] : 0;
}

bool Same(char a, char b) {
  return a && LowerCp1251(static_cast<unsigned char>(a)) == LowerCp1251(static_cast<unsigned char>(b));
}

// A window of ours that is no form (a message box): the key goes to
// IsDialogMessage, given the letter of a button it names by place.
void TranslateByPlace(HWND root, MSG& m, char typed, KeyLetters at) {
  char byPlace = 0;
  for (HWND c = GetWindow(root, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[16] = {};
    GetClassNameW(c, cls, 16);
    if (lstrcmpiW(cls, L"Button") != 0 || !IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
    const char letter = MnemonicOf(WindowText(c));
    if (!letter) continue;
    if (Same(letter, typed)) return;  // named as typed
    if (!byPlace && (Same(letter, at.second) || Same(letter, at.latin))) byPlace = letter;
  }
  if (byPlace) m.wParam = Wide(std::string(1, byPlace))[0];
}

}  // namespace

void SetSecondLayout(const std::array<std::string, 3>& rows) { g_second = rows; }

bool RouteMnemonic(MSG& m) {
  if (m.message != WM_SYSCHAR && m.message != WM_CHAR) return false;
  const char typed = Typed(static_cast<wchar_t>(m.wParam));
  if (!typed || GetKeyState(VK_CONTROL) < 0) return false;  // Ctrl+Alt is AltGr: a character
  HWND root = GetAncestor(m.hwnd, GA_ROOT);
  if (!root || !IsWindowEnabled(root)) return false;
  if (m.message == WM_CHAR) {
    // A plain letter only in a dialog window, where the focused control takes no characters.
    if (!IsDialogWindow(root)) return false;
    HWND focus = GetFocus();
    if (focus && (SendMessageW(focus, WM_GETDLGCODE, m.wParam, reinterpret_cast<LPARAM>(&m)) &
                  (DLGC_WANTCHARS | DLGC_WANTMESSAGE)))
      return false;
  }
  const bool extended = (m.lParam >> 24) & 1;
  const KeyLetters at = extended ? KeyLetters{} : LettersAt(static_cast<unsigned>(m.lParam >> 16) & 0xFF);
  Form* f = FormOfWindow(root);
  if (!f) {
    if (IsDialogWindow(root)) TranslateByPlace(root, m, typed, at);
    return false;
  }
  if (NativePeer* p = NativePeer::FromHwndOrParent(GetFocus());
      p && p->GetControl().OwnerForm() == f && p->GetControl().GetKind() != Kind::Form)
    f->SetActiveControl(&p->GetControl());
  if (f->Mnemonic(typed)) return true;
  if (m.message == WM_SYSCHAR && f->Menu() && f->Menu()->HasMnemonic(typed)) return false;  // the bar's own
  for (char c : {at.second, at.latin})
    if (c && !Same(c, typed) && f->Mnemonic(c)) return true;
  return false;
}

LRESULT MenuCharByPlace(WPARAM wp, LPARAM lp) {
  if (HIWORD(wp) & MF_SYSMENU) return 0;
  const SHORT vk = VkKeyScanW(static_cast<wchar_t>(LOWORD(wp)));
  auto* menu = reinterpret_cast<HMENU>(lp);
  if (vk == -1 || !menu) return 0;
  const KeyLetters at = LettersAt(MapVirtualKeyW(LOBYTE(vk), MAPVK_VK_TO_VSC));
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    wchar_t text[256] = {};
    if (GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION) <= 0) continue;
    const char letter = MnemonicOf(Narrow(text));
    if (letter && (Same(letter, at.second) || Same(letter, at.latin))) return MAKELRESULT(i, MNC_EXECUTE);
  }
  return 0;
}

}  // namespace tavrix::forms::win32
