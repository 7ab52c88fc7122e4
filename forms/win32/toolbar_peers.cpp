// The cool bar with its toolbar: the toolbar's buttons, their pictures (the
// program's strip and pictures drawn from captions, each in colour and greyed)
// and their tooltips.
#include <algorithm>

#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

namespace {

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
    bi.bmiHeader.biHeight = -16;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<DWORD*>(p);
    old = SelectObject(dc, bmp);
    RECT r{0, 0, 16, 16};
    HBRUSH magenta = CreateSolidBrush(kTransparent);
    FillRect(dc, &r, magenta);
    DeleteObject(magenta);
  }
  ~Picture() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

HIMAGELIST& DisabledList() {
  static HIMAGELIST list = nullptr;
  return list;
}

// Adds a picture to both lists; gives its index.
int AddPicture(HIMAGELIST list, Picture& pic) {
  GdiFlush();
  Picture grey;
  if (pic.bits && grey.bits) {
    for (int i = 0; i < 16 * 16; ++i) {
      const DWORD c = pic.bits[i];
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (RGB(r, g, b) == kTransparent) continue;
      const int v = 128 + (r * 30 + g * 59 + b * 11) / 200;  // light greys only
      grey.bits[i] = static_cast<DWORD>((v << 16) | (v << 8) | v);
    }
  }
  SelectObject(pic.dc, pic.old);
  SelectObject(grey.dc, grey.old);
  const int index = ImageList_AddMasked(list, pic.bmp, kTransparent);
  if (DisabledList()) ImageList_AddMasked(DisabledList(), grey.bmp, kTransparent);
  pic.old = SelectObject(pic.dc, pic.bmp);
  grey.old = SelectObject(grey.dc, grey.bmp);
  return index;
}

HIMAGELIST ToolbarImages() {
  static HIMAGELIST list = nullptr;
  if (list) return list;
  list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 8);
  DisabledList() = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 8);
  HBITMAP strip = static_cast<HBITMAP>(LoadImageW(Instance(), MAKEINTRESOURCEW(kToolbarStripResource),
                                                  IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  HDC stripDc = strip ? CreateCompatibleDC(nullptr) : nullptr;
  HGDIOBJ oldStrip = stripDc ? SelectObject(stripDc, strip) : nullptr;
  for (int i = 0; i < glyphs::Count; ++i) {
    Picture pic;  // a missing strip keeps the numbering with empty pictures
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
  ToolbarImages();
  return DisabledList();
}

// A picture drawn from a caption in its font, for a button without a glyph.
// Drawn without smoothing: smoothed edges would be blends with the
// transparent colour and show as a coloured fringe.
int CaptionImage(const std::wstring& caption, const Font& font) {
  HIMAGELIST list = ToolbarImages();
  Picture pic;
  LOGFONTW lf{};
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
  return AddPicture(list, pic);
}

// A speed button or a bevel inside a toolbar: a button of the native toolbar.
class ToolButtonPeer : public NativePeer {
 public:
  ToolButtonPeer(Control& c, HWND toolbar, int id) : NativePeer(c), toolbar_(toolbar), id_(id) {}
  int Id() const { return id_; }
  void Changed(Prop what) override {
    if (what == Prop::Enabled)
      SendMessageW(toolbar_, TB_ENABLEBUTTON, id_, MAKELPARAM(control_.Enabled(), 0));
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
    SendMessageW(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageW(hwnd_, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
    SendMessageW(hwnd_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(ToolbarImages()));
    SendMessageW(hwnd_, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(ToolbarDisabledImages()));
    // Its commands and tooltips go to the window around the cool bar.
    wchar_t cls[32] = {};
    GetClassNameW(parent, cls, 32);
    HWND notify = lstrcmpiW(cls, REBARCLASSNAMEW) == 0 ? GetParent(parent) : parent;
    SendMessageW(hwnd_, TB_SETPARENT, reinterpret_cast<WPARAM>(notify), 0);
    AttachExtra(reinterpret_cast<HWND>(SendMessageW(hwnd_, TB_GETTOOLTIPS, 0, 0)));
  }

  // The buttons are made here, one per speed button or bevel.
  bool MakesOwnChildren() const override { return true; }
  void MakeOwnChildren() override {
    std::vector<TBBUTTON> buttons;
    int id = 100;
    for (Control* c : toolbar_.Children()) {
      TBBUTTON b{};
      b.idCommand = id;
      b.fsState =
          static_cast<BYTE>((c->Enabled() ? TBSTATE_ENABLED : 0) | (c->Visible() ? 0 : TBSTATE_HIDDEN));
      if (c->GetKind() == Kind::SpeedButton) {
        auto* sb = static_cast<SpeedButton*>(c);
        b.fsStyle = BTNS_BUTTON;
        if (sb->Glyph >= 0 && sb->Glyph < glyphs::Count)
          b.iBitmap = sb->Glyph;
        else if (!sb->Text().empty())
          b.iBitmap = CaptionImage(Wide(sb->Text()), sb->GetFont());
        else
          b.iBitmap = I_IMAGENONE;
      } else {
        b.fsStyle = BTNS_SEP;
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
    if (nm->code == NM_CUSTOMDRAW && nm->hwndFrom == hwnd_) {
      // The bevels between the groups: an etched line down each separator
      // (the toolbar's own painting only; its tooltip asks the same way).
      auto* cd = reinterpret_cast<NMTBCUSTOMDRAW*>(nm);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        result = CDRF_NOTIFYPOSTPAINT;
      } else if (cd->nmcd.dwDrawStage == CDDS_POSTPAINT) {
        const int n = static_cast<int>(SendMessageW(hwnd_, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
          TBBUTTON b{};
          SendMessageW(hwnd_, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b));
          if (!(b.fsStyle & BTNS_SEP) || (b.fsState & TBSTATE_HIDDEN)) continue;
          RECT r;
          SendMessageW(hwnd_, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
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
  void ChildrenMade() override {
    for (Control* c : cool_.Children()) {
      auto* p = dynamic_cast<NativePeer*>(c->GetPeer());
      if (!p || !p->Hwnd()) continue;
      REBARBANDINFOW band{};
      band.cbSize = REBARBANDINFOW_V3_SIZE;
      band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_SIZE;
      band.fStyle = RBBS_CHILDEDGE;
      band.hwndChild = p->Hwnd();
      band.cxMinChild = 0;
      band.cyMinChild = static_cast<UINT>(cool_.BandMinHeight);
      band.cx = static_cast<UINT>(std::max(c->Bounds().width, 100));
      SendMessageW(hwnd_, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
    }
  }

  bool OnNotify(NMHDR* nm, LRESULT& r) override {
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

std::unique_ptr<NativePeer> MakeBarPeer(Control& c, HWND parent) {
  if (c.GetKind() == Kind::CoolBar) return std::make_unique<CoolBarPeer>(static_cast<CoolBar&>(c), parent);
  return std::make_unique<ToolBarPeer>(static_cast<ToolBar&>(c), parent);
}

}  // namespace tavrix::forms::win32
