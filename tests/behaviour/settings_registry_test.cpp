// The registry accessor: where paths lead, what a failed opening leaves, and
// which stored types each typed read accepts.
#include <gtest/gtest.h>

#include <utility>

#include "settings/registry_accessor.h"
#include "tests/doubles/memory_registry.h"

namespace tavrix {
namespace {

using platform::RootKey;
using platform::ValueType;
using testing::MemoryRegistry;

// Takes one accessor through a chain of openings, each starting from the state the last one left.
// CurrentPath() tells where the accessor takes itself to be, HasKey() on the raw registry where
// the key was really made, and a wrongly joined path could satisfy one without the other. Opening
// for writing creates a key that does not exist, so the registry can start empty.
TEST(RegistryAccessor, PathsWithBackslashStartAtRootOthersAtCurrentKey) {
  MemoryRegistry raw;
  RegistryAccessor reg(raw);
  reg.SetRoot(RootKey::LocalMachine);

  // No key open: a relative path starts at the root.
  ASSERT_TRUE(reg.OpenKey("SOFTWARE", platform::KeyAccess::Write));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE");
  // Relative to the current key.
  ASSERT_TRUE(reg.OpenKey("Maker", platform::KeyAccess::Write));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Maker");
  EXPECT_TRUE(raw.HasKey(RootKey::LocalMachine, "SOFTWARE\\Maker"));
  // A Maker directly under the root would mean that the relative path was not joined to SOFTWARE.
  EXPECT_FALSE(raw.HasKey(RootKey::LocalMachine, "Maker"));
  // A leading backslash starts at the root again.
  ASSERT_TRUE(reg.OpenKey("\\Other\\Key", platform::KeyAccess::Write));
  EXPECT_EQ(reg.CurrentPath(), "Other\\Key");
  // The absolute path has to replace the current one, not be appended to it.
  EXPECT_FALSE(raw.HasKey(RootKey::LocalMachine, "SOFTWARE\\Maker\\Other"));

  // A new root closes the current key: a relative path starts at that root.
  reg.SetRoot(RootKey::ClassesRoot);
  EXPECT_FALSE(reg.HasCurrentKey());
  ASSERT_TRUE(reg.OpenKey(".tvr", platform::KeyAccess::Write));
  EXPECT_TRUE(raw.HasKey(RootKey::ClassesRoot, ".tvr"));
  // Other\Key was current under the former root; had its path outlived SetRoot(), .tvr would have
  // been made beneath it.
  EXPECT_FALSE(raw.HasKey(RootKey::ClassesRoot, "Other\\Key\\.tvr"));
  EXPECT_EQ(raw.opens.back().root, RootKey::ClassesRoot);
}

// The access asked for in OpenKey() limits what can be done through the accessor, and an opening
// that fails leaves the current key, its path and its access as they were.
TEST(RegistryAccessor, OpeningForReadingFailsOnMissingKeyTakesNoWritesAndAFailureKeepsCurrentKey) {
  MemoryRegistry raw;
  raw.SetString(RootKey::LocalMachine, "SOFTWARE\\A", "v", "from A");
  RegistryAccessor reg(raw);
  reg.SetRoot(RootKey::LocalMachine);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\A", platform::KeyAccess::Read));
  EXPECT_FALSE(reg.WriteInteger("n", 5));  // opened for reading: no writes
  EXPECT_FALSE(raw.Get(RootKey::LocalMachine, "SOFTWARE\\A", "n").has_value());
  // Opened again for writing, so that the write at the end shows that the access, too, survived
  // the failed openings.
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\A", platform::KeyAccess::Write));

  EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Missing", platform::KeyAccess::Read));
  // Opening for reading must not create the key it did not find.
  EXPECT_FALSE(raw.HasKey(RootKey::LocalMachine, "SOFTWARE\\Missing"));
  // Opening for writing would otherwise create the key and succeed, so the refusal has to be
  // arranged.
  raw.FailOpen(RootKey::LocalMachine, "SOFTWARE\\Denied");
  EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\Denied", platform::KeyAccess::Write));

  // Reads and writes still act on the key opened before.
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\A");
  EXPECT_EQ(reg.ReadString("v"), "from A");
  EXPECT_TRUE(reg.WriteInteger("n", 5));
  EXPECT_EQ(raw.DWordAt(RootKey::LocalMachine, "SOFTWARE\\A", "n"), 5u);
}

// Follows the number of open handles. Three openings in a row leave one, because each successful
// opening gives up the key before it; SetRoot() brings the number to zero; the last key, D, is
// closed by the destructor. The inner block is there to end the accessor before the final count.
TEST(RegistryAccessor, ClosesEveryKeyItOpened) {
  MemoryRegistry raw;
  {
    RegistryAccessor reg(raw);
    reg.OpenKey("\\A", platform::KeyAccess::Write);
    reg.OpenKey("B", platform::KeyAccess::Write);
    reg.OpenKey("\\C", platform::KeyAccess::Write);
    EXPECT_EQ(raw.OpenHandles(), 1);
    reg.SetRoot(RootKey::ClassesRoot);
    EXPECT_EQ(raw.OpenHandles(), 0);
    reg.OpenKey("\\D", platform::KeyAccess::Write);
  }
  EXPECT_EQ(raw.OpenHandles(), 0);
}

// Ownership of the handle in RegistryKey itself, without the accessor: a key object holds one
// handle or none, and converts to true only while it holds one.
TEST(RegistryKey, ClosesItselfWhenItGoesOrIsReplacedAndMovesItsHandle) {
  MemoryRegistry raw;
  raw.MakeKey(RootKey::LocalMachine, "A");
  {
    platform::RegistryKey a = raw.Open(RootKey::LocalMachine, "A", platform::KeyAccess::Write);
    platform::RegistryKey missing = raw.Open(RootKey::LocalMachine, "Missing", platform::KeyAccess::Read);
    EXPECT_TRUE(a);
    EXPECT_FALSE(missing);
    // Two openings but one handle: the failed one returned an empty key, which has nothing to
    // close.
    EXPECT_EQ(raw.OpenHandles(), 1);

    platform::RegistryKey b = std::move(a);  // one handle, now b's
    EXPECT_FALSE(a);                         // NOLINT: moved from on purpose
    // A write through an empty key reports failure and reaches nothing; the 7 found in A at the
    // end confirms it.
    EXPECT_FALSE(a.WriteDWord("n", 1));      // NOLINT
    EXPECT_EQ(raw.OpenHandles(), 1);
    EXPECT_TRUE(b.WriteDWord("n", 7));

    // Assigning over a key that still holds a handle must close that handle first, otherwise the
    // count below would be 2.
    b = raw.Open(RootKey::LocalMachine, "B", platform::KeyAccess::Write);  // the handle of A closes
    EXPECT_EQ(raw.OpenHandles(), 1);
    EXPECT_TRUE(b.WriteString("s", "x"));
    EXPECT_EQ(raw.StringAt(RootKey::LocalMachine, "B", "s"), "x");
  }
  EXPECT_EQ(raw.OpenHandles(), 0);
  EXPECT_EQ(raw.DWordAt(RootKey::LocalMachine, "A", "n"), 7u);
}

TEST(RegistryAccessor, NoKeyOpenReadsAndWritesFail) {
  MemoryRegistry raw;
  RegistryAccessor reg(raw);
  // The result is an optional, so this checks that there is no value at all. An empty string would
  // count as a value and fail here; that is the answer for a missing name when a key is open.
  EXPECT_FALSE(reg.ReadString("x"));
  EXPECT_FALSE(reg.ReadInteger("x"));
  EXPECT_FALSE(reg.WriteString("x", "y"));
  EXPECT_FALSE(reg.WriteBool("x", true));
  EXPECT_TRUE(raw.writes.empty());
}

// Each stored value is read in all three ways, which shows both what a typed read accepts and what
// it refuses. No read converts between text and numbers.
TEST(RegistryAccessor, TypedReadsAcceptOnlyTheirTypes) {
  MemoryRegistry raw;
  const std::string k = "K";
  raw.SetString(RootKey::LocalMachine, k, "sz", "C:\\Lists\\work.tvr");
  raw.SetString(RootKey::LocalMachine, k, "empty", "");
  // The length is given because the text has a zero inside; without it the string would end at
  // "ab" before being stored. The read is what has to cut it there.
  raw.SetString(RootKey::LocalMachine, k, "zero", std::string("ab\0cd", 5));
  raw.SetExpandString(RootKey::LocalMachine, k, "expand", "%WINDIR%\\list.tvr");
  raw.SetDWord(RootKey::LocalMachine, k, "seven", 7);
  raw.SetDWord(RootKey::LocalMachine, k, "nought", 0);
  // All 32 bits set: read as a signed number this is -1, and as a boolean true, since any number
  // but 0 counts as true.
  raw.SetDWord(RootKey::LocalMachine, k, "all", 0xFFFFFFFFu);
  // Four bytes that would make the number 1 in little-endian order; the stored type decides, so
  // even the integer read refuses them.
  raw.SetBinary(RootKey::LocalMachine, k, "bin", std::string("\x01\x00\x00\x00", 4));
  raw.SetString(RootKey::LocalMachine, k, "digits", "1");
  RegistryAccessor reg(raw);
  reg.SetRoot(RootKey::LocalMachine);
  ASSERT_TRUE(reg.OpenKey("\\K", platform::KeyAccess::Read));

  // The expected result of each read; nullopt stands for a refusal, which is not the same as an
  // empty string, 0 or false.
  struct Case {
    const char* name;
    std::optional<std::string> str;
    std::optional<int32_t> integer;
    std::optional<bool> boolean;
  };
  const Case cases[] = {
      {"sz", "C:\\Lists\\work.tvr", std::nullopt, std::nullopt},
      {"empty", "", std::nullopt, std::nullopt},
      {"zero", "ab", std::nullopt, std::nullopt},
      {"expand", "%WINDIR%\\list.tvr", std::nullopt, std::nullopt},  // not expanded
      {"seven", std::nullopt, 7, true},
      {"nought", std::nullopt, 0, false},
      {"all", std::nullopt, -1, true},
      {"bin", std::nullopt, std::nullopt, std::nullopt},
      {"digits", "1", std::nullopt, std::nullopt},
      {"missing", "", std::nullopt, std::nullopt},  // a missing string reads as empty
      {"SEVEN", std::nullopt, 7, true},             // names ignore letter case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reg.ReadString(c.name), c.str);
    EXPECT_EQ(reg.ReadInteger(c.name), c.integer);
    EXPECT_EQ(reg.ReadBool(c.name), c.boolean);
  }
}

// Writes through the accessor and looks at the raw registry, so a mistake shared by the accessor's
// reads and writes cannot hide.
TEST(RegistryAccessor, WritesStringsAsRegSzAndNumbersAsDword) {
  MemoryRegistry raw;
  raw.SetDWord(RootKey::LocalMachine, "K", "s", 3);  // rewriting changes the type
  RegistryAccessor reg(raw);
  reg.SetRoot(RootKey::LocalMachine);
  ASSERT_TRUE(reg.OpenKey("\\K", platform::KeyAccess::Write));
  EXPECT_TRUE(reg.WriteString("s", "text"));
  EXPECT_TRUE(reg.WriteString("", "default"));
  EXPECT_TRUE(reg.WriteInteger("i", -5));
  EXPECT_TRUE(reg.WriteBool("t", true));
  EXPECT_TRUE(reg.WriteBool("f", false));

  EXPECT_EQ(raw.StringAt(RootKey::LocalMachine, "K", "s"), "text");
  EXPECT_EQ(raw.StringAt(RootKey::LocalMachine, "K", ""), "default");
  // A negative number is stored as its 32-bit two's complement: 4294967296 - 5 = 4294967291, which
  // is 0xFFFFFFFB.
  EXPECT_EQ(raw.DWordAt(RootKey::LocalMachine, "K", "i"), 0xFFFFFFFBu);
  EXPECT_EQ(raw.DWordAt(RootKey::LocalMachine, "K", "t"), 1u);
  EXPECT_EQ(raw.DWordAt(RootKey::LocalMachine, "K", "f"), 0u);

  raw.FailWrite("i");
  EXPECT_FALSE(reg.WriteInteger("i", 9));
  // A refused write leaves the earlier value, still -5 and not 9.
  EXPECT_EQ(raw.DWordAt(RootKey::LocalMachine, "K", "i"), 0xFFFFFFFBu);
}

}  // namespace
}  // namespace tavrix
