// "Печать списка" and "Экспорт...": what the window prints and writes, and
// what it never writes over.
#include <gtest/gtest.h>

#include "app/catalogue.h"
#include "app/list_io.h"
#include "app/umainfrm.h"
#include "core/cp1251.h"
#include "core/export.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

// The window holds a list of three records. Expected runs the export code directly on that same
// list, so the tests compare whole files without spelling out their content.
struct Catalogue : ::testing::Test {
  LoadedProgram p{3};
  TMainFrm& m() { return p.Main(); }
  forms::MenuItem& Item(const char* name) { return *m().Commands.Item(name); }
  // What tvrtool convert --to writes for the list as the window holds it.
  std::string Expected(ExportFormat f) {
    std::string bytes;
    // The writer gathers its output and hands it on in pieces, which the callback joins.
    BufferedWriter out([&](const char* d, size_t n) {
      bytes.append(d, n);
      return true;
    });
    const ExportPlaces places{m().List.Attr.MainDir, m().List.Attr.DefDir, kProgramDir,
                              p.files.CurrentFolder()};
    EXPECT_TRUE(WriteCatalogue(out, f, m().List, places, "work"));
    // Without the flush, what is still in the writer's buffer would be missing from the expected
    // bytes.
    EXPECT_TRUE(out.Flush());
    return bytes;
  }
};

TEST_F(Catalogue, ExportWritesTheTypeChosenByItsName) {
  // Values that need care in an export: a comma with quotes, a leading equals sign, and a line
  // break inside a field.
  m().List.StoreRecord(2, "Устав, \"ООО\"", "=cmd.doc", "строка 1\nстрока 2");
  // The name alone decides the format, and ".HTM" in capitals counts as HTML too.
  for (const auto& [file, format] :
       {std::pair{"C:\\out\\work.csv", ExportFormat::Csv}, std::pair{"C:\\out\\work.HTM", ExportFormat::Html},
        std::pair{"C:\\out\\work.html", ExportFormat::Html}}) {
    p.ui.ExpectSave(file, [](const FileDialogSpec& spec) {
      EXPECT_EQ(spec.title, "Экспорт списка");
      ASSERT_EQ(spec.filters.size(), 2u);
      EXPECT_EQ(spec.filters[0].patterns, "*.csv");
      EXPECT_EQ(spec.filters[1].patterns, "*.htm;*.html");
      EXPECT_TRUE(spec.overwritePrompt);
    });
    Item("MExport").Click();
    p.ui.Verify();
    EXPECT_EQ(p.files.Text(file), Expected(format)) << file;
  }
  EXPECT_FALSE(m().List.Modified);  // an export is no save
}

TEST_F(Catalogue, ExportNeverWritesOverAListFileAndSaysWhenItCannotWrite) {
  const std::string list = p.files.Text(LoadedProgram::kListPath);
  // The first name is the list now open; the others differ in folder, in extension and in the case
  // of the letters. The refusal goes by the extension, so it comes even where no such file exists.
  for (const char* name : {LoadedProgram::kListPath, "C:\\other.TVR", "C:\\old.lst", "C:\\old.dat"}) {
    p.ui.ExpectSave(name).ExpectMessage(
        std::string("Файл списка документов не заменяется экспортом:\n\r") + name, MsgKind::Warning,
        Buttons::Ok, ModalResult::Ok);
    Item("MExport").Click();
    p.ui.Verify();
  }
  EXPECT_EQ(p.files.Text(LoadedProgram::kListPath), list);
  // The file double gives an empty text for a file that was never written.
  EXPECT_EQ(p.files.Text("C:\\other.TVR"), "");

  p.files.Put("C:\\out.csv", "before");
  // Makes the double refuse this write, so the content put there just before must survive.
  p.files.failWrite.insert("C:\\out.csv");
  p.ui.ExpectSave("C:\\out.csv")
      .ExpectMessage(WriteErrorText("C:\\out.csv"), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  Item("MExport").Click();
  p.ui.Verify();
  EXPECT_EQ(p.files.Text("C:\\out.csv"), "before");

  // No value stands for a dialog that was cancelled; no message may follow.
  p.ui.ExpectSave(std::nullopt);  // cancelled: nothing
  Item("MExport").Click();
  p.ui.Verify();
}

TEST_F(Catalogue, TypingNotInItsRecordIsOfferedBeforeThePrintAndTheExport) {
  m().Table.UserClick(1);
  m().NameEd.SetText("Набрано");
  // The typed name is not in its record yet. Cancel gives up the whole command, so no print is
  // scripted after it.
  p.ui.ExpectMessage(m().TypingQuestion(), MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Cancel);
  Item("MPrintList").Click();  // Cancel: no print dialog
  p.ui.Verify();
  p.ui.ExpectMessage(m().TypingQuestion(), MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes)
      .ExpectSave("C:\\a.csv");
  Item("MExport").Click();
  p.ui.Verify();
  // Yes stores the typing first, so the file has the new name. The program's text is CP1251 and
  // the export is UTF-8, hence the conversion.
  EXPECT_NE(p.files.Text("C:\\a.csv").find(Cp1251ToUtf8("Набрано,doc1.rtf")), std::string::npos);
}

TEST_F(Catalogue, PrintGivesTheTableAsShownWithTheListsNameAndPageNumbers) {
  // Changes one column so that the widths below, 337, 200 and 90, show that the print follows the
  // table as it is on screen.
  m().Table.SetColWidth(1, 200);
  p.ui.ExpectPrint(true);
  Item("MPrintList").Click();
  p.ui.Verify();
  const forms::TablePrint& t = p.ui.printed;
  EXPECT_EQ(t.title, "work");
  EXPECT_EQ(t.headings, (std::vector<std::string>{"Название", "Расположение", "Примечание"}));
  EXPECT_EQ(t.widths, (std::vector<int>{337, 200, 90}));
  ASSERT_EQ(p.ui.printedCells.size(), 3u);
  // The printed cells count from 0 and leave out the heading, so index 2 is the record in row 3.
  EXPECT_EQ(p.ui.printedCells[2], (std::vector<std::string>{"Документ 3", "doc3.rtf", "Примечание 3"}));
  EXPECT_EQ(t.pageLabel(12), "Страница 12");

  // Cancelled or stopped: nothing to say; a printer that refused: said.
  p.ui.ExpectPrint(false);
  Item("MPrintList").Click();
  // A print the user stops midway ends without a message, just like a cancelled dialog; only
  // Failed brings one.
  p.ui.printOutcome = forms::PrintOutcome::Stopped;
  p.ui.ExpectPrint(true);
  Item("MPrintList").Click();
  p.ui.printOutcome = forms::PrintOutcome::Failed;
  p.ui.ExpectPrint(true).ExpectMessage("Не удалось напечатать список.\n\rПринтер не принял задание.",
                                       MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  Item("MPrintList").Click();
  p.ui.Verify();

  // A list without a file is printed under the name the status bar gives it.
  m().MNewList->Click();
  // The outcome set on the double stays until it is changed, and it is still Failed from the step
  // before.
  p.ui.printOutcome = forms::PrintOutcome::Printed;
  p.ui.ExpectPrint(true);
  Item("MPrintList").Click();
  EXPECT_EQ(p.ui.printed.title, "Новый список");
  // The heading is not counted as a row, so an empty list still prints, with 0 rows.
  EXPECT_EQ(p.ui.printed.rows, 0u);
}

}  // namespace
}  // namespace tavrix::testing
