// The window that owns the shell's windows and message boxes (ShellExecute's
// owner). The forms backend sets it to the program's main window once that
// exists; until then, and when set to null, the shell gets no owner.
#pragma once

namespace tavrix::platform::win32 {

void SetShellOwnerWindow(void* hwnd);  // an HWND
void* ShellOwnerWindow();

}  // namespace tavrix::platform::win32
