// The Win32 service objects (static lifetime), put together by Win32Services().
#pragma once

#include <memory>

#include "platform/clipboard.h"
#include "platform/dde.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"

namespace tavrix::platform {

Registry& Win32RegistryInstance();
Shell& Win32ShellInstance();
Help& Win32HelpInstance();
WebLauncher& Win32WebInstance();
Clipboard& Win32ClipboardInstance();
Clock& Win32ClockInstance();
Regional& Win32RegionalInstance();
std::unique_ptr<DdeClient> MakeWin32DdeClient();

}  // namespace tavrix::platform
