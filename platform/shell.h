#pragma once

#include <string>

namespace tavrix::platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // ShellExecuteA semantics: returns the result code (> 32 is success).
  // `params` empty means none (a null pointer).
  virtual int Execute(const std::string& verb, const std::string& file, const std::string& params,
                      const std::string& directory, int showCommand) = 0;
  // WinExec semantics; the result is returned but the program does not look at it.
  virtual int Exec(const std::string& commandLine, int showCommand) = 0;
};

}  // namespace tavrix::platform
