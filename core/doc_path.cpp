#include "core/doc_path.h"

#include <algorithm>
#include <array>

#include "core/document_list.h"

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

bool IsProgramFile(std::string_view name) {
  // "run.bat." and "run.bat " open as "run.bat".
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  // A stream of a file ("run.bat:x", "run.bat::$DATA") is no document; the
  // colon of a drive ("C:name") is the only one a last name part may hold.
  const size_t lastSep = name.rfind('\\');
  const size_t start = lastSep == std::string_view::npos ? 0 : lastSep + 1;
  const size_t colon = name.find(':', start);
  if (colon != std::string_view::npos &&
      !(start == 0 && colon == 1 && name.find(':', 2) == std::string_view::npos))
    return true;
  static constexpr std::array<std::string_view, 27> kRunnable = {
      ".exe", ".com", ".bat", ".cmd", ".pif", ".scr", ".cpl",         ".msi",       ".msp",
      ".mst", ".lnk", ".url", ".vbs", ".vbe", ".js",  ".jse",         ".wsf",       ".wsh",
      ".hta", ".ps1", ".msc", ".jar", ".reg", ".scf", ".application", ".appref-ms", ".gadget"};
  const std::string ext = LowerExtension(name);
  return std::find(kRunnable.begin(), kRunnable.end(), ext) != kRunnable.end();
}

}  // namespace tavrix
