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

bool MemoryFiles::Recycle(const std::string& path) {
  recycles.push_back(path);
  if (failDelete.count(path)) return false;
  return files.erase(path) != 0;
}

}  // namespace tavrix::testing
