// The main window's record editing: the editor panel's fields filled from
// the current record and written back into it, Change, Add and Remove, the
// records of dropped files, and the guard that offers typing not yet in its
// record before anything else replaces the fields.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "core/document_list.h"
#include "core/undo.h"
#include "forms/controls.h"
#include "forms/interaction.h"
#include "platform/files.h"

namespace tavrix {

class DocumentLauncher;
class EditHistory;
class ListStatus;

// The editor panel's controls, made and laid out by the window.
struct EditorFields {
  forms::Edit& name;
  forms::Edit& path;
  forms::Memo& comment;
  // Beside the panel's first heading while the fields hold typing that is not
  // in its record yet: which record Enter writes it into.
  forms::Label& mark;
};

class RecordEditor {
 public:
  RecordEditor(forms::Interaction& ui, platform::Files& files, DocumentList& list, forms::Table& table,
               EditorFields fields, CommandControls& commands, ListStatus& status, EditHistory& history,
               const DocumentLauncher& documents);
  RecordEditor(const RecordEditor&) = delete;
  RecordEditor& operator=(const RecordEditor&) = delete;

  forms::FileDialogSpec OpenDocDlg;  // the document file's, behind "Найти..."

  // The fields show the table's current row (a click on a row).
  void ShowRow();
  // The editor shows the current row as a click on it would, or empty fields
  // when the table holds no records.
  void ShowCurrentRecord();
  void Change();
  void Add();
  void Remove();
  // "Найти...": the chosen file's path goes into the location field.
  void ChooseFile();
  // Dropped files, and the files directly inside dropped folders, are added
  // as records.
  void AddFiles(const std::vector<std::string>& paths);
  // Appends one record per file (title, location, no comment) at the end as
  // one step of `kind`, the last one becoming current; typing not in its
  // record is offered first and a pending new record is committed as Add
  // does. False when nothing was added.
  bool AppendFiles(const std::vector<std::string>& paths, UndoKind kind);

  // The editor fields hold typing that differs from the record they were
  // filled from (also the pending new record, filled empty, once typed into).
  bool Dirty() const;
  // The row of the record the typing belongs to; 0 for none.
  int RecordRow() const { return filled_ ? record_.Row() : 0; }
  // Before anything but the user's own row change replaces the fields: typing
  // that is not in its record yet is offered to it (Yes writes it, refused by
  // the "not enough data" message when a field it needs is empty; No throws
  // it away, or with keepOnNo leaves it in the fields; Cancel keeps it). True
  // when the command may go on.
  bool SettleTyping(bool keepOnNo = false);
  // The question SettleTyping asks.
  std::string TypingQuestion() const;
  // Auto-scroll waits while the user is at the fields: typing not in its
  // record, the keyboard focus in a field, or a dialog of the panel open.
  bool HoldsScroll() const;
  // The panel's mark and Change's hint follow the fields.
  void UpdateEditMark();

  // A list that is opened or started anew has no pending record of its own.
  void DropPendingRecord();
  // The list's rows were replaced: the pending record's row is not known.
  void ForgetPendingRow() { pendingRow_ = -1; }
  // The row of the pending new record, kept right by the edit history's steps.
  int* PendingRowSlot() { return &pendingRow_; }

 private:
  // The row the editor fields are written into: the record they were filled
  // from, or the current row when they were not filled from a record; -1 for
  // none (the heading row).
  int TargetRow() const;
  // Records the field texts into TargetRow(); false when there is none.
  bool StoreFields();
  // Whether a pending new record may be committed before a command appends:
  // the bytes its texts need (0 when nothing is pending), or nullopt after
  // the "not enough data" message, when the command must stop.
  std::optional<size_t> PendingCommitBytes();
  // The last row becomes current (as a click on it) after rows were appended.
  void SelectLastRow();
  // The fields now show `row` as it is stored (0: no record).
  void NoteFilled(int row);

  forms::Interaction& ui_;
  platform::Files& files_;
  DocumentList& list_;
  forms::Table& table_;
  EditorFields f_;
  CommandControls& commands_;
  forms::SpeedButton& changeButton_;
  ListStatus& status_;
  EditHistory& history_;
  const DocumentLauncher& documents_;
  const Command change_, remove_, add_, word_, print_;

  int pendingRow_ = -1;  // the row of the pending new record, -1 when it is not known
  // The record the editor fields were filled from, followed by its identity,
  // and the texts it had then.
  bool filled_ = false;
  TrackedRecord record_;
  std::string filledName_, filledPath_, filledComment_;
  int panelDialogs_ = 0;  // dialogs of the panel open (the document file's)
};

}  // namespace tavrix
