#include "settings/registry_accessor.h"

namespace tavrix {

using platform::ValueType;

RegistryAccessor::RegistryAccessor(platform::Registry& raw) : raw_(raw) {}

RegistryAccessor::~RegistryAccessor() { CloseKey(); }

void RegistryAccessor::SetRoot(platform::RootKey root) {
  CloseKey();
  root_ = root;
}

bool RegistryAccessor::OpenKey(const std::string& path, bool create) {
  std::string full;
  if (!path.empty() && path.front() == '\\') {
    full = path.substr(1);
  } else if (key_ != 0 && !current_.empty()) {
    full = path.empty() ? current_ : current_ + "\\" + path;
  } else {
    full = path;
  }
  while (!full.empty() && full.back() == '\\') full.pop_back();

  const intptr_t key = raw_.OpenKey(root_, full, create);
  if (key == 0) return false;  // the current key stays as it was
  CloseKey();
  key_ = key;
  current_ = std::move(full);
  return true;
}

void RegistryAccessor::CloseKey() {
  if (key_ != 0) raw_.CloseKey(key_);
  key_ = 0;
  current_.clear();
}

std::optional<std::string> RegistryAccessor::ReadString(const std::string& name) {
  if (key_ == 0) return std::nullopt;
  switch (raw_.TypeOf(key_, name)) {
    case ValueType::None:
      return std::string();
    case ValueType::String:
    case ValueType::ExpandString:
      return raw_.ReadString(key_, name);
    default:
      return std::nullopt;
  }
}

std::optional<int32_t> RegistryAccessor::ReadInteger(const std::string& name) {
  if (key_ == 0 || raw_.TypeOf(key_, name) != ValueType::DWord) return std::nullopt;
  const std::optional<uint32_t> v = raw_.ReadDWord(key_, name);
  if (!v) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<bool> RegistryAccessor::ReadBool(const std::string& name) {
  const std::optional<int32_t> v = ReadInteger(name);
  if (!v) return std::nullopt;
  return *v != 0;
}

bool RegistryAccessor::WriteString(const std::string& name, const std::string& value) {
  return key_ != 0 && raw_.WriteString(key_, name, value);
}

bool RegistryAccessor::WriteInteger(const std::string& name, int32_t value) {
  return key_ != 0 && raw_.WriteDWord(key_, name, static_cast<uint32_t>(value));
}

bool RegistryAccessor::WriteBool(const std::string& name, bool value) {
  return WriteInteger(name, value ? 1 : 0);
}

}  // namespace tavrix
