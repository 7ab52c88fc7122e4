// Opening and printing a record's document through the shell, and the
// messages chosen by the shell's result.
#include <gtest/gtest.h>

#include "app/umainfrm.h"
#include "core/cp1251.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

constexpr char kTooLong[] = "Слишком длинное имя файла:\n\r";

struct Documents : ::testing::Test {
  LoadedProgram p{2};
  TMainFrm& m() { return p.Main(); }
  // Record 1 with this location, selected.
  void Select(const std::string& path) {
    m().List.StoreRecord(1, "Документ", path, "");
    m().Table.UserClick(2);
    m().Table.UserClick(1);
  }
};

TEST_F(Documents, OpenHandsTheResolvedNameToTheShellsOpenVerb) {
  Select("отчёт.rtf");
  m().DisBtnWord.Click();
  ASSERT_EQ(p.shell.calls.size(), 1u);
  const FakeShell::Call& c = p.shell.calls[0];
  EXPECT_EQ(c.verb, "open");
  EXPECT_EQ(c.file, std::string(kProgramDir) + "template\\отчёт.rtf");
  EXPECT_EQ(c.params, "");
  EXPECT_EQ(c.directory, "C:\\");
  EXPECT_EQ(static_cast<int>(c.show), 1);  // shown normally, so the user sees the document
  EXPECT_TRUE(p.shell.execs.empty());
  EXPECT_FALSE(m().List.Modified);
  EXPECT_EQ(m().Table.Row(), 1);
}

TEST_F(Documents, WithMainDirAFullPathStandsAndAPickedFileOpens) {
  m().List.Attr.MainDir = "E:\\Docs";
  m().List.Attr.DefDir = "sub";
  Select("C:\\x\\a.doc");
  m().MWord->Click();
  ASSERT_EQ(p.shell.calls.size(), 1u);
  EXPECT_EQ(p.shell.calls[0].file, "C:\\x\\a.doc");
  // A file picked with the file button, committed with Enter, opens as picked.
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
    Select(std::string("D:\\My Notes\\read me") + ext);
    m().MWord->Click();
    ASSERT_EQ(p.shell.execs.size(), 1u) << ext;
    EXPECT_EQ(p.shell.execs[0].commandLine, std::string("notepad.exe \"D:\\My Notes\\read me") + ext + "\"");
    EXPECT_EQ(static_cast<int>(p.shell.execs[0].show), 9);
  }
  EXPECT_TRUE(p.shell.calls.empty());
  // A full stop before the last backslash is no extension.
  Select("D:\\notes.txt\\readme");
  m().MWord->Click();
  EXPECT_EQ(p.shell.calls.size(), 1u);
}

TEST_F(Documents, ATextNameWithAQuoteNeverReachesNotepad) {
  Select("D:\\a\" /p \"b.txt");
  p.ui.ExpectPlain("Указанный файл не найден");
  m().MWord->Click();
  EXPECT_TRUE(p.shell.execs.empty());
  EXPECT_TRUE(p.shell.calls.empty());
}

TEST_F(Documents, PrintUsesThePrintVerbAlsoForTextFiles) {
  Select("D:\\a.txt");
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
  Select("a.doc");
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
  Select("a.doc");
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
  EXPECT_FALSE(m().List.Modified);
}

TEST_F(Documents, NamesLongerThanTheShellBufferAreNeverHandedOver) {
  const std::string dir = "D:\\";
  const std::string fits = dir + std::string(255 - dir.size() - 4, 'a') + ".doc";  // 255 characters
  ASSERT_EQ(fits.size(), 255u);
  Select(fits);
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
  Select(txtFits);
  m().MWord->Click();
  ASSERT_EQ(p.shell.execs.size(), 1u);
  EXPECT_EQ(p.shell.execs[0].commandLine.size(), 255u);
  const std::string txtLong = dir + std::string(242 - dir.size() - 4, 'b') + ".txt";
  Select(txtLong);
  p.ui.ExpectPlain(kTooLong + txtLong);
  m().MWord->Click();
  EXPECT_EQ(p.shell.execs.size(), 1u);

  // Characters beyond the code page count one each, however many bytes carry them.
  std::string wide = dir;
  while (CharCount(wide) < 251) wide += Utf16ToCp1251(u"合");
  const std::string wideFits = wide + ".doc", wideLong = wide + "\\x.doc";
  ASSERT_EQ(CharCount(wideFits), 255u);
  Select(wideFits);
  m().MWord->Click();
  EXPECT_EQ(p.shell.calls.size(), 3u);
  EXPECT_EQ(p.shell.calls.back().file, wideFits);
  Select(wideLong);
  p.ui.ExpectPlain(kTooLong + wideLong);
  m().MWord->Click();
  EXPECT_EQ(p.shell.calls.size(), 3u);
}

}  // namespace
}  // namespace tavrix::testing
