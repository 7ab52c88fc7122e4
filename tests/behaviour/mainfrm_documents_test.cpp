// Opening and printing a record's document through the shell, and the
// messages chosen by the shell's result.
#include <gtest/gtest.h>

#include "app/umainfrm.h"
#include "core/cp1251.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

using forms::Buttons;
using forms::ModalResult;
using forms::MsgKind;

constexpr char kTooLong[] = "Слишком длинное имя файла:\n\r";

struct Documents : ::testing::Test {
  LoadedProgram p{2};
  TMainFrm& m() { return p.Main(); }
  // Record 1 with this location, selected; `onDisk` names the file there is.
  void Select(const std::string& path, const std::string& onDisk = "") {
    if (!onDisk.empty()) p.files.Put(onDisk, "document");
    m().List().StoreRecord(1, "Документ", path, "");
    m().Table.UserClick(2);
    m().Table.UserClick(1);
  }
};

TEST_F(Documents, OpenHandsTheResolvedNameToTheShellsOpenVerb) {
  Select("отчёт.rtf", std::string(kProgramDir) + "template\\отчёт.rtf");
  m().DisBtnWord.Click();
  ASSERT_EQ(p.shell.calls.size(), 1u);
  const FakeShell::Call& c = p.shell.calls[0];
  EXPECT_EQ(c.verb, "open");
  EXPECT_EQ(c.file, std::string(kProgramDir) + "template\\отчёт.rtf");
  EXPECT_EQ(c.params, "");
  EXPECT_EQ(c.directory, "C:\\");
  EXPECT_EQ(static_cast<int>(c.show), 1);  // shown normally, so the user sees the document
  EXPECT_TRUE(p.shell.execs.empty());
  EXPECT_FALSE(m().List().Modified);
  EXPECT_EQ(m().Table.Row(), 1);
}

TEST_F(Documents, WithMainDirAFullPathStandsAndAPickedFileOpens) {
  m().List().Attr.MainDir = "E:\\Docs";
  m().List().Attr.DefDir = "sub";
  Select("C:\\x\\a.doc", "C:\\x\\a.doc");
  m().MWord->Click();
  ASSERT_EQ(p.shell.calls.size(), 1u);
  EXPECT_EQ(p.shell.calls[0].file, "C:\\x\\a.doc");
  // A file picked with the file button, committed with Enter, opens as picked.
  p.files.Put("\\\\srv\\docs\\план.doc", "document");
  p.ui.ExpectOpen("\\\\srv\\docs\\план.doc");
  m().FileBtn.Click();
  m().MChange->Click();
  m().MWord->Click();
  ASSERT_EQ(p.shell.calls.size(), 2u);
  EXPECT_EQ(p.shell.calls[1].file, "\\\\srv\\docs\\план.doc");
}

TEST_F(Documents, TextFilesGoToNotepadWithTheNameQuoted) {
  for (const char* ext : {".txt", ".TXT", ".Txt"}) {
    p.shell.execs.clear();
    Select(std::string("D:\\My Notes\\read me") + ext, std::string("D:\\My Notes\\read me") + ext);
    m().MWord->Click();
    ASSERT_EQ(p.shell.execs.size(), 1u) << ext;
    EXPECT_EQ(p.shell.execs[0].commandLine, std::string("notepad.exe \"D:\\My Notes\\read me") + ext + "\"");
    EXPECT_EQ(static_cast<int>(p.shell.execs[0].show), 9);
  }
  EXPECT_TRUE(p.shell.calls.empty());
  // A full stop before the last backslash is no extension; the shell gets
  // the name with a full stop of its own, so that it adds none.
  Select("D:\\notes.txt\\readme", "D:\\notes.txt\\readme");
  m().MWord->Click();
  ASSERT_EQ(p.shell.calls.size(), 1u);
  EXPECT_EQ(p.shell.calls[0].file, "D:\\notes.txt\\readme.");
}

TEST_F(Documents, ATextNameWithAQuoteNeverReachesNotepad) {
  Select("D:\\a\" /p \"b.txt");
  p.ui.ExpectPlain("Указанный файл не найден");
  m().MWord->Click();
  EXPECT_TRUE(p.shell.execs.empty());
  EXPECT_TRUE(p.shell.calls.empty());
}

TEST_F(Documents, PrintUsesThePrintVerbAlsoForTextFiles) {
  Select("D:\\a.txt", "D:\\a.txt");
  m().DisBtnPrint.Click();
  m().MPrint->Click();
  ASSERT_EQ(p.shell.calls.size(), 2u);
  EXPECT_EQ(p.shell.calls[1].verb, "print");
  EXPECT_EQ(p.shell.calls[1].file, "D:\\a.txt");
  EXPECT_EQ(p.shell.calls[1].directory, "C:\\");
  EXPECT_EQ(static_cast<int>(p.shell.calls[1].show), 0);
  EXPECT_TRUE(p.shell.execs.empty());
}

TEST_F(Documents, DoubleClickOnTheTableOpensTheCurrentRow) {
  Select("a.doc", std::string(kProgramDir) + "template\\a.doc");
  m().Table.DblClick();
  ASSERT_EQ(p.shell.calls.size(), 1u);
  EXPECT_EQ(p.shell.calls[0].verb, "open");
}

TEST_F(Documents, OnTheHeadingRowNothingHappens) {
  m().MNewList->Click();
  ASSERT_EQ(m().Table.Row(), 0);
  m().MWord->Click();
  m().MPrint->Click();
  m().Table.DblClick();
  EXPECT_TRUE(p.shell.calls.empty());
  EXPECT_TRUE(p.shell.execs.empty());
}

struct FailureCase {
  int code;
  const char* open;
  const char* print;
};

TEST_F(Documents, EachShellResultShowsItsOwnMessage) {
  const char* kGenOpen = "Системная ошибка при загрузке файла";
  const char* kGenPrint = "Системная ошибка при загрузке файла на принтер";
  const char* kAccess =
      "Windows не разрешает доступ к файлу.\n\rВозможно, файл уже открыт другой программой.";
  const FailureCase cases[] = {
      {0, "Недостаточно ресурсов для запуска программы", "Недостаточно ресурсов для запуска файла на печать"},
      {2, "Указанный файл не найден", "Указанный файл не найден"},
      {3, "Указанный путь не найден", "Указанный путь не найден"},
      {5, kAccess, kGenPrint},
      {26, kAccess, "Нет доступа к файлу"},
      {27, "Файл указанного типа неверно ассоциирован.", kGenPrint},
      {31,
       "Для файла указанного типа отсутствует ассоциированная программа.\n\r"
       "Проверьте наличие программы для просмотра файлов указанного типа.",
       "Для файла указанного типа отсутствует ассоциированная программа.\n\r"
       "Проверьте наличие программы, печатающую файл указанного типа."},
      {1, kGenOpen, kGenPrint},
      {8, kGenOpen, kGenPrint},
      {32, kGenOpen, kGenPrint},
  };
  Select("a.doc", std::string(kProgramDir) + "template\\a.doc");
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.code);
    p.shell.result = c.code;
    p.ui.ExpectPlain(c.open);
    m().MWord->Click();
    p.ui.ExpectPlain(c.print);
    m().MPrint->Click();
    EXPECT_TRUE(p.ui.Done());
  }
  // Above 32 is success: nothing shown.
  p.shell.result = 33;
  m().MWord->Click();
  m().MPrint->Click();
  EXPECT_FALSE(m().List().Modified);
}

TEST_F(Documents, NamesLongerThanTheShellBufferAreNeverHandedOver) {
  const std::string dir = "D:\\";
  const std::string fits = dir + std::string(255 - dir.size() - 4, 'a') + ".doc";  // 255 characters
  ASSERT_EQ(fits.size(), 255u);
  Select(fits, fits);
  m().MWord->Click();
  m().MPrint->Click();
  EXPECT_EQ(p.shell.calls.size(), 2u);

  const std::string tooLong = dir + std::string(256 - dir.size() - 4, 'a') + ".doc";
  Select(tooLong);
  p.ui.ExpectPlain(kTooLong + tooLong).ExpectPlain(kTooLong + tooLong);
  m().MWord->Click();
  m().MPrint->Click();
  EXPECT_EQ(p.shell.calls.size(), 2u);

  // Notepad: the command line adds 14 characters ("notepad.exe " and the quotes).
  const std::string txtFits = dir + std::string(241 - dir.size() - 4, 'b') + ".txt";
  Select(txtFits, txtFits);
  m().MWord->Click();
  ASSERT_EQ(p.shell.execs.size(), 1u);
  EXPECT_EQ(p.shell.execs[0].commandLine.size(), 255u);
  const std::string txtLong = dir + std::string(242 - dir.size() - 4, 'b') + ".txt";
  Select(txtLong, txtLong);
  p.ui.ExpectPlain(kTooLong + txtLong);
  m().MWord->Click();
  EXPECT_EQ(p.shell.execs.size(), 1u);

  // Characters beyond the code page count one each, however many bytes carry them.
  std::string wide = dir;
  while (CharCount(wide) < 251) wide += Utf16ToCp1251(u"合");
  const std::string wideFits = wide + ".doc", wideLong = wide + "\\x.doc";
  ASSERT_EQ(CharCount(wideFits), 255u);
  Select(wideFits, wideFits);
  m().MWord->Click();
  EXPECT_EQ(p.shell.calls.size(), 3u);
  EXPECT_EQ(p.shell.calls.back().file, wideFits);
  Select(wideLong);
  p.ui.ExpectPlain(kTooLong + wideLong);
  m().MWord->Click();
  EXPECT_EQ(p.shell.calls.size(), 3u);
}

// A relative location with a folder part counts from the current folder, not
// from the shell's default folder: Open, Print and Remove act on that one file.
TEST_F(Documents, OpenPrintAndRemoveActOnOneFullPath) {
  const std::string file = "D:\\Current\\sub\\note.rtf";
  p.files.Put("C:\\sub\\note.rtf", "the shell's default folder");
  Select("sub\\note.rtf", file);
  m().MWord->Click();
  m().MPrint->Click();
  ASSERT_EQ(p.shell.calls.size(), 2u);
  EXPECT_EQ(p.shell.calls[0].file, file);
  EXPECT_EQ(p.shell.calls[1].file, file);
  p.ui.ExpectMessage("Удалить \"Документ\"\n\rиз списка?", MsgKind::Confirmation, Buttons::YesNo,
                     ModalResult::Yes)
      .ExpectMessage("Оставить файл \"" + file + "\"\n\rна диске?", MsgKind::Confirmation, Buttons::YesNo,
                     ModalResult::No);
  m().MRemove->Click();
  EXPECT_TRUE(p.ui.Done());
  EXPECT_EQ(p.files.recycles, std::vector<std::string>{file});
  EXPECT_FALSE(p.files.Has(file));
  EXPECT_TRUE(p.files.Has("C:\\sub\\note.rtf"));
}

// What the shell is given, or the message instead, for each kind of entry.
TEST_F(Documents, OnlyTheExactEntryReachesTheShellAndPrintTakesNoProgram) {
  const std::string notFound = "Указанный файл не найден", noPath = "Указанный путь не найден";
  const std::string noPrinter =
      "Для файла указанного типа отсутствует ассоциированная программа.\n\r"
      "Проверьте наличие программы, печатающую файл указанного типа.";
  const struct {
    const char* location;
    std::vector<std::string> files;
    std::string open, print;  // the name the shell gets, or the message
  } cases[] = {
      // A program beside a name without an extension is never completed to.
      {"D:\\pr\\evil", {"D:\\pr\\evil.exe"}, notFound, notFound},
      {"pr\\evil", {"D:\\Current\\pr\\evil.bat"}, notFound, notFound},
      // The exact file, also when a program of that name with an extension is beside it.
      {"D:\\pr\\evil", {"D:\\pr\\evil", "D:\\pr\\evil.exe"}, "D:\\pr\\evil.", "D:\\pr\\evil."},
      {"D:\\pr\\run.bat.", {"D:\\pr\\run.bat"}, "D:\\pr\\run.bat.", noPrinter},
      {"D:\\pr\\tool.py", {"D:\\pr\\tool.py"}, "D:\\pr\\tool.py", "D:\\pr\\tool.py"},
      {"D:\\pr\\tool.wsh", {"D:\\pr\\tool.wsh"}, "D:\\pr\\tool.wsh", noPrinter},
      {"D:\\no\\such.doc", {}, noPath, noPath},
      {"D:\\pr\\such.doc", {"D:\\pr\\other.doc"}, notFound, notFound},
      // A folder opens in a file window and is not printed.
      {"D:\\pr", {"D:\\pr\\other.doc"}, "D:\\pr.", notFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    p.files.files.clear();
    p.files.folders = {"D:\\pr", "D:\\Current", "D:\\Current\\pr"};
    for (const std::string& f : c.files) p.files.Put(f, "x");
    Select(c.location);
    p.shell.calls.clear();
    for (const auto& [verb, expected] : {std::pair{"open", c.open}, std::pair{"print", c.print}}) {
      const bool handed = expected.find('\\') != std::string::npos;
      if (!handed) p.ui.ExpectPlain(expected);
      (verb == std::string("open") ? m().MWord : m().MPrint)->Click();
      EXPECT_TRUE(p.ui.Done()) << verb;
      if (handed) {
        ASSERT_FALSE(p.shell.calls.empty()) << verb;
        EXPECT_EQ(p.shell.calls.back().verb, verb);
        EXPECT_EQ(p.shell.calls.back().file, expected);
      }
    }
    const size_t handedOver =
        (c.open.find('\\') != std::string::npos) + (c.print.find('\\') != std::string::npos);
    EXPECT_EQ(p.shell.calls.size(), handedOver);
  }
  // The system's own program extensions count as programs for printing.
  p.shell.programExtensions = ".EXE;.PY";
  p.files.Put("D:\\pr\\tool.py", "x");
  Select("D:\\pr\\tool.py");
  p.ui.ExpectPlain(noPrinter);
  m().MPrint->Click();
  EXPECT_TRUE(p.ui.Done());
  EXPECT_TRUE(p.shell.execs.empty());
}

}  // namespace
}  // namespace tavrix::testing
