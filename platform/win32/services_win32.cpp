/*
 * Gathers the Win32 service objects into one Services value by address, so copies of it share the
 * same objects.
 */
#include "platform/services.h"
#include "platform/win32/instances.h"

namespace tavrix::platform {

Services Win32Services() {
  Services s;
  s.files = &SystemFiles();
  s.threadSafeFiles = s.files;
  s.registry = &Win32RegistryInstance();
  s.shell = &Win32ShellInstance();
  // Unlike the shared services, a DDE client belongs to whoever calls this, through the returned
  // unique_ptr.
  s.makeDdeClient = [] { return MakeWin32DdeClient(); };
  s.clock = &Win32ClockInstance();
  s.regional = &Win32RegionalInstance();
  s.help = &Win32HelpInstance();
  s.web = &Win32WebInstance();
  s.clipboard = &Win32ClipboardInstance();
  return s;
}

}  // namespace tavrix::platform
