/*
 * Checks the string rules for document paths: finding the file a list entry means, making a name
 * full, recognising names that would start a program, and preparing a name for the shell. The
 * tests pass in every folder and extension list as text and make no files, so the results do not
 * depend on the machine. Most are tables of an input and the exact string expected.
 */
#include "core/doc_path.h"

#include <gtest/gtest.h>

namespace tavrix {
namespace {

// With no main folder, a name containing a backslash stays as it is, and one without goes under
// the program folder and the default folder; "D:/x/a.doc" has no backslash and counts as a bare
// name. With a main folder, anything not absolute goes under it and the default folder. A missing
// backslash is added between the parts, but one that the name starts with is kept, hence the
// doubled ones below.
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

// Only a dot after the last backslash or colon starts an extension, so the dot in "C:\dir.d\file"
// does not count. A trailing dot gives ".", which differs from having no extension.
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
  // The s suffix keeps the whole length of the literal. As a plain C string the first name would
  // end at its zero byte, and the test would see only "plain.bat".
  for (const std::string& bad : {"plain.bat\0.doc"s, "a\tb.doc"s, "a\nb"s, "\x1f.doc"s, "a\".doc"s})
    EXPECT_FALSE(IsPossibleFileName(bad)) << bad;
  // Takes whole paths, so backslashes and the drive colon pass. The empty name passes as well, and
  // bytes from 0x7F up are not control characters here.
  for (const std::string& good : {"C:\\Документы\\план.doc"s, "a b.doc"s, ""s, "\x7f\xff.txt"s})
    EXPECT_TRUE(IsPossibleFileName(good)) << good;
}

// Windows drops trailing dots and spaces when it opens a file, so "run.bat. . " is run.bat. After
// a file name a colon starts a stream name, and a program extension on either side of it counts;
// after a drive letter it only ends the drive.
TEST(DocumentPath, FilesThatWouldRunAProgram) {
  for (const char* runs : {"C:\\x\\setup.EXE",
                           "run.bat",
                           "run.cmd",
                           "a.com",
                           "b.pif",
                           "c.scr",
                           "d.vbs",
                           "e.js",
                           "f.wsf",
                           "g.msi",
                           "h.lnk",
                           "run.bat.",
                           "run.bat. . ",
                           "run.bat:x",
                           "run.bat::$DATA",
                           "C:\\d\\doc.txt:s.exe",
                           "C:run.bat",
                           "C:\\x/go.ps1",
                           "i.hta",
                           "j.URL",
                           "k.settingcontent-ms",
                           "l.reg",
                           "m.jar",
                           "n.cpl",
                           "o.wsh"})
    EXPECT_TRUE(IsProgramFile(runs)) << runs;
  // Only the last extension of the last part decides, and it must match whole: "x.exe.doc" is a
  // document, "run.batch" is not a batch file, and the dot in a folder name has no say.
  for (const char* doc :
       {"C:\\x\\report.doc", "a.txt", "C:a.txt", "b.rtf", "notes", "C:\\bat\\file", "x.exe.doc",
        "\\\\srv\\share\\a.xls", "run.batch", "C:\\x.exe\\notes", "trail.", "C:\\x\\"})
    EXPECT_FALSE(IsProgramFile(doc)) << doc;
}

// The second argument adds to the built-in extensions. Its entries are trimmed and compared
// without case, so " .Pyw " matches "w.pyw". Empty entries and the lone "." have to be skipped, or
// "noext" and "dot." would count as programs.
TEST(DocumentPath, TheSystemsProgramExtensionsCountToo) {
  const char* pathext = ".COM;.EXE;.BAT;.CMD;.VBS;.JS;.WSF;.MSC;.PY; .Pyw ;;.";
  for (const char* runs : {"tool.py", "tool.PY", "w.pyw", "a.exe"})
    EXPECT_TRUE(IsProgramFile(runs, pathext)) << runs;
  for (const char* doc : {"tool.pyc", "a.doc", "noext", "dot."})
    EXPECT_FALSE(IsProgramFile(doc, pathext)) << doc;
  EXPECT_FALSE(IsProgramFile("tool.py"));
}

TEST(DocumentPath, FullPathAgainstTheCurrentFolder) {
  const struct {
    const char *name, *current, *expected;
  } cases[] = {
      {"sub\\note.rtf", "D:\\work", "D:\\work\\sub\\note.rtf"},
      {"sub\\note.rtf", "D:\\work\\", "D:\\work\\sub\\note.rtf"},
      {"note.rtf", "D:\\", "D:\\note.rtf"},
      {".\\sub\\..\\note.rtf", "D:\\work", "D:\\work\\note.rtf"},
      {"..\\..\\..\\note.rtf", "D:\\work\\a", "D:\\note.rtf"},  // never above the root
      {"sub/x//note.rtf", "D:\\work", "D:\\work\\sub\\x\\note.rtf"},
      {"\\top\\note.rtf", "D:\\work", "D:\\top\\note.rtf"},
      {"/top/note.rtf", "D:\\work", "D:\\top\\note.rtf"},
      {"\\top\\note.rtf", "\\\\srv\\share\\work", "\\\\srv\\share\\top\\note.rtf"},
      {"note.rtf", "\\\\srv\\share\\work", "\\\\srv\\share\\work\\note.rtf"},
      {"d:note.rtf", "D:\\work", "D:\\work\\note.rtf"},
      {"E:note.rtf", "D:\\work", "E:\\note.rtf"},
      // Already full: only the dot parts and doubled separators go.
      {"C:\\a\\..\\b\\note.rtf", "D:\\work", "C:\\b\\note.rtf"},
      {"C:/a/note.rtf", "D:\\work", "C:\\a\\note.rtf"},
      {"\\\\srv\\share\\a\\.\\n.doc", "D:\\work", "\\\\srv\\share\\a\\n.doc"},
      {"C:\\Tavrix\\template\\", "D:\\work", "C:\\Tavrix\\template\\"},
      {"C:\\", "D:\\work", "C:\\"},
      {"\\\\?\\C:\\a\\..\\b", "D:\\work", "\\\\?\\C:\\a\\..\\b"},
      {"", "D:\\work", "D:\\work"},
      {"evil.", "D:\\work", "D:\\work\\evil."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FullPathOf(c.name, c.current), c.expected) << c.name << " in " << c.current;
}

// A last part without a dot gets one at the end, so the shell does not look for "evil.exe" when
// given "evil"; Windows ignores that dot when it opens the file. A folder loses its backslash
// first, and "my.docs" already has its dot. Roots stay whole, since "D:" without the backslash
// means the current folder of that drive.
TEST(DocumentPath, TheShellGetsTheExactName) {
  const struct {
    const char *full, *expected;
  } cases[] = {
      {"D:\\pr\\evil", "D:\\pr\\evil."},  // no program extension tried on it
      {"D:\\pr\\evil.", "D:\\pr\\evil."},
      {"D:\\pr\\evil ", "D:\\pr\\evil ."},
      {"D:\\pr\\a.doc", "D:\\pr\\a.doc"},
      {"D:\\my.dir\\file", "D:\\my.dir\\file."},
      {"D:\\docs\\", "D:\\docs."},  // a folder
      {"D:\\my.docs\\", "D:\\my.docs"},
      {"D:\\", "D:\\"},
      {"\\\\srv\\share\\", "\\\\srv\\share\\"},
      {"\\\\srv\\share\\x", "\\\\srv\\share\\x."},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellExactName(c.full), c.expected) << c.full;
}

TEST(AddBackslash, Cases) {
  // Empty stays empty, because a lone backslash would mean the root of the current drive.
  EXPECT_EQ(AddBackslash(""), "");
  EXPECT_EQ(AddBackslash("a"), "a\\");
  EXPECT_EQ(AddBackslash("a\\"), "a\\");
  EXPECT_EQ(AddBackslash("C:"), "C:\\");
  // The backslash is kept, so a file name can be appended directly; a bare name has no folder part
  // and gives an empty string.
  EXPECT_EQ(DirectoryPart("C:\\Program Files\\Tavrix\\tavrix.exe"), "C:\\Program Files\\Tavrix\\");
  EXPECT_EQ(DirectoryPart("work.tvr"), "");
}

}  // namespace
}  // namespace tavrix
