/*
 * Works out where paragraphs, columns, wrapped lines and table rows fall on printed pages, from
 * sizes the caller has measured. The layout functions don't depend on each other. Only RowPager
 * keeps state, the current page and height, so its rows must be placed in printing order.
 */
#include "forms/print_layout.h"

#include <algorithm>

#include "forms/interaction.h"

namespace tavrix::forms {

std::vector<PrintPlace> PlaceOnPages(const std::vector<int>& heights, int top, int bottom) {
  std::vector<PrintPlace> places;
  places.reserve(heights.size());
  int page = 0, y = top;
  for (int h : heights) {
    // At the top of a page nothing moves on, so a too tall paragraph leaves no blank page: in a
    // body of 0 to 100, heights 60, 50, 120 start pages 0, 1, 2.
    if (y + h > bottom && y > top) {
      ++page;
      y = top;
    }
    places.push_back({page, y});
    y += h;
  }
  return places;
}

std::vector<int> ColumnEdges(const std::vector<int>& widths, int left, int right) {
  long long total = 0;
  for (const int w : widths) total += std::max(w, 0);
  std::vector<int> edges{left};
  long long sum = 0;
  for (const int w : widths) {
    sum += std::max(w, 0);
    // Scaling the running sum keeps rounding errors from adding up: widths 1, 1, 1 across 0 to 100
    // give 0, 33, 66, 100.
    edges.push_back(total > 0 ? left + static_cast<int>(sum * (right - left) / total) : right);
  }
  return edges;
}

std::vector<std::pair<size_t, size_t>> WrapLines(std::wstring_view text,
                                                 const std::function<size_t(std::wstring_view)>& fit) {
  std::vector<std::pair<size_t, size_t>> lines;
  size_t at = 0;
  for (;;) {
    const size_t breakAt = std::min(text.find_first_of(L"\r\n", at), text.size());
    // The part up to the line break, in lines that fit.
    while (true) {
      const std::wstring_view rest = text.substr(at, breakAt - at);
      // Taking at least one character keeps the loop moving when `fit` returns 0.
      const size_t n = std::min(std::max<size_t>(fit(rest), 1), rest.size());
      if (n >= rest.size()) {
        lines.emplace_back(at, breakAt);
        break;
      }
      // Back to the last blank inside what fits; a word longer than a line is cut.
      size_t end = at + n;
      // One character past the fit is searched too, so "abc def" with room for three breaks after
      // "abc".
      const size_t blank = rest.substr(0, n + 1).find_last_of(L" \t");
      if (blank != std::wstring_view::npos && blank > 0) end = at + blank;
      size_t next = end;
      while (end > at + 1 && (text[end - 1] == L' ' || text[end - 1] == L'\t')) --end;
      lines.emplace_back(at, end);
      at = next;
      while (at < breakAt && (text[at] == L' ' || text[at] == L'\t')) ++at;
      if (at >= breakAt) break;
    }
    // Text ending in a line break goes round once more and gets a last empty line.
    if (breakAt >= text.size()) break;
    at =
        breakAt + (text[breakAt] == L'\r' && breakAt + 1 < text.size() && text[breakAt + 1] == L'\n' ? 2 : 1);
  }
  return lines;
}

RowPager::RowPager(int top, int bottom, int lineHeight, int padding)
    : top_(top), bottom_(bottom), lineHeight_(std::max(lineHeight, 1)), padding_(padding), y_(top) {}

std::vector<RowPager::Piece> RowPager::Place(int lines) {
  lines = std::max(lines, 1);
  std::vector<Piece> pieces;
  const auto height = [&](int n) { return n * lineHeight_ + 2 * padding_; };
  // A row that fits on a fresh page is never split.
  if (y_ + height(lines) > bottom_ && y_ > top_ && top_ + height(lines) <= bottom_) {
    ++page_;
    y_ = top_;
  }
  int first = 0;
  while (first < lines) {
    // Each piece carries its own padding: 20 lines of 10 with padding 5 in a body of 100 split
    // into 9, 9 and 2.
    int fits = (bottom_ - y_ - 2 * padding_) / lineHeight_;
    if (fits < 1 && y_ > top_) {
      ++page_;
      y_ = top_;
      continue;
    }
    // On a fresh page one line is placed even if it doesn't fit, or the loop would never end.
    fits = std::clamp(fits, 1, lines - first);
    pieces.push_back({page_, y_, first, fits});
    y_ += height(fits);
    first += fits;
  }
  return pieces;
}

PrintOutcome Interaction::PrintTable(const TablePrint&) {
  return PrintDialog([](void*) {}) ? PrintOutcome::Printed : PrintOutcome::NotPrinted;
}

}  // namespace tavrix::forms
