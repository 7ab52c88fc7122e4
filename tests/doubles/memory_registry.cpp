/*
 * Keeps a registry in memory as two maps: keys by root and lower-case path, and open handles that
 * name their key by that same id. The setters and getters reach the keys directly, past the
 * failure switches and the logs. The platform interface goes through OpenHandle first, and its
 * reads and writes then find the key by handle, which is where the switches and the read-only
 * check apply. Lookups use lowered names, while the logs keep names as they were given.
 */
#include "tests/doubles/memory_registry.h"

#include "core/cp1251.h"

namespace tavrix::testing {

std::string MemoryRegistry::Lower(const std::string& s) { return ToLowerCp1251(s); }

std::string MemoryRegistry::Normal(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

void MemoryRegistry::Make(const KeyId& id) {
  // The keys on the way exist too, as RegCreateKeyEx makes them.
  const std::string& p = id.second;
  // For a\b\c the loop makes a and a\b, and the line after it makes the full key. try_emplace
  // leaves an existing key alone, so its values survive.
  for (size_t i = p.find('\\'); i != std::string::npos; i = p.find('\\', i + 1))
    keys_.try_emplace({id.first, p.substr(0, i)});
  keys_.try_emplace(id);
}

void MemoryRegistry::MakeKey(RootKey root, const std::string& path) { Make(Id(root, path)); }

// A missing key or value is simply ignored, and no key is made by asking.
void MemoryRegistry::Remove(RootKey root, const std::string& path, const std::string& name) {
  auto it = keys_.find(Id(root, path));
  if (it != keys_.end()) it->second.values.erase(Lower(name));
}

void MemoryRegistry::Set(RootKey root, const std::string& path, const std::string& name, Value v) {
  const KeyId id = Id(root, path);
  Make(id);
  keys_[id].values[Lower(name)] = std::move(v);
}

void MemoryRegistry::SetString(RootKey root, const std::string& path, const std::string& name,
                               const std::string& value) {
  Set(root, path, name, {ValueType::String, value, 0});
}
void MemoryRegistry::SetExpandString(RootKey root, const std::string& path, const std::string& name,
                                     const std::string& value) {
  Set(root, path, name, {ValueType::ExpandString, value, 0});
}
void MemoryRegistry::SetDWord(RootKey root, const std::string& path, const std::string& name,
                              uint32_t value) {
  Set(root, path, name, {ValueType::DWord, {}, value});
}
void MemoryRegistry::SetBinary(RootKey root, const std::string& path, const std::string& name,
                               const std::string& bytes) {
  Set(root, path, name, {ValueType::Other, bytes, 0});
}

// A root counts as present even before anything is stored in it: an empty path then yields a
// shared empty key, so HasKey is true. Other missing paths give null. Nothing is inserted, so
// looking never changes the content.
const MemoryRegistry::Key* MemoryRegistry::FindKey(RootKey root, const std::string& path) const {
  if (Normal(path).empty()) {
    static const Key emptyRoot;
    auto it = keys_.find(Id(root, path));
    return it == keys_.end() ? &emptyRoot : &it->second;
  }
  auto it = keys_.find(Id(root, path));
  return it == keys_.end() ? nullptr : &it->second;
}

bool MemoryRegistry::HasKey(RootKey root, const std::string& path) const {
  return FindKey(root, path) != nullptr;
}

std::optional<MemoryRegistry::Value> MemoryRegistry::Get(RootKey root, const std::string& path,
                                                         const std::string& name) const {
  // FailRead is not consulted here, so a test can still check a value that ReadString refuses to
  // give.
  const Key* k = FindKey(root, path);
  if (!k) return std::nullopt;
  auto it = k->values.find(Lower(name));
  if (it == k->values.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> MemoryRegistry::StringAt(RootKey root, const std::string& path,
                                                    const std::string& name) const {
  auto v = Get(root, path, name);
  if (!v || v->type != ValueType::String) return std::nullopt;
  return v->text;
}

std::optional<uint32_t> MemoryRegistry::DWordAt(RootKey root, const std::string& path,
                                                const std::string& name) const {
  auto v = Get(root, path, name);
  if (!v || v->type != ValueType::DWord) return std::nullopt;
  return v->dword;
}

size_t MemoryRegistry::ValueCount(RootKey root, const std::string& path) const {
  const Key* k = FindKey(root, path);
  return k ? k->values.size() : 0;
}

std::vector<std::string> MemoryRegistry::WrittenNames() const {
  std::vector<std::string> names;
  for (const Write& w : writes) names.push_back(w.name);
  return names;
}

intptr_t MemoryRegistry::OpenHandle(RootKey root, const std::string& path, platform::KeyAccess access) {
  const KeyId id = Id(root, path);
  // FailOpen blocks just the named key; a subkey of it still opens unless its root is blocked.
  bool ok = !failRoot_.count(root) && !failOpen_.count(id);
  if (ok) {
    if (access == platform::KeyAccess::Write) {
      // Opening for writing makes a missing key. A blocked opening does not get this far and
      // leaves no key behind.
      Make(id);
    } else {
      // A root needs no entry in keys_ to be opened for reading; a deeper key must exist.
      ok = !id.second.empty() ? keys_.count(id) > 0 : true;
    }
  }
  // Logged before the failure return, so refused openings appear too, with ok false.
  opens.push_back({root, path, access, ok});
  if (!ok) return 0;
  // Numbers start at 1 and are not reused, so 0 can mean failure and a closed handle never matches
  // a later one.
  const intptr_t h = next_++;
  handles_[h] = {id, Normal(path), access == platform::KeyAccess::Write};
  return h;
}

void MemoryRegistry::CloseHandle(intptr_t key) { handles_.erase(key); }

MemoryRegistry::Key* MemoryRegistry::Find(intptr_t key) {
  auto h = handles_.find(key);
  if (h == handles_.end()) return nullptr;
  // Indexing adds the entry when a root was opened for reading before it had one. Keys are not
  // erased from the map, so the pointer stays good.
  return &keys_[h->second.id];
}

// FailRead has no effect on the type: a value that cannot be read still reports what it is.
platform::ValueType MemoryRegistry::TypeOf(intptr_t key, const std::string& name) {
  Key* k = Find(key);
  if (!k) return ValueType::None;
  auto it = k->values.find(Lower(name));
  return it == k->values.end() ? ValueType::None : it->second.type;
}

std::optional<std::string> MemoryRegistry::ReadString(intptr_t key, const std::string& name) {
  Key* k = Find(key);
  if (!k || failReadName_.count(Lower(name))) return std::nullopt;
  auto it = k->values.find(Lower(name));
  if (it == k->values.end()) return std::nullopt;
  const Value& v = it->second;
  if (v.type != ValueType::String && v.type != ValueType::ExpandString) return std::nullopt;
  // Without a zero, find gives npos and the whole text is kept. StringAt returns the stored text
  // uncut.
  return v.text.substr(0, v.text.find('\0'));  // the text ends at its first zero
}

std::optional<uint32_t> MemoryRegistry::ReadDWord(intptr_t key, const std::string& name) {
  Key* k = Find(key);
  if (!k || failReadName_.count(Lower(name))) return std::nullopt;
  auto it = k->values.find(Lower(name));
  if (it == k->values.end() || it->second.type != ValueType::DWord) return std::nullopt;
  return it->second.dword;
}

bool MemoryRegistry::DoWrite(intptr_t key, const std::string& name, Value v) {
  auto h = handles_.find(key);
  // An unknown or closed handle names no key, so this refusal goes into neither log.
  if (h == handles_.end()) return false;
  // The record copies from v here because v is moved into the key below.
  Write w{h->second.id.first, h->second.path, name, v.type, v.text, v.dword};
  if (!h->second.writable || failAllWrites_ || failWriteName_.count(Lower(name))) {
    refusedWrites.push_back(std::move(w));
    return false;
  }
  keys_[h->second.id].values[Lower(name)] = std::move(v);
  writes.push_back(std::move(w));
  return true;
}

bool MemoryRegistry::WriteString(intptr_t key, const std::string& name, const std::string& value) {
  return DoWrite(key, name, {ValueType::String, value, 0});
}

bool MemoryRegistry::WriteDWord(intptr_t key, const std::string& name, uint32_t value) {
  return DoWrite(key, name, {ValueType::DWord, {}, value});
}

const char* ToString(platform::ValueType t) {
  switch (t) {
    case platform::ValueType::None:
      return "none";
    case platform::ValueType::String:
      return "REG_SZ";
    case platform::ValueType::ExpandString:
      return "REG_EXPAND_SZ";
    case platform::ValueType::DWord:
      return "REG_DWORD";
    case platform::ValueType::Other:
      return "other";
  }
  // Reached only by a number outside the enumerators.
  return "?";
}

}  // namespace tavrix::testing
