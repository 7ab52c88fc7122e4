// Laying out paragraphs and tables on printed pages.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrix::forms {

struct PrintPlace {
  int page = 0;  // from 0
  int top = 0;   // where the paragraph starts on its page
};

// Places paragraphs of the given heights, one under the other, on pages whose
// body runs from `top` to `bottom`. A paragraph that does not fit on the rest
// of its page starts the next page; one that is taller than a whole body
// starts a page of its own and runs over its end.
std::vector<PrintPlace> PlaceOnPages(const std::vector<int>& heights, int top, int bottom);

// A table to print: a title and the page's number on every page, the heading
// row on top of every page, then the rows, each cell's text wrapped within
// its column.
struct TablePrint {
  std::string title;  // also the print job's name
  std::vector<std::string> headings;
  std::vector<int> widths;  // the columns' widths on screen: their shares of the page's width
  size_t rows = 0;
  // A cell's text; asked away from the windows while the job prints.
  std::function<std::string_view(size_t row, int col)> cell;
  std::function<std::string(int page)> pageLabel;  // page from 1
};

// How a print of a table ended.
enum class PrintOutcome {
  NotPrinted,  // the print dialog was cancelled
  Printed,
  Stopped,  // the user stopped it part-way: the pages done so far were taken back
  Failed,   // the printer refused a page
};

// The edges of the columns across [left, right), in proportion to `widths`
// (widths.size() + 1 edges; a column of width 0 or less gets no room).
std::vector<int> ColumnEdges(const std::vector<int>& widths, int left, int right);

// The lines of `text` within a column, as [start, end) positions: a line ends
// at a line break (LF, CR or CR LF), or else after the last blank with which
// it fits; a word that fits on no line is cut where the line is full. `fit`
// says how many leading characters of a text fit on one line (at least one
// is taken). A text with no characters is one empty line.
std::vector<std::pair<size_t, size_t>> WrapLines(std::wstring_view text,
                                                 const std::function<size_t(std::wstring_view)>& fit);

// Rows made of lines on pages whose body runs from `top` to `bottom`: a row
// is `lines` lines of `lineHeight` and `padding` above and below them. A row
// that does not fit on the rest of its page starts the next page; one taller
// than a whole body is split between its lines, as many on each page as fit.
class RowPager {
 public:
  RowPager(int top, int bottom, int lineHeight, int padding);
  struct Piece {
    int page = 0;  // from 0
    int top = 0;
    int firstLine = 0;
    int lines = 0;
  };
  std::vector<Piece> Place(int lines);
  int Page() const { return page_; }  // where the next row goes

 private:
  int top_, bottom_, lineHeight_, padding_;
  int page_ = 0, y_;
};

}  // namespace tavrix::forms
