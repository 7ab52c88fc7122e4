// The help service: HtmlHelpW with the context number, or the page in the browser.
#include "platform/win32/help_win32.h"

#include <algorithm>

#include "core/doc_path.h"
#include "platform/win32/instances.h"
#include "platform/win32/wide.h"

namespace tavrix::platform {
namespace win32 {

namespace {
// From the HTML Help API (htmlhelp.h), which MinGW ships without an import library.
constexpr UINT kDisplayTopic = 0x0000;  // HH_DISPLAY_TOPIC
constexpr UINT kHelpContext = 0x000F;   // HH_HELP_CONTEXT
constexpr UINT kCloseAll = 0x0012;      // HH_CLOSE_ALL

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The viewer belongs to the shell's owner window while that exists.
HWND Owner(const Shell& shell) {
  HWND owner = static_cast<HWND>(shell.OwnerWindow());
  return owner && IsWindow(owner) ? owner : nullptr;
}
}  // namespace

Win32Help::Win32Help(Shell& shell) : shell_(shell) {}

Win32Help::Win32Help(Shell& shell, Viewer viewer) : shell_(shell), viewer_(viewer), loaded_(true) {}

Win32Help::~Win32Help() { CloseAll(); }

std::string Win32Help::CompiledHelpFile(const std::string& helpFile) {
  const std::string dir = DirectoryPart(helpFile);
  std::string name = helpFile.substr(dir.size());
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return dir + name + ".chm";
}

std::string Win32Help::PageFile(const std::string& helpFile, int context) {
  return DirectoryPart(helpFile) + "help\\ctx" + std::to_string(context) + ".htm";
}

Win32Help::Viewer Win32Help::LoadViewer() {
  if (!loaded_) {
    loaded_ = true;
    module_.Reset(LoadLibraryW(L"hhctrl.ocx"));
    if (module_)
      viewer_ = reinterpret_cast<Viewer>(reinterpret_cast<void*>(GetProcAddress(module_.Get(), "HtmlHelpW")));
  }
  return viewer_;
}

void Win32Help::ShowContext(const std::string& helpFile, int context) {
  const std::string chm = CompiledHelpFile(helpFile);
  if (FileExists(chm)) {
    if (Viewer viewer = LoadViewer()) {
      // The help file maps every context number but 0, which is no context number
      // in a compiled help file: that topic is opened by the name of its page.
      HWND window = context != 0 ? viewer(Owner(shell_), Wide(chm).c_str(), kHelpContext,
                                          static_cast<DWORD_PTR>(context))
                                 : viewer(Owner(shell_), Wide(chm + "::/ctx0.htm").c_str(), kDisplayTopic, 0);
      if (window) {
        opened_ = true;
        std::erase_if(windows_, [](HWND h) { return !IsWindow(h); });
        if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
        return;
      }
    }
  }
  shell_.Execute("open", PageFile(helpFile, context), "", "", ShowMode::Normal);
}

void Win32Help::CloseAll() {
  if (opened_ && viewer_) viewer_(nullptr, nullptr, kCloseAll, 0);
  opened_ = false;
  windows_.clear();
}

bool Win32Help::IsViewerWindow(const void* window) const {
  HWND h = static_cast<HWND>(const_cast<void*>(window));
  return h && IsWindow(h) && std::find(windows_.begin(), windows_.end(), h) != windows_.end();
}

}  // namespace win32

Help& Win32HelpInstance() {
  static win32::Win32Help help(Win32ShellInstance());
  return help;
}

}  // namespace tavrix::platform
