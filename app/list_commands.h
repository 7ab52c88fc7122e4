// The main window's list-file commands: Open, New, Save and Save as, the
// questions before a list is replaced or the window closes, and the
// loading and saving of the open list that they share.
#pragma once

#include <string>
#include <vector>

#include "app/commands.h"
#include "core/document_list.h"
#include "forms/controls.h"
#include "forms/interaction.h"
#include "platform/services.h"

namespace tavrix {

class EditHistory;
class RecordEditor;

// Whether the open list has unsaved changes, as the window shows it: the
// Save command and the status bar's line.
class ListStatus {
 public:
  ListStatus(DocumentList& list, forms::StatusBar& bar, const CommandControls& commands);
  // Sets Modified and the Save button and item with it.
  void SetModified(bool on);
  // The status bar: the open list's file name, marked while it has unsaved
  // changes, or the notice line when the list has no file.
  void Update();

 private:
  DocumentList& list_;
  forms::StatusBar& bar_;
  const Command save_;
};

class ListFileCommands {
 public:
  // setupStart: while it is set, read errors are not shown.
  ListFileCommands(forms::Interaction& ui, platform::Services& services, DocumentList& list,
                   RecordEditor& editor, EditHistory& history, ListStatus& status, CommandControls& commands,
                   const bool& setupStart);

  forms::FileDialogSpec OpenDlg, SaveDlg, SaveAsDlg;

  void Open();    // Open list
  void New();     // New list
  void Save();    // Save list
  void SaveAs();  // Save as
  // Before another list replaces the open one: its changes offered for saving.
  // True when it may be replaced.
  bool QuerySaveChanges();
  // Before the window closes: the typing and the list's changes offered for
  // saving. True when it may close.
  bool QuerySaveOnClose();
  // Files dropped onto the window: the first list file among them opens, as
  // Open does. False when none of them is a list file.
  bool OpenDropped(const std::vector<std::string>& paths);

  // Loads the list and makes it the open one: its commands, no pending
  // record, the editor on its current row. False when the load failed.
  bool OpenList(const std::string& path);
  // Loads or saves with the busy cursor; the table follows a load.
  bool Load(const std::string& path);
  bool SaveTo(const std::string& path);
  // A list has been opened: its commands, unmodified.
  void EnableListCommands();

 private:
  forms::Interaction& ui_;
  platform::Services& services_;
  DocumentList& list_;
  RecordEditor& editor_;
  EditHistory& history_;
  ListStatus& status_;
  CommandControls& commands_;
  const bool& setupStart_;
};

}  // namespace tavrix
