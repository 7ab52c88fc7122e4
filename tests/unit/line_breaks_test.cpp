// The records' line-break rule: the stored form (bare LF) and the form a
// multi-line edit shows (CR LF), for every kind of line break.
#include <gtest/gtest.h>

#include "core/line_breaks.h"

namespace tavrix {
namespace {

TEST(LineBreaks, EachBreakIsOneLfStoredAndOneCrLfShown) {
  struct Case {
    const char* text;
    const char* stored;
    const char* shown;
  };
  const Case cases[] = {
      {"", "", ""},
      {"одна строка", "одна строка", "одна строка"},
      {"a\nb", "a\nb", "a\r\nb"},
      {"a\r\nb", "a\nb", "a\r\nb"},
      {"a\rb", "a\nb", "a\r\nb"},
      {"a\n\rb", "a\n\nb", "a\r\n\r\nb"},  // LF CR: two breaks
      {"a\r\r\nb", "a\n\nb", "a\r\n\r\nb"},
      {"\r\n", "\n", "\r\n"},
      {"end\r", "end\n", "end\r\n"},
      {"\r\r", "\n\n", "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(StoredLineBreaks(c.text), c.stored);
    EXPECT_EQ(EditLineBreaks(c.text), c.shown);
    // What an edit shows is stored as the same field.
    EXPECT_EQ(StoredLineBreaks(EditLineBreaks(c.stored)), c.stored);
  }
}

}  // namespace
}  // namespace tavrix
