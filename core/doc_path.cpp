#include "core/doc_path.h"

#include "core/document_list.h"

namespace tavrix {

std::string ResolveDocumentPath(std::string_view path, std::string_view mainDir,
                                std::string_view defDir, std::string_view programDir) {
  std::string out;
  if (!mainDir.empty()) {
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
  const size_t sep = name.find_last_of("\\:");
  if (sep != std::string_view::npos && sep > dot) return {};
  std::string ext(name.substr(dot));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

std::string RemovedDocumentFile(std::string_view path, std::string_view programDir) {
  if (path.find('\\') != std::string_view::npos) return std::string(path);
  std::string out(programDir);
  out += "Template\\";
  out += path;
  return out;
}

}  // namespace tavrix
