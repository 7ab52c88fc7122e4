// What the user had survives every key and answer: the editor never writes
// one record over another, a draft stays in its list, Remove deletes only the
// file Open would open, and no document name reaches the shell other than the
// one that was judged.
#include <gtest/gtest.h>

#include <string>

#include "app/list_io.h"
#include "app/umainfrm.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

using namespace std::string_literals;

// Removes, edits, opens and prints through the window's keys and commands, then judges the result
// by the list file read back, the fake disk's deletes and recycles and the calls the fake shell
// received. The program starts with four records, and Start() builds the same four as the expected
// value, which a test alters the way the window should have done. Save() sends Ctrl+S, so Saved()
// afterwards sees what the window wrote and not its state in memory.
constexpr char kOther[] = "D:\\Lists\\other.tvr";
constexpr char kUnsaved[] = "В текущем списке имеются изменения.\n\rСохранить их?";
constexpr char kNotFound[] = "Указанный файл не найден";

std::string RemoveQuestion(const std::string& name) { return "Удалить \"" + name + "\"\n\rиз списка?"; }
// Mind the sense of the answers: Yes keeps the file and No deletes it. A box closed without an
// answer has to delete nothing either.
std::string KeepQuestion(const std::string& file) { return "Оставить файл \"" + file + "\"\n\rна диске?"; }

const std::vector<DocumentRecord> kOtherRecords = {
    {"Устав", "ustav.doc", "редакция 3"}, {"Смета", "smeta.xls", ""}, {"Отчёт", "otchet.doc", "за год"}};

struct DataSafety : ::testing::Test {
  LoadedProgram p{4};
  TMainFrm& m() { return p.Main(); }
  ScriptedInteraction& ui() { return p.ui; }

  std::vector<DocumentRecord> Saved(const std::string& path) {
    DocumentList l;
    ListIoContext ctx{ui(), p.files, p.regional.formats};
    EXPECT_TRUE(LoadList(l, path, ctx));
    std::vector<DocumentRecord> r;
    for (int i = 1; i < l.RowCount(); ++i) r.push_back(l.Record(i));
    return r;
  }
  static std::vector<DocumentRecord> Start() {
    std::vector<DocumentRecord> r;
    for (int i = 1; i <= 4; ++i)
      r.push_back({"Документ " + std::to_string(i), "doc" + std::to_string(i) + ".rtf",
                   "Примечание " + std::to_string(i)});
    return r;
  }
  void Save() {
    m().KeyDown({'S', true, false, false});
    ui().Verify();
  }
};

TEST_F(DataSafety, EnterAfterRemoveLeavesTheRecordThatMovedUp) {
  for (ModalResult keep : {ModalResult::Yes, ModalResult::None}) {
    m().Table.UserClick(2);
    // Round one removes record 2; record 3 then moves up to row 2 and is removed in round two. The
    // name is copied beforehand, because the row holds another record after the removal.
    const std::string removed(m().List().Cell(2, 0));
    ui().ExpectMessage(RemoveQuestion(removed), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes)
        .ExpectMessage(
            KeepQuestion(std::string(kProgramDir) + "template\\" + std::string(m().List().Cell(2, 1))),
            MsgKind::Confirmation, Buttons::YesNo, keep);
    m().DisBtnErase.Click();
    // If the editor still held the removed record's text, this Enter would write it over the
    // record that moved up.
    m().KeyDown({forms::keys::Return});  // Enter: Change
  }
  Save();
  auto expected = Start();
  // Takes out indexes 1 and 2, which are records 2 and 3, and leaves records 1 and 4 with their
  // texts untouched.
  expected.erase(expected.begin() + 1, expected.begin() + 3);
  EXPECT_EQ(Saved(LoadedProgram::kListPath), expected);
  EXPECT_TRUE(p.files.deletes.empty() && p.files.recycles.empty());
}

TEST_F(DataSafety, RemovingTheLastRecordEmptiesTheEditor) {
  m().MNewList->Click();
  m().MAdd->Click();
  m().NameEd.SetText("Один");
  m().PathEd.SetText("один.doc");
  m().MChange->Click();
  ui().ExpectMessage(RemoveQuestion("Один"), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes)
      .ExpectMessage(KeepQuestion(std::string(kProgramDir) + "template\\один.doc"), MsgKind::Confirmation,
                     Buttons::YesNo, ModalResult::Yes);
  m().MRemove->Click();
  EXPECT_EQ(m().NameEd.Text(), "");
  EXPECT_EQ(m().PathEd.Text(), "");
  EXPECT_EQ(m().CommEd.Text(), "");
  EXPECT_FALSE(m().DisBtnWord.Enabled() || m().DisBtnPrint.Enabled());
}

TEST_F(DataSafety, EnterAfterOpeningAnotherListLeavesItsRecords) {
  // Opening keeps row 2, so the editor has to show "Смета". With the old text left in it, Enter
  // would turn that record into "Документ 2" and Save() would write this to kOther.
  m().Table.UserClick(2);
  p.PutList(kOther, kOtherRecords);
  ui().ExpectOpen(kOther);
  m().KeyDown({'O', true, false, false});
  EXPECT_EQ(m().NameEd.Text(), "Смета");
  EXPECT_EQ(m().PathEd.Text(), "smeta.xls");
  EXPECT_EQ(m().CommEd.Text(), "");
  m().KeyDown({forms::keys::Return});
  Save();
  EXPECT_EQ(Saved(kOther), kOtherRecords);
}

TEST_F(DataSafety, ADraftStaysInTheListItWasStartedIn) {
  // Ins in the first list, typing, then Ctrl+O of another list: No, keep nothing.
  m().KeyDown({forms::keys::Insert});
  m().NameEd.SetText("Черновик");
  m().PathEd.SetText("draft.doc");
  p.PutList(kOther, kOtherRecords);
  // Four records and the draft make it number 5. The draft is asked about first; appending its
  // record has also marked the list as changed, so the question about saving follows.
  ui().ExpectMessage("Текст новой записи 5 не внесён в список.\n\rВнести его?", MsgKind::Warning,
                     Buttons::YesNoCancel, ModalResult::No)
      .ExpectMessage(kUnsaved, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::No)
      .ExpectOpen(kOther);
  m().KeyDown({'O', true, false, false});
  EXPECT_FALSE(m().List().PendingNewRecord);
  // Ins in the opened list appends an empty record and writes nothing over its own.
  m().KeyDown({forms::keys::Insert});
  EXPECT_TRUE(ui().Done());
  Save();
  auto expected = kOtherRecords;
  expected.push_back({});
  EXPECT_EQ(Saved(kOther), expected);
  EXPECT_EQ(Saved(LoadedProgram::kListPath), Start());

  // The same through New list, with the record just appended as the draft.
  m().NameEd.SetText("Ещё черновик");
  m().PathEd.SetText("draft2.doc");
  // Saved just now: only the draft is asked about.
  ui().ExpectMessage("Текст новой записи 4 не внесён в список.\n\rВнести его?", MsgKind::Warning,
                     Buttons::YesNoCancel, ModalResult::No);
  m().KeyDown({'N', true, false, false});
  m().KeyDown({forms::keys::Insert});
  EXPECT_TRUE(ui().Done());
  // One empty record in the new list shows that the draft answered with No was dropped and not
  // carried along.
  EXPECT_EQ(m().List().RecordCount(), 1);
  EXPECT_EQ(m().List().Record(1), DocumentRecord{});
}

TEST_F(DataSafety, EnterWritesOnlyIntoTheRecordTheEditorWasFilledFrom) {
  m().Table.UserClick(2);
  m().NameEd.SetText("Правка второго");
  m().Table.SelectRow(3);  // the selection moves without the editor being refilled
  m().KeyDown({forms::keys::Return});
  EXPECT_EQ(m().List().Cell(2, 0), "Правка второго");
  // Start()[2] is record 3, the row selected when Enter was pressed; it must keep its text while
  // the edit goes to record 2.
  EXPECT_EQ(m().List().Record(3), Start()[2]);
}

TEST_F(DataSafety, RemoveOffersAndDeletesTheFileOpenWouldOpen) {
  m().List().Attr.MainDir = "E:\\Архив";
  m().List().Attr.DefDir = "docs";
  const std::string real = "E:\\Архив\\docs\\doc2.rtf";
  // Where the same name would lead without MainDir, so a Remove that resolved the location by
  // another route than Open could delete this one.
  const std::string decoy = std::string(kProgramDir) + "Template\\doc2.rtf";
  p.files.Put(real, "документ");
  p.files.Put(decoy, "образец");
  m().Table.UserClick(2);
  m().MWord->Click();
  ASSERT_EQ(p.shell.calls.size(), 1u);
  EXPECT_EQ(p.shell.calls[0].file, real);
  ui().ExpectMessage(RemoveQuestion("Документ 2"), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes)
      .ExpectMessage(KeepQuestion(real), MsgKind::Confirmation, Buttons::YesNo, ModalResult::No);
  m().MRemove->Click();
  EXPECT_FALSE(p.files.Has(real));
  EXPECT_TRUE(p.files.Has(decoy));
}

TEST_F(DataSafety, NamesNoFileCanHaveAreRefusedByOpenPrintAndRemove) {
  // The s suffix keeps the characters after the embedded \0; as a plain literal the first name
  // would end at plain.bat.
  for (const std::string& path : {"plain.bat\0.doc"s, "C:\\a\tb.doc"s, "x\r\ny.txt"s, "a\".txt"s}) {
    // StoreRecord() goes past the editor, so row 1 is left and clicked again to bring the stored
    // location into it.
    m().List().StoreRecord(1, "Странный", path, "");
    m().Table.UserClick(2);
    m().Table.UserClick(1);
    ui().ExpectPlain(kNotFound);
    m().MWord->Click();
    ui().ExpectPlain(kNotFound);
    m().MPrint->Click();
    ui().Verify();
    EXPECT_TRUE(p.shell.calls.empty() && p.shell.execs.empty()) << path;
  }
  // The entry itself can still be removed, which leaves 4 - 1 = 3 records. Its name leads to no
  // file, so a message takes the place of the question about keeping one.
  ui().ExpectMessage(RemoveQuestion("Странный"), MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes)
      .ExpectPlain(kNotFound);
  m().MRemove->Click();
  EXPECT_EQ(m().List().RecordCount(), 3);
  EXPECT_TRUE(p.files.deletes.empty() && p.files.recycles.empty());
}

TEST_F(DataSafety, PrintHandsNoProgramToTheShellButOpenRunsIt) {
  const std::string noProgram =
      "Для файла указанного типа отсутствует ассоциированная программа.\n\r"
      "Проверьте наличие программы, печатающую файл указанного типа.";
  const std::string tmpl = std::string(kProgramDir) + "template\\";
  // The two names can differ: Windows drops trailing full stops and spaces, so "run.cmd. " reaches
  // run.cmd and has to be taken for a program too.
  const struct {
    const char* path;
    std::string file;  // what is on the disk
  } programs[] = {{"C:\\x\\run.bat", "C:\\x\\run.bat"},
                  {"C:\\x\\setup.EXE", "C:\\x\\setup.EXE"},
                  {"script.vbs", tmpl + "script.vbs"},
                  {"link.lnk", tmpl + "link.lnk"},
                  {"run.cmd. ", tmpl + "run.cmd"}};
  for (const auto& [path, file] : programs) {
    p.files.Put(file, "program");
    m().List().StoreRecord(1, "Программа", path, "");
    m().Table.UserClick(2);
    m().Table.UserClick(1);
    ui().ExpectPlain(noProgram);
    m().KeyDown({'P', true, false, false});
    ui().Verify();
    EXPECT_TRUE(p.shell.calls.empty()) << path;
  }
  // Record 1 is still "run.cmd. " from the last round. Open may run a program, and this first
  // shell call shows that the refusals above concern printing.
  m().KeyDown({'W', true, false, false});
  ASSERT_EQ(p.shell.calls.size(), 1u);
  EXPECT_EQ(p.shell.calls[0].verb, "open");
  // A document still prints.
  p.files.Put("C:\\x\\report.doc", "document");
  m().List().StoreRecord(1, "Документ", "C:\\x\\report.doc", "");
  m().Table.UserClick(2);
  m().Table.UserClick(1);
  m().MPrint->Click();
  ASSERT_EQ(p.shell.calls.size(), 2u);
  EXPECT_EQ(p.shell.calls[1].verb, "print");
}

}  // namespace
}  // namespace tavrix::testing
