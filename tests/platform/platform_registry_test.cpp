// The Win32 registry service against the real registry, under a test key.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/services.h"
#include "tests/platform/platform_util.h"

namespace tavrix::platform_test {
namespace {

using platform::KeyAccess;
using platform::RegistryKey;
using platform::RootKey;
using platform::ValueType;

// Checks the registry service against direct Win32 calls on the same keys, so that an error made
// alike in writing and in reading still shows. The tests share one key path holding the process
// id, deleted before and after each test, so that each starts from nothing and parallel runs keep
// apart. The raw helpers open that key but never create it, so a test first makes it through the
// service with write access. The classes root test works partly outside this path and deletes its
// extra key itself.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keyPath = "SOFTWARE\\TavrixPlatformTest" + std::to_string(GetCurrentProcessId());
    // Clears what an earlier run with the same process id may have left. The result is ignored, as
    // the key is normally missing.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(keyPath).c_str());
  }
  void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(keyPath).c_str()); }

  RegistryKey Open(const std::string& path, KeyAccess access, RootKey root = RootKey::LocalMachine) {
    return reg.Open(root, path, access);
  }

  // A value written with the system's own call, bypassing the service.
  void RawSet(const std::string& name, DWORD type, const void* data, DWORD size) {
    HKEY k = nullptr;
    // Opens without creating, so the key must exist by now. A failed ASSERT leaves only this
    // helper; the test that called it goes on.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(keyPath).c_str(), 0, KEY_SET_VALUE, &k), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(k, Wide(name).c_str(), 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }

  // What the system holds for a value: its type and bytes.
  bool RawGet(const std::string& name, DWORD& type, std::wstring& text, DWORD& size) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(keyPath).c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
      return false;
    wchar_t buf[512] = {};
    // In bytes: the room in the buffer going in, the stored length coming out.
    size = sizeof buf;
    LONG rc = RegQueryValueExW(k, Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(k);
    // The length comes from the byte count, so a stored terminating zero stays in the text: "ab"
    // with its zero is 6 bytes and gives 3 characters. For a number the text has no meaning, and
    // callers look at type and size instead.
    text.assign(buf, size / sizeof(wchar_t));
    return rc == ERROR_SUCCESS;
  }

  platform::Registry& reg = *platform::Win32Services().registry;
  std::string keyPath;
};

TEST_F(RegistryTest, OpeningAMissingKeyFailsAndCreatingMakesIt) {
  EXPECT_FALSE(Open(keyPath, KeyAccess::Read));
  EXPECT_FALSE(Open(keyPath + "\\Tavrix\\Program", KeyAccess::Read));

  RegistryKey created = Open(keyPath + "\\Tavrix\\Program", KeyAccess::Write);  // the whole chain
  EXPECT_TRUE(created);
  RegistryKey again = Open(keyPath + "\\Tavrix\\Program", KeyAccess::Read);
  EXPECT_TRUE(again);

  // Each key is a key of its own: a write through one is seen through the other.
  ASSERT_TRUE(created.WriteDWord("int", 250));
  EXPECT_EQ(again.ReadDWord("int"), std::optional<uint32_t>(250));
  // A key opened for reading has no right to write.
  EXPECT_FALSE(again.WriteDWord("int", 1));
  EXPECT_FALSE(again.WriteString("text", "x"));
  // The refused writes must change nothing: the old number stays and no "text" value appears.
  EXPECT_EQ(again.ReadDWord("int"), std::optional<uint32_t>(250));
  EXPECT_EQ(again.TypeOf("text"), ValueType::None);

  // A closed key is dead; the other one lives on, also when moved.
  created.Close();
  // After Close the object still answers calls: reads come back empty, writes return false and the
  // type is None.
  EXPECT_FALSE(created.ReadDWord("int").has_value());
  EXPECT_FALSE(created.WriteDWord("int", 1));
  EXPECT_EQ(created.TypeOf("int"), ValueType::None);
  RegistryKey moved = std::move(again);
  EXPECT_FALSE(again.ReadDWord("int").has_value());  // NOLINT: moved from on purpose
  EXPECT_EQ(moved.ReadDWord("int"), std::optional<uint32_t>(250));
  // A key object that was never opened refuses reads and writes like a closed one.
  RegistryKey none;
  EXPECT_FALSE(none.ReadString("").has_value());
  EXPECT_FALSE(none.WriteString("", "x"));
}

TEST_F(RegistryTest, WritesKeepTheirTypesAndCyrillicTextRoundTrips) {
  RegistryKey k = Open(keyPath, KeyAccess::Write);
  ASSERT_TRUE(k);
  const std::string text = "Список документов Tavrix [Orvane]";
  ASSERT_TRUE(k.WriteString("", text));  // the default value
  ASSERT_TRUE(k.WriteString("deffile", "C:\\Документы\\Ёлка.tvr"));
  ASSERT_TRUE(k.WriteString("empty", ""));
  ASSERT_TRUE(k.WriteDWord("FMax", 1));
  // The bit pattern of a negative number in 32 bits: 4294967296 - 10 = 4294967286 = 0xFFFFFFF6.
  ASSERT_TRUE(k.WriteDWord("FLeft", 0xFFFFFFF6u));  // -10

  DWORD type = 0, size = 0;
  std::wstring raw;
  ASSERT_TRUE(RawGet("", type, raw, size));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Compared with a wide literal, so the conversion to UTF-16 is checked by itself and not only
  // through ReadString, which could undo the same mistake.
  EXPECT_EQ(raw, std::wstring(L"Список документов Tavrix [Orvane]") + L'\0');  // terminating zero stored
  ASSERT_TRUE(RawGet("empty", type, raw, size));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // An empty text is stored as its terminating zero alone, two bytes, not as a value of no length.
  EXPECT_EQ(size, sizeof(wchar_t));
  ASSERT_TRUE(RawGet("FMax", type, raw, size));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(size, 4u);

  EXPECT_EQ(k.TypeOf(""), ValueType::String);
  EXPECT_EQ(k.ReadString(""), std::optional<std::string>(text));
  // With value_or a missing value shows up as a plain mismatch, and no empty optional is
  // dereferenced.
  EXPECT_EQ(U8(k.ReadString("deffile").value_or("<none>")), U8(std::string("C:\\Документы\\Ёлка.tvr")));
  EXPECT_EQ(k.ReadString("empty"), std::optional<std::string>(""));
  EXPECT_EQ(k.TypeOf("FMax"), ValueType::DWord);
  EXPECT_EQ(k.ReadDWord("FMax"), std::optional<uint32_t>(1));
  EXPECT_EQ(k.ReadDWord("FLeft"), std::optional<uint32_t>(0xFFFFFFF6u));

  // Each read takes its own type only.
  EXPECT_FALSE(k.ReadDWord("deffile").has_value());
  EXPECT_FALSE(k.ReadString("FMax").has_value());

  // Rewriting a value with the other type changes its type.
  ASSERT_TRUE(k.WriteString("FMax", "yes"));
  EXPECT_EQ(k.TypeOf("FMax"), ValueType::String);
  EXPECT_FALSE(k.ReadDWord("FMax").has_value());
}

TEST_F(RegistryTest, ValuesWrittenByOtherSoftwareReadAsTheirTypeAllows) {
  // Creates the key, which RawSet needs to find in place.
  ASSERT_TRUE(Open(keyPath, KeyAccess::Write));
  const wchar_t expand[] = L"%SystemRoot%\\список.tvr";
  RawSet("expand", REG_EXPAND_SZ, expand, sizeof expand);
  const BYTE binary[4] = {1, 0, 0, 0};
  RawSet("binary", REG_BINARY, binary, sizeof binary);
  // On a little-endian machine the bytes are 00 00 00 01, a big-endian 1. The service reports such
  // a value as Other and does not convert it.
  const DWORD big = 0x01000000;
  RawSet("bigendian", REG_DWORD_BIG_ENDIAN, &big, sizeof big);
  const unsigned long long qword = 5;
  RawSet("qword", REG_QWORD, &qword, sizeof qword);
  RawSet("nothing", REG_SZ, nullptr, 0);  // an empty value with no zero at all
  // With the literal's own zero this is 6 characters, 12 bytes, all of them stored. The read must
  // end at the first zero and give "ab".
  const wchar_t inner[] = L"ab\0cd";
  RawSet("innerzero", REG_SZ, inner, sizeof inner);
  // Three characters, 6 bytes and no zero, so the reader has to take the end of the text from the
  // stored size.
  const wchar_t unterminated[] = {L'a', L'b', L'c'};
  RawSet("unterminated", REG_SZ, unterminated, sizeof unterminated);
  // The literal adds a zero after the written one, which gives the double zero that ends a
  // REG_MULTI_SZ list.
  const wchar_t multi[] = L"one\0two\0";
  RawSet("multi", REG_MULTI_SZ, multi, sizeof multi);
  // Two bytes under a four-byte type: TypeOf still says DWord, but ReadDWord must refuse the
  // value.
  const BYTE shortDword[2] = {1, 0};
  RawSet("shortdword", REG_DWORD, shortDword, sizeof shortDword);
  RegistryKey k = Open(keyPath, KeyAccess::Read);
  ASSERT_TRUE(k);

  // An empty optional means that the read of that kind must fail, not that it goes unchecked.
  struct Case {
    const char* name;
    ValueType type;
    std::optional<std::string> text;
    std::optional<uint32_t> number;
  };
  const Case cases[] = {
      {"expand", ValueType::ExpandString, std::string("%SystemRoot%\\список.tvr"),
       std::nullopt},  // not expanded
      {"binary", ValueType::Other, std::nullopt, std::nullopt},
      {"bigendian", ValueType::Other, std::nullopt, std::nullopt},
      {"qword", ValueType::Other, std::nullopt, std::nullopt},
      {"multi", ValueType::Other, std::nullopt, std::nullopt},
      {"nothing", ValueType::String, std::string(""), std::nullopt},
      {"innerzero", ValueType::String, std::string("ab"), std::nullopt},
      {"unterminated", ValueType::String, std::string("abc"), std::nullopt},
      {"shortdword", ValueType::DWord, std::nullopt, std::nullopt},
      {"missing", ValueType::None, std::nullopt, std::nullopt},
      {"", ValueType::None, std::nullopt, std::nullopt},  // a default value never set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(k.TypeOf(c.name), c.type);
    std::optional<std::string> text = k.ReadString(c.name);
    EXPECT_EQ(text.has_value(), c.text.has_value());
    // A difference in presence was reported just above; this guard keeps the comparison from
    // dereferencing an empty optional.
    if (text && c.text) {
      EXPECT_EQ(U8(*text), U8(*c.text));
    }
    EXPECT_EQ(k.ReadDWord(c.name), c.number);
  }
}

TEST_F(RegistryTest, ClassesRootKeysAndCyrillicKeyNames) {
  // This key lies directly under the classes root, where TearDown does not reach, hence the
  // process id in the name and the deletion below.
  const std::string ext = ".tvrtest" + std::to_string(GetCurrentProcessId());
  RegistryKey k = Open(ext, KeyAccess::Write, RootKey::ClassesRoot);
  ASSERT_TRUE(k);
  EXPECT_TRUE(k.WriteString("", "TVRFile"));
  wchar_t buf[64] = {};
  // RegQueryValueW takes the size in bytes and reads the default value of the subkey.
  LONG size = sizeof buf;
  EXPECT_EQ(RegQueryValueW(HKEY_CLASSES_ROOT, Wide(ext).c_str(), buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, L"TVRFile");
  // Closed before the deletion, because Windows keeps a deleted key until its last handle is
  // closed.
  k.Close();
  RegDeleteTreeW(HKEY_CLASSES_ROOT, Wide(ext).c_str());
  EXPECT_FALSE(Open(ext, KeyAccess::Read, RootKey::ClassesRoot));

  // A key named in Cyrillic is named so in the registry.
  ASSERT_TRUE(Open(keyPath + "\\Ключ Ёж", KeyAccess::Write));
  HKEY raw = nullptr;
  // Looked up by a wide literal, so the key is found only if the service converted the Cyrillic
  // name correctly.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (Wide(keyPath) + L"\\Ключ Ёж").c_str(), 0, KEY_READ, &raw),
            ERROR_SUCCESS);
  if (raw) RegCloseKey(raw);
}

}  // namespace
}  // namespace tavrix::platform_test
