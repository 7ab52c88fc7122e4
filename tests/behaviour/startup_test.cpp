// The start sequence (first start, collection start, version guard, the
// settings key, the list loaded at start) and the close sequence.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/list_io.h"
#include "app/ufindfrm.h"
#include "app/umainfrm.h"
#include "core/version.h"
#include "dialogs/about.h"
#include "settings/registry_keys.h"
#include "tests/doubles/program_fixture.h"

namespace tavrix::testing {
namespace {

using platform::RootKey;

constexpr char kGroupQuestion[] = "Создать программную группу для документов (рекомендуется)?";
constexpr char kCollectionQuestion[] =
    "Рекомендуется создать ссылку на новый комплект документов -\n\r\"Велтария\". Продолжить?";
constexpr char kGroupDone[] = "Программная группа \"Orvane Tavrix\" успешно создана!";
constexpr char kNewer[] = "На компьютере установлена более новая версия программы!\n\rПродолжить загрузку?";
constexpr char kCloseQuestion[] = "В текущий список были внесены изменения.\n\rСохранить их?";
// The full path that a stored "default.tvr" must turn into. Tests compare both the file read and
// the name of the loaded list with it.
const std::string kDefaultList = std::string(kProgramDir) + "default.tvr";

// The harness stands for one run of the program. A test prepares registry, files and expected
// dialogs first and then calls h.Start, since the start sequence uses them all at once.
struct Startup : ::testing::Test {
  ProgramHarness h;
  TMainFrm& m() { return h.Main(); }
  // The handler has to click OK, because the box is modal and the start waits for it. Announce it
  // after the messages that come before it.
  void ExpectAbout() {
    h.ui.ExpectModal("AboutBox", [](forms::Form& f) { static_cast<TAboutBox&>(f).OKButton.Click(); });
  }
  std::optional<std::string> InstalledVersion() {
    return h.registry.StringAt(RootKey::LocalMachine, kVersionKey, "");
  }
  // Installed prevents a first start with its questions. The two values are stored last, so that
  // they stand whatever NoStartList has put there.
  void StoreSettings(const std::string& deffile, bool enabled) {
    h.Installed();
    h.NoStartList();
    h.registry.SetString(RootKey::LocalMachine, kProgramKey, "deffile", deffile);
    h.registry.SetDWord(RootKey::LocalMachine, kProgramKey, "enabledeffile", enabled ? 1 : 0);
  }
  // A list with a single record, enough to tell a loaded list from an empty table.
  void One(const std::string& path) { h.PutList(path, {{"Запись", "a.doc", ""}}); }
};

// The registry is empty here, and the missing version is what makes this a setup start.
TEST_F(Startup, FirstStartOffersTheGroupAndShowsTheAboutBox) {
  h.ui.ExpectMessage(kGroupQuestion, MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes)
      .ExpectPlain(kGroupDone);
  ExpectAbout();
  ASSERT_TRUE(h.Start());
  EXPECT_TRUE(m().SetupStart);
  ASSERT_NE(h.Dde(), nullptr);
  EXPECT_EQ(h.Dde()->service, "Progman");
  // Four commands for the plain group. A collection start sends a fifth one, for its list.
  ASSERT_EQ(h.Dde()->commands.size(), 4u);
  EXPECT_EQ(h.Dde()->commands[0], "[CreateGroup(Orvane Tavrix)]");
  // The association, written at every start.
  EXPECT_EQ(h.registry.StringAt(RootKey::ClassesRoot, ".tvr", ""), "TVRFile");
  // No Program key yet: no settings, no list.
  EXPECT_EQ(m().Table.RowCount(), 1000);
  // Searching is enabled only once a list has been loaded, so the button also serves the other
  // tests as a sign that nothing was.
  EXPECT_FALSE(m().DisBtnFind.Enabled());
  EXPECT_TRUE(m().Showing());
  // Shown again later: the About box is not shown again.
  m().Hide();
  m().Show();
  EXPECT_TRUE(h.ui.Done());
}

TEST_F(Startup, TheProgramManagerConversationEndsWithTheMainWindow) {
  struct CountedDde : RecordingDde {
    // Points to a counter outside the object, because the client is destroyed together with the
    // program and could not be asked afterwards.
    int* disconnects = nullptr;
    void Disconnect() override {
      ++*disconnects;
      RecordingDde::Disconnect();
    }
  };
  int disconnects = 0;
  // Must be replaced before h.Start, which is when the program asks for its client.
  h.services.makeDdeClient = [&] {
    auto d = std::make_unique<CountedDde>();
    d->disconnects = &disconnects;
    return std::unique_ptr<platform::DdeClient>(std::move(d));
  };
  h.ui.ExpectMessage(kGroupQuestion, MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes)
      .ExpectPlain(kGroupDone);
  ExpectAbout();
  ASSERT_TRUE(h.Start());
  // The connection outlives the making of the group, so zero disconnects here is the expected
  // state and not a delay.
  ASSERT_TRUE(h.Dde()->Connected());
  EXPECT_EQ(disconnects, 0);
  // Destroying the program must end the conversation exactly once. A count of 2 would mean that
  // two owners both close it.
  h.program.reset();
  EXPECT_EQ(disconnects, 1);
}

TEST_F(Startup, FirstStartAnsweredNoSendsNothing) {
  h.ui.ExpectMessage(kGroupQuestion, MsgKind::Confirmation, Buttons::YesNo, ModalResult::No);
  ExpectAbout();
  ASSERT_TRUE(h.Start());
  // Not even a connection is tried, so a refusal leaves no trace in Program Manager.
  EXPECT_EQ(h.Dde()->connectCalls, 0);
  EXPECT_TRUE(h.Dde()->commands.empty());
}

TEST_F(Startup, FirstStartWithAnUnreadableDefaultListShowsNoMessage) {
  // The version value cannot be read (no rights, say) but the Program key opens.
  h.registry.MakeKey(RootKey::LocalMachine, kProgramKey);
  h.ui.ExpectMessage(kGroupQuestion, MsgKind::Confirmation, Buttons::YesNo, ModalResult::No);
  ExpectAbout();
  ASSERT_TRUE(h.Start());
  // The read was tried and failed. The test would fail on an unexpected error box, so the silence
  // is part of what is checked.
  EXPECT_EQ(h.files.reads, (std::vector<std::string>{kDefaultList}));
  EXPECT_FALSE(m().DisBtnFind.Enabled());
  // Later in the same run a failing open is not reported either.
  h.ui.ExpectOpen("D:\\gone.tvr");
  m().MOpenList->Click();
}

TEST_F(Startup, CollectionStartMakesTheGroupLoadsTheCollectionAndEnablesItsCommands) {
  One("rk731.tvr");
  h.ui.ExpectMessage(kCollectionQuestion, MsgKind::Confirmation, Buttons::YesNo, ModalResult::Yes)
      .ExpectPlain(kGroupDone);
  ExpectAbout();
  ASSERT_TRUE(h.Start({"-rk731"}));  // also a first start: its question is not asked
  EXPECT_TRUE(m().SetupStart);
  // The four commands of the plain group and one for the collection's list, which directly follows
  // the creation of the group.
  ASSERT_EQ(h.Dde()->commands.size(), 5u);
  EXPECT_EQ(h.Dde()->commands[1], "[AddItem(\"" + std::string(kProgramDir) + "rk731.tvr\",Велтария)]");
  // The list keeps the bare name, while the item in the group above carries the full path.
  EXPECT_EQ(m().List.ListFileName, "rk731.tvr");
  EXPECT_EQ(m().List.RecordCount(), 1);
  EXPECT_TRUE(m().DisBtnFind.Enabled());
  EXPECT_TRUE(m().N4->Enabled());
  EXPECT_FALSE(m().DisBtnSaveList.Enabled());
}

TEST_F(Startup, CollectionStartLoadsTheListEvenWhenTheGroupFails) {
  One("rk731.tvr");
  h.services.makeDdeClient = [&] {
    auto d = std::make_unique<RecordingDde>();
    // Connecting fails, so the group cannot be made and the error is shown. The answer None, a
    // closed box, still counts as consent, and the collection's list is loaded all the same.
    d->failConnect = true;
    return std::unique_ptr<platform::DdeClient>(std::move(d));
  };
  h.ui.ExpectMessage(kCollectionQuestion, MsgKind::Confirmation, Buttons::YesNo, ModalResult::None)
      .ExpectMessage("Ошибка при создании программной группы!", MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  ExpectAbout();
  ASSERT_TRUE(h.Start({"-rk731"}));
  EXPECT_EQ(m().List.ListFileName, "rk731.tvr");
}

TEST_F(Startup, CollectionStartAnsweredNoLoadsNoListAtAll) {
  // An enabled default list and both files are in place, so only the answer No can explain why
  // nothing is read.
  StoreSettings("default.tvr", true);
  One(kDefaultList);
  One("rk731.tvr");
  h.ui.ExpectMessage(kCollectionQuestion, MsgKind::Confirmation, Buttons::YesNo, ModalResult::No);
  ExpectAbout();
  ASSERT_TRUE(h.Start({"-rk731"}));
  EXPECT_TRUE(h.Dde()->commands.empty());
  EXPECT_TRUE(m().List.ListFileName.empty());
  EXPECT_EQ(m().Table.RowCount(), 1000);
  EXPECT_TRUE(h.files.reads.empty());
}

TEST_F(Startup, SwitchInOtherCaseIsAListPath) {
  StoreSettings("default.tvr", true);
  // The switch is compared with its case. "-RK731" is therefore opened as a file, and as this is
  // no setup start the failure is reported.
  h.ui.ExpectMessage(ReadErrorText("-RK731"), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  ASSERT_TRUE(h.Start({"-RK731"}));
  EXPECT_FALSE(m().SetupStart);
  EXPECT_EQ(h.files.reads, (std::vector<std::string>{"-RK731"}));
  EXPECT_FALSE(m().DisBtnFind.Enabled());
}

TEST_F(Startup, ListOnTheCommandLineIsLoadedInsteadOfTheDefault) {
  StoreSettings("default.tvr", true);
  One(kDefaultList);
  One("E:\\Мои списки\\архив.tvr");
  // The first argument replaces the default list and the second is not looked at.
  ASSERT_TRUE(h.Start({"E:\\Мои списки\\архив.tvr", "ignored"}));
  EXPECT_EQ(m().List.ListFileName, "E:\\Мои списки\\архив.tvr");
  EXPECT_EQ(m().NameEd.Text(), "Запись");
  EXPECT_TRUE(m().DisBtnWord.Enabled());
  EXPECT_TRUE(m().DisBtnFind.Enabled());
  EXPECT_FALSE(m().List.Modified);
  EXPECT_FALSE(m().SetupStart);
}

// The bare default.tvr is looked for in the program's folder. The other names are used as they
// stand, even the relative lists\work.tvr and D:work.tvr, which do not begin at a root.
TEST_F(Startup, DefaultListRules) {
  struct Case {
    std::string deffile;
    bool enabled;
    std::string loaded;  // "" for none
  };
  const Case cases[] = {
      {"default.tvr", true, kDefaultList},
      {"C:\\Lists\\work.tvr", true, "C:\\Lists\\work.tvr"},
      {"lists\\work.tvr", true, "lists\\work.tvr"},
      {"D:work.tvr", true, "D:work.tvr"},
      {"default.tvr", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deffile + (c.enabled ? " on" : " off"));
    // A harness of its own for each case, because the one in the fixture serves a single start.
    ProgramHarness hh;
    hh.Installed();
    hh.NoStartList();
    hh.registry.SetString(RootKey::LocalMachine, kProgramKey, "deffile", c.deffile);
    hh.registry.SetDWord(RootKey::LocalMachine, kProgramKey, "enabledeffile", c.enabled);
    if (!c.loaded.empty()) hh.PutList(c.loaded, {{"Запись", "a.doc", ""}});
    ASSERT_TRUE(hh.Start());
    EXPECT_EQ(hh.Main().List.ListFileName, c.loaded);
    EXPECT_EQ(hh.Main().DisBtnFind.Enabled(), !c.loaded.empty());
    // A list loaded at start shows its first record in the editor panel.
    EXPECT_EQ(hh.Main().NameEd.Text(), c.loaded.empty() ? "" : "Запись");
    EXPECT_EQ(hh.Main().PathEd.Text(), c.loaded.empty() ? "" : "a.doc");
    // The setting keeps the text as stored. If the completed path were put here, the next close
    // would write it to the registry.
    EXPECT_EQ(hh.Main().Settings.deffile, c.deffile);
  }
}

TEST_F(Startup, WithTheBuiltInSettingsTheDefaultListOfTheProgramFolderLoads) {
  h.Installed();  // the Program key has no values: every group fails, built-ins stay
  One(kDefaultList);
  ASSERT_TRUE(h.Start());
  EXPECT_EQ(m().List.ListFileName, kDefaultList);
  EXPECT_EQ(m().Bounds(), (forms::Rect{582, 141, 558, 397}));
}

TEST_F(Startup, AnUnreadableDefaultListIsReportedOutsideASetupStart) {
  h.Installed();
  // The same missing file as in the first start above, but now the version is known, so the
  // message must appear.
  h.ui.ExpectMessage(ReadErrorText(kDefaultList), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  ASSERT_TRUE(h.Start());
  EXPECT_FALSE(m().DisBtnFind.Enabled());
}

TEST_F(Startup, WithoutTheProgramKeyNoListIsLoadedEvenFromTheCommandLine) {
  // A known version without a Program key: no setup start, so no question and no About box, but
  // also no settings. The list on the command line is tied to that key and is not read either.
  h.registry.SetString(RootKey::LocalMachine, kVersionKey, "", "2.6");
  One("D:\\x.tvr");
  ASSERT_TRUE(h.Start({"D:\\x.tvr"}));
  EXPECT_TRUE(h.files.reads.empty());
  EXPECT_TRUE(m().List.ListFileName.empty());
  EXPECT_EQ(m().Settings.ScrollInterval, 1000);
  EXPECT_FALSE(h.registry.HasKey(RootKey::LocalMachine, kProgramKey));  // only opened, never made
}

TEST_F(Startup, SettingsReachTheWindows) {
  StoreSettings("default.tvr", false);
  h.registry.SetDWord(RootKey::LocalMachine, kProgramKey, "FWidth", 700);
  h.registry.SetDWord(RootKey::LocalMachine, kProgramKey, "Col1", 150);
  h.registry.SetDWord(RootKey::LocalMachine, kProgramKey, "Col0", 300);
  h.registry.SetDWord(RootKey::LocalMachine, kProgramKey, "Col2", 80);
  h.registry.SetDWord(RootKey::LocalMachine, kProgramKey, "int", 2500);
  ASSERT_TRUE(h.Start());
  EXPECT_EQ(m().Bounds().width, 700);
  // The field is 60 pixels narrower than the window. It would keep its designed width if the new
  // bounds were set without the resize handling.
  EXPECT_EQ(m().NameEd.Bounds().width, 640);  // the resize followed
  EXPECT_EQ(m().Table.ColWidth(1), 150);
  EXPECT_EQ(m().Settings.ScrollInterval, 2500);
  // The settings are read through a key opened for reading only.
  const auto& opens = h.registry.opens;
  auto program =
      std::find_if(opens.begin(), opens.end(), [](const auto& o) { return o.path == kProgramKey; });
  // Must stop the test here, since the iterator is dereferenced next and end() points to nothing.
  ASSERT_NE(program, opens.end());
  EXPECT_EQ(program->access, platform::KeyAccess::Read);
}

TEST_F(Startup, NewerVersionAnsweredYesGoesOnAndNoEndsAtOnce) {
  h.registry.SetString(RootKey::LocalMachine, kVersionKey, "", "3.0");
  // With the Program key present the start goes on to the default list. That file does not exist,
  // which explains the second message.
  h.registry.MakeKey(RootKey::LocalMachine, kProgramKey);
  h.ui.ExpectMessage(kNewer, MsgKind::Warning, Buttons::YesNo, ModalResult::Yes)
      .ExpectMessage(ReadErrorText(kDefaultList), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  ASSERT_TRUE(h.Start());
  // Going on replaces 3.0 by 2.6, so the next start will not ask again.
  EXPECT_EQ(InstalledVersion(), "2.6");
  EXPECT_FALSE(m().SetupStart);
  // The About window is created at an ordinary start too, but it is not shown, so no modal is
  // announced.
  EXPECT_NE(h.program->About(), nullptr);
}

TEST_F(Startup, NewerVersionAnsweredNoMakesNoOtherWindowAndWritesNoSettings) {
  h.registry.SetString(RootKey::LocalMachine, kVersionKey, "", "1.0");
  h.ui.ExpectMessage(kNewer, MsgKind::Warning, Buttons::YesNo, ModalResult::No);
  EXPECT_FALSE(h.Start());
  // The guard runs after the main window is made and before the others, so these two must still be
  // null.
  EXPECT_EQ(h.program->Find(), nullptr);
  EXPECT_EQ(h.program->About(), nullptr);
  EXPECT_FALSE(m().Showing());
  EXPECT_TRUE(h.app.Terminated());
  EXPECT_EQ(InstalledVersion(), "1.0");
  EXPECT_FALSE(h.registry.HasKey(RootKey::LocalMachine, kProgramKey));
  EXPECT_EQ(m().List.Cell(0, 0), "");  // not even the heading row
}

TEST_F(Startup, RunProgramEndsAfterTheLoopWithoutTouchingTheSettings) {
  h.Installed();
  h.NoStartList();
  // The program's own path comes first, as in argv. h.Start takes only the arguments that follow
  // it.
  std::vector<std::string> args{kProgramPath};
  EXPECT_EQ(RunProgram(h.app, h.services, args), 0);
  EXPECT_EQ(h.app.Title, "Orvane Tavrix");
  EXPECT_TRUE(h.ui.Done());
}

// --- Closing -------------------------------------------------------------------

struct StartupClose : Startup {
  void SetUp() override {
    StoreSettings("default.tvr", true);
    h.PutList(kDefaultList, {{"Запись", "a.doc", ""}, {"Вторая", "b.doc", ""}});
    ASSERT_TRUE(h.Start());
    ASSERT_EQ(m().List.ListFileName, kDefaultList);
    // The start itself writes the file association. Without this the list would never be empty,
    // and SettingsWritten would be true before any close.
    h.registry.writes.clear();
  }
  // Goes through the row, the editor panel and the menu as a user would, so that the program
  // itself marks the list as changed.
  void Modify() {
    m().Table.UserClick(1);
    m().NameEd.SetText("Изменено");
    m().MChange->Click();
  }
  // Looks at any registry write since SetUp cleared the record, which makes it a test for the
  // close sequence as a whole.
  bool SettingsWritten() { return !h.registry.writes.empty(); }
};

TEST_F(StartupClose, WithoutChangesAsksNothingAndWritesTheSettings) {
  // Changed in memory only. The close has to carry it to the registry as 750.
  m().Settings.ScrollInterval = 750;
  m().MExit->Click();
  EXPECT_TRUE(h.app.Terminated());
  EXPECT_FALSE(m().Showing());
  EXPECT_EQ(InstalledVersion(), kVersion);
  EXPECT_EQ(h.registry.DWordAt(RootKey::LocalMachine, kProgramKey, "int"), 750u);
  EXPECT_TRUE(h.files.writes.empty());
}

TEST_F(StartupClose, CancelOrAClosedBoxKeepsTheWindowOpen) {
  Modify();
  // A closed box counts as Cancel here. The version warning treats it the other way round and goes
  // on.
  for (ModalResult a : {ModalResult::Cancel, ModalResult::None}) {
    h.ui.ExpectMessage(kCloseQuestion, MsgKind::Warning, Buttons::YesNoCancel, a);
    EXPECT_FALSE(m().Close());
    EXPECT_TRUE(m().Showing());
    EXPECT_FALSE(h.app.Terminated());
  }
  EXPECT_FALSE(SettingsWritten());
  EXPECT_TRUE(h.files.writes.empty());
}

TEST_F(StartupClose, NoDropsTheChanges) {
  Modify();
  h.ui.ExpectMessage(kCloseQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::No);
  m().BtnExit.Click();
  EXPECT_TRUE(h.app.Terminated());
  EXPECT_TRUE(h.files.writes.empty());
  EXPECT_TRUE(SettingsWritten());
}

TEST_F(StartupClose, YesSavesATvrListUnderItsNameWithoutADialog) {
  // Two spellings, because the extension must be recognized in capitals and in small letters.
  // Neither may open a save dialog.
  for (const char* name : {"D:\\LIST.TVR", "D:\\list.tvr"}) {
    Modify();
    m().List.ListFileName = name;
    h.ui.ExpectMessage(kCloseQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes);
    // Asks the close question without closing, so the same window can be used for the second name.
    EXPECT_TRUE(m().FormCloseQuery());
    EXPECT_EQ(h.files.writes.back(), name);
    m().List.Modified = true;
  }
}

TEST_F(StartupClose, YesWithAnOlderListNameAsksForANewOne) {
  Modify();
  m().List.ListFileName = "D:\\old.lst";
  h.ui.ExpectMessage(kCloseQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes)
      .ExpectSave(std::nullopt, [](const FileDialogSpec& s) {
        EXPECT_EQ(s.title, "Укажите имя файла для списка");
        EXPECT_EQ(s.defaultExt, "tvr");
        EXPECT_TRUE(s.initialFile.empty());
      });
  // Cancelling the save dialog also cancels the close. The list keeps its old name and nothing is
  // written, so the second attempt begins from the same state.
  EXPECT_FALSE(m().Close());
  EXPECT_FALSE(SettingsWritten());
  EXPECT_EQ(m().List.ListFileName, "D:\\old.lst");

  h.ui.ExpectMessage(kCloseQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes)
      .ExpectSave("D:\\new.tvr");
  EXPECT_TRUE(m().Close());
  EXPECT_EQ(h.files.writes, (std::vector<std::string>{"D:\\new.tvr"}));
  EXPECT_TRUE(SettingsWritten());
}

TEST_F(StartupClose, AFailedSaveRefusesTheCloseAndKeepsTheChosenName) {
  // A new list has no name yet, so saving it leads to the dialog.
  m().MNewList->Click();
  m().MAdd->Click();
  h.files.failWrite.insert("D:\\ro.tvr");
  h.ui.ExpectMessage(kCloseQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes)
      .ExpectSave("D:\\ro.tvr")
      .ExpectMessage(WriteErrorText("D:\\ro.tvr"), MsgKind::Error, Buttons::Ok, ModalResult::Ok);
  EXPECT_FALSE(m().Close());
  // The name was taken over before the write failed and is not put back. The close is refused, so
  // the changes are still in the window.
  EXPECT_EQ(m().List.ListFileName, "D:\\ro.tvr");
  EXPECT_FALSE(SettingsWritten());
}

TEST_F(StartupClose, TheEndOfTheSessionOnlyAsksAndNeverWritesTheSettings) {
  // Checks that the program has set the handler, since calling an empty one on the next line would
  // end the test with an exception.
  ASSERT_TRUE(m().OnQueryEndSession);
  EXPECT_TRUE(m().OnQueryEndSession());  // nothing to save
  Modify();
  h.ui.ExpectMessage(kCloseQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Cancel);
  EXPECT_FALSE(m().OnQueryEndSession());
  h.ui.ExpectMessage(kCloseQuestion, MsgKind::Warning, Buttons::YesNoCancel, ModalResult::Yes);
  EXPECT_TRUE(m().OnQueryEndSession());
  // One file for two questions: Cancel saved nothing and Yes saved once. The settings stay
  // unwritten even after consent, because the window itself was not closed.
  EXPECT_EQ(h.files.writes, (std::vector<std::string>{kDefaultList}));
  EXPECT_FALSE(SettingsWritten());
  EXPECT_TRUE(m().Showing());
}

}  // namespace
}  // namespace tavrix::testing
