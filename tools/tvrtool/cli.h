// tvrtool: the command-line companion on the program's list reader and writer.
// Arguments and output are UTF-8; list texts are CP1251 inside.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "platform/files.h"

namespace tavrix::tvrtool {

enum ExitCode { kOk = 0, kNotFound = 1, kError = 2 };

// A file's bytes mapped into memory, read only.
class FileView {
 public:
  virtual ~FileView() = default;
  virtual std::string_view Bytes() const = 0;
};
// Maps the file at a CP1251 path; nullptr when it cannot (then it is read).
using MapFileFn = std::unique_ptr<FileView> (*)(const std::string& cpPath);
// The system's mapping (tools/tvrtool/mapped_posix.cpp, console_win32.cpp).
std::unique_ptr<FileView> MapFile(const std::string& cpPath);

// Runs one command line (UTF-8 arguments without the program name). Standard
// output and the one-line error message are returned in `out` and `err`.
// `find` looks at the file through `map` when given, which spares a copy.
int Run(const std::vector<std::string>& args, const RegionalFormats& defaults,
        platform::Files& files, std::string& out, std::string& err, MapFileFn map = nullptr);

// The regional formats used when none are given: the user's settings on
// Windows, dd.MM.yyyy and H:mm:ss elsewhere (defined beside the entry point).
RegionalFormats DefaultFormats();

}  // namespace tavrix::tvrtool
