// Document paths: a record's location turned into the file name handed to
// the shell, and the folder part of a path.
#pragma once

#include <string>
#include <string_view>

namespace tavrix {

// AddBackslash: appends a backslash to a non-empty text that does not end in one.
std::string AddBackslash(std::string_view s);

// Which characters end the folder part of a path: a backslash or a colon (the
// program's own rule), or also a forward slash (the file system's, which takes
// it for a backslash).
enum class PathSeparators { BackslashColon, AlsoSlash };

// The folder part of a path, up to and including its last separator; empty
// when it has none. The rest of the path is its file name.
std::string DirectoryPart(std::string_view path, PathSeparators separators = PathSeparators::BackslashColon);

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
// installer packages and shortcuts, and the extensions `programExtensions`
// lists as the system's PATHEXT does (".COM;.EXE;.PY", any case). The
// extension is judged as the system judges it, after the trailing dots and
// blanks it drops from a name.
bool IsProgramFile(std::string_view name, std::string_view programExtensions = {});

// The full path the system takes `name` for in a process whose current
// folder is `currentFolder` (itself a full path): a relative name counts
// from that folder, "\name" from the root of its drive (or share), "D:name"
// from drive D's root (from the current folder when that is on D). Both
// slashes separate; repeated separators, "." and ".." parts go as the system
// takes them away (never above the root). A name in the "\\?\" or "\\.\"
// form is left as it is. A trailing separator stays.
std::string FullPathOf(std::string_view name, std::string_view currentFolder);

// The name to hand the shell for the existing file or folder at `fullPath`,
// so that it takes that entry and no other: a last part without a full stop
// gets one (the shell tries the program extensions, ".exe" first, on a name
// that has none; the system drops the full stop again when it opens the
// entry), and a trailing backslash of a folder other than a root goes.
std::string ShellExactName(std::string_view fullPath);

}  // namespace tavrix
