// Turning a record's location into the file name handed to the shell.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// The file a record's Path names. A Path that is already absolute (a drive
// letter with a colon and a backslash, or a UNC name \\server\share) is the
// file as it stands. Otherwise, with a MainDir the result is MainDir\DefDir\Path;
// without one a Path with no backslash is found in the program folder's
// DefDir, and any other Path is used unchanged.
std::string ResolveDocumentPath(std::string_view path, std::string_view mainDir, std::string_view defDir,
                                std::string_view programDir);
// "C:\..." or "\\server\share..." (the share name may end the text).
bool IsAbsolutePath(std::string_view path);
// The extension of a file name with its full stop (from the last '.' when it
// comes after the last backslash or colon), ASCII-lower-cased; empty when
// there is none.
std::string LowerExtension(std::string_view name);
// False for a text no file can be named by: one holding a control character
// (a NUL would cut the name the system sees short of the one we judged) or a
// double quote.
bool IsPossibleFileName(std::string_view name);
// True when handing the file to the shell would run code: programs, scripts,
// installer packages and shortcuts. The extension is judged as the system
// judges it, after the trailing dots and blanks it drops from a name.
bool IsProgramFile(std::string_view name);

}  // namespace tavrix
