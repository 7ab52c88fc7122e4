// The shell: ShellExecuteW, a WinExec that takes a wide command line and the web
// launcher (help is in help_win32.cpp).
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <memory>
#include <vector>

#include "core/document_list.h"
#include "platform/win32/handles.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "platform/win32/instances.h"
#include "platform/win32/wide.h"

namespace tavrix::platform {
namespace {

using win32::Wide;

static_assert(static_cast<int>(ShowMode::Hide) == SW_HIDE);
static_assert(static_cast<int>(ShowMode::Normal) == SW_SHOWNORMAL);
static_assert(static_cast<int>(ShowMode::Restore) == SW_RESTORE);
static_assert(shell_result::FileNotFound == SE_ERR_FNF && shell_result::PathNotFound == SE_ERR_PNF &&
              shell_result::AccessDenied == SE_ERR_ACCESSDENIED &&
              shell_result::SharingViolation == SE_ERR_SHARE &&
              shell_result::AssociationIncomplete == SE_ERR_ASSOCINCOMPLETE &&
              shell_result::NoAssociation == SE_ERR_NOASSOC && shell_result::BadFormat == ERROR_BAD_FORMAT);

// The owner's window while it is one (null when it is gone).
HWND LiveWindow(void* window) {
  HWND h = static_cast<HWND>(window);
  return h && IsWindow(h) ? h : nullptr;
}

int ShellExecuteInt(HWND owner, const std::string& verb, const std::string& file, const std::string& params,
                    const std::string& directory, int showCommand) {
  const std::wstring wverb = Wide(verb), wfile = Wide(file), wparams = Wide(params), wdir = Wide(directory);
  HINSTANCE result = ShellExecuteW(owner, verb.empty() ? nullptr : wverb.c_str(), wfile.c_str(),
                                   params.empty() ? nullptr : wparams.c_str(),
                                   directory.empty() ? nullptr : wdir.c_str(), showCommand);
  return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

// The program of a command line whose first token names one without a
// folder, found in the system folder or the Windows folder: true with
// `program` its full path; true with `program` empty when the token has a
// folder of its own; false when no system program has that name.
bool SystemProgram(const std::wstring& commandLine, std::wstring& program) {
  program.clear();
  std::wstring token;
  if (!commandLine.empty() && commandLine[0] == L'"') {
    token = commandLine.substr(1, commandLine.find(L'"', 1) - 1);
  } else {
    token = commandLine.substr(0, commandLine.find_first_of(L" \t"));
  }
  if (token.find_first_of(L"\\/:") != std::wstring::npos) return true;
  wchar_t system[MAX_PATH], windows[MAX_PATH];
  const UINT ns = GetSystemDirectoryW(system, MAX_PATH), nw = GetWindowsDirectoryW(windows, MAX_PATH);
  if (ns == 0 || ns >= MAX_PATH || nw == 0 || nw >= MAX_PATH) return false;
  const std::wstring folders = std::wstring(system, ns) + L";" + std::wstring(windows, nw);
  wchar_t found[MAX_PATH];
  const DWORD n = SearchPathW(folders.c_str(), token.c_str(), L".exe", MAX_PATH, found, nullptr);
  if (n == 0 || n >= MAX_PATH) return false;
  program.assign(found, n);
  return true;
}

DWORD WINAPI PropertiesThread(void* param) {
  const std::unique_ptr<std::wstring> path(static_cast<std::wstring*>(param));
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  PIDLIST_ABSOLUTE pidl = nullptr;
  IShellFolder* parent = nullptr;
  PCUITEMID_CHILD child = nullptr;
  IContextMenu* menu = nullptr;
  HRESULT hr = SHParseDisplayName(path->c_str(), nullptr, &pidl, 0, nullptr);
  if (SUCCEEDED(hr)) hr = SHBindToParent(pidl, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child);
  if (SUCCEEDED(hr))
    hr =
        parent->GetUIObjectOf(nullptr, 1, &child, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu));
  if (SUCCEEDED(hr)) {
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof info;
    info.lpVerb = "properties";
    info.nShow = SW_SHOWNORMAL;
    hr = menu->InvokeCommand(&info);
  }
  if (menu) menu->Release();
  if (parent) parent->Release();
  if (pidl) CoTaskMemFree(pidl);
  CoUninitialize();
  return SUCCEEDED(hr) ? 0 : 1;
}

class Win32Shell final : public Shell {
 public:
  int Execute(const std::string& verb, const std::string& file, const std::string& params,
              const std::string& directory, ShowMode show) override {
    return ShellExecuteInt(LiveWindow(owner_.load()), verb, file, params, directory, static_cast<int>(show));
  }

  // As WinExec: the command line's first token names the program; waits
  // until the program is ready for input (at most 30 seconds) and returns
  // 33, or the error code (< 32) on failure. A program named without a
  // folder is taken from the system's folders only, never from the
  // program's or the current folder, where anyone may have put one.
  int Exec(const std::string& commandLine, ShowMode show) override {
    std::wstring wide = Wide(commandLine);
    std::wstring program;
    if (!SystemProgram(wide, program)) return shell_result::FileNotFound;
    std::vector<wchar_t> buffer(wide.begin(), wide.end());
    buffer.push_back(L'\0');  // CreateProcessW may write into the command line
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(program.empty() ? nullptr : program.c_str(), buffer.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &si, &pi)) {
      DWORD err = GetLastError();
      return err != 0 && err < 32 ? static_cast<int>(err) : shell_result::BadFormat;  // as WinExec
    }
    const win32::KernelHandle process(pi.hProcess), thread(pi.hThread);
    WaitForInputIdle(process.Get(), 30000);
    return shell_result::Started;
  }

  // Explorer of the Windows folder (never one found elsewhere) with the
  // documented switch; the path is one quoted argument, and a name with a
  // double quote or a control character cannot be a file's name, so it is
  // never given.
  bool ShowInFolder(const std::string& fullPath) override {
    std::wstring path = Wide(fullPath);
    for (wchar_t c : path)
      if (c < 32 || c == L'"') return false;
    // A folder's closing backslash would escape the closing quote.
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    if (path.empty()) return false;
    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    std::wstring explorer(windows, n);
    if (explorer.back() != L'\\') explorer += L'\\';
    explorer += L"explorer.exe";
    std::wstring commandLine = L"\"" + explorer + L"\" /select,\"" + path + L"\"";
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(explorer.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
      return false;
    // The file window may take its time: nothing waits for it.
    const win32::KernelHandle process(pi.hProcess), thread(pi.hThread);
    return true;
  }

  // The sheet comes from the file's own context menu (its "properties"
  // verb), on a thread of its own: where the shell shows it modally (Wine),
  // the window's commands go on beside it and none waits inside the shell.
  bool ShowProperties(const std::string& fullPath) override {
    auto* path = new std::wstring(Wide(fullPath));
    const win32::KernelHandle thread(CreateThread(nullptr, 0, &PropertiesThread, path, 0, nullptr));
    if (!thread) {
      delete path;
      return false;
    }
    return true;
  }

  std::string ProgramExtensions() override {
    wchar_t buffer[1024];
    const DWORD n = GetEnvironmentVariableW(L"PATHEXT", buffer, 1024);
    return n == 0 || n >= 1024 ? std::string() : win32::Narrow(std::wstring(buffer, n));
  }

  void SetOwnerWindow(void* window) override { owner_.store(window); }
  void* OwnerWindow() const override { return owner_.load(); }

 private:
  std::atomic<void*> owner_{nullptr};
};

class Win32Web final : public WebLauncher {
 public:
  bool Open(const std::string& url) override {
    if (url.empty()) return false;
    // A page opens on behalf of the shell's owner window, as documents do.
    return shell_result::Succeeded(
        ShellExecuteInt(LiveWindow(Win32ShellInstance().OwnerWindow()), "open", url, "", "", SW_SHOWNORMAL));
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
