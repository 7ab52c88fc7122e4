/*
 * Implements the file double over a sorted map from path to bytes. Reading, writing, deleting and
 * recycling log the path first and consult the failure sets afterwards. Paths are compared byte
 * for byte, so letter case matters.
 */
#include "tests/doubles/platform_doubles.h"

namespace tavrix::testing {

std::string MemoryFiles::Text(const std::string& path) const {
  auto it = files.find(path);
  return it == files.end() ? std::string() : std::string(it->second.begin(), it->second.end());
}

bool MemoryFiles::ReadAll(const std::string& path, std::vector<char>& out) {
  reads.push_back(path);
  // The hook runs before the lookup, so it can add, change or remove the very file being read. On
  // failure out is left as it was.
  if (onReadOrWrite) onReadOrWrite(path);
  auto it = files.find(path);
  if (it == files.end() || failRead.count(path)) return false;
  out = it->second;
  return true;
}

bool MemoryFiles::WriteSafely(const std::string& path, const std::vector<char>& bytes) {
  writes.push_back(path);
  if (onReadOrWrite) onReadOrWrite(path);
  // A refused write leaves the earlier content in place.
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
  // For D:\Lists the base is D:\Lists\, which matches D:\Lists\work.tvr but not
  // D:\Lists\old\a.tvr, since that has a further backslash. An empty folder gives an empty base
  // and so lists the names without a backslash.
  const std::string base = folder.empty() || folder.back() == '\\' ? folder : folder + '\\';
  std::vector<std::string> out;
  for (const auto& [path, bytes] : files)
    if (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
        path.find('\\', base.size()) == std::string::npos)
      out.push_back(path);
  return out;  // the map keeps them sorted
}

std::vector<std::string> MemoryFiles::FoldersIn(const std::string& folder) {
  const std::string base = folder.empty() || folder.back() == '\\' ? folder : folder + '\\';
  std::vector<std::string> out;
  for (const std::string& path : folders)
    if (path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
        path.find('\\', base.size()) == std::string::npos)
      out.push_back(path);
  return out;  // the set keeps them sorted
}

bool MemoryFiles::Recycle(const std::string& path) {
  recycles.push_back(path);
  if (failDelete.count(path)) return false;
  return files.erase(path) != 0;
}

platform::Entry MemoryFiles::Find(const std::string& path) {
  std::string name = path;
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  platform::Entry entry;
  if (Has(name)) {
    entry.kind = platform::Entry::Kind::File;
    // With no backslash, rfind gives npos, and adding 1 wraps to 0, so the whole name is taken.
    entry.name = name.substr(name.rfind('\\') + 1);
  } else {
    while (name.size() > 3 && name.back() == '\\') name.pop_back();
    if (folders.count(name)) entry.kind = platform::Entry::Kind::Folder;
  }
  return entry;
}

bool MemoryFiles::RemoveSaveLeftover(const std::string& path) {
  leftoverChecks.push_back(path);
  const size_t sep = path.rfind('\\');
  const std::string temp =
      path.substr(0, sep + 1) +
      platform::SaveTemporaryName(sep == std::string::npos ? path : path.substr(sep + 1));
  // The live check comes first, so a temporary file still in use is not erased. True means that a
  // file was really removed.
  return !liveTemps.count(temp) && files.erase(temp) != 0;
}

}  // namespace tavrix::testing
