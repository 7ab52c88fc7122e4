// The base of the native peers, the child windows they make, and the factory
// that gives each kind of control its peer.
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

namespace {

constexpr wchar_t kPeerProp[] = L"TavrixPeer";
constexpr wchar_t kExtraProp[] = L"TavrixPeerOf";
int g_nextChildId = 100;  // never IDOK or IDCANCEL

}  // namespace

int NextChildId() { return g_nextChildId++; }

// ---------------------------------------------------------------- base

NativePeer::~NativePeer() {
  for (HWND h : extra_)
    if (IsWindow(h)) RemovePropW(h, kExtraProp);
  if (hwnd_ && IsWindow(hwnd_)) {
    RemovePropW(hwnd_, kPeerProp);
    DestroyWindow(hwnd_);
  }
}

void NativePeer::Attach(HWND h) {
  hwnd_ = h;
  if (h) SetPropW(h, kPeerProp, this);
}

void NativePeer::AttachExtra(HWND h) {
  if (!h) return;
  SetPropW(h, kExtraProp, this);
  extra_.push_back(h);
}

NativePeer* NativePeer::FromHwnd(HWND h) {
  if (!h) return nullptr;
  if (auto* p = static_cast<NativePeer*>(GetPropW(h, kPeerProp))) return p;
  return static_cast<NativePeer*>(GetPropW(h, kExtraProp));
}

NativePeer* NativePeer::FromHwndOrParent(HWND h) {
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
  if (!hwnd_) return;
  switch (what) {
    case Prop::Enabled:
      EnableWindow(hwnd_, control_.Enabled());
      break;
    case Prop::Visible:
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
      if (f != hwnd_ && !IsChild(hwnd_, f)) SetFocus(hwnd_);
      break;
    }
    default:
      break;
  }
}

HBRUSH NativePeer::OnCtlColor(HDC dc, HBRUSH parentBrush) {
  SetBkMode(dc, TRANSPARENT);
  if (control_.GetFont().color) SetTextColor(dc, Colour(control_.GetFont().color));
  return parentBrush;
}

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
  HWND h = CreateWindowExW(exStyle, cls, text.c_str(), style, b.left, b.top, b.width, b.height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextChildId())), Instance(), nullptr);
  if (h) SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(c.GetFont())), FALSE);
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

}  // namespace tavrix::forms::win32
