/*
 * Runs the commands that open, save and replace the document list, and shows its state in the
 * status bar. Before the list is replaced on the user's command, typing in the editor is settled
 * and changes are offered for saving; a refusal at either point ends the command. Reads go through
 * Load and writes through SaveTo, which hands them to EditHistory. list_.Modified and
 * list_.ListFileName are the shared state: they decide whether to ask, where a save goes and what
 * the status bar says.
 */
#include "app/list_commands.h"

#include "app/edit_history.h"
#include "app/list_io.h"
#include "app/record_editor.h"
#include "core/doc_path.h"
#include "core/version.h"

namespace tavrix {

using forms::Buttons;
using forms::ModalResult;
using forms::MsgKind;

namespace {

const forms::FileFilter kListFilter{"Списки документов 2.5 и 2.6 (TVR)", "*.tvr"};

}  // namespace

ListStatus::ListStatus(DocumentList& list, forms::StatusBar& bar, const CommandControls& commands)
    : list_(list), bar_(bar), save_(commands.Of("MSaveList")) {}

void ListStatus::SetModified(bool on) {
  // Set before Update, which reads the flag to choose the text.
  list_.Modified = on;
  save_.SetEnabled(on);
  Update();
}

void ListStatus::Update() {
  // A list without a file name that holds changes (after New list, or Add on
  // it) says so as a named one does.
  if (list_.ListFileName.empty())
    bar_.SetText(list_.Modified ? "Новый список (изменён)"
                                : "Tavrix " TAVRIX_VERSION " — каталог документов и их файлов");
  else
    bar_.SetText(list_.Modified ? list_.ListFileName + " (изменён)" : list_.ListFileName);
}

ListFileCommands::ListFileCommands(forms::Interaction& ui, platform::Services& services, DocumentList& list,
                                   RecordEditor& editor, EditHistory& history, ListStatus& status,
                                   CommandControls& commands, const bool& setupStart)
    : ui_(ui),
      services_(services),
      list_(list),
      editor_(editor),
      history_(history),
      status_(status),
      commands_(commands),
      setupStart_(setupStart) {
  OpenDlg.filters = {kListFilter, {"Списки документов 1.0 и 2.0", "*.lst;*.dat"}, {"Все файлы", "*.*"}};
  OpenDlg.defaultExt = "tvr";
  OpenDlg.hideReadOnly = true;
  OpenDlg.pathMustExist = true;
  OpenDlg.fileMustExist = true;

  SaveDlg.title = "Укажите имя файла для списка";
  SaveDlg.filters = {kListFilter};
  SaveDlg.defaultExt = "tvr";
  SaveDlg.hideReadOnly = true;
  SaveDlg.pathMustExist = true;
  SaveDlg.overwritePrompt = false;

  SaveAsDlg.title = "Укажите новое имя файла";
  SaveAsDlg.filters = {kListFilter};
  SaveAsDlg.defaultExt = "tvr";
  SaveAsDlg.hideReadOnly = true;
  SaveAsDlg.pathMustExist = true;
  SaveAsDlg.overwritePrompt = true;
}

bool ListFileCommands::QuerySaveOnClose() {
  // Typing is settled first because it may itself change the list, and Modified is tested next. A
  // true result lets the window close.
  if (!editor_.SettleTyping()) return false;
  if (!list_.Modified) return true;
  const ModalResult a = ui_.MessageDlg("В текущий список были внесены изменения.\n\rСохранить их?",
                                       MsgKind::Warning, Buttons::YesNoCancel);
  if (a == ModalResult::No) return true;
  if (a != ModalResult::Yes) return false;
  // A list opened from an older kind of file, such as notes.lst, has another extension, so a new
  // name is asked for instead of writing over that file. The extension is compared in lower case,
  // so LIST.TVR keeps its name.
  if (list_.ListFileName.empty() || LowerExtension(list_.ListFileName) != ".tvr") {
    const auto name = ui_.SaveFile(SaveDlg);
    if (!name) return false;
    // Set before SaveTo: EditHistory::Saved takes a path that differs from ListFileName for a copy
    // and would not mark the list as saved.
    list_.ListFileName = *name;
  }
  return SaveTo(list_.ListFileName);
}

void ListFileCommands::EnableListCommands() {
  commands_.EnableForList();
  list_.Modified = false;
  status_.Update();
  history_.UpdateCommands();
}

bool ListFileCommands::Load(const std::string& path) {
  uint64_t hash = 0;
  ListIoContext ctx{ui_, *services_.files, services_.regional->Formats(), setupStart_, &hash};
  // A failed load can still have changed the list. A different number of rows shows that, and the
  // pending row is then forgotten too.
  const int rowsBefore = list_.RowCount();
  bool ok = false;
  ui_.Busy([&] { ok = LoadList(list_, path, ctx); });
  if (ok) history_.Loaded(path, hash);
  if (ok || list_.RowCount() != rowsBefore) editor_.ForgetPendingRow();  // the pending record is gone
  status_.Update();
  return ok;
}

// Modified is not cleared here, since the path may be that of a copy; Save, SaveAs and
// QuerySaveChanges clear it after a success.
bool ListFileCommands::SaveTo(const std::string& path) {
  const bool ok = history_.Save(path);  // asks first when another program changed the file
  status_.Update();                     // the name may have been chosen just before
  return ok;
}

// True means the caller may go on and replace the list: there was nothing to save, the save
// succeeded, or the user chose No. Cancel, a dismissed file dialog and a failed save give false.
bool ListFileCommands::QuerySaveChanges() {
  if (!list_.Modified) return true;
  const ModalResult a = ui_.MessageDlg("В текущем списке имеются изменения.\n\rСохранить их?",
                                       MsgKind::Warning, Buttons::YesNoCancel);
  if (a == ModalResult::No) return true;
  if (a != ModalResult::Yes) return false;
  if (list_.ListFileName.empty()) {
    const auto name = ui_.SaveFile(SaveDlg);
    if (!name) return false;
    list_.ListFileName = *name;
  }
  if (!SaveTo(list_.ListFileName)) return false;
  status_.SetModified(false);
  return true;
}

void ListFileCommands::Open() {
  if (!editor_.SettleTyping() || !QuerySaveChanges()) return;
  const auto name = ui_.OpenFile(OpenDlg);
  if (!name) return;
  OpenList(*name);
}

// Asks nothing about unsaved changes: Open and OpenDropped have done so before, and
// EditHistory::Activated calls it with an unmodified list.
bool ListFileCommands::OpenList(const std::string& path) {
  if (!Load(path)) return false;
  EnableListCommands();
  editor_.DropPendingRecord();
  editor_.ShowCurrentRecord();
  return true;
}

void ListFileCommands::New() {
  if (!editor_.SettleTyping() || !QuerySaveChanges()) return;
  list_.ClearList();
  history_.Started();
  editor_.DropPendingRecord();
  editor_.ShowCurrentRecord();
  // Cleared before Update, which would otherwise go on showing the old list's name.
  list_.ListFileName.clear();
  status_.Update();
  commands_.Of("MAdd").SetEnabled(true);
}

void ListFileCommands::Save() {
  // A save leaves the fields as they are: No saves without their typing.
  if (!editor_.SettleTyping(true)) return;
  if (list_.ListFileName.empty()) {
    const auto name = ui_.SaveFile(SaveDlg);
    if (!name) return;
    list_.ListFileName = *name;
  }
  // Set before the write, so that the time is in the list when it is saved.
  list_.Attr.Changed = services_.clock->Now();
  if (SaveTo(list_.ListFileName)) status_.SetModified(false);
}

void ListFileCommands::SaveAs() {
  if (!editor_.SettleTyping(true)) return;
  // The list keeps its own name. With C:\a.tvr open, saving as C:\b.tvr leaves the list modified,
  // while C:\A.TVR counts as its own file and clears the mark.
  const auto name = ui_.SaveFile(SaveAsDlg);
  if (!name) return;
  // A copy elsewhere leaves the list's own file without the changes.
  if (SaveTo(*name) && SameFileName(*name, list_.ListFileName)) status_.SetModified(false);
}

bool ListFileCommands::OpenDropped(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (LowerExtension(path) != ".tvr" || !services_.files->Exists(path)) continue;
    // The first list file among them opens, as Open does; the rest is left.
    if (editor_.SettleTyping() && QuerySaveChanges()) OpenList(path);
    // True means a list file was found, even if the user cancelled or the load failed; false means
    // none of the paths was an existing .tvr file.
    return true;
  }
  return false;
}

}  // namespace tavrix
