// The registry through the wide-character API. The keys the program holds
// carry small ids, so that a stale or foreign id can never reach the system as
// a handle.
#include <windows.h>

#include <cstring>
#include <map>
#include <vector>

#include "platform/registry.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace tavrix::platform {
namespace {

using win32::Narrow;
using win32::RegistryKeyHandle;
using win32::Wide;

HKEY RootHandle(RootKey root) {
  return root == RootKey::ClassesRoot ? HKEY_CLASSES_ROOT : HKEY_LOCAL_MACHINE;
}

class Win32Registry final : public Registry {
 protected:
  intptr_t OpenHandle(RootKey root, const std::string& path, KeyAccess access) override {
    std::string sub = path;
    while (!sub.empty() && sub.front() == '\\') sub.erase(0, 1);
    const std::wstring wide = Wide(sub);
    HKEY key = nullptr;
    // Reads ask for no more than reading: a settings key the user may read but
    // not change (one that policy or an administrator keeps) still opens.
    LONG rc = access == KeyAccess::Write
                  ? RegCreateKeyExW(RootHandle(root), wide.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_READ | KEY_WRITE, nullptr, &key, nullptr)
                  : RegOpenKeyExW(RootHandle(root), wide.c_str(), 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) return 0;
    RegistryKeyHandle owned(key);
    intptr_t id = ++lastId_;
    keys_.emplace(id, std::move(owned));
    return id;
  }

  void CloseHandle(intptr_t id) override {
    keys_.erase(id);  // the key closes as it goes
  }

  ValueType TypeOf(intptr_t id, const std::string& name) override {
    HKEY key = Find(id);
    if (!key) return ValueType::None;
    DWORD type = 0;
    if (RegQueryValueExW(key, Wide(name).c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
      return ValueType::None;
    switch (type) {
      case REG_SZ:
        return ValueType::String;
      case REG_EXPAND_SZ:
        return ValueType::ExpandString;
      case REG_DWORD:
        return ValueType::DWord;
      default:
        return ValueType::Other;
    }
  }

  std::optional<std::string> ReadString(intptr_t id, const std::string& name) override {
    std::vector<BYTE> data;
    DWORD type = 0;
    if (!Query(id, name, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    std::wstring text(data.size() / sizeof(wchar_t), L'\0');
    if (!text.empty()) memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
    size_t zero = text.find(L'\0');
    if (zero != std::wstring::npos) text.resize(zero);
    return Narrow(text);
  }

  std::optional<uint32_t> ReadDWord(intptr_t id, const std::string& name) override {
    std::vector<BYTE> data;
    DWORD type = 0;
    if (!Query(id, name, type, data) || type != REG_DWORD || data.size() != sizeof(DWORD))
      return std::nullopt;
    DWORD value = 0;
    memcpy(&value, data.data(), sizeof value);
    return value;
  }

  bool WriteString(intptr_t id, const std::string& name, const std::string& value) override {
    HKEY key = Find(id);
    if (!key) return false;
    const std::wstring text = Wide(value);
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));  // with its zero
    return RegSetValueExW(key, Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          bytes) == ERROR_SUCCESS;
  }

  bool WriteDWord(intptr_t id, const std::string& name, uint32_t value) override {
    HKEY key = Find(id);
    if (!key) return false;
    DWORD v = value;
    return RegSetValueExW(key, Wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v),
                          sizeof v) == ERROR_SUCCESS;
  }

 private:
  HKEY Find(intptr_t id) const {
    auto it = keys_.find(id);
    return it == keys_.end() ? nullptr : it->second.Get();
  }

  // The raw bytes and type of a value; false when it is missing or unreadable.
  bool Query(intptr_t id, const std::string& name, DWORD& type, std::vector<BYTE>& data) {
    HKEY key = Find(id);
    if (!key) return false;
    const std::wstring wname = Wide(name);
    DWORD size = 0;
    LONG rc = RegQueryValueExW(key, wname.c_str(), nullptr, &type, nullptr, &size);
    for (int attempt = 0; attempt < 8 && rc == ERROR_SUCCESS; ++attempt) {
      data.resize(size + sizeof(wchar_t));  // room for a value that grows meanwhile
      DWORD got = static_cast<DWORD>(data.size());
      rc = RegQueryValueExW(key, wname.c_str(), nullptr, &type, data.data(), &got);
      if (rc == ERROR_SUCCESS) {
        data.resize(got);
        return true;
      }
      if (rc != ERROR_MORE_DATA) return false;
      rc = RegQueryValueExW(key, wname.c_str(), nullptr, &type, nullptr, &size);
    }
    return false;
  }

  std::map<intptr_t, RegistryKeyHandle> keys_;
  intptr_t lastId_ = 0;
};

}  // namespace

Registry& Win32RegistryInstance() {
  static Win32Registry registry;
  return registry;
}

}  // namespace tavrix::platform
