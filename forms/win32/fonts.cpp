// Fonts with Cyrillic letters, and measuring text in them.
#include <map>
#include <tuple>

#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

COLORREF Colour(unsigned c) { return static_cast<COLORREF>(c); }

HBRUSH WhiteBrush() { return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)); }

SIZE TextSize(HFONT font, const std::wstring& text) {
  const ScreenDc dc;
  const Selected sel(dc.Get(), font);
  RECT r{0, 0, 0, 0};
  DrawTextW(dc.Get(), text.c_str(), -1, &r, DT_CALCRECT | DT_NOCLIP);
  return {r.right, r.bottom};
}

int FontHeight(HFONT font) { return TextSize(font, L"Wy").cy; }

// ---------------------------------------------------------------- fonts

// Whether the font mapper gives this very face, with Cyrillic letters.
static bool FaceHasCyrillic(const wchar_t* face) {
  const GdiObject<HFONT> f(CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                       DEFAULT_PITCH | FF_DONTCARE, face));
  if (!f) return false;
  const ScreenDc dc;
  const Selected sel(dc.Get(), f.Get());
  wchar_t got[LF_FACESIZE] = {};
  GetTextFaceW(dc.Get(), LF_FACESIZE, got);
  return GetTextCharset(dc.Get()) == RUSSIAN_CHARSET && lstrcmpiW(got, face) == 0;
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

HFONT FontFor(const Font& f, int dpi) {
  static std::map<std::tuple<std::string, int, bool, bool, bool, int>, HFONT> cache;
  if (dpi <= 0) dpi = SystemDpi();
  auto key = std::make_tuple(f.name, f.size, f.bold, f.italic, f.underline, dpi);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Other faces keep their name; asking for Cyrillic letters makes the font
  // mapper choose a face that has them where this one is missing.
  const std::wstring face = f.name.empty() || f.name == "MS Sans Serif" ? DialogFaceName() : Wide(f.name);
  const int height = -MulDiv(f.size > 0 ? f.size : 8, dpi, 72);
  HFONT font = CreateFontW(height, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, FALSE,
                           RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  cache[key] = font;
  return font;
}

HFONT FontFor(const Font& f) { return FontFor(f, SystemDpi()); }

}  // namespace tavrix::forms::win32
