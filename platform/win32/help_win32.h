// The help service: the compiled help file in the Windows help viewer (HtmlHelpW of
// hhctrl.ocx, loaded at run time), or the topic's page in the browser where the
// viewer or the compiled file is missing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/shell.h"
#include "platform/system.h"
#include "platform/win32/handles.h"

namespace tavrix::platform::win32 {

class Win32Help final : public Help {
 public:
  using Viewer = HWND(WINAPI*)(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);

  // The viewer is HtmlHelpW of hhctrl.ocx, loaded at the first request.
  explicit Win32Help(Shell& shell);
  // A given viewer entry (nullptr: none), for tests.
  Win32Help(Shell& shell, Viewer viewer);
  ~Win32Help() override;

  // The help file is named as the program names it ("...\TAVRIX.hlp"); the compiled
  // help beside it has the extension .chm, and the pages "help\ctx<N>.htm".
  void ShowContext(const std::string& helpFile, int context) override;
  // Closes every viewer window this program opened.
  void CloseAll();
  bool IsViewerWindow(const void* window) const override;

  static std::string CompiledHelpFile(const std::string& helpFile);
  static std::string PageFile(const std::string& helpFile, int context);

 private:
  Viewer LoadViewer();

  Shell& shell_;
  Viewer viewer_ = nullptr;
  bool loaded_ = false;
  bool opened_ = false;
  std::vector<HWND> windows_;  // the viewer windows opened, some maybe closed since
  Library module_;             // hhctrl.ocx once loaded; freed after the viewer windows are closed
};

}  // namespace tavrix::platform::win32
