// The cool bar with its toolbar: the toolbar's buttons, their pictures (the
// program's strip and pictures drawn from captions, each in colour and greyed)
// and their tooltips.
#include <algorithm>
#include <map>
#include <utility>

#include "forms/dpi.h"
#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

namespace {

// ---------------------------------------------------------------- cool bar and toolbar

// The toolbar pictures: the program's strips (one picture per image index,
// a strip per size) and pictures drawn from captions. Each is kept twice: in
// colour for an enabled button and greyed for a disabled one, so the two
// states are told apart at a glance.
constexpr COLORREF kTransparent = RGB(255, 0, 255);

struct Picture {  // a square 32-bit picture to draw into and read back
  int size;
  MemoryDc dc;
  GdiObject<HBITMAP> bmp;
  HGDIOBJ old = nullptr;  // what the picture took the place of in dc
  DWORD* bits = nullptr;  // top-down rows, 0x00RRGGBB
  explicit Picture(int side) : size(side) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = size;
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bmp.Reset(CreateDIBSection(dc.Get(), &bi, DIB_RGB_COLORS, &p, nullptr, 0));
    bits = static_cast<DWORD*>(p);
    old = SelectObject(dc.Get(), bmp.Get());
    RECT r{0, 0, size, size};
    const GdiObject<HBRUSH> magenta(CreateSolidBrush(kTransparent));
    FillRect(dc.Get(), &r, magenta.Get());
  }
  ~Picture() {
    if (old) SelectObject(dc.Get(), old);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

// The pictures of one strip at one size, in colour and greyed.
struct ImageSet {
  int size = 16;
  int stripPictures = 0;  // the strip's pictures come first, then those drawn from captions
  ImageList normal, disabled;
};

// Adds a picture to both lists of a set; gives its index.
int AddPicture(ImageSet& set, Picture& pic) {
  GdiFlush();
  Picture grey(pic.size);
  if (pic.bits && grey.bits) {
    for (int i = 0; i < pic.size * pic.size; ++i) {
      const DWORD c = pic.bits[i];
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      if (RGB(r, g, b) == kTransparent) continue;
      const int v = 128 + (r * 30 + g * 59 + b * 11) / 200;  // light greys only
      grey.bits[i] = static_cast<DWORD>((v << 16) | (v << 8) | v);
    }
  }
  SelectObject(pic.dc.Get(), pic.old);
  SelectObject(grey.dc.Get(), grey.old);
  const int index = ImageList_AddMasked(set.normal.Get(), pic.bmp.Get(), kTransparent);
  ImageList_AddMasked(set.disabled.Get(), grey.bmp.Get(), kTransparent);
  pic.old = SelectObject(pic.dc.Get(), pic.bmp.Get());
  grey.old = SelectObject(grey.dc.Get(), grey.bmp.Get());
  return index;
}

// The strip drawn for the toolbar's scale, or the nearest smaller one there is.
std::pair<int, int> StripFor(const ToolBar::ImageStrips& strips, int dpi) {
  const int want = ToolbarImageSize(dpi);
  if (want >= 32 && strips.size32) return {strips.size32, 32};
  if (want >= 24 && strips.size24) return {strips.size24, 24};
  return {strips.size16, 16};
}

// The sets are made once per strip and size and kept for the run.
ImageSet& ToolbarImages(const ToolBar::ImageStrips& strips, int dpi) {
  static std::map<std::pair<int, int>, ImageSet> sets;
  const auto [resource, size] = StripFor(strips, dpi);
  ImageSet& set = sets[{resource, size}];
  if (set.normal) return set;
  set.size = size;
  set.normal.Reset(ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 16, 8));
  set.disabled.Reset(ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 16, 8));
  if (!resource) return set;
  const GdiObject<HBITMAP> strip(static_cast<HBITMAP>(
      LoadImageW(Instance(), MAKEINTRESOURCEW(resource), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!strip) return set;  // no pictures: the buttons show none
  BITMAP bm{};
  GetObjectW(strip.Get(), sizeof(bm), &bm);
  const MemoryDc stripDc(nullptr);
  const Selected sel(stripDc.Get(), strip.Get());
  for (int i = 0; i < bm.bmWidth / size; ++i) {
    Picture pic(size);
    BitBlt(pic.dc.Get(), 0, 0, size, size, stripDc.Get(), i * size, 0, SRCCOPY);
    AddPicture(set, pic);
  }
  set.stripPictures = bm.bmWidth / size;
  return set;
}

// A picture drawn from a caption in its font, for a button without a
// picture of its own. Drawn without smoothing: smoothed edges would be
// blends with the transparent colour and show as a coloured fringe.
int CaptionImage(ImageSet& set, const std::wstring& caption, const Font& font, int dpi) {
  Picture pic(set.size);
  LOGFONTW lf{};
  GetObjectW(FontFor(font, dpi), sizeof(lf), &lf);
  lf.lfQuality = NONANTIALIASED_QUALITY;
  const GdiObject<HFONT> crisp(CreateFontIndirectW(&lf));
  {
    const Selected inPicture(pic.dc.Get(), crisp.Get());
    SetBkMode(pic.dc.Get(), TRANSPARENT);
    SetTextColor(pic.dc.Get(), font.color ? Colour(font.color) : RGB(0, 0, 0));
    RECT r{0, 0, set.size, set.size};
    DrawTextW(pic.dc.Get(), caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  return AddPicture(set, pic);
}

// A speed button or a bevel inside a toolbar: a button of the native toolbar.
class ToolButtonPeer : public NativePeer {
 public:
  ToolButtonPeer(Control& c, HWND toolbar, int id) : NativePeer(c), toolbar_(toolbar), id_(id) {}
  int Id() const { return id_; }
  void Changed(Prop what) override;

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
    ShowImages();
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
        b.fsStyle = BTNS_BUTTON;
        b.iBitmap = PictureOf(*static_cast<SpeedButton*>(c));
      } else {
        b.fsStyle = BTNS_SEP;
        b.iBitmap = SeparatorWidth(*c);
      }
      buttons.push_back(b);
      c->SetPeer(std::make_unique<ToolButtonPeer>(*c, hwnd_, id));
      ids_.push_back({id, c});
      ++id;
    }
    if (!buttons.empty())
      SendMessageW(hwnd_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    SizeButtons();
  }

  // A button's caption, font or width changed after the toolbar was made.
  void ButtonChanged(Control& c, int id, Prop what) {
    if (what == Prop::Bounds) {
      SetButtonWidth(id, c);
    } else if (c.GetKind() == Kind::SpeedButton) {
      TBBUTTONINFOW bi{};
      bi.cbSize = sizeof(bi);
      bi.dwMask = TBIF_IMAGE;
      bi.iImage = PictureOf(static_cast<SpeedButton&>(c));
      SendMessageW(hwnd_, TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&bi));
    } else {
      return;
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
  }

  // Another scale: the picture set drawn for it, buttons and separators to match.
  void DpiChanged() override {
    ShowImages();
    for (auto& [id, c] : ids_) {
      TBBUTTONINFOW bi{};
      bi.cbSize = sizeof(bi);
      if (c->GetKind() == Kind::SpeedButton) {
        bi.dwMask = TBIF_IMAGE;
        bi.iImage = PictureOf(*static_cast<SpeedButton*>(c));
      } else {
        bi.dwMask = TBIF_SIZE;
        bi.cx = static_cast<WORD>(SeparatorWidth(*c));
      }
      SendMessageW(hwnd_, TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&bi));
    }
    NativePeer::DpiChanged();  // a new font makes the toolbar size its buttons anew: size them after it
    SizeButtons();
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
  void ShowImages() {
    images_ = &ToolbarImages(toolbar_.Create.images, Dpi());
    SendMessageW(hwnd_, TB_SETBITMAPSIZE, 0, MAKELPARAM(images_->size, images_->size));
    SendMessageW(hwnd_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images_->normal.Get()));
    SendMessageW(hwnd_, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(images_->disabled.Get()));
  }

  // The button's picture in the current set: its own, or one drawn from its
  // caption in its font (once per set, caption and font), or none.
  int PictureOf(const SpeedButton& sb) {
    if (sb.Create.imageIndex >= 0 && sb.Create.imageIndex < images_->stripPictures)
      return sb.Create.imageIndex;
    if (sb.Text().empty()) return I_IMAGENONE;
    for (const CaptionPicture& p : captionPictures_)
      if (p.set == images_ && p.caption == sb.Text() && p.font == sb.GetFont()) return p.index;
    const int index = CaptionImage(*images_, Wide(sb.Text()), sb.GetFont(), Dpi());
    captionPictures_.push_back({images_, sb.Text(), sb.GetFont(), index});
    return index;
  }

  int SeparatorWidth(const Control& c) const { return std::max(2, ToScreen(c.Bounds().width, Dpi())); }
  // A button's own width, or the toolbar's for a width of 0.
  int ButtonWidth(const Control& c) const {
    if (c.GetKind() != Kind::SpeedButton) return SeparatorWidth(c);
    return c.Bounds().width > 0 ? ToScreen(c.Bounds().width, Dpi()) : 0;
  }

  void SizeButtons() {
    SendMessageW(hwnd_, TB_SETBUTTONSIZE, 0,
                 MAKELPARAM(ToScreen(toolbar_.Create.buttonWidth, Dpi()),
                            ToScreen(toolbar_.Create.buttonHeight, Dpi())));
    // Speed buttons of a width of their own.
    for (auto& [id, c] : ids_) {
      if (c->GetKind() == Kind::SpeedButton && c->Bounds().width > 0) SetButtonWidth(id, *c);
    }
  }

  void SetButtonWidth(int id, const Control& c) {
    TBBUTTONINFOW bi{};
    bi.cbSize = sizeof(bi);
    bi.dwMask = TBIF_SIZE;
    bi.cx = static_cast<WORD>(ButtonWidth(c));
    SendMessageW(hwnd_, TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(&bi));
  }

  ToolBar& toolbar_;
  ImageSet* images_ = nullptr;
  struct CaptionPicture {
    ImageSet* set;
    std::string caption;
    Font font;
    int index;
  };
  std::vector<CaptionPicture> captionPictures_;
  std::vector<std::pair<int, Control*>> ids_;
  std::wstring tip_;
};

void ToolButtonPeer::Changed(Prop what) {
  if (what == Prop::Enabled) SendMessageW(toolbar_, TB_ENABLEBUTTON, id_, MAKELPARAM(control_.Enabled(), 0));
  if (what == Prop::Visible) SendMessageW(toolbar_, TB_HIDEBUTTON, id_, MAKELPARAM(!control_.Visible(), 0));
  if (what == Prop::Text || what == Prop::Font || what == Prop::Bounds)
    if (auto* bar = dynamic_cast<ToolBarPeer*>(control_.Parent()->GetPeer()))
      bar->ButtonChanged(control_, id_, what);
}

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
      band.cyMinChild = static_cast<UINT>(ToScreen(cool_.Create.bandMinHeight, Dpi()));
      band.cx = static_cast<UINT>(ToScreen(std::max(c->Bounds().width, 100), Dpi()));
      SendMessageW(hwnd_, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
    }
    FitBand();
  }

  void DpiChanged() override {
    NativePeer::DpiChanged();
    SetBandHeight(ToScreen(cool_.Create.bandMinHeight, Dpi()));
    FitBand();
  }

  bool OnNotify(NMHDR* nm, LRESULT& r) override {
    if (nm->code == RBN_HEIGHTCHANGE) {
      r = 0;
      return true;
    }
    return false;
  }

 private:
  void SetBandHeight(int height) {
    const int n = static_cast<int>(SendMessageW(hwnd_, RB_GETBANDCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      REBARBANDINFOW band{};
      band.cbSize = REBARBANDINFOW_V3_SIZE;
      band.fMask = RBBIM_CHILDSIZE;
      SendMessageW(hwnd_, RB_GETBANDINFOW, i, reinterpret_cast<LPARAM>(&band));
      band.cyMinChild = static_cast<UINT>(height);
      SendMessageW(hwnd_, RB_SETBANDINFOW, i, reinterpret_cast<LPARAM>(&band));
    }
  }

  // The band's borders do not grow with the scale: on a scaled screen the
  // band grows by what its bar would leave empty (and unpainted) of the cool
  // bar's height. At the design scale it is as designed.
  void FitBand() {
    if (Dpi() == kDesignDpi || SendMessageW(hwnd_, RB_GETBANDCOUNT, 0, 0) != 1) return;
    RECT cr;
    GetClientRect(hwnd_, &cr);
    const int empty =
        static_cast<int>(cr.bottom) - static_cast<int>(SendMessageW(hwnd_, RB_GETBARHEIGHT, 0, 0));
    if (empty <= 0) return;
    REBARBANDINFOW band{};
    band.cbSize = REBARBANDINFOW_V3_SIZE;
    band.fMask = RBBIM_CHILDSIZE;
    SendMessageW(hwnd_, RB_GETBANDINFOW, 0, reinterpret_cast<LPARAM>(&band));
    SetBandHeight(static_cast<int>(band.cyMinChild) + empty);
  }

  CoolBar& cool_;
};

}  // namespace

std::unique_ptr<NativePeer> MakeBarPeer(Control& c, HWND parent) {
  if (c.GetKind() == Kind::CoolBar) return std::make_unique<CoolBarPeer>(static_cast<CoolBar&>(c), parent);
  return std::make_unique<ToolBarPeer>(static_cast<ToolBar&>(c), parent);
}

}  // namespace tavrix::forms::win32
