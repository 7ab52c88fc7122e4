/*
 * Keeps one open key and its path from the root in step, so that later relative paths can be built
 * on that path. SetRoot and OpenKey choose the key, and the typed reads and writes then go to
 * whichever was opened last. Booleans pass through the integer calls, which store 32-bit values.
 */
#include "settings/registry_accessor.h"

#include <utility>

namespace tavrix {

using platform::ValueType;

RegistryAccessor::RegistryAccessor(platform::Registry& raw) : raw_(raw) {}

void RegistryAccessor::SetRoot(platform::RootKey root) {
  // The current path belongs to the old root, so it must not serve as a base under the new one.
  CloseKey();
  root_ = root;
}

bool RegistryAccessor::OpenKey(const std::string& path, platform::KeyAccess access) {
  std::string full;
  if (!path.empty() && path.front() == '\\') {
    full = path.substr(1);
  } else if (key_ && !current_.empty()) {
    // With "SOFTWARE\Orvane" current, "Tavrix" gives "SOFTWARE\Orvane\Tavrix"; an empty path
    // reopens the current key with the access asked for.
    full = path.empty() ? current_ : current_ + "\\" + path;
  } else {
    full = path;
  }
  while (!full.empty() && full.back() == '\\') full.pop_back();

  platform::RegistryKey key = raw_.Open(root_, full, access);
  if (!key) return false;  // the current key stays as it was
  CloseKey();
  key_ = std::move(key);
  current_ = std::move(full);
  return true;
}

void RegistryAccessor::CloseKey() {
  key_.Close();
  current_.clear();
}

std::optional<std::string> RegistryAccessor::ReadString(const std::string& name) {
  // A missing value reads as empty text below, so having no key open must be told apart first.
  if (!key_) return std::nullopt;
  switch (key_.TypeOf(name)) {
    case ValueType::None:
      return std::string();
    case ValueType::String:
    case ValueType::ExpandString:
      return key_.ReadString(name);
    default:
      return std::nullopt;
  }
}

std::optional<int32_t> RegistryAccessor::ReadInteger(const std::string& name) {
  if (key_.TypeOf(name) != ValueType::DWord) return std::nullopt;
  const std::optional<uint32_t> v = key_.ReadDWord(name);
  if (!v) return std::nullopt;
  // The bits are kept: 0xFFFFFFFF reads as -1, and WriteInteger turns -1 back into it.
  return static_cast<int32_t>(*v);
}

std::optional<bool> RegistryAccessor::ReadBool(const std::string& name) {
  const std::optional<int32_t> v = ReadInteger(name);
  if (!v) return std::nullopt;
  return *v != 0;
}

bool RegistryAccessor::WriteString(const std::string& name, const std::string& value) {
  return key_.WriteString(name, value);
}

bool RegistryAccessor::WriteInteger(const std::string& name, int32_t value) {
  return key_.WriteDWord(name, static_cast<uint32_t>(value));
}

bool RegistryAccessor::WriteBool(const std::string& name, bool value) {
  return WriteInteger(name, value ? 1 : 0);
}

}  // namespace tavrix
