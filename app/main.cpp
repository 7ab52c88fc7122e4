// The program entry on Windows: the Win32 services, windows and modal
// interaction, and the command line in the program's code page.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/library_config.h"
#include "app/resource_ids.h"
#include "app/startup.h"
#include "forms/win32/backend.h"
#include "platform/services.h"
#include "platform/win32/wide.h"

namespace {

using tavrix::platform::win32::Narrow;

// The full path of the program file, however long it is.
std::wstring ModulePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::wstring();
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::string> CommandLineArgs() {
  std::vector<std::string> args;
  int argc = 0;
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
    for (int i = 0; i < argc; ++i) args.push_back(Narrow(argv[i]));
    LocalFree(argv);
  }
  if (args.empty()) args.emplace_back();
  const std::wstring module = ModulePath();
  if (!module.empty()) args[0] = Narrow(module);
  return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace tavrix;
  auto services = platform::Win32Services();
  forms::win32::Win32Backend backend(IDI_TAVRIX);
  // Documents, web pages and help open on behalf of the main window while it
  // exists, and of no window before and after.
  backend.onMainWindow = [shell = services.shell](void* window) { shell->SetOwnerWindow(window); };
  forms::win32::Win32Interaction ui(*services.help);
  forms::Application app(backend, ui, ProgramLibraryConfig());
  ui.Attach(app);
  return RunProgram(app, services, CommandLineArgs());
}
