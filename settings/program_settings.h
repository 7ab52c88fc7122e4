// The settings the program holds in memory for the whole run, and how each is
// kept in the registry.
#pragma once

#include <string>
#include <variant>

namespace tavrix {

struct ProgramSettings {
  std::string deffile = "default.tvr";  // the list file loaded at start
  bool enabledeffile = true;            // whether it is loaded
  int ScrollInterval = 1000;            // auto-scroll step, ms (stored as "int")
};

// A setting's place in the Program key: its value name (REG_SZ for a text,
// REG_DWORD for a number or a yes/no), its field, and when it is read. The
// settings read with the main window's place are read only when the place was
// read, and their reading stops at the first that cannot be read; any other is
// read on its own. A text that is missing or empty keeps the built-in one.
// Written in this order: the first after the main window's place, the others
// last.
struct StoredSetting {
  enum class Read { WithMainWindow, OnItsOwn };
  const char* name;
  std::variant<std::string ProgramSettings::*, bool ProgramSettings::*, int ProgramSettings::*> field;
  Read read;
};

inline constexpr StoredSetting kStoredSettings[] = {
    {"deffile", &ProgramSettings::deffile, StoredSetting::Read::WithMainWindow},
    {"enabledeffile", &ProgramSettings::enabledeffile, StoredSetting::Read::WithMainWindow},
    {"int", &ProgramSettings::ScrollInterval, StoredSetting::Read::OnItsOwn},
};

}  // namespace tavrix
