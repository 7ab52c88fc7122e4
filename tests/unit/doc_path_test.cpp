#include "core/doc_path.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

TEST(DocumentPath, Resolve) {
  const char* prog = "C:\\Tavrix\\";
  const struct {
    const char *path, *mainDir, *defDir, *expected;
  } cases[] = {
      {"a.doc", "", "template\\", "C:\\Tavrix\\template\\a.doc"},
      {"a.doc", "", "docs", "C:\\Tavrix\\docs\\a.doc"},
      {"a.doc", "", "", "C:\\Tavrix\\a.doc"},
      {"", "", "template\\", "C:\\Tavrix\\template\\"},
      {"sub\\a.doc", "", "template\\", "sub\\a.doc"},
      {"D:\\x\\a.doc", "", "template\\", "D:\\x\\a.doc"},
      {"D:a.doc", "", "template\\", "C:\\Tavrix\\template\\D:a.doc"},
      {"D:/x/a.doc", "", "t\\", "C:\\Tavrix\\t\\D:/x/a.doc"},
      {"a.doc", "E:\\Base", "template\\", "E:\\Base\\template\\a.doc"},
      {"D:\\x\\a.doc", "E:\\Base\\", "t", "E:\\Base\\t\\D:\\x\\a.doc"},
      {"a.doc", "E:\\Base", "", "E:\\Base\\a.doc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveDocumentPath(c.path, c.mainDir, c.defDir, prog), c.expected) << c.path;
}

TEST(DocumentPath, LowerExtension) {
  EXPECT_EQ(LowerExtension("C:\\a\\b.TXT"), ".txt");
  EXPECT_EQ(LowerExtension("b.Txt"), ".txt");
  EXPECT_EQ(LowerExtension("a.b.c"), ".c");
  EXPECT_EQ(LowerExtension("C:\\dir.d\\file"), "");
  EXPECT_EQ(LowerExtension("d.x:file"), "");
  EXPECT_EQ(LowerExtension("noext"), "");
  EXPECT_EQ(LowerExtension("Отчёт.ДОК"), ".ДОК");  // ASCII letters only
  EXPECT_EQ(LowerExtension("trail."), ".");
}

TEST(DocumentPath, RemovedDocumentFile) {
  EXPECT_EQ(RemovedDocumentFile("a.doc", "C:\\P\\"), "C:\\P\\Template\\a.doc");
  EXPECT_EQ(RemovedDocumentFile("", "C:\\P\\"), "C:\\P\\Template\\");
  EXPECT_EQ(RemovedDocumentFile("x\\a.doc", "C:\\P\\"), "x\\a.doc");
}

}  // namespace
}  // namespace tavrix
