// The operating-system services the program uses, bundled. The program entry
// fills it with the Win32 implementations, tests with doubles.
#pragma once

#include <functional>
#include <memory>

#include "platform/clipboard.h"
#include "platform/dde.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"

namespace tavrix::platform {

struct Services {
  Files* files = nullptr;
  // Files that may be asked from any thread: the check of the documents'
  // existence asks it from threads of its own. Null: it asks `files`, on the
  // windows' thread, when it takes the answers.
  Files* threadSafeFiles = nullptr;
  Registry* registry = nullptr;
  Shell* shell = nullptr;
  // Makes the DDE client of a window (one conversation per client).
  std::function<std::unique_ptr<DdeClient>()> makeDdeClient;
  Clock* clock = nullptr;
  Regional* regional = nullptr;
  Help* help = nullptr;
  WebLauncher* web = nullptr;
  Clipboard* clipboard = nullptr;
};

#ifdef _WIN32
// The Win32 implementations (platform/win32/).
Services Win32Services();
#endif

}  // namespace tavrix::platform
