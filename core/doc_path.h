// Turning a record's location into the file name handed to the shell.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

std::string ResolveDocumentPath(std::string_view path, std::string_view mainDir,
                                std::string_view defDir, std::string_view programDir);
// The extension of a file name with its full stop (from the last '.' when it
// comes after the last backslash or colon), ASCII-lower-cased; empty when
// there is none.
std::string LowerExtension(std::string_view name);
// The file a removed record's document is: programDir + "Template\" + path
// when path has no backslash, else path.
std::string RemovedDocumentFile(std::string_view path, std::string_view programDir);

}  // namespace tavrix
