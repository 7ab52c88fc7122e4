// The base of the native peers, the child windows they make, and the factory
// that gives each kind of control its peer.
#include <algorithm>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

namespace {

int g_nextChildId = 100;  // never IDOK or IDCANCEL

// Which peer a window leads to: the one that owns it, else one it was lent to
// (a toolbar's buttons, a radio group's buttons). A window property would tell
// as well, but under Wine every look-up of one is a round trip to the window
// server, and a form asks on every message it gets: a list view's paint asks
// once for each cell.
struct PeerTable {
  std::mutex lock;
  std::unordered_map<HWND, NativePeer*> owned, lent;

  void Erase(std::unordered_map<HWND, NativePeer*>& in, HWND h, const NativePeer* p) {
    if (auto it = in.find(h); it != in.end() && it->second == p) in.erase(it);
  }
};

PeerTable& Peers() {
  static PeerTable table;
  return table;
}

}  // namespace

int NextChildId() { return g_nextChildId++; }

// ---------------------------------------------------------------- base

NativePeer::~NativePeer() {
  {
    PeerTable& t = Peers();
    const std::lock_guard hold(t.lock);
    for (HWND h : extra_) t.Erase(t.lent, h, this);
    if (hwnd_) t.Erase(t.owned, hwnd_, this);
  }
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void NativePeer::Attach(HWND h) {
  PeerTable& t = Peers();
  const std::lock_guard hold(t.lock);
  if (hwnd_) t.Erase(t.owned, hwnd_, this);
  hwnd_ = h;
  if (h) t.owned[h] = this;
}

void NativePeer::AttachExtra(HWND h) {
  if (!h) return;
  PeerTable& t = Peers();
  const std::lock_guard hold(t.lock);
  t.lent[h] = this;
  extra_.push_back(h);
}

NativePeer* NativePeer::FromHwnd(HWND h) {
  if (!h) return nullptr;
  PeerTable& t = Peers();
  const std::lock_guard hold(t.lock);
  if (auto it = t.owned.find(h); it != t.owned.end()) return it->second;
  if (auto it = t.lent.find(h); it != t.lent.end()) return it->second;
  return nullptr;
}

NativePeer* NativePeer::FromHwndOrParent(HWND h) {
  for (int depth = 0; h && depth < 3; ++depth, h = GetParent(h))
    if (NativePeer* p = FromHwnd(h)) return p;
  return nullptr;
}

void NativePeer::ApplyBounds() {
  const RECT r = ScreenPlace(control_, GetParent(hwnd_));
  MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void NativePeer::ApplyFont() {
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control_.GetFont(), Dpi())), TRUE);
}

void NativePeer::DpiChanged() {
  if (!hwnd_) return;
  ApplyFont();
  ApplyBounds();
}

void NativePeer::Changed(Prop what) {
  if (!hwnd_) return;
  switch (what) {
    case Prop::Enabled:
      EnableWindow(hwnd_, control_.Enabled());
      break;
    case Prop::Visible:
      ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
      // A hidden aligned control gives its place to the others, a shown one takes it back.
      if (control_.GetAlign() != Align::None) LayOutParent();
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
    case Prop::TabStop:
      SetStyleBits(hwnd_, WS_TABSTOP, control_.TabStop());
      break;
    case Prop::HelpContext:
      SetWindowContextHelpId(hwnd_, static_cast<DWORD>(control_.HelpContext()));
      break;
    case Prop::Align:
      LayOutParent();
      break;
    case Prop::Focus: {
      HWND f = GetFocus();
      if (f != hwnd_ && !IsChild(hwnd_, f)) SetFocus(hwnd_);
      break;
    }
    default:
      break;
  }
}

void NativePeer::LayOutParent() {
  if (Control* parent = control_.Parent())
    if (auto* p = dynamic_cast<NativePeer*>(parent->GetPeer())) p->LayOut();
}

HBRUSH NativePeer::OnCtlColor(HDC dc, HBRUSH parentBrush) {
  SetBkMode(dc, TRANSPARENT);
  if (control_.GetFont().color) SetTextColor(dc, Colour(control_.GetFont().color));
  return parentBrush;
}

DWORD ChildStyle(const Control& c) {
  DWORD s = WS_CHILD | WS_CLIPSIBLINGS;
  if (c.Visible()) s |= WS_VISIBLE;
  if (c.TabStop()) s |= WS_TABSTOP;
  if (!c.Enabled()) s |= WS_DISABLED;
  return s;
}

HWND CreateChild(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, const Control& c,
                 HWND parent) {
  const RECT r = ScreenPlace(c, parent);
  HWND h = CreateWindowExW(exStyle, cls, text.c_str(), style, r.left, r.top, r.right - r.left,
                           r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextChildId())), Instance(), nullptr);
  if (h) {
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(c.GetFont(), DpiOf(c))), FALSE);
    if (c.HelpContext()) SetWindowContextHelpId(h, static_cast<DWORD>(c.HelpContext()));
  }
  return h;
}

// ---------------------------------------------------------------- making peers

std::unique_ptr<NativePeer> MakePeer(Control& c, HWND parent) {
  switch (c.GetKind()) {
    case Kind::Panel:
    case Kind::ScrollBox:
    case Kind::GroupBox:
    case Kind::RadioGroup:
      return MakeContainerPeer(c, parent);
    case Kind::CoolBar:
    case Kind::ToolBar:
      return MakeBarPeer(c, parent);
    case Kind::Label:
    case Kind::Button:
    case Kind::SpeedButton:
    case Kind::Bevel:
    case Kind::Edit:
    case Kind::Memo:
    case Kind::CheckBox:
    case Kind::TrackBar:
    case Kind::StatusBar:
    case Kind::Image:
      return MakeSimplePeer(c, parent);
    case Kind::Table:
      return MakeTablePeer(static_cast<Table&>(c), parent);
    case Kind::RichEdit:
      return MakeRichEditPeer(static_cast<RichEdit&>(c), parent);
    case Kind::Form:
      return nullptr;
  }
  return nullptr;
}

void RealizeChildren(Control& c, HWND container) {
  if (auto* self = dynamic_cast<NativePeer*>(c.GetPeer()); self && self->MakesOwnChildren()) {
    self->MakeOwnChildren();
    return;
  }
  for (Control* child : c.Children()) {
    if (dynamic_cast<NativePeer*>(child->GetPeer())) continue;  // made already
    std::unique_ptr<NativePeer> p = MakePeer(*child, container);
    if (!p) continue;
    NativePeer* raw = p.get();
    child->SetPeer(std::move(p));
    if (!child->Children().empty() || raw->MakesOwnChildren()) RealizeChildren(*child, raw->ContainerHwnd());
    raw->ChildrenMade();
  }
}

void RescaleChildren(Control& c) {
  for (Control* child : c.Children()) {
    if (auto* p = dynamic_cast<NativePeer*>(child->GetPeer())) p->DpiChanged();
    RescaleChildren(*child);
  }
}

void WithQuietScrollBars(HWND h, const std::function<void()>& change) {
  const auto bar = [h](LONG which) {
    SCROLLBARINFO i{};
    i.cbSize = sizeof i;
    if (!GetScrollBarInfo(h, which, &i)) i = SCROLLBARINFO{};
    return i;
  };
  const auto same = [](const SCROLLBARINFO& a, const SCROLLBARINFO& b) {
    return EqualRect(&a.rcScrollBar, &b.rcScrollBar) && a.xyThumbTop == b.xyThumbTop &&
           a.xyThumbBottom == b.xyThumbBottom && a.dxyLineButton == b.dxyLineButton &&
           std::equal(std::begin(a.rgstate), std::end(a.rgstate), std::begin(b.rgstate));
  };
  const SCROLLBARINFO vert = bar(OBJID_VSCROLL), horz = bar(OBJID_HSCROLL);
  const GdiObject<HRGN> waiting(CreateRectRgn(0, 0, 0, 0));
  const int had = waiting ? GetUpdateRgn(h, waiting.Get(), FALSE) : ERROR;
  const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
  SetWindowLongPtrW(h, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_VISIBLE));
  change();
  SetWindowLongPtrW(h, GWL_STYLE, style);
  // Wine marks the whole frame to be drawn again when the style's WS_VISIBLE
  // comes back, which would cost what was saved: nothing stays marked but
  // what waited before. A frame waiting then (a themed edit's, after a focus
  // change) comes with its client area, so with something waiting the frame
  // is drawn again too.
  RedrawWindow(h, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
  const bool waited = had != ERROR && had != NULLREGION;
  if (waited) RedrawWindow(h, nullptr, waiting.Get(), RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
  if (!waited && (!same(vert, bar(OBJID_VSCROLL)) || !same(horz, bar(OBJID_HSCROLL))))
    RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

}  // namespace tavrix::forms::win32
