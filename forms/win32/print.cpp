// Printing lines of text and tables as one print job.
#include <algorithm>

#include "forms/print_layout.h"
#include "forms/win32/gdi.h"
#include "forms/win32/ui.h"

namespace tavrix::forms::win32 {

namespace {

// A job that is taken back from the spooler unless it ends well.
struct PrintJob {
  HDC dc;
  bool started = false, ok = false;
  PrintJob(HDC d, const std::string& title) : dc(d) {
    const std::wstring name = Wide(title);
    DOCINFOW di{};
    di.cbSize = sizeof(di);
    di.lpszDocName = name.c_str();
    started = StartDocW(dc, &di) > 0;
  }
  ~PrintJob() {
    if (!started) return;
    if (ok)
      EndDoc(dc);
    else
      AbortDoc(dc);
  }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
};

GdiObject<HFONT> PrintFont(HDC dc, int points, bool bold) {
  return GdiObject<HFONT>(CreateFontW(-MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0,
                                      bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_DONTCARE, DialogFaceName().c_str()));
}

}  // namespace

// Each line is a paragraph, wrapped to the page between one-inch margins and
// carried over to a new page when it does not fit. The text is laid out here
// rather than by the rich edit control, whose printing draws nothing on some
// printer drivers.
void PrintLines(const std::vector<std::string>& lines, HDC dc, const std::string& title) {
  if (!dc) return;
  // However this ends (a page the printer refused, or no memory for the
  // layout), the job is finished or taken back from the spooler.
  PrintJob job(dc, title);
  if (!job.started) return;
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  const int paperW = GetDeviceCaps(dc, PHYSICALWIDTH), paperH = GetDeviceCaps(dc, PHYSICALHEIGHT);
  const RECT body{std::max(0, dpiX - offX), std::max(0, dpiY - offY), paperW - dpiX - offX,
                  paperH - dpiY - offY};
  const GdiObject<HFONT> font = PrintFont(dc, 10, false);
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

namespace {

// A cell's text for one line of print: tabs and other control characters
// (but the line breaks) as blanks.
std::wstring PrintText(std::string_view text) {
  std::wstring w = Wide(std::string(text));
  for (wchar_t& c : w)
    if (c < 32 && c != L'\n' && c != L'\r') c = L' ';
  return w;
}

// A cell's lines within `width` in the font selected in `dc`.
std::vector<std::pair<size_t, size_t>> CellLines(HDC dc, const std::wstring& text, int width) {
  return WrapLines(text, [dc, width](std::wstring_view s) -> size_t {
    // No line of a page holds more than this: longer texts are not measured whole.
    const int n = static_cast<int>(std::min<size_t>(s.size(), 1024));
    INT fit = 0;
    SIZE size{};
    if (!GetTextExtentExPointW(dc, s.data(), n, std::max(width, 1), &fit, nullptr, &size)) return 1;
    return static_cast<size_t>(fit);
  });
}

}  // namespace

PrintOutcome PrintTableOn(HDC dc, const TablePrint& t, Progress& progress) {
  if (!dc) return PrintOutcome::Failed;
  PrintJob job(dc, t.title);
  if (!job.started) return PrintOutcome::Failed;
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  const int paperW = GetDeviceCaps(dc, PHYSICALWIDTH), paperH = GetDeviceCaps(dc, PHYSICALHEIGHT);
  // Margins of 15 mm.
  const int mx = MulDiv(dpiX, 15 * 10, 254), my = MulDiv(dpiY, 15 * 10, 254);
  const RECT body{std::max(0, mx - offX), std::max(0, my - offY), paperW - mx - offX, paperH - my - offY};
  const GdiObject<HFONT> normal = PrintFont(dc, 9, false), bold = PrintFont(dc, 9, true),
                         big = PrintFont(dc, 12, true);
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, dpiX / 150), RGB(128, 128, 128)));
  TEXTMETRICW tm{};
  int titleHeight = 0;
  {
    const Selected s(dc, big.Get());
    GetTextMetricsW(dc, &tm);
    titleHeight = tm.tmHeight;
  }
  {
    const Selected s(dc, normal.Get());
    GetTextMetricsW(dc, &tm);
  }
  const int lineH = tm.tmHeight + tm.tmExternalLeading;
  const int pad = std::max(1, lineH / 6), inset = std::max(1, lineH / 4);
  const std::vector<int> edges = ColumnEdges(t.widths, body.left, body.right);
  const int columns = static_cast<int>(t.widths.size());
  auto innerWidth = [&](int c) {
    return edges[static_cast<size_t>(c) + 1] - edges[static_cast<size_t>(c)] - 2 * inset;
  };

  // The heading row, in bold, on top of every page.
  std::vector<std::wstring> headings;
  std::vector<std::vector<std::pair<size_t, size_t>>> headingLines;
  int headingCount = 1;
  {
    const Selected s(dc, bold.Get());
    for (int c = 0; c < columns; ++c) {
      headings.push_back(PrintText(
          c < static_cast<int>(t.headings.size()) ? t.headings[static_cast<size_t>(c)] : std::string()));
      headingLines.push_back(CellLines(dc, headings.back(), innerWidth(c)));
      headingCount = std::max(headingCount, static_cast<int>(headingLines.back().size()));
    }
  }
  const int headTop = body.top + titleHeight + lineH / 2;
  const int rowsTop = headTop + headingCount * lineH + 2 * pad;
  const int rowsBottom = body.bottom - lineH * 3 / 2;  // the page number below
  RowPager pager(rowsTop, rowsBottom, lineH, pad);

  // The lines of a row's piece, with the grid around it.
  auto drawPiece = [&](const std::vector<std::wstring>& texts,
                       const std::vector<std::vector<std::pair<size_t, size_t>>>& lines, int top, int first,
                       int count) {
    for (int c = 0; c < columns; ++c) {
      const auto& ls = lines[static_cast<size_t>(c)];
      const RECT clip{edges[static_cast<size_t>(c)], top, edges[static_cast<size_t>(c) + 1],
                      top + count * lineH + 2 * pad};
      for (int l = first; l < first + count && l < static_cast<int>(ls.size()); ++l) {
        const auto [from, to] = ls[static_cast<size_t>(l)];
        ExtTextOutW(dc, clip.left + inset, top + pad + (l - first) * lineH, ETO_CLIPPED, &clip,
                    texts[static_cast<size_t>(c)].data() + from, static_cast<UINT>(to - from), nullptr);
      }
    }
    const Selected p(dc, pen.Get());
    const int bottom = top + count * lineH + 2 * pad;
    MoveToEx(dc, body.left, bottom, nullptr);
    LineTo(dc, edges.back(), bottom);
    for (const int x : edges) {
      MoveToEx(dc, x, top, nullptr);
      LineTo(dc, x, bottom);
    }
  };

  int page = -1;
  bool ok = true;
  // A new page: the title, the page's number and the heading row.
  auto startPage = [&](int next) {
    if (page >= 0 && EndPage(dc) <= 0) return false;
    if (StartPage(dc) <= 0) return false;
    page = next;
    SetBkMode(dc, TRANSPARENT);
    {
      const Selected s(dc, big.Get());
      const std::wstring title = Wide(t.title);
      RECT r{body.left, body.top, body.right, body.top + titleHeight};
      DrawTextW(dc, title.c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    const Selected s(dc, normal.Get());
    if (t.pageLabel) {
      const std::wstring label = Wide(t.pageLabel(page + 1));
      RECT r{body.left, rowsBottom + lineH / 2, body.right, body.bottom};
      DrawTextW(dc, label.c_str(), -1, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    {
      const Selected b(dc, bold.Get());
      const Selected p(dc, pen.Get());
      MoveToEx(dc, body.left, headTop, nullptr);
      LineTo(dc, edges.back(), headTop);
      drawPiece(headings, headingLines, headTop, 0, headingCount);
    }
    return true;
  };

  const Selected font(dc, normal.Get());
  std::vector<std::wstring> texts(static_cast<size_t>(columns));
  std::vector<std::vector<std::pair<size_t, size_t>>> lines(static_cast<size_t>(columns));
  bool stopped = false;
  for (size_t row = 0; ok && row < t.rows; ++row) {
    if (progress.Stopped()) {
      stopped = true;
      break;
    }
    int count = 1;
    for (int c = 0; c < columns; ++c) {
      texts[static_cast<size_t>(c)] = PrintText(t.cell(row, c));
      lines[static_cast<size_t>(c)] = CellLines(dc, texts[static_cast<size_t>(c)], innerWidth(c));
      count = std::max(count, static_cast<int>(lines[static_cast<size_t>(c)].size()));
    }
    for (const RowPager::Piece& piece : pager.Place(count)) {
      if (piece.page != page && !(ok = startPage(piece.page))) break;
      // A new page may start with the device's defaults.
      const Selected s(dc, normal.Get());
      drawPiece(texts, lines, piece.top, piece.firstLine, piece.lines);
    }
    progress.Set(static_cast<double>(row + 1) / static_cast<double>(t.rows));
  }
  if (stopped) return PrintOutcome::Stopped;
  if (ok && page < 0) ok = startPage(0);  // a list without records: its heading
  if (ok) ok = EndPage(dc) > 0;
  job.ok = ok;
  return ok ? PrintOutcome::Printed : PrintOutcome::Failed;
}

}  // namespace tavrix::forms::win32
