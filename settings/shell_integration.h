// The program's place in the shell: the association of list files and the
// Program Manager group made over DDE.
#pragma once

#include <string>

#include "forms/interaction.h"
#include "platform/dde.h"
#include "settings/registry_accessor.h"

namespace tavrix {

void RegisterFileType(RegistryAccessor& reg, const std::string& programPath);
// Reports its own success or failure through `ui`.
void CreateProgramGroup(platform::DdeClient& dde, forms::Interaction& ui, const std::string& programPath,
                        bool withCollection);

}  // namespace tavrix
