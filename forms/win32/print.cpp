// Printing lines of text as one print job.
#include <algorithm>

#include "forms/print_layout.h"
#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

// Each line is a paragraph, wrapped to the page between one-inch margins and
// carried over to a new page when it does not fit. The text is laid out here
// rather than by the rich edit control, whose printing draws nothing on some
// printer drivers.
void PrintLines(const std::vector<std::string>& lines, HDC dc, const std::string& title) {
  if (!dc) return;
  std::wstring name = Wide(title);
  DOCINFOW di{};
  di.cbSize = sizeof(di);
  di.lpszDocName = name.c_str();
  if (StartDocW(dc, &di) <= 0) return;
  // However this ends (a page the printer refused, or no memory for the
  // layout), the job is finished or taken back from the spooler.
  struct Job {
    HDC dc;
    bool ok = true;
    ~Job() {
      if (ok)
        EndDoc(dc);
      else
        AbortDoc(dc);
    }
  } job{dc, false};
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  const int paperW = GetDeviceCaps(dc, PHYSICALWIDTH), paperH = GetDeviceCaps(dc, PHYSICALHEIGHT);
  const RECT body{std::max(0, dpiX - offX), std::max(0, dpiY - offY), paperW - dpiX - offX,
                  paperH - dpiY - offY};
  const GdiObject<HFONT> font(CreateFontW(
      -MulDiv(10, dpiY, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, DialogFaceName().c_str()));
  constexpr UINT kFlags = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
  std::vector<std::wstring> texts;
  texts.reserve(lines.size());
  for (const std::string& line : lines) texts.push_back(line.empty() ? std::wstring(L" ") : Wide(line));

  bool ok = StartPage(dc) > 0;
  if (ok) {
    // A new page may start with the device's defaults: the font is selected
    // on each page.
    std::vector<int> heights;
    heights.reserve(texts.size());
    {
      const Selected measuring(dc, font.Get());
      for (const std::wstring& text : texts) {
        RECT r{body.left, 0, body.right, 0};
        DrawTextW(dc, text.c_str(), -1, &r, kFlags | DT_CALCRECT);
        heights.push_back(r.bottom - r.top);
      }
    }
    const std::vector<PrintPlace> places = PlaceOnPages(heights, body.top, body.bottom);
    int page = 0;
    for (size_t i = 0; ok && i < texts.size(); ++i) {
      if (places[i].page != page) {
        ok = EndPage(dc) > 0 && StartPage(dc) > 0;
        page = places[i].page;
        if (!ok) break;
      }
      const Selected drawing(dc, font.Get());
      RECT d{body.left, places[i].top, body.right, places[i].top + heights[i]};
      DrawTextW(dc, texts[i].c_str(), -1, &d, kFlags);
    }
    if (ok) ok = EndPage(dc) > 0;
  }
  job.ok = ok;
}

}  // namespace tavrix::forms::win32
