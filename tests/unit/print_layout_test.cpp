#include "forms/print_layout.h"

#include <gtest/gtest.h>

namespace tavrix::forms {
namespace {

struct Case {
  const char* what;
  std::vector<int> heights;
  std::vector<PrintPlace> expected;
};

TEST(PlaceOnPages, ParagraphsFillPagesAndCarryOver) {
  // The body runs from 10 to 100: 90 units a page.
  const std::vector<Case> cases = {
      {"nothing to print", {}, {}},
      {"all on the first page", {30, 30, 30}, {{0, 10}, {0, 40}, {0, 70}}},
      {"one that would pass the end starts the next page", {40, 40, 20}, {{0, 10}, {0, 50}, {1, 10}}},
      {"taller than a body: a page of its own, running over", {20, 200, 10}, {{0, 10}, {1, 10}, {2, 10}}},
      {"taller than a body as the first paragraph stays on page one", {200, 10}, {{0, 10}, {1, 10}}},
      {"empty paragraphs take no room", {0, 90, 0}, {{0, 10}, {0, 10}, {0, 100}}},
  };
  for (const Case& c : cases) {
    const std::vector<PrintPlace> got = PlaceOnPages(c.heights, 10, 100);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].page, c.expected[i].page) << c.what << ", paragraph " << i;
      EXPECT_EQ(got[i].top, c.expected[i].top) << c.what << ", paragraph " << i;
    }
  }
}

// One character a unit wide: `width` of them fit on a line.
std::vector<std::wstring> Wrapped(std::wstring_view text, size_t width) {
  std::vector<std::wstring> lines;
  for (const auto& [from, to] :
       WrapLines(text, [width](std::wstring_view s) { return std::min(s.size(), width); }))
    lines.emplace_back(text.substr(from, to - from));
  return lines;
}

TEST(WrapLines, CellsBreakAtLineBreaksThenAtBlanksThenMidWord) {
  using L = std::vector<std::wstring>;
  EXPECT_EQ(Wrapped(L"", 10), L{L""});
  EXPECT_EQ(Wrapped(L"short", 10), L{L"short"});
  EXPECT_EQ(Wrapped(L"one two three", 8), (L{L"one two", L"three"}));
  EXPECT_EQ(Wrapped(L"one two", 7), L{L"one two"});
  EXPECT_EQ(Wrapped(L"one   two", 4), (L{L"one", L"two"}));
  EXPECT_EQ(Wrapped(L"abcdefghij", 4), (L{L"abcd", L"efgh", L"ij"}));
  EXPECT_EQ(Wrapped(L"a\nb\r\nc\rd", 10), (L{L"a", L"b", L"c", L"d"}));
  EXPECT_EQ(Wrapped(L"a\n\nb\n", 10), (L{L"a", L"", L"b", L""}));
  EXPECT_EQ(Wrapped(L"xy", 0), (L{L"x", L"y"}));  // at least one character a line
}

TEST(ColumnEdges, ColumnsShareThePageAsOnScreen) {
  EXPECT_EQ(ColumnEdges({337, 97, 90}, 100, 1148), (std::vector<int>{100, 774, 968, 1148}));
  EXPECT_EQ(ColumnEdges({1, 0, 1}, 0, 10), (std::vector<int>{0, 5, 5, 10}));
  EXPECT_EQ(ColumnEdges({0, 0}, 0, 10), (std::vector<int>{0, 10, 10}));
}

TEST(RowPager, RowsKeepTheirLinesTogetherUnlessTallerThanAPage) {
  // Body 100..200, lines of 10, 5 above and below: a page holds 9 lines of one row.
  RowPager pager(100, 200, 10, 5);
  using P = std::vector<RowPager::Piece>;
  auto same = [](const P& got, const P& want) {
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i].page != want[i].page || got[i].top != want[i].top || got[i].firstLine != want[i].firstLine ||
          got[i].lines != want[i].lines)
        return false;
    return true;
  };
  EXPECT_TRUE(same(pager.Place(3), P{{0, 100, 0, 3}}));  // 100..140
  EXPECT_TRUE(same(pager.Place(5), P{{0, 140, 0, 5}}));  // 140..200: fills the page exactly
  EXPECT_TRUE(same(pager.Place(1), P{{1, 100, 0, 1}}));  // the next page
  EXPECT_TRUE(same(pager.Place(8), P{{2, 100, 0, 8}}));  // would not fit the rest: whole on the next
  RowPager tall(100, 200, 10, 5);
  EXPECT_TRUE(same(tall.Place(2), P{{0, 100, 0, 2}}));
  // Taller than a page: split between its lines, the rest of this page first.
  EXPECT_TRUE(same(tall.Place(20), (P{{0, 130, 0, 6}, {1, 100, 6, 9}, {2, 100, 15, 5}})));
  EXPECT_EQ(tall.Page(), 2);
}

}  // namespace
}  // namespace tavrix::forms
