// Containers: panels, scroll boxes, group boxes and radio groups, with the
// window procedure of their own window class.
#include <algorithm>

#include "forms/dpi.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

namespace {

// ---------------------------------------------------------------- containers

// Panels, scroll boxes and group boxes: a window of our own that holds the
// children and passes their messages on. A group box paints its etched frame
// and shows its caption in a label (whose mnemonic leads to the next field).
class PanelPeer : public NativePeer {
 public:
  PanelPeer(Control& p, HWND parent) : NativePeer(p), panel_(dynamic_cast<Panel*>(&p)) {
    // The panel itself is no tab stop; WS_EX_CONTROLPARENT lets dialog navigation go into its
    // children instead.
    DWORD style = ChildStyle(p) & ~WS_TABSTOP;
    DWORD ex = WS_EX_CONTROLPARENT;
    if (panel_ && panel_->Bevelled()) ex |= WS_EX_STATICEDGE;
    Attach(CreateChild(Names().panel.c_str(), L"", style, ex, p, parent));
    if (IsGroup()) {
      // Made at a placeholder size of 10 by 10: the real one depends on the font, so SizeCaption
      // comes after WM_SETFONT.
      caption_ = CreateWindowExW(0, L"Static", Wide(p.Text()).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 0,
                                 10, 10, hwnd_, nullptr, Instance(), nullptr);
      SendMessageW(caption_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(p.GetFont(), Dpi())), FALSE);
      AttachExtra(caption_);
      SizeCaption();
    }
  }

  bool IsGroup() const {
    return control_.GetKind() == Kind::GroupBox || control_.GetKind() == Kind::RadioGroup;
  }

  // A new text goes to the caption label and not to the panel's own window, which has no title; a
  // panel without a label drops it.
  void Changed(Prop what) override {
    if (what == Prop::Text) {
      if (caption_) {
        SetWindowTextCp(caption_, control_.Text());
        SizeCaption();
      }
      return;
    }
    if (what == Prop::Bevelled && panel_) {
      SetExStyleBits(hwnd_, WS_EX_STATICEDGE, panel_->Bevelled());
      // The edge belongs to the window's frame, which is measured again after a style change only
      // with SWP_FRAMECHANGED; place, size and order stay as they are.
      SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      return;
    }
    if (what == Prop::White) {
      // Children of a white panel keep its background.
      RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      return;
    }
    NativePeer::Changed(what);
  }

  // The panel's own white wins; otherwise the nearest ancestor with a PanelPeer answers, asking
  // its own ancestors in turn, and the button face colour is left when none is white.
  HBRUSH BackgroundBrush() const override {
    if (panel_ && panel_->White()) return WhiteBrush();
    // Children of a white panel keep its background.
    for (Control* c = control_.Parent(); c; c = c->Parent())
      if (auto* p = dynamic_cast<PanelPeer*>(c->GetPeer())) return p->BackgroundBrush();
    return GetSysColorBrush(COLOR_BTNFACE);
  }

  // RealizeChildren calls this once the children have windows; size messages sent while this
  // window was being created came too early to place them.
  void ChildrenMade() override { LayOut(); }

  void LayOut() override {
    RECT cr;
    GetClientRect(hwnd_, &cr);
    LayoutAligned(control_, ToDesign(static_cast<int>(cr.right), Dpi()),
                  ToDesign(static_cast<int>(cr.bottom), Dpi()));
  }

  // The base call sees to the panel's own window; the caption is a window apart and needs the new
  // font before it is measured again.
  void DpiChanged() override {
    NativePeer::DpiChanged();
    if (caption_) {
      SendMessageW(caption_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control_.GetFont(), Dpi())), FALSE);
      SizeCaption();
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
  }

  void Paint(HDC dc) {
    if (!IsGroup()) return;
    RECT r;
    GetClientRect(hwnd_, &r);
    // The frame starts at half the text height, so its top line runs behind the middle of the
    // caption: a height of 16 gives 8.
    r.top = FontHeight(FontFor(control_.GetFont(), Dpi())) / 2;
    DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
  }

 protected:
  void SizeCaption() {
    std::wstring t = Wide(control_.Text());
    SIZE s = TextSize(FontFor(control_.GetFont(), Dpi()), t);
    // An empty caption gets no width, so it covers no part of the frame's top line.
    SetWindowPos(caption_, nullptr, ToScreen(8, Dpi()), 0, t.empty() ? 0 : s.cx + ToScreen(4, Dpi()), s.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  Panel* panel_;  // null for a radio group
  HWND caption_ = nullptr;
};

class RadioGroupPeer : public PanelPeer {
 public:
  // The base constructor has to run first: it makes the panel window, the parent of the buttons,
  // and the caption used below.
  RadioGroupPeer(RadioGroup& g, HWND parent) : PanelPeer(g, parent), group_(g) {
    // A radio group is a group box in our panel class.
    SetWindowTextCp(caption_, g.Text());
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
        Place();
        break;
      case Prop::Enabled:
        PanelPeer::Changed(what);
        // Disabling the panel stops input to its buttons but does not grey them, so they are
        // disabled one by one.
        for (HWND b : buttons_) EnableWindow(b, group_.Enabled());
        break;
      // Focus goes to the chosen button, to the first one when the index names none (such as -1),
      // and to the panel's window when there are no buttons.
      case Prop::Focus: {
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

  void DpiChanged() override {
    PanelPeer::DpiChanged();
    for (HWND b : buttons_)
      SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(group_.GetFont(), Dpi())), FALSE);
    Place();
  }

  bool OnCommand(WORD id, WORD code) override {
    if (code != BN_CLICKED) return false;
    // ids_ and buttons_ run in step, so the place of the id is the item's index.
    for (size_t i = 0; i < ids_.size(); ++i)
      if (ids_[i] == id && SendMessageW(buttons_[i], BM_GETCHECK, 0, 0) == BST_CHECKED) {
        group_.SetItemIndex(static_cast<int>(i));
        return true;
      }
    return false;
  }

 private:
  void Build() {
    for (HWND b : buttons_) DestroyWindow(b);
    buttons_.clear();
    ids_.clear();
    for (size_t i = 0; i < group_.Items().size(); ++i) {
      DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
      // These styles on the first button make the set one stop for Tab, with the arrow keys moving
      // inside it.
      if (i == 0) style |= WS_GROUP | WS_TABSTOP;
      if (!group_.Enabled()) style |= WS_DISABLED;
      const int id = NextChildId();
      HWND b = CreateWindowExW(0, L"Button", Wide(group_.Items()[i]).c_str(), style, 0, 0, 10, 10, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
      SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(group_.GetFont(), Dpi())), FALSE);
      buttons_.push_back(b);
      ids_.push_back(static_cast<WORD>(id));
    }
    Place();
    ShowIndex();
  }

  void Place() {
    const int n = static_cast<int>(buttons_.size());
    if (n == 0) return;
    const int cols = std::max(1, group_.Columns());
    // Rounded up: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows, so items 0 to 2 fill the
    // first column and 3 and 4 the second.
    const int perCol = (n + cols - 1) / cols;
    const int dpi = Dpi();
    const Rect b = ToScreen(group_.Bounds(), dpi);
    const int fh = FontHeight(FontFor(group_.GetFont(), dpi));
    const int width = (b.width - ToScreen(10, dpi)) / cols;
    const int avail = b.height - fh - ToScreen(5, dpi);
    const int height = avail / perCol;
    // Half of the pixels left over by the division go above the first row: 92 over 5 rows gives 18
    // each and 2 over, so 1 more on top.
    const int topMargin = fh + ToScreen(1, dpi) + (avail % perCol) / 2;
    for (int i = 0; i < n; ++i)
      MoveWindow(buttons_[static_cast<size_t>(i)], (i / perCol) * width + ToScreen(8, dpi),
                 (i % perCol) * height + topMargin, width, height, TRUE);
  }

  void ShowIndex() {
    for (size_t i = 0; i < buttons_.size(); ++i)
      SendMessageW(buttons_[i], BM_SETCHECK,
                   static_cast<int>(i) == group_.ItemIndex() ? BST_CHECKED : BST_UNCHECKED, 0);
  }

  RadioGroup& group_;
  std::vector<HWND> buttons_;
  std::vector<WORD> ids_;
};

}  // namespace

// ---------------------------------------------------------------- panels' window procedure

static LRESULT PanelMessage(PanelPeer* p, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      LayoutAligned(p->GetControl(), ToDesign(LOWORD(lp), p->Dpi()), ToDesign(HIWORD(lp), p->Dpi()));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      p->Paint(dc);
      EndPaint(h, &ps);
      return 0;
    }
    default: {
      LRESULT r = 0;
      if (HandleChildMessage(h, msg, wp, lp, r, p->BackgroundBrush())) return r;
    }
  }
  return DefWindowProcW(h, msg, wp, lp);
}

LRESULT CALLBACK PanelProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // No peer is found while CreateWindowExW is still running, as Attach comes after it, nor once
  // the destructor has erased the entry; such messages get the default handling.
  auto* p = dynamic_cast<PanelPeer*>(NativePeer::FromHwnd(h));
  if (!p) return DefWindowProcW(h, msg, wp, lp);
  return Guarded([&] { return PanelMessage(p, h, msg, wp, lp); });
}

std::unique_ptr<NativePeer> MakeContainerPeer(Control& c, HWND parent) {
  if (c.GetKind() == Kind::RadioGroup)
    return std::make_unique<RadioGroupPeer>(static_cast<RadioGroup&>(c), parent);
  return std::make_unique<PanelPeer>(c, parent);
}

}  // namespace tavrix::forms::win32
