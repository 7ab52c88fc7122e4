// The shell: ShellExecuteW, a WinExec that takes a wide command line and the web
// launcher (help is in help_win32.cpp).
#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <vector>

#include "core/document_list.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/win32/instances.h"
#include "platform/win32/shell_owner.h"
#include "platform/win32/wide.h"

namespace tavrix::platform {
namespace win32 {

namespace {
std::atomic<void*> g_owner{nullptr};
}

void SetShellOwnerWindow(void* hwnd) { g_owner.store(hwnd); }
void* ShellOwnerWindow() { return g_owner.load(); }

}  // namespace win32

namespace {

using win32::Wide;

HWND Owner() {
  HWND owner = static_cast<HWND>(win32::ShellOwnerWindow());
  return owner && IsWindow(owner) ? owner : nullptr;
}

int ShellExecuteInt(const std::string& verb, const std::string& file, const std::string& params,
                    const std::string& directory, int showCommand) {
  const std::wstring wverb = Wide(verb), wfile = Wide(file), wparams = Wide(params), wdir = Wide(directory);
  HINSTANCE result = ShellExecuteW(Owner(), verb.empty() ? nullptr : wverb.c_str(), wfile.c_str(),
                                   params.empty() ? nullptr : wparams.c_str(),
                                   directory.empty() ? nullptr : wdir.c_str(), showCommand);
  return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

class Win32Shell final : public Shell {
 public:
  int Execute(const std::string& verb, const std::string& file, const std::string& params,
              const std::string& directory, int showCommand) override {
    return ShellExecuteInt(verb, file, params, directory, showCommand);
  }

  // As WinExec: the command line's first token names the program, found the
  // way CreateProcess finds it; waits until the program is ready for input
  // (at most 30 seconds) and returns 33, or the error code (< 32) on failure.
  int Exec(const std::string& commandLine, int showCommand) override {
    std::wstring wide = Wide(commandLine);
    std::vector<wchar_t> buffer(wide.begin(), wide.end());
    buffer.push_back(L'\0');  // CreateProcessW may write into the command line
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(showCommand);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      DWORD err = GetLastError();
      return err != 0 && err < 32 ? static_cast<int>(err) : 11;  // 11: ERROR_BAD_FORMAT, as WinExec
    }
    WaitForInputIdle(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 33;
  }
};

class Win32Web final : public WebLauncher {
 public:
  bool Open(const std::string& url) override {
    if (url.empty()) return false;
    return ShellExecuteInt("open", url, "", "", SW_SHOWNORMAL) > 32;
  }
};

}  // namespace

Shell& Win32ShellInstance() {
  static Win32Shell shell;
  return shell;
}

WebLauncher& Win32WebInstance() {
  static Win32Web web;
  return web;
}

}  // namespace tavrix::platform
