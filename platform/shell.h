#pragma once

#include <string>

namespace tavrix::platform {

// How the window of a started program first shows (the values are the
// system's show commands).
enum class ShowMode : int {
  Hide = 0,     // SW_HIDE
  Normal = 1,   // SW_SHOWNORMAL
  Restore = 9,  // SW_RESTORE
};

// The result codes of Shell::Execute, the shell's own: above 32 is success;
// these are the failures the program tells apart.
namespace shell_result {
inline constexpr int OutOfResources = 0;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int AccessDenied = 5;
inline constexpr int BadFormat = 11;
inline constexpr int SharingViolation = 26;
inline constexpr int AssociationIncomplete = 27;
inline constexpr int NoAssociation = 31;
inline constexpr int Started = 33;  // what Exec returns once the program is ready

constexpr bool Succeeded(int result) { return result > 32; }
}  // namespace shell_result

class Shell {
 public:
  virtual ~Shell() = default;
  // ShellExecuteA semantics: returns the result code (shell_result).
  // `params` empty means none (a null pointer).
  virtual int Execute(const std::string& verb, const std::string& file, const std::string& params,
                      const std::string& directory, ShowMode show) = 0;
  // WinExec semantics; the result is returned but the program does not look at it.
  virtual int Exec(const std::string& commandLine, ShowMode show) = 0;

  // A file window of the folder that holds `fullPath`, with that file or
  // folder selected. False when no window could be started.
  virtual bool ShowInFolder(const std::string& fullPath) = 0;
  // The system's properties sheet of the file or folder `fullPath`, on
  // behalf of the owner window. False when it could not be shown.
  virtual bool ShowProperties(const std::string& fullPath) = 0;

  // The extensions the system runs as programs when a name is typed without
  // one (PATHEXT: ".COM;.EXE;..."); empty when it names none.
  virtual std::string ProgramExtensions() = 0;

  // The window on whose behalf documents, pages and help open (a native window
  // handle; null: none). The program entry sets it to the main window while
  // that exists.
  virtual void SetOwnerWindow(void* window) = 0;
  virtual void* OwnerWindow() const = 0;
};

}  // namespace tavrix::platform
