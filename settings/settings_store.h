// The settings kept in the registry and the installed-version guard.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "forms/interaction.h"
#include "settings/program_settings.h"
#include "settings/registry_accessor.h"

namespace tavrix {

struct VersionGuardResult {
  std::string VersionText;          // empty when there is none
  bool VersionGuardFailed = false;  // a registry error during the guard
  bool Quit = false;                // the user declined to go on: end at once
};

VersionGuardResult CheckInstalledVersion(RegistryAccessor& reg, forms::Interaction& ui);

// The window layout kept in the Program key, as plain values. Read at start:
// what the registry holds (a value that is missing or cannot be read, and the
// rest of its group, stay empty); the main window applies what is there. At
// close the main window collects every field and it is written.
struct StoredLayout {
  // The main window's normal (restored) bounds: FLeft, FTop, FWidth, FHeight.
  std::optional<int> left, top, width, height;
  bool maximized = false;                     // FMax (missing: not maximized)
  std::array<std::optional<int>, 3> columns;  // Col0, Col1, Col2: the table's column widths
  std::optional<int> findLeft, findTop;       // FFLeft, FFTop: the find dialog's place
};

// The Program key must be open (current key) with root HKEY_LOCAL_MACHINE.
void ReadSettings(RegistryAccessor& reg, StoredLayout& layout, ProgramSettings& settings);
// Opens the Version and Program keys itself. While maximized only FMax of the
// main window's place is written: the stored bounds stay the last normal ones.
void WriteSettings(RegistryAccessor& reg, const StoredLayout& layout, const ProgramSettings& settings);

}  // namespace tavrix
