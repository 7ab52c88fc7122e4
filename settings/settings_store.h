// The settings kept in the registry, the installed-version guard and the
// shell integration (file association, Program Manager group).
#pragma once

#include <string>

#include "forms/controls.h"
#include "forms/interaction.h"
#include "platform/dde.h"
#include "settings/program_settings.h"
#include "settings/registry_accessor.h"

namespace tavrix {

struct VersionGuardResult {
  std::string VersionText;          // empty when there is none
  bool VersionGuardFailed = false;  // a registry error during the guard
  bool Quit = false;                // the user declined to go on: end at once
};

VersionGuardResult CheckInstalledVersion(RegistryAccessor& reg, forms::Interaction& ui);

// Where the stored values go at start and come from at close.
struct SettingsTargets {
  forms::Form& mainForm;
  forms::Table& table;
  forms::Form& findForm;
  ProgramSettings& settings;
};

// The Program key must be open (current key) with root HKEY_LOCAL_MACHINE.
void ReadSettings(RegistryAccessor& reg, const SettingsTargets& t);
void WriteSettings(RegistryAccessor& reg, const SettingsTargets& t);

void RegisterFileType(RegistryAccessor& reg, const std::string& programPath);
// Reports its own success or failure through `ui`.
void CreateProgramGroup(platform::DdeClient& dde, forms::Interaction& ui, const std::string& programPath,
                        bool withCollection);

}  // namespace tavrix
