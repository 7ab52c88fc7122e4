// The Win32 files service against the real file system.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/platform/platform_util.h"

namespace tavrix::platform_test {
namespace {

using ::testing::ElementsAre;

std::vector<char> Bytes(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  platform::Files& files = platform::SystemFiles();
  ScratchFolder dir{"files"};
};

TEST_F(FilesTest, WritesAndReadsBackBytesUnderACyrillicName) {
  // Zero bytes, CR/LF and CP1251 letters: no text-mode translation anywhere.
  const std::string content("@TVR2\r\n\xD1\xEF\xE8\xF1\xEE\xEA\n\0\x98\xFF", 15);
  const std::string name = dir.path() + "Список документов.tvr";
  ASSERT_TRUE(files.WriteSafely(name, Bytes(content)));

  // The file carries the Cyrillic name as the system spells it, not mojibake.
  EXPECT_EQ(RawRead(dir.wide() + L"Список документов.tvr"), content);
  EXPECT_THAT(Listing(dir.wide()), ElementsAre(L"Список документов.tvr"));

  std::vector<char> back;
  ASSERT_TRUE(files.ReadAll(name, back));
  EXPECT_EQ(back, Bytes(content));
  EXPECT_TRUE(files.Exists(name));
}

TEST_F(FilesTest, SafeWriteReplacesContentAndLeavesNoTemporaryFile) {
  const std::wstring wide = dir.wide() + L"список.tvr";
  ASSERT_TRUE(RawWrite(wide, std::string(5000, 'x')));
  ASSERT_TRUE(files.WriteSafely(dir.path() + "список.tvr", Bytes("short")));
  EXPECT_EQ(RawRead(wide), "short");
  ASSERT_TRUE(files.WriteSafely(dir.path() + "список.tvr", {}));
  EXPECT_EQ(RawRead(wide), "");
  EXPECT_THAT(Listing(dir.wide()), ElementsAre(L"список.tvr"));

  // A hidden list stays hidden.
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(files.WriteSafely(dir.path() + "список.tvr", Bytes("again")));
  EXPECT_EQ(RawRead(wide), "again");
  EXPECT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(FilesTest, FailedSafeWritesLeaveTheOldFileByteIdentical) {
  const std::string old("old list\r\n\xCF\xF0\xE8\xEC\xE5\xF0");
  const std::wstring target = dir.wide() + L"старый.tvr";

  // A read-only target is not replaced.
  ASSERT_TRUE(RawWrite(target, old));
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(files.WriteSafely(dir.path() + "старый.tvr", Bytes("new content")));
  EXPECT_EQ(RawRead(target), old);
  EXPECT_NE(GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_THAT(Listing(dir.wide()), ElementsAre(L"старый.tvr"));
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL));

  // A target held open by another program without delete sharing.
  HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(files.WriteSafely(dir.path() + "старый.tvr", Bytes("new content")));
  CloseHandle(held);
  EXPECT_EQ(RawRead(target), old);
  EXPECT_THAT(Listing(dir.wide()), ElementsAre(L"старый.tvr"));

  // A folder in place of the file.
  ASSERT_TRUE(CreateDirectoryW((dir.wide() + L"папка.tvr").c_str(), nullptr));
  EXPECT_FALSE(files.WriteSafely(dir.path() + "папка.tvr", Bytes("x")));
  EXPECT_EQ(GetFileAttributesW((dir.wide() + L"папка.tvr").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

TEST_F(FilesTest, SafeWriteIntoAMissingFolderFailsAndCreatesNothing) {
  EXPECT_FALSE(files.WriteSafely(dir.path() + "нет\\список.tvr", Bytes("x")));
  EXPECT_TRUE(Listing(dir.wide()).empty());
}

TEST_F(FilesTest, ReadingAMissingFileOrAFolderFails) {
  std::vector<char> out = Bytes("kept");
  EXPECT_FALSE(files.ReadAll(dir.path() + "нет.tvr", out));
  EXPECT_FALSE(files.ReadAll(dir.path(), out));
  EXPECT_EQ(out, Bytes("kept"));
}

TEST_F(FilesTest, ExistsIsTrueForFilesOnly) {
  ASSERT_TRUE(RawWrite(dir.wide() + L"есть.txt", "x"));
  EXPECT_TRUE(files.Exists(dir.path() + "есть.txt"));
  EXPECT_FALSE(files.Exists(dir.path() + "нет.txt"));
  EXPECT_FALSE(files.Exists(dir.path()));
}

TEST_F(FilesTest, DeleteRemovesAFileAndReportsOneThatCannotBeDeleted) {
  const std::wstring doc = dir.wide() + L"документ.txt";
  ASSERT_TRUE(RawWrite(doc, "text"));
  EXPECT_TRUE(files.Delete(dir.path() + "документ.txt"));
  EXPECT_EQ(RawRead(doc), "<missing>");

  EXPECT_FALSE(files.Delete(dir.path() + "документ.txt"));  // already gone

  // Open in another program without delete sharing.
  ASSERT_TRUE(RawWrite(doc, "text"));
  HANDLE held = CreateFileW(doc.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(files.Delete(dir.path() + "документ.txt"));
  CloseHandle(held);
  EXPECT_EQ(RawRead(doc), "text");

  // Read-only.
  ASSERT_TRUE(SetFileAttributesW(doc.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(files.Delete(dir.path() + "документ.txt"));
  EXPECT_EQ(RawRead(doc), "text");

  // A folder is not a file.
  EXPECT_FALSE(files.Delete(dir.path()));
  EXPECT_TRUE(dir.ok());
}

}  // namespace
}  // namespace tavrix::platform_test
