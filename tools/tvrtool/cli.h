// tvrtool: the command-line companion on the program's list reader and writer.
// Arguments and output are UTF-8; list texts are CP1251 inside.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/list_file.h"
#include "platform/files.h"
#include "platform/system.h"

namespace tavrix::tvrtool {

enum ExitCode { kOk = 0, kNotFound = 1, kError = 2 };

// Runs one command line (UTF-8 arguments without the program name). Standard
// output goes to `out` as it is made (what was written before an error
// stays written); the one-line error message is returned in `err`.
int Run(const std::vector<std::string>& args, const RegionalFormats& defaults, platform::Files& files,
        const ByteWriter& out, std::string& err);
// The same with the output collected in `out` (empty after an error).
int Run(const std::vector<std::string>& args, const RegionalFormats& defaults, platform::Files& files,
        std::string& out, std::string& err);

// Where the regional formats used when none are given come from: the user's
// settings on Windows, dd.MM.yyyy and H:mm:ss elsewhere (defined beside the
// entry point).
platform::Regional& UserRegional();

}  // namespace tavrix::tvrtool
