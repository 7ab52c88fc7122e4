#include "core/doc_path.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace tavrix {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsAbsolutePath(std::string_view p) {
  if (p.size() >= 3 && IsAsciiLetter(p[0]) && p[1] == ':' && p[2] == '\\') return true;
  // \\server\share: a server name, a backslash and a share name.
  if (p.size() < 5 || p[0] != '\\' || p[1] != '\\') return false;
  const size_t sep = p.find('\\', 2);
  return sep != std::string_view::npos && sep > 2 && sep + 1 < p.size() && p[sep + 1] != '\\';
}

std::string ResolveDocumentPath(std::string_view path, std::string_view mainDir, std::string_view defDir,
                                std::string_view programDir) {
  std::string out;
  if (IsAbsolutePath(path)) {
    // A full name, such as one picked in the file dialog: nothing goes in front of it.
  } else if (!mainDir.empty()) {
    out = AddBackslash(mainDir);
    out += AddBackslash(defDir);
  } else if (path.find('\\') == std::string_view::npos) {
    out = programDir;
    out += AddBackslash(defDir);
  }
  out += path;
  return out;
}

std::string LowerExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  if (dot < DirectoryPart(name).size()) return {};  // the dot is in a folder's name
  std::string ext(name.substr(dot));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

bool IsPossibleFileName(std::string_view name) {
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 32 || c == '"'; });
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Whether `ext` (with its full stop, lower case) is one of the ';'-separated
// extensions of `list`.
bool Listed(std::string_view list, std::string_view ext) {
  while (!list.empty()) {
    const size_t end = std::min(list.find(';'), list.size());
    std::string_view item = list.substr(0, end);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty() && item.size() > 1 && item.front() == '.' && LowerAscii(item) == ext) return true;
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return false;
}

// A full path split into its root ("C:", "\\server\share") and its parts.
struct SplitPath {
  std::string root;
  std::vector<std::string> parts;
};

// Adds the parts of `rest` to `into`, taking "." and ".." away.
void AddParts(SplitPath& into, std::string_view rest) {
  while (!rest.empty()) {
    size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view part = rest.substr(0, end);
    if (part == "..") {
      if (!into.parts.empty()) into.parts.pop_back();
    } else if (!part.empty() && part != ".") {
      into.parts.emplace_back(part);
    }
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
}

// The root of a full path and what follows it; false when `path` is not full.
bool SplitRoot(std::string_view path, std::string& root, std::string_view& rest) {
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && IsSeparator(path[2])) {
    root = path.substr(0, 2);
    rest = path.substr(3);
    return true;
  }
  if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return false;
  // \\server\share: the server's and the share's names belong to the root.
  size_t i = 2, names = 0;
  while (names < 2 && i < path.size()) {
    size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end == i) return false;
    ++names;
    i = end < path.size() ? end + 1 : end;
    if (names == 2 || end == path.size()) {
      root = "\\\\" + std::string(path.substr(2, end - 2));
      for (char& c : root)
        if (c == '/') c = '\\';
      rest = path.substr(i);
    }
  }
  return names == 2;
}

std::string Join(const SplitPath& p, bool trailing) {
  std::string out = p.root;
  for (const std::string& part : p.parts) out += '\\' + part;
  if (p.parts.empty() || trailing) out += '\\';
  return out;
}

}  // namespace

std::string FullPathOf(std::string_view name, std::string_view currentFolder) {
  if (name.size() >= 4 && IsSeparator(name[0]) && IsSeparator(name[1]) &&
      (name[2] == '?' || name[2] == '.') && IsSeparator(name[3]))
    return std::string(name);
  const bool trailing = !name.empty() && IsSeparator(name.back());
  SplitPath out;
  std::string_view rest;
  if (SplitRoot(name, out.root, rest)) {
    AddParts(out, rest);
    return Join(out, trailing);
  }
  SplitPath current;
  std::string_view currentRest;
  if (!SplitRoot(currentFolder, current.root, currentRest))
    current.root = "C:";  // no full folder: C:\ stands in
  AddParts(current, currentRest);
  if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') {
    // "D:name": from the current folder on its own drive, else from D's root.
    const bool sameDrive =
        current.root.size() == 2 && LowerAscii(current.root.substr(0, 1)) == LowerAscii(name.substr(0, 1));
    if (sameDrive) {
      out = current;
    } else {
      out.root = std::string(name.substr(0, 2));
    }
    AddParts(out, name.substr(2));
  } else if (!name.empty() && IsSeparator(name[0])) {
    out.root = current.root;
    AddParts(out, name);
  } else {
    out = current;
    AddParts(out, name);
  }
  return Join(out, trailing);
}

std::string ShellExactName(std::string_view fullPath) {
  std::string out(fullPath);
  std::string root;
  std::string_view rest;
  if (SplitRoot(fullPath, root, rest) && rest.find_first_not_of("\\/") == std::string_view::npos)
    return out;  // a root: "C:\", "\\server\share\"
  while (out.size() > 1 && IsSeparator(out.back())) out.pop_back();
  size_t last = out.size();
  while (last > 0 && !IsSeparator(out[last - 1]) && out[last - 1] != ':') --last;
  if (out.find('.', last) == std::string::npos) out += '.';
  return out;
}

bool IsProgramFile(std::string_view name, std::string_view programExtensions) {
  // "run.bat." and "run.bat " open as "run.bat".
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  // A stream of a file ("run.bat:x", "run.bat::$DATA") is no document; the
  // colon of a drive ("C:name") is the only one a last name part may hold.
  const size_t lastSep = name.find_last_of("\\/");
  const size_t start = lastSep == std::string_view::npos ? 0 : lastSep + 1;
  const size_t colon = name.find(':', start);
  if (colon != std::string_view::npos &&
      !(start == 0 && colon == 1 && name.find(':', 2) == std::string_view::npos))
    return true;
  // What the shell starts, runs as a script, installs or follows.
  static constexpr std::string_view kRunnable[] = {".exe",       ".com",
                                                   ".bat",       ".cmd",
                                                   ".pif",       ".scr",
                                                   ".cpl",       ".msi",
                                                   ".msp",       ".mst",
                                                   ".lnk",       ".url",
                                                   ".website",   ".vbs",
                                                   ".vbe",       ".vb",
                                                   ".js",        ".jse",
                                                   ".wsf",       ".wsh",
                                                   ".wsc",       ".ws",
                                                   ".sct",       ".hta",
                                                   ".ps1",       ".ps1xml",
                                                   ".ps2",       ".ps2xml",
                                                   ".psc1",      ".psc2",
                                                   ".psm1",      ".msh",
                                                   ".msh1",      ".msh2",
                                                   ".mshxml",    ".msh1xml",
                                                   ".msh2xml",   ".msc",
                                                   ".jar",       ".jnlp",
                                                   ".reg",       ".inf",
                                                   ".ins",       ".isp",
                                                   ".scf",       ".shb",
                                                   ".shs",       ".application",
                                                   ".appref-ms", ".gadget",
                                                   ".xbap",      ".vsto",
                                                   ".appx",      ".appxbundle",
                                                   ".msix",      ".msixbundle",
                                                   ".diagcab",   ".settingcontent-ms"};
  std::string_view last = name.substr(start);
  const std::string ext = LowerExtension(last);
  if (ext.empty() || ext == ".") return false;
  return std::find(std::begin(kRunnable), std::end(kRunnable), ext) != std::end(kRunnable) ||
         Listed(programExtensions, ext);
}

std::string AddBackslash(std::string_view s) {
  std::string r(s);
  if (!r.empty() && r.back() != '\\') r += '\\';
  return r;
}

std::string DirectoryPart(std::string_view path, PathSeparators separators) {
  const size_t p = path.find_last_of(separators == PathSeparators::AlsoSlash ? "\\/:" : "\\:");
  return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

}  // namespace tavrix
