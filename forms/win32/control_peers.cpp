// Peers of the simple controls: labels, buttons, edits and memos, check boxes,
// track bars, the status bar, bevels and images.
#include "forms/dpi.h"
#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

namespace {

// ---------------------------------------------------------------- simple controls

class LabelPeer : public NativePeer {
 public:
  // A label given no width or no height takes its size from its text. The choice is made here and
  // kept in autoSize_, so bounds set later do not change it.
  LabelPeer(Label& l, HWND parent) : NativePeer(l), label_(l) {
    autoSize_ = l.Bounds().width <= 0 || l.Bounds().height <= 0;
    // Without SS_NOTIFY a static control sends no STN_CLICKED or STN_DBLCLK, and OnCommand would
    // have nothing to pass on to the label.
    DWORD style = (ChildStyle(l) & ~WS_TABSTOP) | SS_NOTIFY | (l.Centered() ? SS_CENTER : SS_LEFT);
    Attach(CreateChild(L"Static", Wide(l.Text()), style, 0, l, parent));
    ApplyFont();
    if (autoSize_) AutoSize();
  }

  void Changed(Prop what) override {
    if (what == Prop::Centered) {
      SetStyleBits(hwnd_, SS_CENTER, label_.Centered());
      InvalidateRect(hwnd_, nullptr, TRUE);
      if (autoSize_) AutoSize();
      return;
    }
    // The hand cursor counts as a font change because LinkFont derives the underline from it.
    if (what == Prop::Font || what == Prop::HandCursor) {
      ApplyFont();  // a link is underlined
      if (autoSize_) AutoSize();
      return;
    }
    // The window follows the length of a new text only if the label sizes itself, so it is
    // measured again after the base class has handled the change.
    NativePeer::Changed(what);
    if (autoSize_ && what == Prop::Text) AutoSize();
  }

  // The font comes first, since font handles are made per DPI. A self-sizing label must not go
  // through ApplyBounds, because its bounds lack a usable width or height.
  void DpiChanged() override {
    if (!hwnd_) return;
    ApplyFont();
    if (autoSize_)
      AutoSize();
    else
      ApplyBounds();
  }

  bool OnCommand(WORD, WORD code) override {
    if (code == STN_CLICKED) label_.Click();
    if (code == STN_DBLCLK) label_.DblClick();
    return true;
  }

  // The transparent mode and the parent's brush let the parent's background show behind the text.
  // Colour 0 stands for no colour of its own, so black cannot be told from unset. The value is
  // ordered blue, green, red: 0x800000 is blue 128 with no green or red.
  HBRUSH OnCtlColor(HDC dc, HBRUSH parentBrush) override {
    SetBkMode(dc, TRANSPARENT);
    unsigned c = label_.GetFont().color;
    if (!c && label_.HandCursor()) c = 0x800000;  // a link is navy
    if (c) SetTextColor(dc, Colour(c));
    return parentBrush;
  }

  bool OnSetCursor() override {
    if (!label_.HandCursor()) return false;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
  }

 private:
  // Works on a copy, so the label's own font stays without the underline. ApplyFont and AutoSize
  // both use it, which keeps the measured text the same as the drawn one.
  Font LinkFont() const {
    Font f = label_.GetFont();
    if (label_.HandCursor()) f.underline = true;
    return f;
  }
  void ApplyFont() {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(LinkFont(), Dpi())), TRUE);
  }
  // The place is scaled from design pixels, while the text size is already in screen pixels. A
  // centred label keeps a width it was given, as it needs room to centre in: bounds 200 wide and 0
  // high keep the scaled 200 and take just the height from the text.
  void AutoSize() {
    SIZE s = TextSize(FontFor(LinkFont(), Dpi()), Wide(label_.Text()));
    const Rect b = ToScreen(label_.Bounds(), Dpi());
    SetWindowPos(hwnd_, nullptr, b.left, b.top, label_.Centered() && b.width > 0 ? b.width : s.cx, s.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  Label& label_;
  bool autoSize_ = false;
};

// A visual style draws every push button raised; without one a flat
// button is drawn flat.
void Unthemed(HWND h) {
  using SetTheme = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  // Looked up at the first call and kept for the whole run. The library is not freed, because the
  // pointer leads into it; where it is missing, the pointer is null and the call does nothing.
  static const auto set = [] {
    HMODULE ux = LoadLibraryW(L"uxtheme.dll");
    return ux ? reinterpret_cast<SetTheme>(reinterpret_cast<void*>(GetProcAddress(ux, "SetWindowTheme")))
              : nullptr;
  }();
  // A blank name matches no theme section, so the control falls back to classic drawing, where
  // BS_FLAT shows.
  if (set) set(h, L" ", L" ");
}

// Undoes Unthemed: null for both names gives the window back the theme of its class.
void Themed(HWND h) {
  using SetTheme = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  static const auto set = [] {
    HMODULE ux = LoadLibraryW(L"uxtheme.dll");
    return ux ? reinterpret_cast<SetTheme>(reinterpret_cast<void*>(GetProcAddress(ux, "SetWindowTheme")))
              : nullptr;
  }();
  if (set) set(h, nullptr, nullptr);
}

class ButtonPeer : public NativePeer {
 public:
  ButtonPeer(Button& b, HWND parent) : NativePeer(b), button_(b) {
    DWORD style =
        ChildStyle(b) | (b.IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (b.Flat() ? BS_FLAT : 0);
    Attach(CreateChild(L"Button", Wide(b.Text()), style, 0, b, parent));
    if (b.Flat()) Unthemed(hwnd_);
  }
  void Changed(Prop what) override {
    if (what == Prop::Flat) {
      // The style bit and the theme change together, since the bit alone would not show under a
      // visual style.
      SetStyleBits(hwnd_, BS_FLAT, button_.Flat());
      if (button_.Flat())
        Unthemed(hwnd_);
      else
        Themed(hwnd_);
      InvalidateRect(hwnd_, nullptr, TRUE);
      return;
    }
    if (what == Prop::Default) {
      // BM_SETSTYLE keeps the other style bits and repaints the frame.
      const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
      // The button type is a number in the low bits, not a flag, so the old one is masked out
      // before the new one is put in.
      SendMessageW(hwnd_, BM_SETSTYLE,
                   (style & ~BS_TYPEMASK) | (button_.IsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), TRUE);
      return;
    }
    NativePeer::Changed(what);
  }
  bool OnCommand(WORD, WORD code) override {
    if (code == BN_CLICKED) button_.Click();
    return true;
  }

 private:
  Button& button_;
};

// Text flows both ways, and two flags keep it from going round. settingText_ silences the
// EN_CHANGE that ShowText itself may cause; fromUser_ stops the control's change notice from
// writing back over what the user is typing.
class EditPeer : public NativePeer {
 public:
  EditPeer(Edit& e, HWND parent) : NativePeer(e), edit_(e) {
    memo_ = e.GetKind() == Kind::Memo;
    DWORD style = ChildStyle(e) | ES_AUTOHSCROLL;
    if (memo_) {
      // Without ES_AUTOHSCROLL the memo wraps its lines at the window's edge. ES_WANTRETURN lets
      // Enter start a new line instead of pressing a dialog's default button.
      style = (style & ~ES_AUTOHSCROLL) | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
      if (static_cast<Memo&>(e).Create.verticalScroll) style |= WS_VSCROLL;
    }
    // Created empty, so that the first text also goes through ShowText and its line break
    // conversion.
    Attach(CreateChild(L"Edit", L"", style, WS_EX_CLIENTEDGE, e, parent));
    ShowText();
  }

  void Changed(Prop what) override {
    if (what == Prop::Text) {
      if (!fromUser_) ShowText();
      return;
    }
    NativePeer::Changed(what);
  }

  bool OnCommand(WORD, WORD code) override {
    if (code == EN_CHANGE && !settingText_) {
      std::string t = WindowText(hwnd_);
      if (memo_) t = FromEditLineBreaks(t);
      fromUser_ = true;
      edit_.SetTextFromUser(std::move(t));
      fromUser_ = false;
    }
    return true;
  }

  HBRUSH OnCtlColor(HDC, HBRUSH) override { return nullptr; }

 private:
  void ShowText() {
    std::wstring w = memo_ ? ToEditLineBreaks(edit_.Text()) : Wide(edit_.Text());
    const int n = GetWindowTextLengthW(hwnd_);
    // One character more than the length, for the closing null; the resize then trims to the count
    // really copied. For "abc", n is 3, the buffer holds 4 and the string ends with 3.
    std::wstring cur(static_cast<size_t>(n) + 1, L'\0');
    cur.resize(static_cast<size_t>(GetWindowTextW(hwnd_, cur.data(), n + 1)));
    // Setting an equal text again would lose the caret, the selection and the scroll position.
    if (cur == w) return;
    // EN_CHANGE arrives inside SetWindowTextW, before it returns, so the flag has to stay up
    // across the whole call.
    settingText_ = true;
    // A memo sets its scroll bars with every new text, and they are seldom
    // other than before (a disabled bar for a few lines).
    if (memo_ && (GetWindowLongW(hwnd_, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) && IsWindowVisible(hwnd_)) {
      WithQuietScrollBars(hwnd_, [&] { SetWindowTextW(hwnd_, w.c_str()); });
      InvalidateRect(hwnd_, nullptr, TRUE);  // the text, painted nowhere while the window was marked hidden
    } else {
      SetWindowTextW(hwnd_, w.c_str());
    }
    settingText_ = false;
  }

  Edit& edit_;
  bool memo_ = false;
  bool settingText_ = false;
};

// BS_AUTOCHECKBOX turns its own mark before BN_CLICKED arrives, so OnCommand reads the new state
// and does not invert the old one. BM_SETCHECK sends no BN_CLICKED, so no guard flag like the
// edit's is needed.
class CheckBoxPeer : public NativePeer {
 public:
  CheckBoxPeer(CheckBox& c, HWND parent) : NativePeer(c), check_(c) {
    Attach(CreateChild(L"Button", Wide(c.Text()), ChildStyle(c) | BS_AUTOCHECKBOX, 0, c, parent));
    SendMessageW(hwnd_, BM_SETCHECK, c.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  void Changed(Prop what) override {
    if (what == Prop::Checked) {
      SendMessageW(hwnd_, BM_SETCHECK, check_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      return;
    }
    NativePeer::Changed(what);
  }
  bool OnCommand(WORD, WORD code) override {
    if (code == BN_CLICKED) check_.SetChecked(SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED);
    return true;
  }

 private:
  CheckBox& check_;
};

class TrackBarPeer : public NativePeer {
 public:
  TrackBarPeer(TrackBar& t, HWND parent) : NativePeer(t), track_(t) {
    Attach(CreateChild(TRACKBAR_CLASSW, L"", ChildStyle(t) | TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM, 0, t,
                       parent));
    // The range goes before the position, because the control cuts a position to its current
    // range: with the initial 0 to 100, a position of 150 would become 100. Each end travels as a
    // 16-bit word. The redraw is left to TBM_SETPOS below.
    SendMessageW(hwnd_, TBM_SETRANGE, FALSE, MAKELPARAM(t.Min(), t.Max()));
    SendMessageW(hwnd_, TBM_SETTICFREQ, 1, 0);  // a tick at every position
    SendMessageW(hwnd_, TBM_SETPOS, TRUE, t.Position());
  }
  void Changed(Prop what) override {
    if (what == Prop::Position) {
      SendMessageW(hwnd_, TBM_SETPOS, TRUE, track_.Position());
    } else if (what == Prop::Range) {
      SendMessageW(hwnd_, TBM_SETRANGE, TRUE, MAKELPARAM(track_.Min(), track_.Max()));
    } else {
      NativePeer::Changed(what);
    }
  }
  // Asks the control for its position instead of decoding the scroll message, so dragging, keys
  // and clicks are handled alike.
  void OnScroll() override { track_.SetPosition(static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0))); }

 private:
  TrackBar& track_;
};

class StatusBarPeer : public NativePeer {
 public:
  StatusBarPeer(StatusBar& s, HWND parent) : NativePeer(s) {
    // Left to itself, a status bar moves to the parent's bottom edge and picks its own height;
    // these styles leave its place to the control's bounds.
    DWORD style = (ChildStyle(s) & ~WS_TABSTOP) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    Form* f = s.OwnerForm();
    if (f && f->Create.border == BorderStyle::Sizeable) style |= SBARS_SIZEGRIP;
    Attach(CreateChild(STATUSCLASSNAMEW, L"", style, 0, s, parent));
    // One part; -1 as its right edge means up to the end of the bar.
    int parts[1] = {-1};
    SendMessageW(hwnd_, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
    ShowText();
  }
  void Changed(Prop what) override {
    if (what == Prop::Text) {
      ShowText();
      return;
    }
    NativePeer::Changed(what);
  }

 private:
  void ShowText() {
    // The text belongs to part 0, which is why Changed does not leave Prop::Text to the base
    // class. The converted string lives until SendMessageW returns.
    SendMessageW(hwnd_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(control_.Text()).c_str()));
  }
};

class BevelPeer : public NativePeer {
 public:
  BevelPeer(Bevel& b, HWND parent) : NativePeer(b) {
    const Rect r = b.Bounds();
    // A thin bevel is a line, tested by width first: 2 by 100 is a vertical line, 100 by 2 a
    // horizontal one, 100 by 50 a frame, and 3 by 3 counts as vertical. The bounds are taken
    // before scaling, so the choice does not depend on the DPI.
    DWORD kind = r.width <= 3 ? SS_ETCHEDVERT : r.height <= 3 ? SS_ETCHEDHORZ : SS_ETCHEDFRAME;
    Attach(CreateChild(L"Static", L"", (ChildStyle(b) & ~WS_TABSTOP) | kind, 0, b, parent));
  }
};

class ImagePeer : public NativePeer {
 public:
  ImagePeer(Image& i, HWND parent) : NativePeer(i), image_(i) {
    Attach(CreateChild(L"Static", L"", (ChildStyle(i) & ~WS_TABSTOP) | SS_OWNERDRAW, 0, i, parent));
    Load();
  }
  void Changed(Prop what) override {
    if (what == Prop::Picture || what == Prop::Stretch) {
      // A change of Stretch alone repaints the bitmap already held.
      if (image_.Resource() != loaded_) Load();
      InvalidateRect(hwnd_, nullptr, TRUE);
      return;
    }
    NativePeer::Changed(what);
  }
  bool OnDrawItem(DRAWITEMSTRUCT* di) override {
    const RECT& r = di->rcItem;
    if (!bitmap_) {
      FillRect(di->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
      return true;
    }
    BITMAP bm;
    GetObjectW(bitmap_.Get(), sizeof(bm), &bm);
    const MemoryDc mem(di->hDC);
    // Declared after the memory context and so undone before it: the bitmap is out of the context
    // by the time that is deleted.
    const Selected sel(mem.Get(), bitmap_.Get());
    if (image_.Stretch()) {
      SetStretchBltMode(di->hDC, HALFTONE);
      // HALFTONE stretching needs the brush origin set again after the mode, or its brushes may be
      // misaligned.
      SetBrushOrgEx(di->hDC, 0, 0, nullptr);
      StretchBlt(di->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, mem.Get(), 0, 0, bm.bmWidth,
                 bm.bmHeight, SRCCOPY);
    } else {
      BitBlt(di->hDC, r.left, r.top, bm.bmWidth, bm.bmHeight, mem.Get(), 0, 0, SRCCOPY);
    }
    return true;
  }

 private:
  void Load() {
    // Noted even if loading fails, so the same resource is not tried again at each change;
    // OnDrawItem then fills the area with the button colour. Resource 0 means no picture.
    loaded_ = image_.Resource();
    bitmap_.Reset(loaded_ ? static_cast<HBITMAP>(LoadImageW(Instance(), MAKEINTRESOURCEW(loaded_),
                                                            IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))
                          : nullptr);
  }

  Image& image_;
  GdiObject<HBITMAP> bitmap_;
  int loaded_ = 0;
};

}  // namespace

// The casts rely on GetKind matching the control's real class. A memo goes in as an Edit, and
// EditPeer checks the kind again. Kinds not listed give null, which the caller has to expect.
std::unique_ptr<NativePeer> MakeSimplePeer(Control& c, HWND parent) {
  switch (c.GetKind()) {
    case Kind::Label:
      return std::make_unique<LabelPeer>(static_cast<Label&>(c), parent);
    case Kind::Button:
    case Kind::SpeedButton:
      return std::make_unique<ButtonPeer>(static_cast<Button&>(c), parent);
    case Kind::Bevel:
      return std::make_unique<BevelPeer>(static_cast<Bevel&>(c), parent);
    case Kind::Edit:
    case Kind::Memo:
      return std::make_unique<EditPeer>(static_cast<Edit&>(c), parent);
    case Kind::CheckBox:
      return std::make_unique<CheckBoxPeer>(static_cast<CheckBox&>(c), parent);
    case Kind::TrackBar:
      return std::make_unique<TrackBarPeer>(static_cast<TrackBar&>(c), parent);
    case Kind::StatusBar:
      return std::make_unique<StatusBarPeer>(static_cast<StatusBar&>(c), parent);
    case Kind::Image:
      return std::make_unique<ImagePeer>(static_cast<Image&>(c), parent);
    default:
      return nullptr;
  }
}

}  // namespace tavrix::forms::win32
