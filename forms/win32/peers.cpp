// Native peers of the controls: containers, labels, buttons, edits, check
// boxes, radio groups, track bars, the cool bar with its toolbar, the status
// bar, images and the read-only rich text.
#include <algorithm>

#include "forms/win32/ui.h"

#include <richedit.h>

namespace tavrix::forms::win32 {

namespace {

// A window property under this name leads to the peer that owns the window; the one below leads to
// a peer the window was merely lent to.
constexpr wchar_t kPeerProp[] = L"TavrixPeer";
constexpr wchar_t kExtraProp[] = L"TavrixPeerOf";
int g_nextChildId = 100;  // never IDOK or IDCANCEL

COLORREF Colour(unsigned c) { return static_cast<COLORREF>(c); }

HBRUSH WhiteBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

// Measures on the screen's DC without drawing: DT_CALCRECT just grows the rectangle. Line breaks
// in the text add to the height, and an "&" that marks a mnemonic adds nothing to the width.
SIZE TextSize(HFONT font, const std::wstring& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_NOCLIP);
  // The font belongs to the caller, so it is taken out of the DC before the DC goes back.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return {r.right, r.bottom};
}

// The height of one line in the font, in pixels; the width of the sample is dropped.
int FontHeight(HFONT font) { return TextSize(font, L"Жy").cy; }

}  // namespace

// ---------------------------------------------------------------- base

NativePeer::~NativePeer() {
  // The properties hold a bare pointer to this peer, so they have to go before it does. Lent
  // windows are not destroyed here, and may be gone already.
  for (HWND h : extra_)
    if (IsWindow(h)) RemovePropW(h, kExtraProp);
  // The parent may have destroyed the window along with itself. The property goes first, because
  // DestroyWindow sends messages, and by now the derived part of the peer no longer exists for
  // them.
  if (hwnd_ && IsWindow(hwnd_)) {
    RemovePropW(hwnd_, kPeerProp);
    DestroyWindow(hwnd_);
  }
}

// From here on FromHwnd finds this peer; messages sent during the window's creation came before
// and found none.
void NativePeer::Attach(HWND h) {
  hwnd_ = h;
  if (h) SetPropW(h, kPeerProp, this);
}

void NativePeer::AttachExtra(HWND h) {
  // Callers may pass on a handle as they got it, such as a toolbar's tooltip window, without
  // testing it for null.
  if (!h) return;
  SetPropW(h, kExtraProp, this);
  extra_.push_back(h);
}

NativePeer* NativePeer::FromHwnd(HWND h) {
  if (!h) return nullptr;
  // Ownership comes before lending, so a window with both marks leads to its owner.
  if (auto* p = static_cast<NativePeer*>(GetPropW(h, kPeerProp))) return p;
  return static_cast<NativePeer*>(GetPropW(h, kExtraProp));
}

NativePeer* NativePeer::FromHwndOrParent(HWND h) {
  // Tries the window itself, its parent and its grandparent, then gives up, so a window nested
  // inside a control still leads to the control's peer.
  for (int depth = 0; h && depth < 3; ++depth, h = GetParent(h))
    if (NativePeer* p = FromHwnd(h)) return p;
  return nullptr;
}

void NativePeer::ApplyBounds() {
  const Rect b = control_.Bounds();
  MoveWindow(hwnd_, b.left, b.top, b.width, b.height, TRUE);
}

void NativePeer::ApplyFont() {
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control_.GetFont())), TRUE);
}

void NativePeer::Changed(Prop what) {
  // A peer may have no window of its own, and then there is nothing to update; a ToolButtonPeer is
  // one such.
  if (!hwnd_) return;
  switch (what) {
    case Prop::Enabled:
      EnableWindow(hwnd_, control_.Enabled());
      break;
    case Prop::Visible:
      // SW_SHOWNA shows the window without activating it, so a control made visible does not pull
      // the activation to itself.
      ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
      break;
    case Prop::Text:
      SetWindowTextCp(hwnd_, control_.Text());
      break;
    case Prop::Bounds:
      ApplyBounds();
      break;
    case Prop::Font:
      ApplyFont();
      break;
    case Prop::Hint:
      SetToolTip(hwnd_, control_.Hint());
      break;
    case Prop::Focus: {
      HWND f = GetFocus();
      // Focus that is already on the window or on something inside it stays there; setting it
      // again would take it from the inner window.
      if (f != hwnd_ && !IsChild(hwnd_, f)) SetFocus(hwnd_);
      break;
    }
    default:
      break;
  }
}

// The text is drawn without a background of its own so that the parent's brush shows behind it. A
// font colour of 0 leaves the DC's text colour as it was.
HBRUSH NativePeer::OnCtlColor(HDC dc, HBRUSH parentBrush) {
  SetBkMode(dc, TRANSPARENT);
  if (control_.GetFont().color) SetTextColor(dc, Colour(control_.GetFont().color));
  return parentBrush;
}

// The styles that follow from the control's state. Peers whose window takes no keyboard input mask
// WS_TABSTOP out again.
DWORD ChildStyle(const Control& c) {
  DWORD s = WS_CHILD | WS_CLIPSIBLINGS;
  if (c.Visible()) s |= WS_VISIBLE;
  if (c.TabStop) s |= WS_TABSTOP;
  if (!c.Enabled()) s |= WS_DISABLED;
  return s;
}

HWND CreateChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, const Control& c,
                 HWND parent) {
  const Rect b = c.Bounds();
  HWND h =
      CreateWindowExW(exStyle, cls, text.c_str(), style, b.left, b.top, b.width, b.height, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(g_nextChildId++)), Instance(), nullptr);
  // A new window starts with the system font; FALSE leaves out a redraw that is not needed yet.
  // The caller still has to Attach the window.
  if (h) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(c.GetFont())), FALSE);
  return h;
}

namespace {

// ---------------------------------------------------------------- containers

// Panels, scroll boxes and group boxes: a window of our own that holds the
// children and passes their messages on. A group box paints its etched frame
// and shows its caption in a label (whose mnemonic leads to the next field).
class PanelPeer : public NativePeer {
 public:
  PanelPeer(Control& p, HWND parent) : NativePeer(p), panel_(dynamic_cast<Panel*>(&p)) {
    // Tab is to stop at the children and not at the panel around them, and WS_EX_CONTROLPARENT
    // makes dialog navigation look inside.
    DWORD style = ChildStyle(p) & ~WS_TABSTOP;
    DWORD ex = WS_EX_CONTROLPARENT;
    if (panel_ && panel_->Bevelled) ex |= WS_EX_STATICEDGE;
    Attach(CreateChild(kPanelClass, L"", style, ex, p, parent));
    if (IsGroup()) {
      // The 10 by 10 here does not last: SizeCaption fits the label to its text once the font is
      // set.
      caption_ = CreateWindowExW(0, L"Static", Wide(p.Text()).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 0,
                                 10, 10, hwnd_, nullptr, Instance(), nullptr);
      SendMessageW(caption_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(p.GetFont())), FALSE);
      // Messages that concern the label can now be led back to this peer through FromHwnd.
      AttachExtra(caption_);
      SizeCaption();
    }
  }

  bool IsGroup() const {
    return control_.GetKind() == Kind::GroupBox || control_.GetKind() == Kind::RadioGroup;
  }

  void Changed(Prop what) override {
    if (what == Prop::Text) {
      // Without a caption label the text is not shown anywhere, and the base is not asked, as it
      // would set the title of the panel's window.
      if (caption_) {
        SetWindowTextCp(caption_, control_.Text());
        SizeCaption();
      }
      return;
    }
    NativePeer::Changed(what);
  }

  // Walks up the controls to the nearest one with a PanelPeer and takes its answer, which may come
  // from further up still. A plain panel on a white one is thus white, and with no white panel
  // above it has the button face colour.
  HBRUSH BackgroundBrush() const override {
    if (panel_ && panel_->White) return WhiteBrush();
    // Children of a white panel keep its background.
    for (Control* c = control_.Parent(); c; c = c->Parent())
      if (auto* p = dynamic_cast<PanelPeer*>(c->GetPeer())) return p->BackgroundBrush();
    return GetSysColorBrush(COLOR_BTNFACE);
  }

  void Paint(HDC dc) {
    if (!IsGroup()) return;
    RECT r;
    GetClientRect(hwnd_, &r);
    // Half a line down, the frame's top edge meets the middle of the caption: with a font height
    // of 14 it is drawn at 7.
    r.top = FontHeight(FontFor(control_.GetFont())) / 2;
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
  }

 protected:
  void SizeCaption() {
    std::wstring t = Wide(control_.Text());
    SIZE s = TextSize(FontFor(control_.GetFont()), t);
    // The 4 extra pixels keep the frame off the last letter; with no text the width is 0 and the
    // frame's line is not covered.
    SetWindowPos(caption_, nullptr, 8, 0, t.empty() ? 0 : s.cx + 4, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }

  Panel* panel_;  // null for a radio group
  HWND caption_ = nullptr;
};

class RadioGroupPeer : public PanelPeer {
 public:
  RadioGroupPeer(RadioGroup& g, HWND parent) : PanelPeer(g, parent), group_(g) {
    // A radio group is a group box in our panel class.
    SetWindowTextCp(caption_, g.Text());
    // Measured again after the text is set, and before Build, which needs the window and font that
    // the base constructor has prepared.
    SizeCaption();
    Build();
  }

  void Changed(Prop what) override {
    switch (what) {
      case Prop::Items:
        Build();
        break;
      case Prop::ItemIndex:
        ShowIndex();
        break;
      case Prop::Bounds:
        PanelPeer::Changed(what);
        // The buttons are placed by the group's width and height, so new bounds mean a new layout
        // of them.
        Place();
        break;
      case Prop::Enabled:
        PanelPeer::Changed(what);
        // A disabled parent keeps input from its children but leaves them drawn as enabled, hence
        // the loop.
        for (HWND b : buttons_) EnableWindow(b, group_.Enabled());
        break;
      case Prop::Focus: {
        // An index outside the list (nothing chosen, or fewer items than before) falls back to the
        // first button, and an empty group takes the focus on its own window.
        const int i = group_.ItemIndex();
        HWND target = i >= 0 && i < static_cast<int>(buttons_.size()) ? buttons_[static_cast<size_t>(i)]
                      : buttons_.empty()                              ? hwnd_
                                                                      : buttons_[0];
        if (GetFocus() != target) SetFocus(target);
        break;
      }
      default:
        PanelPeer::Changed(what);
    }
  }

  bool OnCommand(WORD id, WORD code) override {
    if (code != BN_CLICKED) return false;
    // The id gives the position, which is the same in ids_, buttons_ and the group's items. The
    // check state is asked so that a click on a button that did not end up checked changes
    // nothing.
    for (size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] == id && SendMessageW(buttons_[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
        group_.SetItemIndex(static_cast<int>(i));
        return true;
      }
    return false;
  }

 private:
  void Build() {
    // The items are built afresh, not compared with the old ones; the three steps keep buttons_
    // and ids_ in step, with no destroyed handle left behind.
    for (HWND b : buttons_) DestroyWindow(b);
    buttons_.clear();
    ids_.clear();
    for (size_t i = 0; i < group_.Items.size(); ++i) {
      DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
      // The group begins at the first button and the others carry no WS_GROUP, so the automatic
      // radio buttons clear one another and the arrow keys go round among them.
      if (i == 0) style |= WS_GROUP | WS_TABSTOP;
      if (!group_.Enabled()) style |= WS_DISABLED;
      const int id = g_nextChildId++;
      HWND b = CreateWindowExW(0, L"Button", Wide(group_.Items[i]).c_str(), style, 0, 0, 10, 10, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
      SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(group_.GetFont())), FALSE);
      buttons_.push_back(b);
      ids_.push_back(static_cast<WORD>(id));
    }
    // The buttons were made at a placeholder size, and unchecked, so both calls are needed after a
    // build.
    Place();
    ShowIndex();
  }

  void Place() {
    const int n = static_cast<int>(buttons_.size());
    // With no buttons perCol would be 0, and the divisions below would fail.
    if (n == 0) return;
    const int cols = std::max(1, group_.Columns);
    // Division rounded up, so the last column may be short: 7 items in 3 columns give (7 + 3 - 1)
    // / 3 = 3 per column, that is 3, 3 and 1.
    const int perCol = (n + cols - 1) / cols;
    const Rect b = group_.Bounds();
    const int fh = FontHeight(FontFor(group_.GetFont()));
    const int width = (b.width - 10) / cols;
    // What is left for the rows under the caption line. With a height of 105, a font height of 16
    // and 4 rows, avail is 84, each row gets 21 and the first one starts at 17.
    const int avail = b.height - fh - 5;
    const int height = avail / perCol;
    const int topMargin = fh + 1 + (avail % perCol) / 2;
    for (int i = 0; i < n; ++i)
      MoveWindow(buttons_[static_cast<size_t>(i)], (i / perCol) * width + 8,
                 (i % perCol) * height + topMargin, width, height, TRUE);
  }

  // Sets each button by itself, since BM_SETCHECK does not clear its neighbours; an index of -1
  // leaves them all unchecked. It sends no BN_CLICKED, so OnCommand is not entered from here.
  void ShowIndex() {
    for (size_t i = 0; i < buttons_.size(); ++i)
      SendMessageW(buttons_[i], BM_SETCHECK,
                   static_cast<int>(i) == group_.ItemIndex() ? BST_CHECKED : BST_UNCHECKED, 0);
  }

  RadioGroup& group_;
  std::vector<HWND> buttons_;
  std::vector<WORD> ids_;
};

// ---------------------------------------------------------------- simple controls

class LabelPeer : public NativePeer {
 public:
  LabelPeer(Label& l, HWND parent) : NativePeer(l), label_(l) {
    // A label given no width or no height is sized by its text. This is decided once, from the
    // bounds it is made with.
    autoSize_ = l.Bounds().width <= 0 || l.Bounds().height <= 0;
    // Without SS_NOTIFY a static control reports no clicks, and OnCommand would not hear of them.
    DWORD style = (ChildStyle(l) & ~WS_TABSTOP) | SS_NOTIFY | (l.Centered ? SS_CENTER : SS_LEFT);
    Attach(CreateChild(L"Static", Wide(l.Text()), style, 0, l, parent));
    // CreateChild has set the control's plain font; this replaces it with the one from LinkFont,
    // which is underlined for a link.
    ApplyFont();
    if (autoSize_) AutoSize();
  }

  void Changed(Prop what) override {
    if (what == Prop::Font) {
      ApplyFont();
      return;
    }
    NativePeer::Changed(what);
    if (autoSize_ && (what == Prop::Text || what == Prop::Font)) AutoSize();
  }

  bool OnCommand(WORD, WORD code) override {
    if (code == STN_CLICKED) label_.Click();
    if (code == STN_DBLCLK) label_.DblClick();
    return true;
  }

  HBRUSH OnCtlColor(HDC dc, HBRUSH parentBrush) override {
    SetBkMode(dc, TRANSPARENT);
    // The label's own colour comes first; the link colour stands in just when that is 0.
    unsigned c = label_.GetFont().color;
    if (!c && label_.HandCursor) c = 0x800000;  // a link is navy
    if (c) SetTextColor(dc, Colour(c));
    return parentBrush;
  }

  bool OnSetCursor() override {
    if (!label_.HandCursor) return false;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
  }

 private:
  // Used for showing and for measuring alike, so the size found in AutoSize is that of the font on
  // screen.
  Font LinkFont() const {
    Font f = label_.GetFont();
    if (label_.HandCursor) f.underline = true;
    return f;
  }
  void ApplyFont() { SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(LinkFont())), TRUE); }
  void AutoSize() {
    SIZE s = TextSize(FontFor(LinkFont()), Wide(label_.Text()));
    const Rect b = label_.Bounds();
    // A centred label with a width keeps it, as the text is centred within it: bounds 200 wide and
    // a text of 80 by 13 give 200 by 13, or 80 by 13 when not centred. Just the window is sized;
    // the control's bounds stay.
    SetWindowPos(hwnd_, nullptr, b.left, b.top, label_.Centered && b.width > 0 ? b.width : s.cx, s.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  Label& label_;
  bool autoSize_ = false;
};

// A visual style draws every push button raised; without one a flat
// button is drawn flat.
void Unthemed(HWND h) {
  using SetTheme = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  // Looked up on the first call and kept for the rest of the run, with the library left loaded.
  // Where the function cannot be had, set is null and buttons keep their look.
  static const auto set = [] {
    HMODULE ux = LoadLibraryW(L"uxtheme.dll");
    return ux ? reinterpret_cast<SetTheme>(reinterpret_cast<void*>(GetProcAddress(ux, "SetWindowTheme")))
              : nullptr;
  }();
  // A blank name matches no theme class and so turns the style off for this window; null would
  // bring it back.
  if (set) set(h, L" ", L" ");
}

class ButtonPeer : public NativePeer {
 public:
  ButtonPeer(Button& b, HWND parent) : NativePeer(b), button_(b) {
    // The kind of button is settled here at creation; Changed does not look at these two settings
    // again.
    DWORD style = ChildStyle(b) | (b.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (b.Flat ? BS_FLAT : 0);
    Attach(CreateChild(L"Button", Wide(b.Text()), style, 0, b, parent));
    if (b.Flat) Unthemed(hwnd_);
  }
  bool OnCommand(WORD, WORD code) override {
    if (code == BN_CLICKED) button_.Click();
    return true;
  }

 private:
  Button& button_;
};

class EditPeer : public NativePeer {
 public:
  EditPeer(Edit& e, HWND parent) : NativePeer(e), edit_(e) {
    memo_ = e.GetKind() == Kind::Memo;
    DWORD style = ChildStyle(e) | ES_AUTOHSCROLL;
    if (memo_) {
      // Without ES_AUTOHSCROLL a memo wraps its lines at the window's width. ES_WANTRETURN gives
      // it the Enter key, which in a dialog would otherwise press the default button.
      style = (style & ~ES_AUTOHSCROLL) | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
      if (static_cast<Memo&>(e).VerticalScroll) style |= WS_VSCROLL;
    }
    // Made empty and filled by ShowText, which turns line breaks into the edit control's form for
    // a memo.
    Attach(CreateChild(L"Edit", L"", style, WS_EX_CLIENTEDGE, e, parent));
    ShowText();
  }

  void Changed(Prop what) override {
    if (what == Prop::Text) {
      // Text that came from the window is there already; writing it back would throw the caret to
      // the start while the user types.
      if (!fromUser_) ShowText();
      return;
    }
    NativePeer::Changed(what);
  }

  bool OnCommand(WORD, WORD code) override {
    // EN_CHANGE also comes when ShowText sets the text; settingText_ tells that case apart, so the
    // program's own change is not reported as the user's.
    if (code == EN_CHANGE && !settingText_) {
      std::string t = WindowText(hwnd_);
      if (memo_) t = FromEditLineBreaks(t);
      fromUser_ = true;
      edit_.SetTextFromUser(std::move(t));
      fromUser_ = false;
    }
    return true;
  }

  // Gives no brush, where the base would pass on the parent's, so an edit does not take on the
  // panel's background.
  HBRUSH OnCtlColor(HDC, HBRUSH) override { return nullptr; }

 private:
  void ShowText() {
    std::wstring w = memo_ ? ToEditLineBreaks(edit_.Text()) : Wide(edit_.Text());
    // One place more than the length, for the closing zero; the resize then cuts the buffer to
    // what was really copied, which makes the comparison below exact.
    const int n = GetWindowTextLengthW(hwnd_);
    std::wstring cur(static_cast<size_t>(n) + 1, L'\0');
    cur.resize(static_cast<size_t>(GetWindowTextW(hwnd_, cur.data(), n + 1)));
    // Setting an equal text would still reset the caret, the selection and the undo buffer.
    if (cur == w) return;
    settingText_ = true;
    SetWindowTextW(hwnd_, w.c_str());
    settingText_ = false;
  }

  Edit& edit_;
  bool memo_ = false;
  bool settingText_ = false;
};

class CheckBoxPeer : public NativePeer {
 public:
  CheckBoxPeer(CheckBox& c, HWND parent) : NativePeer(c), check_(c) {
    // BS_AUTOCHECKBOX flips the mark by itself on a click, so OnCommand reads the new state and
    // does not work it out.
    Attach(CreateChild(L"Button", Wide(c.Text()), ChildStyle(c) | BS_AUTOCHECKBOX, 0, c, parent));
    SendMessageW(hwnd_, BM_SETCHECK, c.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  void Changed(Prop what) override {
    if (what == Prop::Checked) {
      // BM_SETCHECK raises no BN_CLICKED, so showing the state does not come back through
      // OnCommand.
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
    // The range has to precede the position, which the control cuts to its current range.
    // MAKELPARAM packs both ends into 16 bits each, so Min and Max must fit in that.
    SendMessageW(hwnd_, TBM_SETRANGE, FALSE, MAKELPARAM(t.Min, t.Max));
    SendMessageW(hwnd_, TBM_SETTICFREQ, 1, 0);  // a tick at every position
    SendMessageW(hwnd_, TBM_SETPOS, TRUE, t.Position());
  }
  void Changed(Prop what) override {
    if (what == Prop::Position) {
      SendMessageW(hwnd_, TBM_SETPOS, TRUE, track_.Position());
    } else if (what == Prop::Range) {
      SendMessageW(hwnd_, TBM_SETRANGE, TRUE, MAKELPARAM(track_.Min, track_.Max));
    } else {
      NativePeer::Changed(what);
    }
  }
  // Asks the control where its thumb is, so it does not matter which key or mouse action moved it.
  void OnScroll() override { track_.SetPosition(static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0))); }

 private:
  TrackBar& track_;
};

class StatusBarPeer : public NativePeer {
 public:
  StatusBarPeer(StatusBar& s, HWND parent) : NativePeer(s) {
    // A status bar would by itself stick to the bottom of its parent and choose its own size;
    // these CCS styles make it keep the bounds it is given.
    DWORD style = (ChildStyle(s) & ~WS_TABSTOP) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    Form* f = s.OwnerForm();
    if (f && f->Border == BorderStyle::Sizeable) style |= SBARS_SIZEGRIP;
    Attach(CreateChild(STATUSCLASSNAMEW, L"", style, 0, s, parent));
    // One part, and -1 as its right edge means that it reaches to the end of the bar.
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
    // The temporary string lives until SendMessageW has returned, which is as long as the bar
    // needs the pointer.
    SendMessageW(hwnd_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(Wide(control_.Text()).c_str()));
  }
};

class BevelPeer : public NativePeer {
 public:
  BevelPeer(Bevel& b, HWND parent) : NativePeer(b) {
    const Rect r = b.Bounds();
    // The shape picks the kind: 2 by 40 is a vertical line, 200 by 2 a horizontal one, 100 by 50 a
    // frame. Width is tested first, so 3 by 3 counts as vertical.
    DWORD kind = r.width <= 3 ? SS_ETCHEDVERT : r.height <= 3 ? SS_ETCHEDHORZ : SS_ETCHEDFRAME;
    Attach(CreateChild(L"Static", L"", (ChildStyle(b) & ~WS_TABSTOP) | kind, 0, b, parent));
  }
};

class ImagePeer : public NativePeer {
 public:
  ImagePeer(Image& i, HWND parent) : NativePeer(i), image_(i) {
    Attach(CreateChild(L"Static", L"", (ChildStyle(i) & ~WS_TABSTOP) | SS_OWNERDRAW, 0, i, parent));
    // With no resource, or one that fails to load, bitmap_ stays null and OnDrawItem fills the
    // place with the button face colour.
    if (i.Resource)
      bitmap_ = static_cast<HBITMAP>(
          LoadImageW(Instance(), MAKEINTRESOURCEW(i.Resource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  }
  ~ImagePeer() override {
    // LoadImageW without LR_SHARED gives a bitmap that belongs to this peer, so it is freed here.
    if (bitmap_) DeleteObject(bitmap_);
  }
  bool OnDrawItem(DRAWITEMSTRUCT* di) override {
    const RECT& r = di->rcItem;
    if (!bitmap_) {
      FillRect(di->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
      return true;
    }
    BITMAP bm;
    GetObjectW(bitmap_, sizeof(bm), &bm);
    HDC mem = CreateCompatibleDC(di->hDC);
    HGDIOBJ old = SelectObject(mem, bitmap_);
    if (image_.Stretch) {
      // HALFTONE averages pixels when shrinking, where the default mode would drop or merge lines.
      // Windows asks for the brush origin to be set again after this mode is chosen.
      SetStretchBltMode(di->hDC, HALFTONE);
      SetBrushOrgEx(di->hDC, 0, 0, nullptr);
      StretchBlt(di->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, bm.bmWidth,
                 bm.bmHeight, SRCCOPY);
    } else {
      // Unstretched, the picture is drawn at its own size from the top left corner, whatever the
      // size of the control.
      BitBlt(di->hDC, r.left, r.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    }
    // The bitmap is kept for the next paint, and it can be selected into one DC at a time, so it
    // has to come out of this one.
    SelectObject(mem, old);
    DeleteDC(mem);
    return true;
  }

 private:
  Image& image_;
  HBITMAP bitmap_ = nullptr;
};

// Prints the lines as one job: each line is a paragraph, wrapped to the page
// between one-inch margins and carried over to a new page when it does not
// fit. The text is laid out here rather than by the rich edit control, whose
// printing draws nothing on some printer drivers.
void PrintLines(const std::vector<std::string>& lines, HDC dc, const std::string& title) {
  if (!dc) return;
  std::wstring name = Wide(title);
  DOCINFOW di{};
  di.cbSize = sizeof(di);
  di.lpszDocName = name.c_str();
  // No job was begun, so there is nothing to end or abort, and no font has been made yet.
  if (StartDocW(dc, &di) <= 0) return;
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  const int paperW = GetDeviceCaps(dc, PHYSICALWIDTH), paperH = GetDeviceCaps(dc, PHYSICALHEIGHT);
  // Printer coordinates start at the printable area, not at the paper's corner, so the offset is
  // taken off. At 600 dpi with an offset of 100 on paper 4960 wide, the text runs from 500 to
  // 4260, one inch from either edge.
  const RECT body{std::max(0, dpiX - offX), std::max(0, dpiY - offY), paperW - dpiX - offX,
                  paperH - dpiY - offY};
  // Ten points in device units: 10 * 600 / 72 is 83 at 600 dpi. The minus sign makes this the
  // height of the characters without the font's internal leading.
  HFONT font = CreateFontW(-MulDiv(10, dpiY, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, DialogFaceName().c_str());
  // Measuring and drawing share these flags; with different ones the measured height would not be
  // the drawn one.
  constexpr UINT kFlags = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
  bool ok = StartPage(dc) > 0;
  HGDIOBJ old = ok ? SelectObject(dc, font) : nullptr;
  int y = body.top;
  for (size_t i = 0; ok && i < lines.size(); ++i) {
    std::wstring text = Wide(lines[i]);
    // An empty text would measure no height; a space keeps a blank line on paper.
    if (text.empty()) text = L" ";
    RECT r{body.left, 0, body.right, 0};
    // DT_CALCRECT draws nothing and extends the bottom of r to the height of the wrapped paragraph
    // at the body's width.
    DrawTextW(dc, text.c_str(), -1, &r, kFlags | DT_CALCRECT);
    const int h = r.bottom - r.top;
    // A paragraph that does not fit starts a new page, unless it is the first on its page: one
    // taller than the body would not fit on the next page either and would turn up empty pages.
    if (y + h > body.bottom && y > body.top) {
      // The old font goes back before the page ends. If the page change fails, the DC is therefore
      // already clean of our font, and the loop can be left at once.
      SelectObject(dc, old);
      ok = EndPage(dc) > 0 && StartPage(dc) > 0;
      if (!ok) break;
      old = SelectObject(dc, font);  // a new page may start with the device's defaults
      y = body.top;
    }
    RECT d{body.left, y, body.right, y + h};
    DrawTextW(dc, text.c_str(), -1, &d, kFlags);
    y += h;
  }
  // Reached with ok still true, the last page is open and holds our font; on the failed paths the
  // font is already out or was not selected.
  if (ok) {
    SelectObject(dc, old);
    ok = EndPage(dc) > 0;
  }
  // EndDoc hands the job over for printing, while AbortDoc drops it after a failed page.
  if (ok)
    EndDoc(dc);
  else
    AbortDoc(dc);
  if (font) DeleteObject(font);
}

class RichEditPeer : public NativePeer {
 public:
  RichEditPeer(RichEdit& r, HWND parent) : NativePeer(r), rich_(r) {
    DWORD style = ChildStyle(r) | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
    // The RichEdit20W class exists just when its library has been loaded, so that must have
    // happened before this peer is made.
    Attach(CreateChild(L"RichEdit20W", L"", style, WS_EX_CLIENTEDGE, r, parent));
    // A rich edit does not ask its parent for colours as a plain edit does; its background is set
    // by message.
    SendMessageW(hwnd_, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_BTNFACE));
    ShowLines();
    // Refers to the control and not to this peer. The function is stored in the control itself, so
    // the reference lives as long as it does, and it prints the lines as they are at that moment.
    r.PrintTo = [&r](void* dc, const std::string& title) {
      PrintLines(r.Lines, static_cast<HDC>(dc), title);
    };
  }
  void Changed(Prop what) override {
    if (what == Prop::Lines) {
      ShowLines();
      return;
    }
    // What is shown comes from Lines, so a change of Text must not reach the base, which would
    // overwrite the window's content.
    if (what == Prop::Text) return;
    NativePeer::Changed(what);
  }
  HBRUSH OnCtlColor(HDC, HBRUSH) override { return nullptr; }

 private:
  void ShowLines() {
    std::string all;
    for (size_t i = 0; i < rich_.Lines.size(); ++i) {
      // The break goes between lines, so the last one is not followed by an empty line.
      if (i) all += "\r\n";
      all += rich_.Lines[i];
    }
    SetWindowTextCp(hwnd_, all);
  }
  RichEdit& rich_;
};

// ---------------------------------------------------------------- cool bar and toolbar

// The toolbar pictures: the program's own strip (one picture per glyph
// number) and pictures drawn from captions. Each is kept twice: in colour for
// an enabled button and greyed for a disabled one, so the two states are told
// apart at a glance.
constexpr COLORREF kTransparent = RGB(255, 0, 255);

struct Picture {  // a 16x16 32-bit picture to draw into and read back
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  DWORD* bits = nullptr;  // top-down rows, 0x00RRGGBB
  Picture() {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = 16;
    // A negative height makes the rows run from the top down, so bits[0] is the top left pixel.
    bi.bmiHeader.biHeight = -16;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<DWORD*>(p);
    old = SelectObject(dc, bmp);
    RECT r{0, 0, 16, 16};
    // The picture starts out in the transparent colour; whatever is not drawn over stays
    // see-through in the image list.
    HBRUSH magenta = CreateSolidBrush(kTransparent);
    FillRect(dc, &r, magenta);
    DeleteObject(magenta);
  }
  ~Picture() {
    // A bitmap cannot be deleted while a DC holds it, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  // Each object frees its own handles, and a copy would free them a second time.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

// Empty until ToolbarImages has run, which creates the list through this reference.
HIMAGELIST& DisabledList() {
  static HIMAGELIST list = nullptr;
  return list;
}

// Adds a picture to both lists; gives its index.
int AddPicture(HIMAGELIST list, Picture& pic) {
  // GDI may hold drawing back in a batch; it must be carried out before the pixels are read
  // straight from memory.
  GdiFlush();
  Picture grey;
  if (pic.bits && grey.bits) {
    for (int i = 0; i < 16 * 16; ++i) {
      const DWORD c = pic.bits[i];
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      // Skipped pixels keep the transparent colour that grey was filled with. The channels are
      // taken apart first because a COLORREF has red and blue the other way round from the
      // bitmap's pixels.
      if (RGB(r, g, b) == kTransparent) continue;
      // The weights add up to 100, so dividing by 200 halves the brightness, and 128 lifts it to
      // the upper half: black gives 128, pure red 128 + 7650 / 200 = 166, white 128 + 127 = 255.
      const int v = 128 + (r * 30 + g * 59 + b * 11) / 200;  // light greys only
      grey.bits[i] = static_cast<DWORD>((v << 16) | (v << 8) | v);
    }
  }
  // ImageList_AddMasked needs bitmaps that no DC holds, so both are taken out for the calls and
  // put back after, as the destructor of Picture expects.
  SelectObject(pic.dc, pic.old);
  SelectObject(grey.dc, grey.old);
  const int index = ImageList_AddMasked(list, pic.bmp, kTransparent);
  // Both lists get their picture in the same call, so one index serves a button in either state.
  if (DisabledList()) ImageList_AddMasked(DisabledList(), grey.bmp, kTransparent);
  pic.old = SelectObject(pic.dc, pic.bmp);
  grey.old = SelectObject(grey.dc, grey.bmp);
  return index;
}

HIMAGELIST ToolbarImages() {
  static HIMAGELIST list = nullptr;
  // Built on the first call and shared by the toolbars from then on.
  if (list) return list;
  list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 8);
  DisabledList() = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 8);
  HBITMAP strip = static_cast<HBITMAP>(LoadImageW(Instance(), MAKEINTRESOURCEW(kToolbarStripResource),
                                                  IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  HDC stripDc = strip ? CreateCompatibleDC(nullptr) : nullptr;
  HGDIOBJ oldStrip = stripDc ? SelectObject(stripDc, strip) : nullptr;
  for (int i = 0; i < glyphs::Count; ++i) {
    Picture pic;  // a missing strip keeps the numbering with empty pictures
    // Glyph i starts at x = i * 16 in the strip, so glyph 3 is at 48. Added in order to empty
    // lists, the pictures get their glyph numbers as indices.
    if (stripDc) BitBlt(pic.dc, 0, 0, 16, 16, stripDc, i * 16, 0, SRCCOPY);
    AddPicture(list, pic);
  }
  if (stripDc) {
    SelectObject(stripDc, oldStrip);
    DeleteDC(stripDc);
  }
  if (strip) DeleteObject(strip);
  return list;
}

HIMAGELIST ToolbarDisabledImages() {
  // Called for its effect: the first call is what fills the list returned below.
  ToolbarImages();
  return DisabledList();
}

// A picture drawn from a caption in its font, for a button without a glyph.
// Drawn without smoothing: smoothed edges would be blends with the
// transparent colour and show as a coloured fringe.
int CaptionImage(const std::wstring& caption, const Font& font) {
  // This also makes sure the strip's pictures are in the list before one from a caption; added
  // earlier, it would shift the glyph numbers.
  HIMAGELIST list = ToolbarImages();
  Picture pic;
  LOGFONTW lf{};
  // Takes over the description of the caption's font and changes its quality alone, so face, size
  // and weight stay.
  GetObjectW(FontFor(font), sizeof(lf), &lf);
  lf.lfQuality = NONANTIALIASED_QUALITY;
  HFONT crisp = CreateFontIndirectW(&lf);
  HGDIOBJ oldFont = SelectObject(pic.dc, crisp);
  SetBkMode(pic.dc, TRANSPARENT);
  SetTextColor(pic.dc, font.color ? Colour(font.color) : RGB(0, 0, 0));
  RECT r{0, 0, 16, 16};
  DrawTextW(pic.dc, caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(pic.dc, oldFont);
  DeleteObject(crisp);
  // Each call adds a new picture, even for a caption drawn before.
  return AddPicture(list, pic);
}

// A speed button or a bevel inside a toolbar: a button of the native toolbar.
class ToolButtonPeer : public NativePeer {
 public:
  // No window is attached: the button lives inside the toolbar's window and is reached through the
  // command id.
  ToolButtonPeer(Control& c, HWND toolbar, int id) : NativePeer(c), toolbar_(toolbar), id_(id) {}
  int Id() const { return id_; }
  void Changed(Prop what) override {
    if (what == Prop::Enabled)
      SendMessageW(toolbar_, TB_ENABLEBUTTON, id_, MAKELPARAM(control_.Enabled(), 0));
    // TB_HIDEBUTTON takes true for hidden, hence the negation.
    if (what == Prop::Visible) SendMessageW(toolbar_, TB_HIDEBUTTON, id_, MAKELPARAM(!control_.Visible(), 0));
  }

 private:
  HWND toolbar_;
  int id_;
};

class ToolBarPeer : public NativePeer {
 public:
  ToolBarPeer(ToolBar& t, HWND parent) : NativePeer(t), toolbar_(t) {
    DWORD style = (ChildStyle(t) & ~WS_TABSTOP) | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                  CCS_NORESIZE | CCS_NOPARENTALIGN;
    Attach(CreateChild(TOOLBARCLASSNAMEW, L"", style, 0, t, parent));
    // The toolbar has to know the size of TBBUTTON before buttons are added, as it was made by
    // CreateWindowExW.
    SendMessageW(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(hwnd_, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
    SendMessageW(hwnd_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ToolbarImages()));
    SendMessageW(hwnd_, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(ToolbarDisabledImages()));
    // Its commands and tooltips go to the window around the cool bar.
    wchar_t cls[32] = {};
    GetClassNameW(parent, cls, 32);
    // A toolbar in a cool bar skips that one and reports to the window above it; elsewhere its
    // direct parent is told.
    HWND notify = lstrcmpiW(cls, REBARCLASSNAMEW) == 0 ? GetParent(parent) : parent;
    SendMessageW(hwnd_, TB_SETPARENT, reinterpret_cast<WPARAM>(notify), 0);
    // Tooltip requests come from the tooltip window, not from the toolbar; lending it to this peer
    // lets them be led back here.
    AttachExtra(reinterpret_cast<HWND>(SendMessageW(hwnd_, TB_GETTOOLTIPS, 0, 0)));
  }

  // The buttons are made here, one per speed button or bevel.
  void AddButtons() {
    std::vector<TBBUTTON> buttons;
    // Numbers start afresh in each toolbar. The same id goes into the native button, its peer and
    // ids_, which is how OnCommand and OnNotify get back to the control.
    int id = 100;
    for (Control* c : toolbar_.Children()) {
      TBBUTTON b{};
      b.idCommand = id;
      b.fsState =
          static_cast<BYTE>((c->Enabled() ? TBSTATE_ENABLED : 0) | (c->Visible() ? 0 : TBSTATE_HIDDEN));
      if (c->GetKind() == Kind::SpeedButton) {
        auto* sb = static_cast<SpeedButton*>(c);
        b.fsStyle = BTNS_BUTTON;
        // A glyph number in range comes first, then a picture drawn from the caption; a button
        // with neither shows no picture.
        if (sb->Glyph >= 0 && sb->Glyph < glyphs::Count)
          b.iBitmap = sb->Glyph;
        else if (!sb->Text().empty())
          b.iBitmap = CaptionImage(Wide(sb->Text()), sb->GetFont());
        else
          b.iBitmap = I_IMAGENONE;
      } else {
        b.fsStyle = BTNS_SEP;
        // For a separator this field is its width in pixels, not an image; 2 is the least that
        // holds the etched line.
        b.iBitmap = std::max(2, c->Bounds().width);
      }
      buttons.push_back(b);
      c->SetPeer(std::make_unique<ToolButtonPeer>(*c, hwnd_, id));
      ids_.push_back({id, c});
      ++id;
    }
    if (!buttons.empty())
      SendMessageW(hwnd_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    SendMessageW(hwnd_, TB_SETBUTTONSIZE, 0, MAKELPARAM(31, toolbar_.ButtonHeight));
  }

  bool OnCommand(WORD id, WORD) override {
    for (auto& [i, c] : ids_)
      if (i == id) {
        c->Click();
        return true;
      }
    return false;
  }

  bool OnNotify(NMHDR* nm, LRESULT& result) override {
    // The tooltip sends NM_CUSTOMDRAW too, and testing the sender keeps this drawing off it.
    if (nm->code == NM_CUSTOMDRAW && nm->hwndFrom == hwnd_) {
      // The bevels between the groups: an etched line down each separator
      // (the toolbar's own painting only; its tooltip asks the same way).
      auto* cd = reinterpret_cast<NMTBCUSTOMDRAW*>(nm);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        // Windows sends the stage after painting just when asked for it here, and the lines are
        // drawn in that stage, on top of the finished bar.
        result = CDRF_NOTIFYPOSTPAINT;
      } else if (cd->nmcd.dwDrawStage == CDDS_POSTPAINT) {
        const int n = static_cast<int>(SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
          TBBUTTON b{};
          SendMessageW(hwnd_, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
          if (!(b.fsStyle & BTNS_SEP) || (b.fsState & TBSTATE_HIDDEN)) continue;
          RECT r;
          SendMessageW(hwnd_, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
          // A strip 2 pixels wide at the middle: a separator from 100 to 108 gives 100 + 4 - 1 =
          // 103 to 105.
          r.left += (r.right - r.left) / 2 - 1;
          r.right = r.left + 2;
          r.top += 2;
          r.bottom -= 2;
          DrawEdge(cd->nmcd.hdc, &r, EDGE_ETCHED, BF_LEFT);
        }
        result = CDRF_DODEFAULT;
      }
      return true;
    }
    if (nm->code == TTN_GETDISPINFOW) {
      auto* di = reinterpret_cast<NMTTDISPINFOW*>(nm);
      for (auto& [i, c] : ids_)
        if (static_cast<UINT_PTR>(i) == nm->idFrom) {
          // A no-break space at the end: the tip is sized a little short of
          // its text and would clip the last letter.
          tip_ = Wide(c->Hint()) + L"\u00A0";
          // The tooltip reads the text after this handler has returned, so it is kept in a member
          // and not in a local string.
          di->lpszText = tip_.data();
          di->hinst = nullptr;
        }
      return true;
    }
    return false;
  }

 private:
  ToolBar& toolbar_;
  std::vector<std::pair<int, Control*>> ids_;
  std::wstring tip_;
};

class CoolBarPeer : public NativePeer {
 public:
  CoolBarPeer(CoolBar& c, HWND parent) : NativePeer(c), cool_(c) {
    DWORD style = (ChildStyle(c) & ~WS_TABSTOP) | WS_CLIPCHILDREN | RBS_VARHEIGHT | RBS_BANDBORDERS |
                  CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
    Attach(CreateChild(REBARCLASSNAMEW, L"", style, WS_EX_CONTROLPARENT, c, parent));
    REBARINFO ri{};
    ri.cbSize = sizeof(ri);
    SendMessageW(hwnd_, RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&ri));
  }

  // One band per child window (the toolbar).
  void AddBands() {
    for (Control* c : cool_.Children()) {
      auto* p = dynamic_cast<NativePeer*>(c->GetPeer());
      // A band is built around a window, so a child without one gets none.
      if (!p || !p->Hwnd()) continue;
      REBARBANDINFOW band{};
      // The size of the structure tells the control which version it is given; this shorter one is
      // taken by older common controls as well, which refuse a longer structure.
      band.cbSize = REBARBANDINFOW_V3_SIZE;
      band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_SIZE;
      band.fStyle = RBBS_CHILDEDGE;
      band.hwndChild = p->Hwnd();
      band.cxMinChild = 0;
      band.cyMinChild = static_cast<UINT>(cool_.BandMinHeight);
      band.cx = static_cast<UINT>(std::max(c->Bounds().width, 100));
      // An index of -1 appends, so the bands stand in the order of the children.
      SendMessageW(hwnd_, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
    }
  }

  bool OnNotify(NMHDR* nm, LRESULT& r) override {
    // Marked as handled with nothing done: a changed height of the bar moves nothing here.
    if (nm->code == RBN_HEIGHTCHANGE) {
      r = 0;
      return true;
    }
    return false;
  }

 private:
  CoolBar& cool_;
};

}  // namespace

// ---------------------------------------------------------------- panels' window procedure

static LRESULT PanelMessage(PanelPeer* p, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      // The message carries the new client size in its two halves, and the aligned children are
      // laid out again within it.
      LayoutAligned(p->GetControl(), LOWORD(lp), HIWORD(lp));
      return 0;
    case WM_PAINT: {
      // BeginPaint also marks the area as painted; without the pair, WM_PAINT would keep coming.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      p->Paint(dc);
      EndPaint(h, &ps);
      return 0;
    }
    default: {
      LRESULT r = 0;
      // What the children send, and what needs the background brush, is tried here first; the rest
      // goes to the default procedure.
      if (HandleChildMessage(h, msg, wp, lp, r, p->BackgroundBrush())) return r;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until Attach has set the property, so the messages of the window's creation take the
  // default way, as do those after the destructor has removed it.
  auto* p = dynamic_cast<PanelPeer*>(NativePeer::FromHwnd(h));
  if (!p) return DefWindowProcW(h, msg, wp, lp);
  return Guarded([&] { return PanelMessage(p, h, msg, wp, lp); });
}

// ---------------------------------------------------------------- making peers

std::unique_ptr<NativePeer> MakePeer(Control& c, HWND parent) {
  switch (c.GetKind()) {
    case Kind::Panel:
    case Kind::ScrollBox:
    case Kind::GroupBox:
      return std::make_unique<PanelPeer>(c, parent);
    case Kind::RadioGroup:
      return std::make_unique<RadioGroupPeer>(static_cast<RadioGroup&>(c), parent);
    case Kind::CoolBar:
      return std::make_unique<CoolBarPeer>(static_cast<CoolBar&>(c), parent);
    case Kind::ToolBar:
      return std::make_unique<ToolBarPeer>(static_cast<ToolBar&>(c), parent);
    case Kind::Label:
      return std::make_unique<LabelPeer>(static_cast<Label&>(c), parent);
    case Kind::Button:
    // Reached for a speed button outside a toolbar; inside one, AddButtons gives it a
    // ToolButtonPeer.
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
    case Kind::Table:
      return MakeTablePeer(static_cast<Table&>(c), parent);
    case Kind::RichEdit:
      return std::make_unique<RichEditPeer>(static_cast<RichEdit&>(c), parent);
    case Kind::Image:
      return std::make_unique<ImagePeer>(static_cast<Image&>(c), parent);
    case Kind::Form:
      return nullptr;
  }
  return nullptr;
}

void RealizeChildren(Control& c, HWND container) {
  // The children of a toolbar are no windows, so the toolbar makes its buttons itself and the loop
  // below is not for them.
  if (c.GetKind() == Kind::ToolBar) {
    if (auto* tb = dynamic_cast<ToolBarPeer*>(c.GetPeer())) tb->AddButtons();
    return;
  }
  for (Control* child : c.Children()) {
    if (dynamic_cast<NativePeer*>(child->GetPeer())) continue;  // made already
    std::unique_ptr<NativePeer> p = MakePeer(*child, container);
    if (!p) continue;
    // The pointer is taken before ownership moves to the control, and is used for the steps that
    // follow.
    NativePeer* raw = p.get();
    child->SetPeer(std::move(p));
    if (!child->Children().empty() || child->GetKind() == Kind::ToolBar)
      RealizeChildren(*child, raw->ContainerHwnd());
    // The order matters: a band needs the window of its child, so the children are realized first.
    if (auto* cool = dynamic_cast<CoolBarPeer*>(raw)) cool->AddBands();
    if (auto* panel = dynamic_cast<PanelPeer*>(raw)) {
      RECT cr;
      GetClientRect(panel->Hwnd(), &cr);
      // The children now exist and can be placed; the size message from the panel's creation came
      // before them and before its peer was attached.
      LayoutAligned(*child, cr.right, cr.bottom);
    }
  }
}

}  // namespace tavrix::forms::win32
