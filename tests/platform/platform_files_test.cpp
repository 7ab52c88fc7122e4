// The Win32 files service against the real file system.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/files.h"
#include "tests/platform/platform_util.h"

namespace tavrix::platform_test {
namespace {

using ::testing::ElementsAre;

std::vector<char> Bytes(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

// `n` bytes that differ from one `seed` to the next all through.
std::vector<char> Pattern(uint32_t seed, size_t n) {
  std::vector<char> out(n);
  uint64_t x = 0x9E3779B97F4A7C15ull * (seed + 1);
  for (size_t i = 0; i < n; i += 8) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    std::memcpy(out.data() + i, &x, std::min<size_t>(8, n - i));
  }
  return out;
}

std::vector<char> ReadBig(const std::wstring& path) {
  std::vector<char> out;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  std::vector<char> buf(1 << 20);
  DWORD got = 0;
  while (ReadFile(h, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) && got > 0)
    out.insert(out.end(), buf.data(), buf.data() + got);
  CloseHandle(h);
  return out;
}

// Whether `name` is a temporary file of a safe save: "~tvr", 8 hex digits, ".tmp".
bool IsSaveTemporary(const std::wstring& name) {
  if (name.size() != 16 || name.rfind(L"~tvr", 0) != 0 || name.substr(12) != L".tmp") return false;
  return std::all_of(name.begin() + 4, name.begin() + 12, [](wchar_t c) { return iswxdigit(c) != 0; });
}

// The child of the killed-save test: with TAVRIX_SAVE_CHILD set to
// "event|seed|size|path", saves Pattern(seed, size) to the path, setting the
// event just before, and ends without running any test.
const bool kSaveChild = [] {
  wchar_t spec[2048];
  const DWORD n = GetEnvironmentVariableW(L"TAVRIX_SAVE_CHILD", spec, 2048);
  if (n == 0 || n >= 2048) return false;
  // event|seed|size|path
  const std::wstring all(spec, n);
  const size_t a = all.find(L'|'), b = all.find(L'|', a + 1), c = all.find(L'|', b + 1);
  if (c == std::wstring::npos) ExitProcess(3);
  const std::wstring event = all.substr(0, a);
  const unsigned seed = static_cast<unsigned>(std::stoul(all.substr(a + 1, b - a - 1)));
  const size_t size = static_cast<size_t>(std::stoull(all.substr(b + 1, c - b - 1)));
  const std::wstring path = all.substr(c + 1);
  const std::vector<char> bytes = Pattern(seed, size);
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, event.c_str());
  if (!ready) ExitProcess(4);
  SetEvent(ready);
  ExitProcess(platform::SystemFiles().WriteSafely(Narrow(path), bytes) ? 0 : 1);
}();

// Starts this program as the save child of `spec` ("event|seed|size|path").
bool StartSaveChild(const std::wstring& spec, PROCESS_INFORMATION& pi) {
  wchar_t exe[MAX_PATH];
  if (GetModuleFileNameW(nullptr, exe, MAX_PATH) == 0 ||
      !SetEnvironmentVariableW(L"TAVRIX_SAVE_CHILD", spec.c_str()))
    return false;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  std::wstring cmd = L"\"" + std::wstring(exe) + L"\"";
  const BOOL started =
      CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableW(L"TAVRIX_SAVE_CHILD", nullptr);
  return started != FALSE;
}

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

// Nested folders of Cyrillic names, `n` characters with the backslashes,
// each name short enough for any file system.
std::wstring Folders(size_t n) {
  std::wstring out;
  while (out.size() < n) {
    size_t part = std::min<size_t>(n - out.size() - 1, 90);
    if (n - out.size() - part - 1 == 1) --part;  // no empty name at the end
    out += std::wstring(part, L'п') + L"\\";
  }
  return out;
}

TEST_F(FilesTest, ListsWithLongFullNamesAreSavedUnderTheirOwnName) {
  // Full paths of 250 characters: one with a long file name (a name to which
  // a few more characters would be too long for the file system), one with a
  // short name in a deep folder (where a temporary name longer than the
  // list's own makes a path beyond 259 characters).
  const size_t folder = dir.wide().size();
  ASSERT_LT(folder, 100u);
  const struct {
    const char* what;
    std::wstring sub;
    std::wstring name;
  } cases[] = {
      {"long name", Folders(250 - folder - 126), std::wstring(122, L'я') + L".tvr"},
      {"short name", Folders(250 - folder - 5), L"a.tvr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring sub = dir.wide() + c.sub;
    const std::wstring wide = sub + c.name;
    ASSERT_EQ(wide.size(), 250u);
    for (size_t end = c.sub.find(L'\\'); end != std::wstring::npos; end = c.sub.find(L'\\', end + 1))
      ASSERT_TRUE(CreateDirectoryW((dir.wide() + c.sub.substr(0, end)).c_str(), nullptr));
    ASSERT_TRUE(RawWrite(wide, "old"));
    ASSERT_TRUE(files.WriteSafely(Narrow(wide), Bytes("new content")));
    EXPECT_EQ(RawRead(wide), "new content");
    ASSERT_TRUE(files.WriteSafely(Narrow(wide), Bytes("again")));
    EXPECT_EQ(RawRead(wide), "again");
    EXPECT_THAT(Listing(sub), ElementsAre(c.name));
    RemoveTree(dir.wide() + c.sub.substr(0, c.sub.find(L'\\')));
  }
}

TEST_F(FilesTest, TheTemporaryNameIsShortAndTheProgramsOwn) {
  const std::string names[] = {"a.tvr", "список.tvr", std::string(200, '\xFF') + ".tvr", "LIST.TVR"};
  for (const std::string& n : names) {
    const std::wstring temp = Wide(platform::SaveTemporaryName(n));
    EXPECT_TRUE(IsSaveTemporary(temp)) << U8(temp);
  }
  // The same file under another letter case has the same one (Windows does
  // not tell them apart); another file has another.
  EXPECT_EQ(platform::SaveTemporaryName("Список.TVR"), platform::SaveTemporaryName("сПИСОК.tvr"));
  EXPECT_NE(platform::SaveTemporaryName("список.tvr"), platform::SaveTemporaryName("список.lst"));
}

TEST_F(FilesTest, ASaveOfAListThatIsBeingSavedFailsAndHarmsNeither) {
  const std::string name = "список.tvr";
  const std::wstring target = dir.wide() + Wide(name);
  const std::wstring temp = dir.wide() + Wide(platform::SaveTemporaryName(name));
  ASSERT_TRUE(RawWrite(target, "old"));
  // Another program's save, half way through its temporary file.
  HANDLE other = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(other, "the other", 9, &written, nullptr));
  EXPECT_FALSE(files.WriteSafely(dir.path() + name, Bytes("this one")));
  EXPECT_EQ(RawRead(target), "old");
  // The other save goes on and finishes as if nothing had happened.
  ASSERT_TRUE(WriteFile(other, " save", 5, &written, nullptr));
  ASSERT_TRUE(MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING));
  CloseHandle(other);
  EXPECT_EQ(RawRead(target), "the other save");
  EXPECT_THAT(Listing(dir.wide()), ElementsAre(Wide(name)));
  // And this one works once the other is done.
  ASSERT_TRUE(files.WriteSafely(dir.path() + name, Bytes("this one")));
  EXPECT_EQ(RawRead(target), "this one");
}

TEST_F(FilesTest, ASaveTakesOverTheTemporaryFileOfAKilledOne) {
  const std::string name = "скрытый.tvr";
  const std::wstring target = dir.wide() + Wide(name);
  const std::wstring temp = dir.wide() + Wide(platform::SaveTemporaryName(name));
  ASSERT_TRUE(RawWrite(target, "old"));
  ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  // Left with the list's marks (and read-only for good measure), longer than what comes.
  ASSERT_TRUE(RawWrite(temp, std::string(10000, 'x')));
  ASSERT_TRUE(SetFileAttributesW(temp.c_str(),
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(files.WriteSafely(dir.path() + name, Bytes("new")));
  EXPECT_EQ(RawRead(target), "new");
  EXPECT_EQ(GetFileAttributesW(target.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  EXPECT_THAT(Listing(dir.wide()), ElementsAre(Wide(name)));
}

TEST_F(FilesTest, KilledSavesLeaveTheListWholeAndOneTemporaryFileAtMost) {
  // A child process saves a large list and is killed at a random moment of
  // the save, again and again.
  const size_t size = 24u << 20;
  const std::wstring target = dir.wide() + L"большой список.tvr";
  std::vector<char> current = Pattern(0, size);
  const ULONGLONG t0 = GetTickCount64();
  ASSERT_TRUE(files.WriteSafely(Narrow(target), current));
  const DWORD saveMs = static_cast<DWORD>(std::max<ULONGLONG>(GetTickCount64() - t0, 1));

  const std::wstring eventName = L"tavrix_save_child_" + std::to_wstring(GetCurrentProcessId());
  HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, eventName.c_str());
  ASSERT_NE(ready, nullptr);
  std::mt19937 random(20261231);
  std::uniform_int_distribution<DWORD> delay(0, saveMs + saveMs / 2);
  int killed = 0, leftTemp = 0, gotNew = 0;
  for (uint32_t seed = 1; killed < 60 && seed < 200; ++seed) {
    const std::wstring spec =
        eventName + L"|" + std::to_wstring(seed) + L"|" + std::to_wstring(size) + L"|" + target;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(StartSaveChild(spec, pi));
    const HANDLE both[] = {ready, pi.hProcess};
    const DWORD woke = WaitForMultipleObjects(2, both, FALSE, 60000);
    if (woke == WAIT_OBJECT_0) Sleep(delay(random));
    if (TerminateProcess(pi.hProcess, 9)) ++killed;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    ASSERT_EQ(woke, WAIT_OBJECT_0) << "the child ended before its save, exit code " << code;

    const std::vector<char> now = ReadBig(target);
    if (now != current) {
      std::vector<char> expected = Pattern(seed, size);
      ASSERT_TRUE(now == expected) << "after the save of " << seed << ": neither the old nor the new list, "
                                   << now.size() << " bytes";
      current = std::move(expected);
      ++gotNew;
    }
    int temps = 0;
    for (const std::wstring& n : Listing(dir.wide())) {
      if (n == L"большой список.tvr") continue;
      EXPECT_TRUE(IsSaveTemporary(n)) << U8(n);
      ++temps;
    }
    ASSERT_LE(temps, 1) << "after the save of " << seed;
    leftTemp += temps;
  }
  CloseHandle(ready);
  std::printf("save of %lu ms; %d kills, %d left a temporary file, %d saves got the new list in place\n",
              saveMs, killed, leftTemp, gotNew);
  EXPECT_GE(killed, 50);
  EXPECT_GT(leftTemp, 0) << "no kill fell into a save";

  // The next save that runs to its end takes the leftover away.
  ASSERT_TRUE(files.WriteSafely(Narrow(target), Bytes("small")));
  EXPECT_EQ(RawRead(target), "small");
  EXPECT_THAT(Listing(dir.wide()), ElementsAre(L"большой список.tvr"));
}

// A leftover of a killed save goes; the temporary file of a save another
// process is running stays, and that save ends as it would have.
TEST_F(FilesTest, ALeftoverGoesAndARunningSaveOfAnotherProcessIsLeftAlone) {
  const std::string name = "список.tvr";
  const std::wstring target = dir.wide() + Wide(name);
  const std::wstring temp = dir.wide() + Wide(platform::SaveTemporaryName(name));
  ASSERT_TRUE(RawWrite(temp, std::string(100000, 'x')));
  EXPECT_TRUE(files.RemoveSaveLeftover(dir.path() + name));
  EXPECT_TRUE(Listing(dir.wide()).empty());
  EXPECT_FALSE(files.RemoveSaveLeftover(dir.path() + name));  // none left

  const size_t size = 24u << 20;
  const std::wstring eventName = L"tavrix_live_save_" + std::to_wstring(GetCurrentProcessId());
  HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, eventName.c_str());
  ASSERT_NE(ready, nullptr);
  const std::wstring spec = eventName + L"|7|" + std::to_wstring(size) + L"|" + target;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(StartSaveChild(spec, pi));
  ASSERT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
  int whileLive = 0, removed = 0;
  while (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) {
    const bool live = GetFileAttributesW(temp.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (files.RemoveSaveLeftover(dir.path() + name)) ++removed;
    if (live) ++whileLive;
  }
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  CloseHandle(ready);
  EXPECT_EQ(code, 0u) << "the other process's save failed";
  EXPECT_EQ(removed, 0);
  EXPECT_GT(whileLive, 0) << "the save was over before it could be disturbed";
  EXPECT_TRUE(ReadBig(target) == Pattern(7, size));
  EXPECT_THAT(Listing(dir.wide()), ElementsAre(Wide(name)));
}

TEST_F(FilesTest, FindTellsFilesFromFoldersByTheNameTheSystemTakes) {
  ASSERT_TRUE(RawWrite(dir.wide() + L"Длинное имя документа.document", "x"));
  ASSERT_TRUE(CreateDirectoryW((dir.wide() + L"папка").c_str(), nullptr));
  const struct {
    std::string path;
    platform::Entry::Kind kind;
    const wchar_t* name;
  } cases[] = {
      {dir.path() + "Длинное имя документа.document", platform::Entry::Kind::File,
       L"Длинное имя документа.document"},
      {dir.path() + "длинное имя документа.DOCUMENT. ", platform::Entry::Kind::File,
       L"Длинное имя документа.document"},
      {dir.path() + "папка", platform::Entry::Kind::Folder, L""},
      {dir.path() + "папка\\", platform::Entry::Kind::Folder, L""},
      {dir.path() + "нет", platform::Entry::Kind::None, L""},
      {dir.path() + "*.document", platform::Entry::Kind::None, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(Wide(c.path)));
    const platform::Entry e = files.Find(c.path);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(Wide(e.name), c.name);
  }
  // By its short name, the file is still found under its own.
  wchar_t shortName[MAX_PATH] = {};
  const std::wstring full = dir.wide() + L"Длинное имя документа.document";
  if (GetShortPathNameW(full.c_str(), shortName, MAX_PATH) > 0 && full != shortName) {
    EXPECT_EQ(Wide(files.Find(Narrow(shortName)).name), L"Длинное имя документа.document");
  }

  wchar_t current[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, current), 0u);
  EXPECT_EQ(Wide(files.CurrentFolder()), current);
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

// A file's size and time of writing: a write with the same size is told by
// its time (set back by hand it is not: the content must tell then).
TEST_F(FilesTest, StampIsTheSizeAndTheTimeOfWriting) {
  const std::string name = dir.path() + "штамп.tvr";
  ASSERT_TRUE(RawWrite(dir.wide() + L"штамп.tvr", "12345"));
  platform::FileStamp a, b;
  ASSERT_TRUE(files.Stamp(name, a));
  EXPECT_EQ(a.size, 5u);
  FILETIME t{};
  t.dwLowDateTime = 0x10000000;  // a time of long ago, set as another program may
  t.dwHighDateTime = 0x01D00000;
  HANDLE h = CreateFileW((dir.wide() + L"штамп.tvr").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
  CloseHandle(h);
  ASSERT_TRUE(files.Stamp(name, b));
  EXPECT_EQ(b.size, 5u);
  EXPECT_EQ(b.time, static_cast<int64_t>((uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime));
  EXPECT_NE(a, b);
  EXPECT_FALSE(files.Stamp(dir.path() + "нет.tvr", b));
  EXPECT_FALSE(files.Stamp(dir.path(), b));
}

TEST_F(FilesTest, ExistsIsTrueForFilesOnly) {
  ASSERT_TRUE(RawWrite(dir.wide() + L"есть.txt", "x"));
  EXPECT_TRUE(files.Exists(dir.path() + "есть.txt"));
  EXPECT_FALSE(files.Exists(dir.path() + "нет.txt"));
  EXPECT_FALSE(files.Exists(dir.path()));
}

// Where Wine's recycle bin keeps the files it takes: the desktop's trash
// folder of the Unix home, as a path of the Z: drive; empty when not under Wine.
std::wstring WineTrashFiles() {
  if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) return {};
  wchar_t buf[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"XDG_DATA_HOME", buf, MAX_PATH);
  if (n > 0 && n < MAX_PATH && buf[0] == L'/') {
    std::wstring base = buf;
    std::replace(base.begin(), base.end(), L'/', L'\\');
    return L"Z:" + base + L"\\Trash\\files\\";
  }
  n = GetEnvironmentVariableW(L"WINEHOMEDIR", buf, MAX_PATH);  // "\??\Z:\home\user"
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring home = buf;
  if (home.rfind(L"\\??\\", 0) == 0) home.erase(0, 4);
  return home + L"\\.local\\share\\Trash\\files\\";
}

TEST_F(FilesTest, RecycleMovesOneFileToTheRecycleBin) {
  const std::wstring name = L"в корзину " + std::to_wstring(GetCurrentProcessId()) + L"_" +
                            std::to_wstring(GetTickCount()) + L".txt";
  const std::wstring doc = dir.wide() + name;
  ASSERT_TRUE(RawWrite(doc, "в корзину"));
  ASSERT_TRUE(RawWrite(dir.wide() + L"сосед.txt", "x"));
  EXPECT_TRUE(files.Recycle(Narrow(doc)));
  EXPECT_EQ(RawRead(doc), "<missing>");
  EXPECT_EQ(RawRead(dir.wide() + L"сосед.txt"), "x");  // only the one file went

  // Under Wine the recycle bin is the home's trash folder: the file is there,
  // whole, with the note that lets it be brought back.
  if (const std::wstring trash = WineTrashFiles(); !trash.empty()) {
    EXPECT_EQ(RawRead(trash + name), "в корзину") << U8(trash);
    DeleteFileW((trash + name).c_str());
    const std::wstring info = trash + L"..\\info\\" + name + L".trashinfo";
    EXPECT_NE(RawRead(info).find("Path="), std::string::npos) << U8(info);
    DeleteFileW(info.c_str());
  }
}

TEST_F(FilesTest, RecycleReportsWhatIsNoFileAndTakesNothingElse) {
  ASSERT_TRUE(RawWrite(dir.wide() + L"а.doc", "a"));
  ASSERT_TRUE(RawWrite(dir.wide() + L"б.doc", "b"));
  ASSERT_TRUE(CreateDirectoryW((dir.wide() + L"папка").c_str(), nullptr));
  ASSERT_TRUE(RawWrite(dir.wide() + L"папка\\в.doc", "c"));
  for (const std::string& path : {dir.path() + "нет.doc", dir.path() + "*.doc", dir.path() + "?.doc",
                                  dir.path() + "папка", dir.path() + "папка\\", dir.path()}) {
    EXPECT_FALSE(files.Recycle(path)) << path;
  }
  EXPECT_EQ(RawRead(dir.wide() + L"а.doc"), "a");
  EXPECT_EQ(RawRead(dir.wide() + L"б.doc"), "b");
  EXPECT_EQ(RawRead(dir.wide() + L"папка\\в.doc"), "c");
  EXPECT_TRUE(dir.ok());
}

// Names beyond code page 1251, among them names that differ only in such a
// letter and one whose best-fit narrowing names another file: each reaches its
// own file, whole, through every call of the service.
TEST_F(FilesTest, NamesBeyondTheCodePageReachTheirOwnFiles) {
  const std::wstring names[] = {L"Müller.txt", L"Muller.txt", L"café.doc",
                                L"Straße.tvr", L"Әлем.txt",   L"і.txt",
                                L"Ω.txt",      L"合同.txt",   L"report \U0001F4C4.txt"};
  for (const std::wstring& n : names) ASSERT_TRUE(RawWrite(dir.wide() + n, U8(n))) << U8(n);
  std::vector<std::string> listed;
  for (const std::wstring& n : names) {
    const std::string path = Narrow(dir.wide() + n);
    EXPECT_EQ(path.find('?'), std::string::npos) << U8(n);
    EXPECT_TRUE(files.Exists(path)) << U8(n);
    std::vector<char> back;
    ASSERT_TRUE(files.ReadAll(path, back)) << U8(n);
    EXPECT_EQ(std::string(back.begin(), back.end()), U8(n));
    ASSERT_TRUE(files.WriteSafely(path, Bytes("saved " + U8(n)))) << U8(n);
    EXPECT_EQ(RawRead(dir.wide() + n), "saved " + U8(n));
    listed.push_back(path);
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(files.FilesIn(dir.path()), listed);
  // Only the one file goes, not the one its narrowed name would name.
  const std::wstring mueller = names[0], contract = names[7];
  ASSERT_TRUE(files.Recycle(Narrow(dir.wide() + mueller)));
  EXPECT_EQ(RawRead(dir.wide() + mueller), "<missing>");
  EXPECT_EQ(RawRead(dir.wide() + L"Muller.txt"), "saved Muller.txt");
  if (const std::wstring trash = WineTrashFiles(); !trash.empty()) {
    EXPECT_EQ(RawRead(trash + mueller), "saved " + U8(mueller));
    DeleteFileW((trash + mueller).c_str());
    DeleteFileW((trash + L"..\\info\\" + mueller + L".trashinfo").c_str());
  }
  EXPECT_TRUE(files.Delete(Narrow(dir.wide() + contract)));
  EXPECT_EQ(RawRead(dir.wide() + contract), "<missing>");
  // A lone surrogate, where the file system keeps one in a name.
  const std::wstring lone = dir.wide() + L"x\xD800y.txt";
  if (RawWrite(lone, "lone") && RawRead(lone) == "lone") {
    std::vector<char> back;
    ASSERT_TRUE(files.ReadAll(Narrow(lone), back));
    EXPECT_EQ(std::string(back.begin(), back.end()), "lone");
    EXPECT_EQ(Wide(Narrow(lone)), lone);
  }
}

// A list whose full name is longer than MAX_PATH: saved, read whole and in
// pieces, found, by the name the program holds (no long form of its own).
TEST_F(FilesTest, PathsLongerThanMaxPathAreSavedAndReadBack) {
  const std::wstring sub = Folders(330 - dir.wide().size() - 12);
  for (size_t end = sub.find(L'\\'); end != std::wstring::npos; end = sub.find(L'\\', end + 1))
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + dir.wide() + sub.substr(0, end)).c_str(), nullptr));
  const std::wstring name = L"Müller.tvr";
  const std::string path = Narrow(dir.wide() + sub + name);
  ASSERT_GT(CharCount(path), 320u);
  ASSERT_TRUE(files.WriteSafely(path, Bytes("long content")));
  EXPECT_TRUE(files.Exists(path));
  std::vector<char> back;
  ASSERT_TRUE(files.ReadAll(path, back));
  EXPECT_EQ(std::string(back.begin(), back.end()), "long content");
  struct Sink final : platform::PieceSink {
    std::string got;
    char room[4];
    std::span<char> Room() override { return room; }
    bool Filled(size_t n) override { return got.append(room, n), true; }
  } sink;
  ASSERT_TRUE(files.ReadPieces(path, sink));
  EXPECT_EQ(sink.got, "long content");
  EXPECT_EQ(files.FilesIn(Narrow(dir.wide() + sub)), std::vector<std::string>{path});
  EXPECT_TRUE(files.Delete(path));
  EXPECT_FALSE(files.Exists(path));
  RemoveTree(L"\\\\?\\" + dir.wide() + sub.substr(0, sub.find(L'\\')));
}

TEST_F(FilesTest, FilesInGivesTheFilesDirectlyInsideAFolderSorted) {
  ASSERT_TRUE(RawWrite(dir.wide() + L"б.txt", "b"));
  ASSERT_TRUE(RawWrite(dir.wide() + L"а.doc", "a"));
  ASSERT_TRUE(CreateDirectoryW((dir.wide() + L"вложенная").c_str(), nullptr));
  ASSERT_TRUE(RawWrite(dir.wide() + L"вложенная\\в.txt", "c"));
  const std::vector<std::string> expected = {dir.path() + "а.doc", dir.path() + "б.txt"};
  EXPECT_EQ(files.FilesIn(dir.path()), expected);
  EXPECT_EQ(files.FilesIn(dir.path().substr(0, dir.path().size() - 1)), expected);  // no backslash
  EXPECT_TRUE(files.FilesIn(dir.path() + "нет").empty());
  EXPECT_TRUE(files.FilesIn(dir.path() + "а.doc").empty());  // a file is no folder
  // The folders beside them, without the dot entries.
  ASSERT_TRUE(CreateDirectoryW((dir.wide() + L"архив").c_str(), nullptr));
  EXPECT_EQ(files.FoldersIn(dir.path()),
            (std::vector<std::string>{dir.path() + "архив", dir.path() + "вложенная"}));
  EXPECT_TRUE(files.FoldersIn(dir.path() + "вложенная").empty());
  EXPECT_TRUE(files.FoldersIn(dir.path() + "нет").empty());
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
