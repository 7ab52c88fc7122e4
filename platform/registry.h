#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrix::platform {

enum class RootKey { ClassesRoot, LocalMachine };
enum class ValueType { None, String, ExpandString, DWord, Other };
// What a key is opened for: Read opens an existing key with read rights only;
// Write opens it, or makes it and the keys on its way, with the rights to read
// and to write its values and make subkeys.
enum class KeyAccess { Read, Write };

class Registry;

// An open registry key, owned: it closes itself when it goes (or is moved over).
// An empty key, as a failed opening gives, reads nothing and writes nothing.
// A key must not outlive the registry that opened it.
class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() { Close(); }
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool IsOpen() const { return id_ != 0; }
  explicit operator bool() const { return IsOpen(); }
  void Close();

  ValueType TypeOf(const std::string& name) const;  // None when missing
  // REG_SZ / REG_EXPAND_SZ (not expanded) up to the first zero.
  std::optional<std::string> ReadString(const std::string& name) const;
  std::optional<uint32_t> ReadDWord(const std::string& name) const;
  bool WriteString(const std::string& name, const std::string& value);
  bool WriteDWord(const std::string& name, uint32_t value);

 private:
  friend class Registry;
  RegistryKey(Registry& registry, intptr_t id) : registry_(id ? &registry : nullptr), id_(id) {}

  Registry* registry_ = nullptr;
  intptr_t id_ = 0;
};

// Raw registry access; keys are addressed by full paths below a root, without
// a leading backslash ("SOFTWARE\\Maker\\Program").
class Registry {
 public:
  virtual ~Registry() = default;
  // Opens a key for `access`; an empty key on failure. A value written through
  // a key opened for reading is refused.
  RegistryKey Open(RootKey root, const std::string& path, KeyAccess access) {
    return RegistryKey(*this, OpenHandle(root, path, access));
  }

 protected:
  friend class RegistryKey;
  // What an implementation provides: a handle id > 0 for an opened key (0 on
  // failure), and the calls on it. Only RegistryKey calls them, with the ids
  // it holds.
  virtual intptr_t OpenHandle(RootKey root, const std::string& path, KeyAccess access) = 0;
  virtual void CloseHandle(intptr_t key) = 0;
  virtual ValueType TypeOf(intptr_t key, const std::string& name) = 0;
  virtual std::optional<std::string> ReadString(intptr_t key, const std::string& name) = 0;
  virtual std::optional<uint32_t> ReadDWord(intptr_t key, const std::string& name) = 0;
  virtual bool WriteString(intptr_t key, const std::string& name, const std::string& value) = 0;
  virtual bool WriteDWord(intptr_t key, const std::string& name, uint32_t value) = 0;
};

inline RegistryKey::RegistryKey(RegistryKey&& other) noexcept : registry_(other.registry_), id_(other.id_) {
  other.registry_ = nullptr;
  other.id_ = 0;
}

inline RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    Close();
    registry_ = other.registry_;
    id_ = other.id_;
    other.registry_ = nullptr;
    other.id_ = 0;
  }
  return *this;
}

inline void RegistryKey::Close() {
  if (id_ != 0) registry_->CloseHandle(id_);
  registry_ = nullptr;
  id_ = 0;
}

inline ValueType RegistryKey::TypeOf(const std::string& name) const {
  return id_ ? registry_->TypeOf(id_, name) : ValueType::None;
}

inline std::optional<std::string> RegistryKey::ReadString(const std::string& name) const {
  if (!id_) return std::nullopt;
  return registry_->ReadString(id_, name);
}

inline std::optional<uint32_t> RegistryKey::ReadDWord(const std::string& name) const {
  if (!id_) return std::nullopt;
  return registry_->ReadDWord(id_, name);
}

inline bool RegistryKey::WriteString(const std::string& name, const std::string& value) {
  return id_ && registry_->WriteString(id_, name, value);
}

inline bool RegistryKey::WriteDWord(const std::string& name, uint32_t value) {
  return id_ && registry_->WriteDWord(id_, name, value);
}

}  // namespace tavrix::platform
