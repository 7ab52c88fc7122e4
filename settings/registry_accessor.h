// The one registry accessor of a run: a root key and a current key (the key
// opened last). A path that begins with a backslash is taken from the root,
// any other from the current key (or the root when none is open). A failed
// opening leaves the current key as it was. A key opened for reading takes
// no writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace tavrix {

class RegistryAccessor {
 public:
  explicit RegistryAccessor(platform::Registry& raw);
  void SetRoot(platform::RootKey root);  // closes the current key
  platform::RootKey Root() const { return root_; }
  bool HasCurrentKey() const { return key_.IsOpen(); }
  bool OpenKey(const std::string& path, platform::KeyAccess access);
  void CloseKey();
  const std::string& CurrentPath() const { return current_; }  // without leading backslash

  // Reads of the current key's values; nullopt is a read failure. Strings
  // accept REG_SZ and REG_EXPAND_SZ (not expanded); a missing string value
  // reads as the empty text. Integers and booleans accept only REG_DWORD; a
  // missing one is a failure. Any other type fails, as does reading with no
  // key open. The empty name is the key's default value.
  std::optional<std::string> ReadString(const std::string& name);
  std::optional<int32_t> ReadInteger(const std::string& name);
  std::optional<bool> ReadBool(const std::string& name);
  bool WriteString(const std::string& name, const std::string& value);
  bool WriteInteger(const std::string& name, int32_t value);
  bool WriteBool(const std::string& name, bool value);  // REG_DWORD 1 or 0

 private:
  platform::Registry& raw_;
  platform::RootKey root_ = platform::RootKey::LocalMachine;
  platform::RegistryKey key_;  // the current key; closes itself
  std::string current_;
};

}  // namespace tavrix
