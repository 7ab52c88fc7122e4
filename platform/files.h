#pragma once

#include <string>
#include <vector>

namespace tavrix::platform {

// Files named by CP1251 paths (converted to the system's form by the implementation).
class Files {
 public:
  virtual ~Files() = default;
  // Reads the whole file; false when it cannot be opened or read.
  virtual bool ReadAll(const std::string& path, std::vector<char>& out) = 0;
  // Writes `bytes` to a temporary file in the same folder and puts it in
  // place of `path` only after it is complete and closed. On failure the
  // previous file is left exactly as it was and false is returned.
  virtual bool WriteSafely(const std::string& path, const std::vector<char>& bytes) = 0;
  virtual bool Delete(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
};

// The native implementation for the build's system (POSIX or Win32).
Files& SystemFiles();

}  // namespace tavrix::platform
