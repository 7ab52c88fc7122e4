// The help pages shipped in the program folder: one page for every context
// number the program asks for, each a UTF-8 HTML page that says so, and the
// contents page leading to all the others.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tavrix {
namespace {

constexpr int kContexts[] = {0, 1, 2, 25, 27, 29, 50, 120, 130, 140, 200, 201, 220, 221, 230};

std::string HelpFolder() {
  std::string here = __FILE__;  // .../tests/behaviour/this file
  for (int up = 0; up < 3; ++up) here = here.substr(0, here.find_last_of("/\\"));
  return here + "/resources/help/";
}

std::string Page(int context) {
  std::ifstream in(HelpFolder() + "ctx" + std::to_string(context) + ".htm", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Well-formed UTF-8 that holds Cyrillic letters (two-byte sequences D0/D1 xx).
bool Utf8WithCyrillic(const std::string& s) {
  bool cyrillic = false;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    if (n == 2 && (c == 0xD0 || c == 0xD1)) cyrillic = true;
    i += n;
  }
  return cyrillic;
}

TEST(AboutHelpPages, EveryContextHasARussianUtf8Page) {
  for (int ctx : kContexts) {
    const std::string page = Page(ctx);
    ASSERT_FALSE(page.empty()) << "no page for context " << ctx << " in " << HelpFolder();
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos) << ctx;
    EXPECT_NE(page.find("<title>"), std::string::npos) << ctx;
    EXPECT_NE(page.find("<h1>"), std::string::npos) << ctx;
    EXPECT_NE(page.find("</html>"), std::string::npos) << ctx;
    EXPECT_TRUE(Utf8WithCyrillic(page)) << ctx;
  }
}

TEST(AboutHelpPages, ContentsLeadToEveryOtherPageAndEveryLinkLeadsSomewhere) {
  const std::string contents = Page(1);
  for (int ctx : kContexts) {
    if (ctx == 1) continue;
    EXPECT_NE(contents.find("href=\"ctx" + std::to_string(ctx) + ".htm\""), std::string::npos) << ctx;
  }
  for (int ctx : kContexts) {
    const std::string page = Page(ctx);
    for (size_t at = page.find("href=\""); at != std::string::npos; at = page.find("href=\"", at + 1)) {
      const size_t from = at + 6;
      const std::string target = page.substr(from, page.find('"', from) - from);
      if (target == "tavrix.css") {  // the pages' one style sheet, beside them
        EXPECT_TRUE(std::ifstream(HelpFolder() + target).good()) << "ctx" << ctx << " links to " << target;
        continue;
      }
      ASSERT_EQ(target.rfind("ctx", 0), 0u) << "ctx" << ctx << " links to " << target;
      EXPECT_FALSE(Page(std::stoi(target.substr(3))).empty()) << "ctx" << ctx << " links to " << target;
    }
  }
}

}  // namespace
}  // namespace tavrix
