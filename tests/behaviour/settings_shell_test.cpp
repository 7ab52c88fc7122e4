// The list-file association and the Program Manager group.
#include <gtest/gtest.h>

#include "core/cp1251.h"
#include "settings/shell_integration.h"
#include "tests/doubles/memory_registry.h"
#include "tests/doubles/recording_dde.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix {
namespace {

using forms::Buttons;
using forms::MsgKind;
using platform::RootKey;
using testing::MemoryRegistry;
using testing::RecordingDde;
using testing::ScriptedInteraction;

constexpr RootKey CR = RootKey::ClassesRoot;
// The spaces matter: unquoted in a command line, this path could be split after "C:\Program".
const std::string kSpacedPath = "C:\\Program Files\\Orvane Tavrix\\tavrix.exe";

// Turns CP1251 strings into UTF-8. The comparisons pass both sides through it, so a mismatch in
// Cyrillic text is printed legibly.
std::vector<std::string> U8(const std::vector<std::string>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(Cp1251ToUtf8(s));
  return out;
}

// The accessor is handed over with another root and an open key on purpose: RegisterFileType() has
// to choose its root itself and must not build on the current key.
TEST(FileType, WritesTheAssociationWithTheProgramPathQuoted) {
  MemoryRegistry raw;
  RegistryAccessor reg(raw);
  reg.SetRoot(RootKey::LocalMachine);
  reg.OpenKey("\\SOFTWARE", platform::KeyAccess::Write);  // whatever was open before does not matter
  RegisterFileType(reg, kSpacedPath);

  struct Expected {
    const char* key;
    std::string value;
  };
  // In the order of writing. The command quotes the program and %1, which Windows replaces with
  // the opened file's path, separately, as either may contain spaces. The icon value is the bare
  // path followed by the icon's index, 0.
  const Expected expected[] = {
      {".tvr", "TVRFile"},
      {"TVRFile", "Список документов Tavrix [Orvane]"},
      {"TVRFile\\Defaulticon", "C:\\Program Files\\Orvane Tavrix\\tavrix.exe,0"},
      {"TVRFile\\shell\\Open\\Command", "\"C:\\Program Files\\Orvane Tavrix\\tavrix.exe\" \"%1\""},
  };
  ASSERT_EQ(raw.writes.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].key);
    const auto& w = raw.writes[i];
    EXPECT_EQ(w.root, CR);
    EXPECT_EQ(w.path, expected[i].key);
    EXPECT_EQ(w.name, "");
    EXPECT_STREQ(testing::ToString(w.type), "REG_SZ");
    EXPECT_EQ(Cp1251ToUtf8(w.text), Cp1251ToUtf8(expected[i].value));
  }
  // The key left open at the start must not have become the parent of the association.
  EXPECT_FALSE(raw.HasKey(RootKey::LocalMachine, "SOFTWARE\\.tvr"));
}

// Values left by a copy of the program in another folder are overwritten, not kept because they
// exist already.
TEST(FileType, FollowsTheProgramToANewPlace) {
  MemoryRegistry raw;
  raw.SetString(CR, "TVRFile\\shell\\Open\\Command", "", "\"D:\\Old\\tavrix.exe\" \"%1\"");
  raw.SetString(CR, "TVRFile\\Defaulticon", "", "D:\\Old\\tavrix.exe,0");
  RegistryAccessor reg(raw);
  RegisterFileType(reg, "E:\\tavrix.exe");
  EXPECT_EQ(raw.StringAt(CR, "TVRFile\\shell\\Open\\Command", ""), "\"E:\\tavrix.exe\" \"%1\"");
  EXPECT_EQ(raw.StringAt(CR, "TVRFile\\Defaulticon", ""), "E:\\tavrix.exe,0");
}

// The four keys are written one after another and the first failure ends the work without rolling
// back, so what remains is a prefix of the full order.
TEST(FileType, AnyFailureEndsItSilentlyKeepingWhatWasWritten) {
  struct Case {
    const char* what;
    std::function<void(MemoryRegistry&)> fail;
    // How many values are in place when the failure comes: 3 when Command cannot be opened, as the
    // three keys before it are done.
    size_t written;
  };
  const Case cases[] = {
      {"no rights to HKEY_CLASSES_ROOT", [](MemoryRegistry& r) { r.FailOpenAll(CR); }, 0},
      {"the first write refused", [](MemoryRegistry& r) { r.FailWriteAll(); }, 0},
      {"TVRFile cannot be opened", [](MemoryRegistry& r) { r.FailOpen(CR, "TVRFile"); }, 1},
      {"Command cannot be opened", [](MemoryRegistry& r) { r.FailOpen(CR, "TVRFile\\shell\\Open\\Command"); },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryRegistry raw;
    c.fail(raw);
    RegistryAccessor reg(raw);
    RegisterFileType(reg, kSpacedPath);
    const std::vector<std::string> order = {".tvr", "TVRFile", "TVRFile\\Defaulticon",
                                            "TVRFile\\shell\\Open\\Command"};
    std::vector<std::string> paths;
    for (const auto& w : raw.writes) paths.push_back(w.path);
    EXPECT_EQ(paths, std::vector<std::string>(order.begin(), order.begin() + c.written));
    EXPECT_LE(raw.refusedWrites.size(), 1u);  // nothing tried after the failure
    // No opening after the one that failed.
    EXPECT_EQ(raw.opens.size(), std::min<size_t>(c.written + 1, 4));
  }
}

const std::string kCreated = "Программная группа \"Orvane Tavrix\" успешно создана!";
const std::string kFailed = "Ошибка при создании программной группы!";

// Builds the commands expected for a program path. The collection's item, when asked for, goes
// second and moves the later ones along by one, so the help item has index 2 without it and 3 with
// it.
std::vector<std::string> GroupCommands(const std::string& programPath, bool withCollection) {
  // Keeps the trailing backslash, so file names can be added directly. Without any backslash,
  // rfind() gives npos, npos + 1 wraps to 0 and the directory is empty.
  const std::string dir = programPath.substr(0, programPath.rfind('\\') + 1);
  std::vector<std::string> c = {"[CreateGroup(Orvane Tavrix)]"};
  if (withCollection) c.push_back("[AddItem(\"" + dir + "rk731.tvr\",Велтария)]");
  c.push_back("[AddItem(\"" + programPath + "\",Orvane Tavrix)]");
  c.push_back("[AddItem(\"" + dir + "TAVRIX.chm\",Справочная информация)]");
  c.push_back("[AddItem(\"" + dir + "updates.htm\",Ресурсы Internet)]");
  return c;
}

TEST(ProgramGroup, SendsTheGroupAndItsItemsInOrder) {
  for (bool withCollection : {false, true}) {
    SCOPED_TRACE(withCollection ? "with the collection" : "without the collection");
    RecordingDde dde;
    ScriptedInteraction ui;
    ui.ExpectPlain(kCreated);
    CreateProgramGroup(dde, ui, kSpacedPath, withCollection);
    ui.Verify();
    EXPECT_EQ(dde.connectCalls, 1);
    EXPECT_EQ(dde.service, "Progman");
    EXPECT_EQ(dde.topic, "ProgMan");
    EXPECT_EQ(dde.commands.size(), withCollection ? 5u : 4u);
    EXPECT_EQ(U8(dde.commands), U8(GroupCommands(kSpacedPath, withCollection)));
    // Written out in full, so that the check does not rest on GroupCommands() alone.
    EXPECT_EQ(
        Cp1251ToUtf8(dde.commands[withCollection ? 3 : 2]),
        Cp1251ToUtf8("[AddItem(\"C:\\Program Files\\Orvane Tavrix\\TAVRIX.chm\",Справочная информация)]"));
    EXPECT_EQ(dde.disconnectCalls, 0);  // the conversation stays open for the run
  }
}

TEST(ProgramGroup, NoServerShowsTheErrorAndSendsNothing) {
  RecordingDde dde;
  dde.failConnect = true;
  ScriptedInteraction ui;
  ui.ExpectMessage(kFailed, MsgKind::Error, Buttons::Ok, forms::ModalResult::Ok);
  CreateProgramGroup(dde, ui, kSpacedPath, true);
  ui.Verify();
  EXPECT_EQ(dde.sendAttempts, 0);
}

// Fails each of the five commands in turn. With n = 3, three sends are attempted, two commands
// have arrived and the last two are never tried. What was sent before stays sent.
TEST(ProgramGroup, ACommandThatCannotBeSentStopsTheRest) {
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    RecordingDde dde;
    dde.failSendAt = n;
    ScriptedInteraction ui;
    ui.ExpectMessage(kFailed, MsgKind::Error, Buttons::Ok, forms::ModalResult::Ok);
    CreateProgramGroup(dde, ui, kSpacedPath, true);
    ui.Verify();
    EXPECT_EQ(dde.sendAttempts, n);
    const auto all = GroupCommands(kSpacedPath, true);
    // The braces build a vector from the two iterators, the first n - 1 commands; for n = 1 it is
    // empty.
    EXPECT_EQ(U8(dde.commands), U8({all.begin(), all.begin() + (n - 1)}));
  }
}

TEST(ProgramGroup, ACommandLongerThan255IsNeitherSentNorCut) {
  // The help item is the longest command: directory + 45 characters.
  const std::string fits(206, 'd');  // a directory of 210 characters
  // The directory is "C:\" (3) + 206 + a backslash (1) = 210 characters.
  const std::string fitsPath = "C:\\" + fits + "\\tavrix.exe";
  {
    const auto cmds = GroupCommands(fitsPath, false);
    // 210 + 45 = 255, the longest command still allowed. The sum holds only while the Cyrillic
    // literals take one byte a letter, as in CP1251; in UTF-8 the 20 letters of the help title
    // would add 20 bytes.
    ASSERT_EQ(cmds[2].size(), 255u);
    RecordingDde dde;
    ScriptedInteraction ui;
    ui.ExpectPlain(kCreated);
    CreateProgramGroup(dde, ui, fitsPath, false);
    EXPECT_EQ(U8(dde.commands), U8(cmds));
  }
  // Any command too long refuses the whole group before anything is sent,
  // so no empty or half-filled group is left in Program Manager.
  struct TooLong {
    const char* what;
    std::string path;
    bool withCollection;
    size_t longest;  // index of the command that does not fit
  };
  // The first case is one character over the limit: 211 + 45 = 256. In the last the directory has
  // only 5 characters, so the other items are short, while the program item has 249 + 27 = 276.
  const TooLong cases[] = {
      {"help item of 256", "C:\\" + fits + "d\\tavrix.exe", false, 2},
      {"a path of 300", "C:\\" + std::string(286, 'p') + "\\tavrix.exe", true, 1},
      {"only the program item", "C:\\t\\" + std::string(240, 'n') + ".exe", true, 2},
  };
  for (const TooLong& c : cases) {
    SCOPED_TRACE(c.what);
    const auto cmds = GroupCommands(c.path, c.withCollection);
    // Makes sure that the case really is too long at the given index. With the path of 300, the
    // items after that index do not fit either.
    ASSERT_GT(cmds[c.longest].size(), 255u);
    RecordingDde dde;
    ScriptedInteraction ui;
    ui.ExpectMessage(kFailed, MsgKind::Error, Buttons::Ok, forms::ModalResult::Ok);
    CreateProgramGroup(dde, ui, c.path, c.withCollection);
    ui.Verify();
    EXPECT_TRUE(dde.commands.empty());
    EXPECT_EQ(dde.sendAttempts, 0);
    // Not even a connection is made, so the lengths have to be checked before the conversation
    // starts.
    EXPECT_EQ(dde.connectCalls, 0);
  }
}

}  // namespace
}  // namespace tavrix
