#include "app/record_editor.h"

#include "app/add_folder.h"
#include "app/documents.h"
#include "app/edit_history.h"
#include "app/list_commands.h"
#include "core/doc_path.h"
#include "core/line_breaks.h"

namespace tavrix {

using forms::Buttons;
using forms::ModalResult;
using forms::MsgKind;

namespace {

constexpr const char* kInsufficientData = "Недостаточно данных для изменения записи!";

}  // namespace

RecordEditor::RecordEditor(forms::Interaction& ui, platform::Files& files, DocumentList& list,
                           forms::Table& table, EditorFields fields, CommandControls& commands,
                           ListStatus& status, EditHistory& history, const DocumentLauncher& documents)
    : ui_(ui),
      files_(files),
      list_(list),
      table_(table),
      f_(fields),
      commands_(commands),
      changeButton_(commands.Button("DisBtnChange")),
      status_(status),
      history_(history),
      documents_(documents),
      change_(commands.Of("MChange")),
      remove_(commands.Of("MRemove")),
      add_(commands.Of("MAdd")),
      word_(commands.Of("MWord")),
      print_(commands.Of("MPrint")),
      record_(list) {
  OpenDocDlg.title = "Укажите расположение файла на диске";
  OpenDocDlg.filters = {
      {"Текстовые документы", "*.doc;*.rtf;*lwp;*txt;*.wri;*.diz;"},
      {"Электронные таблицы", "*.wk3;*wk4;*.wk5;*.xls;*.xlt"},
      {"Документы HTML и ссылки", "*.*htm*;*.asp;*.php*;*.url;"},
      {"Проекты Kestrova", "*.kqp"},
      {"Листинги программ", "*.pas;*.cpp;*.dpr;*.hpp;*.bas;*.js;*.asm;*.class;*.pl;*.cgi"},
      {"Все файлы", "*.*"},
  };
  OpenDocDlg.hideReadOnly = true;
}

void RecordEditor::DropPendingRecord() {
  list_.PendingNewRecord = false;
  pendingRow_ = -1;
}

void RecordEditor::ShowCurrentRecord() {
  if (table_.Row() <= 0 || table_.Row() >= list_.RowCount()) {
    f_.name.SetText("");
    f_.path.SetText("");
    f_.comment.SetText("");
  }
  ShowRow();
}

void RecordEditor::ShowRow() {
  const int row = table_.Row();
  if (row <= 0 || row >= list_.RowCount()) {
    word_.SetEnabled(false);
    print_.SetEnabled(false);
    NoteFilled(0);
    return;
  }
  const bool hasPath = !list_.Cell(row, 1).empty();
  word_.SetEnabled(hasPath);
  print_.SetEnabled(hasPath);
  f_.name.SetText(std::string(list_.Cell(row, 0)));
  f_.path.SetText(std::string(list_.Cell(row, 1)));
  f_.comment.SetText(std::string(list_.Cell(row, 2)));
  NoteFilled(row);
}

void RecordEditor::NoteFilled(int row) {
  filled_ = row > 0;
  record_.Set(row > 0 ? row : 0);
  filledName_ = row > 0 ? std::string(list_.Cell(row, 0)) : std::string();
  filledPath_ = row > 0 ? std::string(list_.Cell(row, 1)) : std::string();
  filledComment_ = row > 0 ? std::string(list_.Cell(row, 2)) : std::string();
  UpdateEditMark();
}

bool RecordEditor::Dirty() const {
  if (!filled_ || record_.Row() <= 0) return false;
  return f_.name.Text() != filledName_ || f_.path.Text() != filledPath_ ||
         StoredLineBreaks(f_.comment.Text()) != StoredLineBreaks(filledComment_);
}

void RecordEditor::UpdateEditMark() {
  if (!Dirty()) {
    f_.mark.SetText("");
    changeButton_.SetHint(commands_.Hint("DisBtnChange"));
    return;
  }
  const std::string n = std::to_string(record_.Row());
  const bool isNew = list_.PendingNewRecord && record_.Row() == pendingRow_;
  f_.mark.SetText(isNew ? "* Новая запись " + n + ": Enter внесёт её в список"
                        : "* Изменено: Enter запишет в запись " + n);
  changeButton_.SetHint(commands_.Hint("DisBtnChange", n));
}

std::string RecordEditor::TypingQuestion() const {
  const int row = record_.Row();
  const std::string n = std::to_string(row);
  if (list_.PendingNewRecord && row == pendingRow_)
    return "Текст новой записи " + n + " не внесён в список.\n\rВнести его?";
  return "Изменения записи " + n + " \"" + std::string(list_.Cell(row, 0)) +
         "\" не внесены в список.\n\rВнести их?";
}

bool RecordEditor::SettleTyping(bool keepOnNo) {
  if (!Dirty()) return true;
  const ModalResult a = ui_.MessageDlg(TypingQuestion(), MsgKind::Warning, Buttons::YesNoCancel);
  if (a == ModalResult::No) {
    if (!keepOnNo) {
      f_.name.SetText(filledName_);
      f_.path.SetText(filledPath_);
      f_.comment.SetText(filledComment_);
    }
    return true;
  }
  if (a != ModalResult::Yes) return false;
  const int row = record_.Row();
  if (row <= 0) return false;  // its record went while the question was open: nothing is written
  if (f_.name.Text().empty() || f_.path.Text().empty()) {
    ui_.ShowMessage(kInsufficientData);
    return false;
  }
  // Written as Change writes it, and taken back as a Change is.
  auto step = history_.Record(UndoKind::Change);
  StoreFields();
  status_.SetModified(true);
  if (list_.PendingNewRecord && row == pendingRow_) DropPendingRecord();
  UpdateEditMark();
  return true;
}

bool RecordEditor::HoldsScroll() const {
  return Dirty() || panelDialogs_ > 0 || f_.name.Focused() || f_.path.Focused() || f_.comment.Focused();
}

int RecordEditor::TargetRow() const {
  if (filled_) {
    const int row = record_.Row();
    return row > 0 && row < list_.RowCount() ? row : -1;
  }
  const int row = table_.Row();
  return row <= 0 || row >= list_.RowCount() ? -1 : row;
}

bool RecordEditor::StoreFields() {
  const int row = TargetRow();
  if (row <= 0) return false;
  list_.StoreRecord(row, f_.name.Text(), f_.path.Text(), StoredLineBreaks(f_.comment.Text()));
  NoteFilled(row);  // the fields now hold what the record holds
  return true;
}

std::optional<size_t> RecordEditor::PendingCommitBytes() {
  // With no records the current row is the heading row: nothing to commit there.
  if (!list_.PendingNewRecord || TargetRow() <= 0) return 0;
  if (f_.name.Text().empty() || f_.path.Text().empty()) {
    ui_.ShowMessage(kInsufficientData);
    return std::nullopt;
  }
  return f_.name.Text().size() + f_.path.Text().size() + f_.comment.Text().size();
}

void RecordEditor::SelectLastRow() {
  // The table has followed the list: from a table without records the first
  // appended row is current already.
  const int last = list_.RowCount() - 1;
  if (table_.Row() != last)
    table_.SetRow(last);
  else
    ShowRow();
}

void RecordEditor::Add() {
  // A pending record takes the fields below, as Add's first step; other
  // typing is offered to its record first.
  if (!list_.PendingNewRecord && !SettleTyping()) return;
  auto step = history_.Record(UndoKind::Add);
  const std::optional<size_t> pending = PendingCommitBytes();
  if (!pending) return;
  const bool commit = *pending != 0;
  // Room for the whole command first: when memory runs out it stops here,
  // before the pending record is committed, and the list stays as it was.
  list_.ReserveRecords(1, *pending);
  if (commit) {
    StoreFields();
    status_.SetModified(true);
  }
  list_.PendingNewRecord = true;
  list_.AppendRecord();
  pendingRow_ = list_.RowCount() - 1;
  SelectLastRow();
  f_.name.SetFocus();
  change_.SetEnabled(true);
  remove_.SetEnabled(true);
  status_.SetModified(true);
  add_.SetEnabled(true);
  UpdateEditMark();
}

void RecordEditor::AddFiles(const std::vector<std::string>& paths) {
  platform::Files& files = files_;
  if (!add_.Enabled()) return;  // no list to add to
  // A dropped folder of many files takes a while to read: the window goes on painting.
  std::vector<std::string> added;
  ui_.LongWork([&](forms::Progress&) {
    for (const std::string& path : paths) {
      if (files.Exists(path)) {
        added.push_back(path);
      } else {
        for (std::string& inside : files.FilesIn(path)) added.push_back(std::move(inside));
      }
    }
  });
  AppendFiles(added, UndoKind::Drop);
}

bool RecordEditor::AppendFiles(const std::vector<std::string>& paths, UndoKind kind) {
  if (paths.empty()) return false;
  // The last added record becomes current: typing not in its record is
  // offered to it first, and a pending new record is committed as Add does.
  if (!list_.PendingNewRecord && !SettleTyping()) return false;
  auto step = history_.Record(kind);
  const std::optional<size_t> pending = PendingCommitBytes();
  if (!pending) return false;
  const bool commit = *pending != 0;
  size_t bytes = *pending;
  for (const std::string& path : paths) bytes += FileRecordTitle(path).size() + path.size();
  // Room for all of them first: when memory runs out the list stays as it was.
  list_.ReserveRecords(static_cast<int>(paths.size()), bytes);
  {
    // The table follows once, however many files came.
    DocumentList::HoldNotices hold(list_);
    if (commit) StoreFields();
    DropPendingRecord();
    for (const std::string& path : paths) {
      list_.AppendRecord();
      list_.StoreRecord(list_.RowCount() - 1, FileRecordTitle(path), path, "");
    }
  }
  SelectLastRow();
  change_.SetEnabled(true);
  remove_.SetEnabled(true);
  status_.SetModified(true);
  return true;
}

void RecordEditor::Change() {
  auto step = history_.Record(UndoKind::Change);
  if (TargetRow() <= 0) return;  // the heading row keeps its headings
  if (f_.name.Text().empty() || f_.path.Text().empty()) {
    ui_.ShowMessage(kInsufficientData);
    return;
  }
  StoreFields();
  status_.SetModified(true);
  list_.PendingNewRecord = false;
  pendingRow_ = -1;
  UpdateEditMark();
  table_.SetFocus();
}

void RecordEditor::Remove() {
  auto step = history_.Record(UndoKind::Remove);
  if (list_.RecordCount() == 0) return;
  int row = table_.Row();
  if (row <= 0) return;
  // The record asked about is removed, wherever the selection moved
  // meanwhile; when it went from the list, nothing is removed.
  const TrackedRecord asked(list_, row);
  const std::string question = "Удалить \"" + std::string(list_.Cell(row, 0)) + "\"\n\rиз списка?";
  if (ui_.MessageDlg(question, MsgKind::Confirmation, Buttons::YesNo) != ModalResult::Yes) return;
  row = asked.Row();
  if (row <= 0) return;
  const std::string path(list_.Cell(row, 1));
  list_.RemoveRecord(row);
  if (list_.PendingNewRecord && pendingRow_ >= 0) {
    if (row == pendingRow_) {
      list_.PendingNewRecord = false;
      pendingRow_ = -1;
    } else if (row < pendingRow_) {
      --pendingRow_;
    }
  }
  // The editor would otherwise go on showing the removed record, and the next
  // Enter would write it over the record that moved up into its row.
  ShowCurrentRecord();
  status_.SetModified(true);
  // The file offered for deletion is the one Open document would open.
  const std::string recycled = documents_.OfferToRecycle(path);
  if (!recycled.empty()) step.NoteRecycled(recycled);
}

void RecordEditor::ChooseFile() {
  // The chosen path goes into the record the panel shows now: auto-scroll
  // waits while the dialog is open.
  struct Open {
    int& n;
    explicit Open(int& count) : n(count) { ++n; }
    ~Open() { --n; }
  } open(panelDialogs_);
  if (const auto name = ui_.OpenFile(OpenDocDlg)) f_.path.SetText(*name);
}

}  // namespace tavrix
