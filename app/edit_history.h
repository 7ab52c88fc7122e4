// The main window's Undo and Redo, and what it knows of its list's file to
// notice another program's changes of it: each command that changes the
// list records one step here, and each save asks here first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/commands.h"
#include "core/document_list.h"
#include "core/undo.h"
#include "forms/application.h"
#include "forms/controls.h"
#include "platform/files.h"
#include "platform/services.h"

namespace tavrix {

class ListFileCommands;
class ListStatus;
class RecordEditor;

// The help topic of Undo and of lists kept by several people.
inline constexpr int kUndoHelpContext = 140;

// The menu captions of Undo and Redo, with the command to undo or redo.
std::string UndoCaption(bool can, UndoKind kind);
std::string RedoCaption(bool can, UndoKind kind);
// The question when the list file changed since it was loaded or saved.
std::string FileChangedQuestion(const std::string& path);
std::string MergeReport(int taken, int dropped, int conflicts);
std::string ReloadQuestion(const std::string& path);
std::string RecycledNotice(const std::string& file);

class EditHistory {
 public:
  // A reload after another program changed the list file opens it through
  // `listFiles`; setupStart: while it is set, read errors are not shown.
  EditHistory(forms::Application& app, platform::Services& services, DocumentList& list, forms::Table& table,
              const CommandControls& commands, ListStatus& status, RecordEditor& editor,
              ListFileCommands& listFiles, const bool& setupStart);
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  // One step for a command that changes the list (opened at its start).
  UndoHistory::Step Record(UndoKind kind) { return UndoHistory::Step(undo_, kind); }
  void Undo();  // Ctrl+Z, "&Правка"
  void Redo();  // Ctrl+Y
  // The Undo and Redo items as the history stands.
  void UpdateCommands();

  // The list was loaded from `path` (whose bytes hash to `hash`).
  void Loaded(const std::string& path, uint64_t hash);
  // A new list was started: nothing is known of a file.
  void Started();
  // Every save of the list goes here. When `path` is the list's own file,
  // what it holds is checked (in a thread of its own while the new file is
  // written, before it replaces the old one); when another program changed
  // it, asks whether to merge, overwrite or not save. True when written.
  bool Save(const std::string& path);
  // The user came back to the window: an unchanged list whose file another
  // program changed is offered for loading again.
  void Activated();

  const UndoHistory& History() const { return undo_; }

 private:
  // What the list's file held when it was loaded or last saved.
  struct FileState {
    std::string path;  // empty: nothing is known
    platform::FileStamp stamp;
    uint64_t hash = 0;
    std::string defDir, mainDir;
    platform::FileStamp declined;  // a reload of this was declined
  };
  void Remember(const std::string& path, uint64_t hash);
  // The hash of what the file holds now; false when it cannot be read.
  bool HashOnDisk(const std::string& path, uint64_t& hash);
  // One write of the list; `check`: give it up when the file on disk is no
  // longer what was remembered (`changed` is then set).
  bool Write(const std::string& path, bool check, bool& changed);
  void Saved(const std::string& path, uint64_t hash);
  bool Merge(const std::string& path);
  void Step(bool undo);
  void Show(const UndoHistory::Done& d);

  forms::Application& app_;
  platform::Services& services_;
  DocumentList& list_;
  forms::Table& table_;
  ListStatus& status_;
  RecordEditor& editor_;
  ListFileCommands& listFiles_;
  const bool& setupStart_;
  forms::MenuItem* const undoItem_;
  forms::MenuItem* const redoItem_;
  const Command change_, remove_;
  UndoHistory undo_;
  FileState file_;
  bool asking_ = false;
};

// Whether two names name the same file as the program compares them (letter
// case aside, as Windows does).
bool SameFileName(const std::string& a, const std::string& b);

}  // namespace tavrix
