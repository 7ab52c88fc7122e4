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
      {"a.doc", "E:\\Base", "", "E:\\Base\\a.doc"},
      {"sub\\a.doc", "E:\\Base", "t", "E:\\Base\\t\\sub\\a.doc"},
      // An absolute Path (a picked file) is the file, with or without the list's folders.
      {"D:\\x\\a.doc", "E:\\Base\\", "t", "D:\\x\\a.doc"},
      {"d:\\a.doc", "E:\\Base", "", "d:\\a.doc"},
      {"D:\\x\\a.doc", "", "", "D:\\x\\a.doc"},
      {"\\\\srv\\share\\a.doc", "E:\\Base", "template\\", "\\\\srv\\share\\a.doc"},
      {"\\\\srv\\share\\a.doc", "", "template\\", "\\\\srv\\share\\a.doc"},
      // Not absolute: a drive without its backslash, a root without a drive, half a UNC name.
      {"D:a.doc", "E:\\Base", "t", "E:\\Base\\t\\D:a.doc"},
      {"\\a.doc", "E:\\Base", "t", "E:\\Base\\t\\\\a.doc"},
      {"\\\\srv", "E:\\Base", "", "E:\\Base\\\\\\srv"},
      {"\\\\srv\\", "E:\\Base", "", "E:\\Base\\\\\\srv\\"},
      {"1:\\a.doc", "E:\\Base", "", "E:\\Base\\1:\\a.doc"},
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

TEST(DocumentPath, NamesNoFileCanHave) {
  using namespace std::string_literals;
  for (const std::string& bad : {"plain.bat\0.doc"s, "a\tb.doc"s, "a\nb"s, "\x1f.doc"s, "a\".doc"s})
    EXPECT_FALSE(IsPossibleFileName(bad)) << bad;
  for (const std::string& good : {"C:\\Документы\\план.doc"s, "a b.doc"s, ""s, "\x7f\xff.txt"s})
    EXPECT_TRUE(IsPossibleFileName(good)) << good;
}

TEST(DocumentPath, FilesThatWouldRunAProgram) {
  for (const char* runs : {"C:\\x\\setup.EXE", "run.bat", "run.cmd", "a.com", "b.pif", "c.scr", "d.vbs",
                           "e.js", "f.wsf", "g.msi", "h.lnk", "run.bat.", "run.bat. . ", "run.bat:x",
                           "run.bat::$DATA", "C:\\d\\doc.txt:s.exe", "C:run.bat"})
    EXPECT_TRUE(IsProgramFile(runs)) << runs;
  for (const char* doc : {"C:\\x\\report.doc", "a.txt", "C:a.txt", "b.rtf", "notes", "C:\\bat\\file",
                          "x.exe.doc", "\\\\srv\\share\\a.xls", "run.batch"})
    EXPECT_FALSE(IsProgramFile(doc)) << doc;
}

}  // namespace
}  // namespace tavrix
