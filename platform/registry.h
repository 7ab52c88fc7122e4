#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrix::platform {

enum class RootKey { ClassesRoot, LocalMachine };
enum class ValueType { None, String, ExpandString, DWord, Other };

// Raw registry access; keys are addressed by full paths below a root, without
// a leading backslash ("SOFTWARE\\Orvane\\Tavrix").
class Registry {
 public:
  virtual ~Registry() = default;
  // Opens (and with create=true makes) a key with full access. Returns a
  // handle id > 0, or 0 on failure.
  virtual intptr_t OpenKey(RootKey root, const std::string& path, bool create) = 0;
  virtual void CloseKey(intptr_t key) = 0;
  virtual ValueType TypeOf(intptr_t key, const std::string& name) = 0;  // None when missing
  // Reads REG_SZ / REG_EXPAND_SZ (not expanded) up to the first zero.
  virtual std::optional<std::string> ReadString(intptr_t key, const std::string& name) = 0;
  virtual std::optional<uint32_t> ReadDWord(intptr_t key, const std::string& name) = 0;
  virtual bool WriteString(intptr_t key, const std::string& name, const std::string& value) = 0;
  virtual bool WriteDWord(intptr_t key, const std::string& name, uint32_t value) = 0;
};

}  // namespace tavrix::platform
