// The DDEML client against the Program Manager service of the running shell.
// The shell turns a group into a folder of the user's Start Menu programs and
// an item into a shortcut (.lnk) in it.
#include <gtest/gtest.h>

#include "platform/services.h"
#include "tests/platform/platform_util.h"

#include <ddeml.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace tavrix::platform_test {
namespace {

// Returns the user's Start Menu programs folder, or an empty string when the shell cannot name it;
// SetUp stops the test in that case.
std::wstring ProgramsFolder() {
  wchar_t* path = nullptr;
  std::wstring out;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Programs, 0, nullptr, &path))) out = path;
  // The shell allocates the path, so it is copied first and then freed here; CoTaskMemFree accepts
  // the null left by a failed call.
  CoTaskMemFree(path);
  return out;
}

bool IsFile(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsFolder(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the first
  // comparison a missing path would pass for a folder and the wait for a group's removal would not
  // end.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The target and description that a shortcut holds.
bool ReadShortcut(const std::wstring& lnk, std::wstring& target, std::wstring& description) {
  // Needs COM initialized on the calling thread, which SetUp does. The link object is reached
  // through two interfaces: IPersistFile loads the .lnk, IShellLinkW then reads what was loaded.
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return false;
  IPersistFile* file = nullptr;
  bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
            SUCCEEDED(file->Load(lnk.c_str(), STGM_READ));
  wchar_t buf[MAX_PATH * 2] = {};
  if (ok) ok = SUCCEEDED(link->GetPath(buf, MAX_PATH * 2, nullptr, 0));
  target = buf;
  // Emptied again so that a failed GetDescription yields an empty description and not the target
  // path still in the buffer.
  buf[0] = 0;
  if (ok) link->GetDescription(buf, MAX_PATH * 2);
  description = buf;
  if (file) file->Release();
  link->Release();
  return ok;
}

// Shortcut files of the Start Menu are mirrored into the host's desktop menus
// by Wine's menu builder; keep that off for this prefix while the test runs.
class NoHostMenus {
 public:
  NoHostMenus() {
    // Only Wine's ntdll exports this function. On Windows the constructor stops here, key_ stays
    // null and the destructor does nothing.
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) return;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\DllOverrides", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key_, nullptr) != ERROR_SUCCESS)
      return;
    // With no data buffer the query only tells whether the value exists. An override that is
    // already there is left as it is, both here and in the destructor.
    had_ =
        RegQueryValueExW(key_, L"winemenubuilder.exe", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    if (!had_) RegSetValueExW(key_, L"winemenubuilder.exe", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), 2);
  }
  ~NoHostMenus() {
    if (!key_) return;
    if (!had_) RegDeleteValueW(key_, L"winemenubuilder.exe");
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  bool had_ = false;
};

bool RunningOnWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

class DdeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shortcut reader creates a COM object on this thread. TearDown balances this call, and it
    // runs even when the assertion below fails.
    CoInitialize(nullptr);
    programs = ProgramsFolder();
    ASSERT_FALSE(programs.empty());
  }
  void TearDown() override { CoUninitialize(); }

  // Makes `group` with one item for a document of ours over one conversation,
  // checks the shortcut that the shell made for it, and removes the group.
  void GroupWithItem(const ScratchFolder& docs, const std::wstring& group, const std::wstring& docName,
                     const std::wstring& item) {
    ASSERT_TRUE(docs.ok());
    ASSERT_TRUE(RawWrite(docs.wide() + docName, "<html></html>"));
    const std::wstring groupDir = programs + L"\\" + group;
    const std::wstring lnk = groupDir + L"\\" + item + L".lnk";
    // A group left by an earlier run would satisfy the wait for the shortcut before the shell had
    // done anything.
    RemoveTree(groupDir);

    std::unique_ptr<platform::DdeClient> dde = services.makeDdeClient();
    ASSERT_TRUE(dde->Connect("Progman", "ProgMan"));
    EXPECT_TRUE(dde->Connected());
    EXPECT_TRUE(dde->Execute("[CreateGroup(" + Narrow(group) + ")]"));
    // The document path is quoted because it may hold spaces; the item name goes bare. The first
    // test thus sends the path ending in updates.htm in quotes, a comma, then Internet resources.
    EXPECT_TRUE(dde->Execute("[AddItem(\"" + docs.path() + Narrow(docName) + "\"," + Narrow(item) + ")]"));
    // The acknowledged command does not prove that the shortcut is on disk yet, so its file is
    // waited for before it is read.
    EXPECT_TRUE(PumpUntil([&] { return IsFile(lnk); }, 20000))
        << "no shortcut " << U8(lnk) << "; in " << U8(groupDir) << ": " << Names(groupDir);

    std::wstring target, description;
    EXPECT_TRUE(ReadShortcut(lnk, target, description));
    EXPECT_EQ(U8(target), U8(docs.wide() + docName));
    EXPECT_EQ(U8(description), U8(item));

    // The same conversation removes the group again.
    EXPECT_TRUE(dde->Execute("[DeleteGroup(" + Narrow(group) + ")]"));
    EXPECT_TRUE(PumpUntil([&] { return !IsFolder(groupDir); }, 20000)) << "group left: " << U8(groupDir);
    dde->Disconnect();
    EXPECT_FALSE(dde->Connected());
    EXPECT_FALSE(dde->Execute("[CreateGroup(Never)]"));
    // The checks above that use EXPECT do not stop the function, so this also clears a group that
    // the shell failed to delete.
    RemoveTree(groupDir);
  }

  // Lists a folder's entries for the failure message, each in brackets; gtest evaluates it only
  // when the wait for the shortcut has failed.
  static std::string Names(const std::wstring& dir) {
    std::string out;
    for (const std::wstring& n : Listing(dir + L"\\")) out += "[" + U8(n) + "] ";
    return out;
  }

  platform::Services services = platform::Win32Services();
  std::wstring programs;
  // As a fixture member it is built before SetUp and destroyed after TearDown, so the override
  // covers the whole test.
  NoHostMenus noHostMenus;
};

TEST_F(DdeTest, ProgramManagerMakesAGroupAndAnItem) {
  ScratchFolder docs("dde", /*latin=*/true);
  // The process id keeps the group apart from those of other test processes running at the same
  // time.
  GroupWithItem(docs, L"Tavrix Test " + std::to_wstring(GetCurrentProcessId()), L"updates.htm",
                L"Internet resources");
}

TEST_F(DdeTest, CyrillicGroupAndItemNamesComeOutRight) {
  // Under Wine the server converts such a command with its ANSI code page.
  if (RunningOnWine() && GetACP() != 1251)
    GTEST_SKIP() << "Wine runs with ANSI code page " << GetACP() << ", which has no Cyrillic letters; "
                 << "run it with LANG=ru_RU.UTF-8";
  ScratchFolder docs("dde");
  GroupWithItem(docs, L"Orvane Тест " + std::to_wstring(GetCurrentProcessId()), L"Справка по списку.htm",
                L"Справочная информация");
}

TEST_F(DdeTest, AClientConnectsAgainAfterADisconnect) {
  std::unique_ptr<platform::DdeClient> dde = services.makeDdeClient();
  ASSERT_TRUE(dde->Connect("Progman", "ProgMan"));
  dde->Disconnect();
  EXPECT_FALSE(dde->Connected());
  EXPECT_TRUE(dde->Connect("Progman", "ProgMan"));
  EXPECT_TRUE(dde->Connected());
  // Connecting anew replaces the open conversation.
  EXPECT_FALSE(dde->Connect("TavrixNoSuchService", "ProgMan"));
  // The failed attempt has still closed the earlier conversation, so the client ends up with none.
  EXPECT_FALSE(dde->Connected());
}

TEST_F(DdeTest, NoServerMeansNoConversationAndNothingSent) {
  std::unique_ptr<platform::DdeClient> dde = services.makeDdeClient();
  EXPECT_FALSE(dde->Connected());
  EXPECT_FALSE(dde->Execute("[CreateGroup(Never)]"));
  EXPECT_FALSE(dde->Connect("TavrixNoSuchService", "ProgMan"));
  EXPECT_FALSE(dde->Connected());
  EXPECT_FALSE(dde->Execute("[CreateGroup(Never)]"));
  EXPECT_FALSE(IsFolder(programs + L"\\Never"));
}

// A DDE server of our own in this process, for what Program Manager cannot
// show: the exact text that arrives, and a server that goes away.
class TestServer {
 public:
  TestServer() {
    // DDEML hands the callback no pointer to the object, so it finds the server through this
    // static. It is set before DdeInitializeW makes callbacks possible, and it allows one
    // TestServer at a time.
    current_ = this;
    // The CBF_FAIL flags make DDEML refuse advise, poke and request transactions itself, leaving
    // connects and executes for the callback to answer.
    DdeInitializeW(&instance_, Callback,
                   APPCLASS_STANDARD | CBF_FAIL_ADVISES | CBF_FAIL_POKES | CBF_FAIL_REQUESTS, 0);
    service_ = DdeCreateStringHandleW(instance_, L"TavrixTestServer", CP_WINUNICODE);
    DdeNameService(instance_, service_, nullptr, DNS_REGISTER);
  }
  ~TestServer() {
    // A null name unregisters every service name of this instance.
    DdeNameService(instance_, nullptr, nullptr, DNS_UNREGISTER);
    DdeFreeStringHandle(instance_, service_);
    // Ends the open conversations, which is how the client learns that the server has gone. The
    // string handle belongs to the instance and is therefore freed first.
    DdeUninitialize(instance_);
    current_ = nullptr;
  }
  std::vector<std::wstring> received;

 private:
  static HDDEDATA CALLBACK Callback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    TestServer* self = current_;
    if (!self) return nullptr;
    switch (type) {
      case XTYP_CONNECT:
        // Accepts any topic asked for under the registered service name.
        return reinterpret_cast<HDDEDATA>(TRUE);
      case XTYP_EXECUTE: {
        // The first call only asks for the size, in bytes. A command of 28 characters with its
        // zero takes 58 bytes, so text gets 29 wide characters.
        DWORD size = DdeGetData(data, nullptr, 0, 0);
        std::wstring text(size / sizeof(wchar_t), L'\0');
        DdeGetData(data, reinterpret_cast<BYTE*>(text.data()),
                   static_cast<DWORD>(text.size() * sizeof(wchar_t)), 0);
        self->received.push_back(text);
        // DDE_FACK reports the command as processed; a null result would tell the client that it
        // was not acknowledged.
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
      }
      default:
        return nullptr;
    }
  }
  static inline TestServer* current_ = nullptr;
  DWORD instance_ = 0;
  HSZ service_ = nullptr;
};

TEST_F(DdeTest, TheServerGetsTheCommandTextsInOrderAndItsEndIsSeen) {
  // Held by pointer so that the server can be destroyed in mid-test while the client lives on.
  auto owned = std::make_unique<TestServer>();
  TestServer& server = *owned;
  std::unique_ptr<platform::DdeClient> dde = services.makeDdeClient();
  ASSERT_TRUE(dde->Connect("TavrixTestServer", "ProgMan"));
  std::vector<std::string> commands = {"[CreateGroup(Orvane Tavrix)]",
                                       "[AddItem(\"C:\\Program Files\\Orvane\\tavrix.exe\",Orvane Tavrix)]"};
  // Where Wine's code page has no Cyrillic, only the third command is dropped; the other two are
  // still checked.
  const bool cyrillic = !RunningOnWine() || GetACP() == 1251;
  if (cyrillic) commands.push_back("[AddItem(\"C:\\Программы\\TAVRIX.hlp\",Справочная информация)]");
  for (const std::string& c : commands) EXPECT_TRUE(dde->Execute(c));
  ASSERT_TRUE(PumpUntil([&] { return server.received.size() == commands.size(); }, 10000));
  for (size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(i);
    std::wstring got = server.received[i];
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), L'\0');  // sent with its terminating zero
    got.resize(got.find(L'\0'));
    EXPECT_EQ(U8(got), U8(commands[i]));
  }

  EXPECT_TRUE(dde->Connected());
  owned.reset();  // the server ends its conversations as it goes
  // Client and server share this thread, so the end of the conversation is noticed only once
  // messages are pumped.
  EXPECT_TRUE(PumpUntil([&] { return !dde->Connected(); }, 5000));
  EXPECT_FALSE(dde->Execute("[CreateGroup(Never)]"));
}

}  // namespace
}  // namespace tavrix::platform_test
