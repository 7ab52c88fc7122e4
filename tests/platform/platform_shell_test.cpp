// The Win32 shell service against the real shell: result codes of the "open"
// and "print" verbs, and Notepad started with a document.
#include <gtest/gtest.h>

#include "platform/services.h"
#include "tests/platform/platform_util.h"

#include <tlhelp32.h>

namespace tavrix::platform_test {
namespace {

struct NotepadSearch {
  std::wstring file;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectNotepad(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<NotepadSearch*>(lp);
  wchar_t cls[64] = {}, title[512] = {};
  GetClassNameW(hwnd, cls, 64);
  GetWindowTextW(hwnd, title, 512);
  if (_wcsicmp(cls, L"Notepad") == 0 && std::wstring(title).find(s->file) != std::wstring::npos)
    s->found.push_back(hwnd);
  return TRUE;
}

// Top-level Notepad windows whose title names `file`.
std::vector<HWND> NotepadWindowsFor(const std::wstring& file) {
  NotepadSearch search{file, {}};
  EnumWindows(CollectNotepad, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool NotepadProcessRunning(DWORD pid) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  bool found = false;
  for (BOOL more = Process32FirstW(snap, &pe); more; more = Process32NextW(snap, &pe))
    if (pe.th32ProcessID == pid && _wcsicmp(pe.szExeFile, L"notepad.exe") == 0) found = true;
  CloseHandle(snap);
  return found;
}

// Waits for Notepad to show `file`, checks its process, then closes it.
void ExpectNotepadShowsAndClose(const std::wstring& file) {
  std::vector<HWND> windows;
  ASSERT_TRUE(PumpUntil([&] { return !(windows = NotepadWindowsFor(file)).empty(); }, 20000))
      << "no Notepad window names " << U8(file);
  DWORD pid = 0;
  GetWindowThreadProcessId(windows[0], &pid);
  EXPECT_TRUE(NotepadProcessRunning(pid));
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  for (HWND w : windows) PostMessageW(w, WM_CLOSE, 0, 0);
  if (process) {
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0) << "Notepad did not close";
    CloseHandle(process);
  }
}

bool RunningOnWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Files of type `ext` open in Notepad while the test runs; the type's earlier
// program, if it had one, is put back afterwards.
class NotepadFileType {
 public:
  explicit NotepadFileType(std::wstring extension = L".tvrshelltest") : ext(std::move(extension)) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, ext.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
      existed_ = true;
      wchar_t buf[256] = {};
      DWORD size = sizeof buf - sizeof(wchar_t);
      if (RegQueryValueExW(k, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size) ==
          ERROR_SUCCESS) {
        hadValue_ = true;
        oldValue_ = buf;
      }
      RegCloseKey(k);
    }
    Set(ext, kProgId);
    Set(std::wstring(kProgId) + L"\\shell\\open\\command", L"notepad.exe \"%1\"");
  }
  ~NotepadFileType() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, kProgId);
    if (!existed_) {
      RegDeleteTreeW(HKEY_CLASSES_ROOT, ext.c_str());
    } else if (hadValue_) {
      Set(ext, oldValue_);
    } else {
      HKEY k = nullptr;
      if (RegOpenKeyExW(HKEY_CLASSES_ROOT, ext.c_str(), 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
        RegDeleteValueW(k, nullptr);
        RegCloseKey(k);
      }
    }
  }
  const std::wstring ext;

 private:
  static constexpr const wchar_t* kProgId = L"TavrixShellTest.Document";
  static void Set(const std::wstring& key, const std::wstring& value) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                        nullptr) == ERROR_SUCCESS) {
      RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
      RegCloseKey(k);
    }
  }
  bool existed_ = false, hadValue_ = false;
  std::wstring oldValue_;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.ok()); }
  platform::Shell& shell = *platform::Win32Services().shell;
  ScratchFolder dir{"shell"};
};

TEST_F(ShellTest, MissingFilesAndFoldersGiveTheShellsCodes) {
  // Windows answers a missing folder with SE_ERR_PNF (3); Wine's shell looks
  // the file up as a whole and answers SE_ERR_FNF (2).
  const int missingFolderCode = RunningOnWine() ? 2 : 3;
  ASSERT_TRUE(RawWrite(dir.wide() + L"без программы.qzxtvr", "x"));
  struct Case {
    const char* verb;
    std::string file;
    int expected;
  };
  const Case cases[] = {
      {"open", dir.path() + "нет такого.doc", 2},  // SE_ERR_FNF
      {"open", dir.path() + "нет папки\\документ.doc", missingFolderCode},
      {"print", dir.path() + "нет такого.doc", 2},
      {"print", dir.path() + "нет папки\\документ.doc", missingFolderCode},
      {"open", dir.path() + "без программы.qzxtvr", 31},  // SE_ERR_NOASSOC
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.verb) + " " + U8(c.file));
    EXPECT_EQ(shell.Execute(c.verb, c.file, "", "C:\\", platform::ShowMode::Hide), c.expected);
  }
}

BOOL CALLBACK CloseWindowsNaming(HWND hwnd, LPARAM lp) {
  wchar_t title[512] = {};
  GetWindowTextW(hwnd, title, 512);
  if (IsWindowVisible(hwnd) &&
      std::wstring(title).find(reinterpret_cast<const wchar_t*>(lp)) != std::wstring::npos)
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
  return TRUE;
}

// The shell tries ".exe" on a name without an extension that names no file;
// with a full stop at its end the name is taken as it stands, for a file and
// for a folder. (The "programs" are copies of Notepad: run, they show a window.)
TEST_F(ShellTest, ANameEndingInAFullStopIsTakenAsItStands) {
  wchar_t system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  const std::wstring notepad = std::wstring(system) + L"\\notepad.exe";
  ASSERT_TRUE(CopyFileW(notepad.c_str(), (dir.wide() + L"evil.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(notepad.c_str(), (dir.wide() + L"папка.exe").c_str(), FALSE));
  ASSERT_TRUE(CreateDirectoryW((dir.wide() + L"папка").c_str(), nullptr));
  ASSERT_TRUE(NotepadWindowsFor(L"").empty());

  EXPECT_GT(shell.Execute("open", dir.path() + "evil", "", "C:\\", platform::ShowMode::Normal), 32);
  std::vector<HWND> ran;
  EXPECT_TRUE(PumpUntil([&] { return !(ran = NotepadWindowsFor(L"")).empty(); }, 20000))
      << "evil.exe did not run";
  for (HWND w : ran) PostMessageW(w, WM_CLOSE, 0, 0);
  PumpUntil([] { return NotepadWindowsFor(L"").empty(); }, 10000);

  ASSERT_TRUE(RawWrite(dir.wide() + L"evil", "no program"));
  for (const char* verb : {"open", "print"})
    EXPECT_EQ(shell.Execute(verb, dir.path() + "evil.", "", "C:\\", platform::ShowMode::Normal), 31) << verb;
  EXPECT_GT(shell.Execute("open", dir.path() + Narrow(L"папка."), "", "C:\\", platform::ShowMode::Normal),
            32);
  PumpUntil([] { return false; }, 3000);
  EXPECT_TRUE(NotepadWindowsFor(L"").empty()) << "a program ran";
  EnumWindows(CloseWindowsNaming, reinterpret_cast<LPARAM>(L"папка"));
}

TEST_F(ShellTest, NotepadStartsWithAQuotedCyrillicDocument) {
  const std::wstring name = L"тест документ.txt";
  ASSERT_TRUE(RawWrite(dir.wide() + name, "Привет"));
  int rc = shell.Exec("notepad.exe \"" + dir.path() + Narrow(name) + "\"", platform::ShowMode::Restore);
  EXPECT_GT(rc, 31);
  ExpectNotepadShowsAndClose(name);
}

TEST_F(ShellTest, ExecOfAMissingProgramFails) {
  int rc = shell.Exec("\"" + dir.path() + "нет программы.exe\" x", platform::ShowMode::Restore);
  EXPECT_EQ(rc, 2);  // ERROR_FILE_NOT_FOUND, as WinExec gives it
}

// A program named without a folder comes from the system's folders: a copy
// of that name in the current folder is never started.
TEST_F(ShellTest, ABareProgramNameIsNotTakenFromTheCurrentFolder) {
  wchar_t system[MAX_PATH] = {}, before[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\notepad.exe").c_str(),
                        (dir.wide() + L"tavrixprobe.exe").c_str(), FALSE));
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, before), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(dir.wide().c_str()));
  const int bare = shell.Exec("tavrixprobe.exe", platform::ShowMode::Restore);
  const int named = shell.Exec("\"" + dir.path() + "tavrixprobe.exe\"", platform::ShowMode::Restore);
  SetCurrentDirectoryW(before);
  EXPECT_EQ(bare, 2);    // ERROR_FILE_NOT_FOUND
  EXPECT_EQ(named, 33);  // with its folder it runs
  std::vector<HWND> ran;
  EXPECT_TRUE(PumpUntil([&] { return !(ran = NotepadWindowsFor(L"")).empty(); }, 20000));
  EXPECT_EQ(ran.size(), 1u);
  for (HWND w : ran) PostMessageW(w, WM_CLOSE, 0, 0);
  PumpUntil([] { return NotepadWindowsFor(L"").empty(); }, 10000);
}

TEST_F(ShellTest, OpenVerbStartsTheAssociatedProgramWithACyrillicName) {
  NotepadFileType type;
  const std::wstring name = L"через оболочку" + type.ext;
  ASSERT_TRUE(RawWrite(dir.wide() + name, "text"));
  EXPECT_GT(shell.Execute("open", dir.path() + Narrow(name), "", "C:\\", platform::ShowMode::Normal), 32);
  ExpectNotepadShowsAndClose(name);
  // The type has no "print" verb.
  EXPECT_EQ(shell.Execute("print", dir.path() + Narrow(name), "", "C:\\", platform::ShowMode::Hide), 31);
}

// The help is a folder of HTML pages beside the help file; the page of a
// context opens in the program that shows .htm files (Notepad here).
TEST_F(ShellTest, HelpOpensThePageOfTheContextBesideTheHelpFile) {
  NotepadFileType type(L".htm");
  ASSERT_TRUE(CreateDirectoryW((dir.wide() + L"help").c_str(), nullptr));
  ASSERT_TRUE(RawWrite(dir.wide() + L"help\\ctx50.htm", "<html>find</html>"));
  ASSERT_TRUE(RawWrite(dir.wide() + L"help\\ctx5.htm", "<html>wrong page</html>"));
  platform::Win32Services().help->ShowContext(dir.path() + "TAVRIX.hlp", 50);
  ExpectNotepadShowsAndClose(L"ctx50.htm");
}

TEST_F(ShellTest, WebLauncherOpensAPageAndReportsFailure) {
  NotepadFileType type(L".htm");
  platform::WebLauncher& web = *platform::Win32Services().web;
  ASSERT_TRUE(RawWrite(dir.wide() + L"ресурсы.htm", "<html></html>"));
  EXPECT_TRUE(web.Open(dir.path() + "ресурсы.htm"));
  ExpectNotepadShowsAndClose(L"ресурсы.htm");
  EXPECT_FALSE(web.Open(dir.path() + "нет.htm"));
  EXPECT_FALSE(web.Open(""));
}

}  // namespace
}  // namespace tavrix::platform_test
