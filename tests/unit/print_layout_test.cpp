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

}  // namespace
}  // namespace tavrix::forms
