#include "tests/doubles/platform_doubles.h"

namespace tavrix::testing {

std::string MemoryFiles::Text(const std::string& path) const {
  auto it = files.find(path);
  return it == files.end() ? std::string() : std::string(it->second.begin(), it->second.end());
}

bool MemoryFiles::ReadAll(const std::string& path, std::vector<char>& out) {
  reads.push_back(path);
  if (onReadOrWrite) onReadOrWrite(path);
  auto it = files.find(path);
  if (it == files.end() || failRead.count(path)) return false;
  out = it->second;
  return true;
}

bool MemoryFiles::WriteSafely(const std::string& path, const std::vector<char>& bytes) {
  writes.push_back(path);
  if (onReadOrWrite) onReadOrWrite(path);
  if (failWrite.count(path)) return false;
  files[path] = bytes;
  return true;
}

bool MemoryFiles::Delete(const std::string& path) {
  deletes.push_back(path);
  if (failDelete.count(path)) return false;
  return files.erase(path) != 0;
}

std::vector<std::string> MemoryFiles::FilesIn(const std::string& folder) {
  const std::string base = folder.empty() || folder.back() == '\\' ? folder : folder + '\\';
  std::vector<std::string> out;
  for (const auto& [path, bytes] : files)
    if (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
        path.find('\\', base.size()) == std::string::npos)
      out.push_back(path);
  return out;  // the map keeps them sorted
}

bool MemoryFiles::Recycle(const std::string& path) {
  recycles.push_back(path);
  if (failDelete.count(path)) return false;
  return files.erase(path) != 0;
}

}  // namespace tavrix::testing
