// An in-memory registry for tests: keys and typed values under the two roots,
// names compared without regard to letter case as Windows does. It can be
// told to fail opening a key, writing a value or reading, and it records
// every opening and every write in order. A write through a key opened for
// reading is refused, as the system refuses it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace tavrix::testing {

class MemoryRegistry : public platform::Registry {
 public:
  using RootKey = platform::RootKey;
  using ValueType = platform::ValueType;

  struct Value {
    ValueType type = ValueType::None;
    std::string text;    // String, ExpandString, Other (raw bytes)
    uint32_t dword = 0;  // DWord
  };
  struct Opening {
    RootKey root;
    std::string path;
    platform::KeyAccess access;
    bool ok;
  };
  struct Write {
    RootKey root;
    std::string path;  // the key, as opened
    std::string name;  // "" for the default value
    ValueType type;
    std::string text;
    uint32_t dword;
  };

  // Setting up the registry's content (not recorded as writes). Paths are
  // full paths below the root without a leading backslash; the keys on the
  // way are made.
  void SetString(RootKey root, const std::string& path, const std::string& name, const std::string& value);
  void SetExpandString(RootKey root, const std::string& path, const std::string& name,
                       const std::string& value);
  void SetDWord(RootKey root, const std::string& path, const std::string& name, uint32_t value);
  void SetBinary(RootKey root, const std::string& path, const std::string& name, const std::string& bytes);
  void MakeKey(RootKey root, const std::string& path);
  void Remove(RootKey root, const std::string& path, const std::string& name);

  // Looking at the content.
  bool HasKey(RootKey root, const std::string& path) const;
  std::optional<Value> Get(RootKey root, const std::string& path, const std::string& name) const;
  // The text of a String value (nullopt when missing or of another type).
  std::optional<std::string> StringAt(RootKey root, const std::string& path, const std::string& name) const;
  // A DWord value (nullopt when missing or of another type).
  std::optional<uint32_t> DWordAt(RootKey root, const std::string& path, const std::string& name) const;
  size_t ValueCount(RootKey root, const std::string& path) const;

  // Failures. A key path names the key in full ("SOFTWARE\\Orvane").
  void FailOpen(RootKey root, const std::string& path) { failOpen_.insert(Id(root, path)); }
  void FailOpenAll(RootKey root) { failRoot_.insert(root); }  // no rights to the root
  void FailWrite(const std::string& valueName) { failWriteName_.insert(Lower(valueName)); }
  void FailWriteAll() { failAllWrites_ = true; }
  void FailRead(const std::string& valueName) { failReadName_.insert(Lower(valueName)); }

  std::vector<Opening> opens;  // every opening, in order
  std::vector<Write> writes;   // every successful write, in order
  std::vector<Write> refusedWrites;
  // Names of the successful writes, in order (the default value as "").
  std::vector<std::string> WrittenNames() const;
  int OpenHandles() const { return static_cast<int>(handles_.size()); }

 protected:
  intptr_t OpenHandle(RootKey root, const std::string& path, platform::KeyAccess access) override;
  void CloseHandle(intptr_t key) override;
  ValueType TypeOf(intptr_t key, const std::string& name) override;
  std::optional<std::string> ReadString(intptr_t key, const std::string& name) override;
  std::optional<uint32_t> ReadDWord(intptr_t key, const std::string& name) override;
  bool WriteString(intptr_t key, const std::string& name, const std::string& value) override;
  bool WriteDWord(intptr_t key, const std::string& name, uint32_t value) override;

 private:
  using KeyId = std::pair<RootKey, std::string>;  // lower-case path
  struct Key {
    std::map<std::string, Value> values;  // by lower-case name
  };
  struct Handle {
    KeyId id;
    std::string path;  // as opened
    bool writable;     // opened for writing
  };
  static std::string Lower(const std::string& s);
  static std::string Normal(const std::string& path);  // no leading/trailing or doubled backslashes
  static KeyId Id(RootKey root, const std::string& path) { return {root, Lower(Normal(path))}; }
  void Make(const KeyId& id);
  Key* Find(intptr_t key);
  const Key* FindKey(RootKey root, const std::string& path) const;
  void Set(RootKey root, const std::string& path, const std::string& name, Value v);
  bool DoWrite(intptr_t key, const std::string& name, Value v);

  std::map<KeyId, Key> keys_;
  std::map<intptr_t, Handle> handles_;
  intptr_t next_ = 1;
  std::set<KeyId> failOpen_;
  std::set<RootKey> failRoot_;
  std::set<std::string> failWriteName_, failReadName_;
  bool failAllWrites_ = false;
};

const char* ToString(platform::ValueType t);

}  // namespace tavrix::testing
