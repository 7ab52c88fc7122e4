// The real main window on the Win32 backend: its menu bar as the command
// table makes it, and what happens when memory runs out: a real Enter whose
// Change cannot get memory brings up the "Error" box, OK closes it, and the
// window and its message loop go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/umainfrm.h"
#include "core/document_list.h"
#include "core/list_file.h"
#include "core/version.h"
#include "forms/win32/backend.h"
#include "forms/win32/ui.h"
#include "settings/registry_keys.h"
#include "tests/doubles/memory_registry.h"
#include "tests/doubles/platform_doubles.h"
#include "tests/doubles/recording_dde.h"
#include "tests/platform/platform_util.h"
#include "tests/platform/real_windows.h"

namespace tavrix::forms::win32 {
namespace {

constexpr char kProgramPath[] = "C:\\Program Files\\Tavrix\\tavrix.exe";
constexpr char kListPath[] = "D:\\Lists\\work.tvr";
// The program's window classes: the setup program and the end-to-end driver
// look for its windows by these names.
constexpr wchar_t kMainClass[] = L"TavrixForm";
constexpr wchar_t kBoxClass[] = L"TavrixMessage";

std::wstring TextOf(HWND h) {
  wchar_t buf[1024] = {};
  GetWindowTextW(h, buf, 1024);
  return buf;
}

std::vector<std::wstring> ChildTexts(HWND parent, const wchar_t* cls) {
  std::vector<std::wstring> out;
  for (HWND c = FindWindowExW(parent, nullptr, cls, nullptr); c; c = FindWindowExW(parent, c, cls, nullptr))
    out.push_back(TextOf(c));
  return out;
}

// What a thread timer saw of the boxes it answered.
struct Answers {
  int errorBoxes = 0;
  std::vector<std::wstring> texts, buttons;
  bool mainEnabledWhileOpen = true;
  HWND main = nullptr;
};
Answers* g_answers = nullptr;

// Answers an "Error" box with OK (a click on its button), as a user would.
void CALLBACK AnswerErrorBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindWindowW(kBoxClass, L"Error");
  if (!box || !g_answers || !IsWindowVisible(box)) return;
  if (GetPropW(box, L"TavrixAnswered")) return;
  SetPropW(box, L"TavrixAnswered", reinterpret_cast<HANDLE>(1));
  ++g_answers->errorBoxes;
  g_answers->texts = ChildTexts(box, L"Static");
  g_answers->buttons = ChildTexts(box, L"Button");
  g_answers->mainEnabledWhileOpen = IsWindowEnabled(g_answers->main) != FALSE;
  PostMessageW(FindWindowExW(box, nullptr, L"Button", L"OK"), BM_CLICK, 0, 0);
}

// The steps of a run, ticked by a thread timer of the message loop.
std::function<void()> g_script;
bool g_timedOut = false;
void CALLBACK RunScript(HWND, UINT, UINT_PTR, DWORD) {
  if (g_script) g_script();
}
void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD) {
  g_timedOut = true;
  PostQuitMessage(0);
}

// The whole program on the real windows, with the platform services as doubles.
struct RealMainWindow : platform_test::RealWindows {
  testing::MemoryRegistry registry;
  testing::MemoryFiles files;
  testing::FakeShell shell;
  testing::FixedClock clock;
  testing::FixedRegional regional;
  testing::RecordingWeb web;
  platform::Services services;
  std::unique_ptr<TavrixProgram> program;

  void SetUp() override {
    RealWindows::SetUp();
    if (IsSkipped()) return;
    services.files = &files;
    services.registry = &registry;
    services.shell = &shell;
    services.makeDdeClient = [] {
      return std::unique_ptr<platform::DdeClient>(std::make_unique<testing::RecordingDde>());
    };
    services.clock = &clock;
    services.regional = &regional;
    services.help = &help;
    services.web = &web;
    // A program that has run before, and a list of four records.
    registry.SetString(platform::RootKey::LocalMachine, kVersionKey, "", kVersion);
    registry.MakeKey(platform::RootKey::LocalMachine, kProgramKey);
    DocumentList list;
    list.ClearList();
    for (int i = 1; i <= 4; ++i) {
      list.AppendRecord();
      list.StoreRecord(i, "Документ " + std::to_string(i), "doc" + std::to_string(i) + ".rtf", "");
    }
    files.Put(kListPath, WriteListFile(list, regional.formats));
    program =
        std::make_unique<TavrixProgram>(app, services, std::vector<std::string>{kProgramPath, kListPath});
    ASSERT_TRUE(program->Create());
    program->Show();
  }
  void TearDown() override {
    test_seam::CancelRecordStoreFailure();
    g_answers = nullptr;
    program.reset();
  }
  TMainFrm& m() { return *program->Main(); }
};

HWND WindowOf(Control& c) {
  auto* p = dynamic_cast<NativePeer*>(c.GetPeer());
  return p ? p->Hwnd() : nullptr;
}

using platform_test::PostKey;

// The main window is of the class the setup program looks for, and its menu
// bar is as the user sees it once a list is open: every item in its
// place with its key after a tab, Save and the two history items greyed.
TEST_F(RealMainWindow, TheMenuBarShowsEveryCommandWithItsKeyAndState) {
  struct Item {
    const char* text;  // caption, a tab and the key; nullptr: a separator
    bool enabled;
  };
  const std::vector<std::pair<const char*, std::vector<Item>>> menus = {
      {"&Документ",
       {{"&Открыть список...\tCtrl+O", true},
        {"&Новый список\tCtrl+N", true},
        {"С&войства списка...", true},
        {"&Сохранить список\tCtrl+S", false},
        {"Сохранить &как...\tCtrl+Shift+S", true},
        {nullptr, true},
        {"Открыть &документ\tCtrl+W", true},
        {"&Распечатать документ\tCtrl+P", true},
        {"Открыть папку с &файлом", true},
        {"Сво&йства файла", true},
        {"&Печать списка...\tCtrl+Shift+P", true},
        {"&Экспорт...\tCtrl+E", true},
        {nullptr, true},
        {"Пров&ерить наличие документов\tF5", true},
        {"О&тсутствующие документы...", true},
        {"Найти пере&мещённые файлы...", true},
        {nullptr, true},
        {"В&ыход\tAlt+F4", true}}},
      {"&Правка",
       {{"&Отменить\tCtrl+Z", false},
        {"&Вернуть\tCtrl+Y", false},
        {nullptr, true},
        {"&Изменить подпись\tEnter", true},
        {"&Удалить из списка\tDel", true},
        {"&Добавить в список\tIns", true},
        {"Добавить &папку...", true},
        {"&Копировать запись\tCtrl+C", true},
        {"Копировать &путь к файлу", true},
        {nullptr, true},
        {"&Найти...\tCtrl+F", true},
        {nullptr, true},
        {"Упорядочить по на&званию", true},
        {"Упорядочить по рас&положению", true},
        {"Упорядочить по при&мечанию", true},
        {nullptr, true},
        {"&Свойства программы...", true}}},
      {"&?", {{"&О программе...", true}, {"&Справка", true}, {"&WWW", true}}},
  };
  wchar_t cls[32] = {};
  GetClassNameW(WindowOf(m()), cls, 32);
  EXPECT_STREQ(cls, kMainClass);
  HMENU bar = GetMenu(WindowOf(m()));
  ASSERT_TRUE(bar);
  ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(menus.size()));
  wchar_t text[128] = {};
  for (int i = 0; i < static_cast<int>(menus.size()); ++i) {
    GetMenuStringW(bar, i, text, 128, MF_BYPOSITION);
    EXPECT_EQ(text, Wide(menus[i].first));
    HMENU menu = GetSubMenu(bar, i);
    const std::vector<Item>& items = menus[i].second;
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(items.size())) << menus[i].first;
    for (int k = 0; k < static_cast<int>(items.size()); ++k) {
      SCOPED_TRACE(std::string(menus[i].first) + " " + std::to_string(k));
      const UINT state = GetMenuState(menu, k, MF_BYPOSITION);
      if (!items[k].text) {
        EXPECT_TRUE(state & MF_SEPARATOR);
        continue;
      }
      text[0] = 0;
      GetMenuStringW(menu, k, text, 128, MF_BYPOSITION);
      EXPECT_EQ(text, Wide(items[k].text));
      EXPECT_EQ((state & (MF_GRAYED | MF_DISABLED)) == 0, items[k].enabled);
    }
  }
}

TEST_F(RealMainWindow, EnterThatCannotGetMemoryShowsTheErrorBoxAndTheLoopGoesOn) {
  HWND main = WindowOf(m());
  ASSERT_TRUE(main && IsWindowVisible(main));
  ASSERT_EQ(m().List().ListFileName, kListPath);
  std::vector<DocumentRecord> before;
  for (int i = 1; i < m().List().RowCount(); ++i) before.push_back(m().List().Record(i));
  ASSERT_EQ(before.size(), 4u);

  Answers answers;
  answers.main = main;
  g_answers = &answers;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerErrorBox);

  // The whole run is the program's own message loop: an Enter in the name
  // field whose Change fails, then an Enter that works, then Alt+F4 (which
  // asks to save; a timer tick of the loop answers No).
  m().Table.SetRow(2);
  m().NameEd.SetText("Новое имя");
  m().PathEd.SetText("novoe.doc");
  SetFocus(WindowOf(m().NameEd));
  test_seam::FailRecordStoreAllocation(0);
  PostKey(WindowOf(m().NameEd), VK_RETURN);
  int step = 0;
  bool listUnchanged = false, modifiedAfterFailure = true, changedLater = false;
  g_script = [&] {
    if (step == 0 && answers.errorBoxes == 1 && !FindWindowW(kBoxClass, L"Error")) {
      // The box has closed: nothing changed, and the window goes on.
      std::vector<DocumentRecord> now;
      for (int i = 1; i < m().List().RowCount(); ++i) now.push_back(m().List().Record(i));
      listUnchanged = now == before;
      modifiedAfterFailure = m().List().Modified;
      step = 1;
      PostKey(WindowOf(m().NameEd), VK_RETURN);
    } else if (step == 1 && m().List().Modified) {
      changedLater = m().List().Record(2) == DocumentRecord{"Новое имя", "novoe.doc", ""};
      step = 2;
      PostMessageW(main, WM_CLOSE, 0, 0);
    } else if (step == 2) {
      if (HWND ask = FindWindowW(kBoxClass, L"Warning"))
        PostMessageW(FindWindowExW(ask, nullptr, L"Button", L"&No"), BM_CLICK, 0, 0);
    }
  };
  const UINT_PTR driver = SetTimer(nullptr, 0, 30, RunScript);
  // A watchdog: the run ends within 20 s whatever happens.
  g_timedOut = false;
  const UINT_PTR watchdog = SetTimer(nullptr, 0, 20000, Watchdog);
  app.Run();
  KillTimer(nullptr, watchdog);
  KillTimer(nullptr, driver);
  KillTimer(nullptr, timer);
  g_script = nullptr;

  EXPECT_FALSE(g_timedOut) << "step " << step;
  EXPECT_EQ(answers.errorBoxes, 1);
  EXPECT_NE(std::find(answers.texts.begin(), answers.texts.end(),
                      Wide("Недостаточно памяти для выполнения команды.")),
            answers.texts.end());
  EXPECT_EQ(answers.buttons, (std::vector<std::wstring>{L"OK"}));
  EXPECT_FALSE(answers.mainEnabledWhileOpen);  // the box is modal to the window
  EXPECT_FALSE(test_seam::RecordStoreFailurePending());
  EXPECT_TRUE(listUnchanged);
  EXPECT_FALSE(modifiedAfterFailure);
  EXPECT_TRUE(changedLater);
  EXPECT_EQ(step, 2);
  EXPECT_TRUE(app.Terminated());  // closed by Alt+F4's message, not by a failure
}

}  // namespace
}  // namespace tavrix::forms::win32
