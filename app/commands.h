// The main window's commands. Each is one row of the table in commands.cpp:
// its menu item, toolbar button, shortcut, hint, picture, handler, enabling
// and help context; the menu, the toolbar with its tooltips and pictures, the
// shortcuts, the enabling rules and the help of F1 on a highlighted item are
// all made from that table.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/controls.h"

namespace tavrix {

// The toolbar's buttons, design pixels: the toolbar is made with this size and
// the buttons are laid out by it.
inline constexpr int kToolButtonWidth = 31, kToolButtonHeight = 30;

class TMainFrm;

// When a command is enabled.
enum class Enabling {
  Always,    // from the start; nothing disables it
  List,      // from the first list the window opens (EnableListCommands) on
  Modified,  // exactly while the open list has unsaved changes
  History,   // disabled at start, then as the edit history has a step to take (EditHistory)
};

// A command offered by a toolbar button and a menu item: both share one
// handler and are enabled and disabled together.
struct Command {
  forms::SpeedButton* button = nullptr;
  forms::MenuItem* item = nullptr;
  void SetEnabled(bool on) const;
  bool Enabled() const;
};

// The controls the table makes on a main window: the toolbar's buttons and
// the bevels between their groups, and the menu's items.
class CommandControls {
 public:
  CommandControls(TMainFrm& frm, forms::ToolBar& toolBar, forms::MainMenu& menu);
  CommandControls(const CommandControls&) = delete;
  CommandControls& operator=(const CommandControls&) = delete;
  ~CommandControls();

  // The made controls by their names; a name the table does not make ends the
  // program (a fault of the program, found by its first start).
  forms::SpeedButton& Button(std::string_view name) const;
  forms::Bevel& Separator(std::string_view name) const;
  forms::MenuItem* Item(std::string_view name) const;
  // The button and the item of a command, by the name of either.
  Command Of(std::string_view name) const;
  // The tooltip of a command's button, by the name of its button or item, with
  // a detail put in before its key: "Изменить подпись к документу 3 (Enter)".
  std::string Hint(std::string_view name, std::string_view detail = {}) const;

  // A list has been opened: every command of a list is enabled, Save is
  // disabled until the list changes; Undo and Redo are left to the history.
  void EnableForList();

 private:
  std::vector<std::unique_ptr<forms::Control>> toolbar_;  // in the toolbar's order
  std::vector<forms::MenuItem*> items_;                   // in the table's order, menus first
  std::vector<Command> commands_;                         // per table row
};

// What an item of the table's context menu needs of the record it is shown
// for to apply (besides its command being enabled).
enum class RecordNeeds {
  Record,    // a record
  Location,  // a record with a location
  Document,  // a record whose document (file or folder) is there
  File,      // a record whose document is a file (the table's menu, which knows present
             // or missing only, takes it as Document; the command itself refuses a folder)
};

struct RecordMenuItem {
  forms::MenuItem* item;
  RecordNeeds needs;
  const forms::MenuItem* command;  // the command's item in the main menu
};

// Fills the table's context menu from its table (commands.cpp): its items,
// named "P" and their command's item ("PMWord"), run that command's handler.
std::vector<RecordMenuItem> MakeRecordMenu(TMainFrm& frm, forms::PopupMenu& menu);

}  // namespace tavrix
