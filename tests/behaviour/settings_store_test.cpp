// Reading the settings at start (five groups, each ending at its first
// failure), writing them at close, and the installed-version guard.
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "app/umainfrm.h"
#include "core/cp1251.h"
#include "forms/application.h"
#include "tests/doubles/memory_registry.h"
#include "tests/doubles/scripted_interaction.h"

namespace tavrix {
namespace {

using forms::Buttons;
using forms::ModalResult;
using forms::MsgKind;
using forms::Rect;
using forms::WindowState;
using platform::RootKey;
using platform::ValueType;
using testing::MemoryRegistry;

constexpr RootKey LM = RootKey::LocalMachine;
// Kept without a leading backslash, because the recorded opens and writes are compared with this
// form. OpenProgramKey puts the backslash in front itself.
const std::string kProgram = "SOFTWARE\\Orvane\\Tavrix\\Program";
const std::string kVersion = "SOFTWARE\\Orvane\\Tavrix\\Version";
// The line break is \n followed by \r, in that order. The text is given whole to ExpectMessage, so
// a change of wording in the guard has to be made here too.
const std::string kNewer = "На компьютере установлена более новая версия программы!\n\rПродолжить загрузку?";

// The windows as designed, and the program's built-in settings.
const Rect kMainDesigned{582, 141, 558, 397};
// Of these four numbers the settings hold the position alone. ExpectOutcome therefore compares the
// width with this constant in every case.
const Rect kFindDesigned{134, 151, 330, 120};
const std::array<int, 3> kColsDesigned{337, 97, 90};

// A headless backend on a screen of a given scale.
struct ScaledBackend : forms::HeadlessBackend {
  // 96 stands for an unscaled screen. The scale test sets 144 after the windows exist, which is a
  // factor of 1.5.
  int dpi = 96;
  int ScreenDpi() const override { return dpi; }
};

// The three windows, the settings and the registry of one run.
struct World {
  // The order of the members matters: reg is bound to raw, app to backend and ui, and the forms
  // come from app. Members are built from top to bottom and destroyed in reverse, so each one
  // outlives its users.
  MemoryRegistry raw;
  RegistryAccessor reg{raw};
  ScaledBackend backend;
  testing::ScriptedInteraction ui;
  forms::Application app{backend, ui};
  forms::FormPtr<forms::Form> mainFormPtr = app.CreateForm<forms::Form>("MainFrm");
  // Bound to the form held by the pointer above, so it must stay declared after it. The table
  // below takes its address as parent.
  forms::Form& mainForm = *mainFormPtr;
  forms::Table table{&mainForm, "Table", 3};
  forms::FormPtr<forms::Form> findFormPtr = app.CreateForm<forms::Form>("FindFrm");
  forms::Form& findForm = *findFormPtr;
  // Left at its built-in values: "default.tvr", true and 1000, as the case of an empty Program key
  // expects.
  ProgramSettings settings;

  // These are plain forms without a design of their own, so the designed geometry is set here. A
  // value that is not read then shows up as one of these numbers.
  World() {
    mainForm.SetBounds(kMainDesigned);
    findForm.SetBounds(kFindDesigned);
    for (int c = 0; c < 3; ++c) table.SetColWidth(c, kColsDesigned[static_cast<size_t>(c)]);
  }
  // Must succeed before Read, which reads from the key that is open in reg. With false a missing
  // key is not created, so the result tells whether it was there.
  bool OpenProgramKey() {
    reg.SetRoot(LM);
    return reg.OpenKey("\\" + kProgram, false);
  }
  std::array<int, 3> Cols() const { return {table.ColWidth(0), table.ColWidth(1), table.ColWidth(2)}; }
  // As the main window does at start and at close.
  void Read() {
    // Window geometry takes the detour through this layout and reaches the windows in ApplyLayout,
    // while ReadSettings fills the program settings directly.
    StoredLayout layout;
    ReadSettings(reg, layout, settings);
    ApplyLayout(layout, mainForm, table, findForm);
  }
  // Needs only the root to be set. WriteSettings opens the Version and Program keys itself, so no
  // caller opens one first.
  void Write() { WriteSettings(reg, CollectLayout(mainForm, table, findForm), settings); }
};

// What the windows and settings look like after reading.
struct Outcome {
  // The defaults describe a start at which nothing could be read, so a test names just the fields
  // that differ from the design.
  Rect main = kMainDesigned;
  std::string deffile = "default.tvr";
  bool enabledeffile = true;
  std::array<int, 3> cols = kColsDesigned;
  WindowState state = WindowState::Normal;
  int ffLeft = kFindDesigned.left, ffTop = kFindDesigned.top;
  // Signed, although the registry holds an unsigned 32-bit number. A stored 0xFFFFFFFF is
  // therefore expected here as -1.
  int interval = 1000;
};

// Takes the bounds apart field by field, so that a failure names the one that is wrong. Callers in
// a loop add the case name with SCOPED_TRACE.
void ExpectOutcome(const World& w, const Outcome& o) {
  EXPECT_EQ(w.mainForm.Bounds().left, o.main.left);
  EXPECT_EQ(w.mainForm.Bounds().top, o.main.top);
  EXPECT_EQ(w.mainForm.Bounds().width, o.main.width);
  EXPECT_EQ(w.mainForm.Bounds().height, o.main.height);
  EXPECT_EQ(w.settings.deffile, o.deffile);
  EXPECT_EQ(w.settings.enabledeffile, o.enabledeffile);
  EXPECT_EQ(w.Cols(), o.cols);
  EXPECT_EQ(w.mainForm.State(), o.state);
  EXPECT_EQ(w.findForm.Bounds().left, o.ffLeft);
  EXPECT_EQ(w.findForm.Bounds().top, o.ffTop);
  // The width of the find window is not among the stored values, so it has to stay as designed
  // whatever was read.
  EXPECT_EQ(w.findForm.Bounds().width, kFindDesigned.width);
  EXPECT_EQ(w.settings.ScrollInterval, o.interval);
}

// A full set of stored values, each different from the designed one.
void StoreAll(MemoryRegistry& r) {
  r.SetDWord(LM, kProgram, "FHeight", 400);
  r.SetDWord(LM, kProgram, "FWidth", 600);
  r.SetDWord(LM, kProgram, "FLeft", 10);
  r.SetDWord(LM, kProgram, "FTop", 20);
  r.SetString(LM, kProgram, "deffile", "C:\\Lists\\work.tvr");
  r.SetDWord(LM, kProgram, "enabledeffile", 0);
  r.SetDWord(LM, kProgram, "Col0", 200);
  r.SetDWord(LM, kProgram, "Col1", 150);
  r.SetDWord(LM, kProgram, "Col2", 120);
  // Zero asks for the normal state, which the window already has after World is built. The cases
  // with startMaximized show that the value is really applied.
  r.SetDWord(LM, kProgram, "FMax", 0);
  r.SetDWord(LM, kProgram, "FFLeft", 300);
  r.SetDWord(LM, kProgram, "FFTop", 310);
  r.SetDWord(LM, kProgram, "int", 2500);
}

// The counterpart of StoreAll: a value changed there must be changed here as well. The state is
// not set, since FMax 0 gives the default Normal.
Outcome AllStored() {
  Outcome o;
  // In the order left, top, width, height, while StoreAll lists height and width first.
  o.main = {10, 20, 600, 400};
  o.deffile = "C:\\Lists\\work.tvr";
  o.enabledeffile = false;
  o.cols = {200, 150, 120};
  o.ffLeft = 300;
  o.ffTop = 310;
  o.interval = 2500;
  return o;
}

// Each case starts from a full registry and a full expected outcome and then edits both. What a
// failure costs is thus seen as the fields that fall back to the design, and the other groups must
// still arrive.
TEST(SettingsRead, GroupsEndAtTheirFirstFailure) {
  struct Case {
    const char* what;
    std::function<void(MemoryRegistry&)> change;  // applied after StoreAll
    std::function<void(Outcome&)> expect;         // applied to AllStored()
    // Comes last with a default, so that cases which do not care about the earlier window state
    // can leave it out.
    bool startMaximized = false;
  };
  // The lambdas below capture it by reference, so it must be declared before the table and live as
  // long as it.
  const Outcome designed;
  const Case cases[] = {
      {"all stored", [](MemoryRegistry&) {}, [](Outcome&) {}},
      {"Program key empty",
       [](MemoryRegistry& r) {
         // Assigning replaces the contents but not the object, so the accessor's reference to raw
         // stays good. The key is then made again, because the test asserts that it can be opened.
         r = MemoryRegistry();
         r.MakeKey(LM, kProgram);
       },
       [&](Outcome& o) { o = designed; }},
      {"FWidth missing, FHeight present", [](MemoryRegistry& r) { r.Remove(LM, kProgram, "FWidth"); },
       [&](Outcome& o) {
         // FHeight is read first and FWidth second. With FWidth gone the height of 400 is kept and
         // the group ends there, which leaves 582, 141, 558 x 400 and the built-in start list,
         // since deffile and enabledeffile belong to the same group.
         o.main = designed.main;
         o.main.height = 400;
         o.deffile = designed.deffile;
         o.enabledeffile = true;
       }},
      {"FHeight stored as a string", [](MemoryRegistry& r) { r.SetString(LM, kProgram, "FHeight", "400"); },
       [&](Outcome& o) {
         // A value of the wrong type counts as a failure and is not converted. As FHeight opens
         // the group, nothing of the group is taken, not even the good FWidth of 600.
         o.main = designed.main;
         o.deffile = designed.deffile;
         o.enabledeffile = true;
       }},
      {"FLeft unreadable", [](MemoryRegistry& r) { r.FailRead("FLeft"); },
       [&](Outcome& o) {
         // FLeft comes after both sizes, so 600 x 400 is kept while the position returns to 582,
         // 141. FTop is stored as 20 but is no longer reached.
         o.main.left = designed.main.left;
         o.main.top = designed.main.top;
         o.deffile = designed.deffile;
         o.enabledeffile = true;
       }},
      {"deffile empty keeps the built-in name and reads on",
       [](MemoryRegistry& r) { r.SetString(LM, kProgram, "deffile", ""); },
       [](Outcome& o) { o.deffile = "default.tvr"; }},
      {"deffile REG_EXPAND_SZ is taken unexpanded",
       [](MemoryRegistry& r) { r.SetExpandString(LM, kProgram, "deffile", "%USERPROFILE%\\my.tvr"); },
       [](Outcome& o) { o.deffile = "%USERPROFILE%\\my.tvr"; }},
      {"deffile stored as a number", [](MemoryRegistry& r) { r.SetDWord(LM, kProgram, "deffile", 1); },
       [](Outcome& o) {
         // Unlike an empty string, a wrong type ends the group here. The stored 0 of enabledeffile
         // is not read and the built-in true remains.
         o.deffile = "default.tvr";
         o.enabledeffile = true;
       }},
      {"enabledeffile 7 reads as true",
       [](MemoryRegistry& r) { r.SetDWord(LM, kProgram, "enabledeffile", 7); },
       [](Outcome& o) { o.enabledeffile = true; }},
      {"enabledeffile as a string",
       [](MemoryRegistry& r) { r.SetString(LM, kProgram, "enabledeffile", "0"); },
       [](Outcome& o) { o.enabledeffile = true; }},
      {"Col1 missing", [](MemoryRegistry& r) { r.Remove(LM, kProgram, "Col1"); },
       [&](Outcome& o) {
         // Col0 was read before the failure and keeps 200. Col2 is stored as 120 but comes after
         // the gap, so it stays at 90.
         o.cols = {200, designed.cols[1], designed.cols[2]};
       }},
      {"FMax 1 maximizes", [](MemoryRegistry& r) { r.SetDWord(LM, kProgram, "FMax", 1); },
       [](Outcome& o) { o.state = WindowState::Maximized; }},
      {"FMax 0 makes a maximized window normal", [](MemoryRegistry&) {}, [](Outcome&) {}, true},
      {"FMax as a string: normal, other groups read",
       [](MemoryRegistry& r) { r.SetString(LM, kProgram, "FMax", "1"); }, [](Outcome&) {}, true},
      {"FFLeft missing", [](MemoryRegistry& r) { r.Remove(LM, kProgram, "FFLeft"); },
       [&](Outcome& o) {
         // FFLeft is read first, so its loss also costs FFTop, although 310 is stored. The next
         // case fails FFTop instead and keeps the left edge of 300.
         o.ffLeft = designed.ffLeft;
         o.ffTop = designed.ffTop;
       }},
      {"FFTop binary", [](MemoryRegistry& r) { r.SetBinary(LM, kProgram, "FFTop", ""); },
       [&](Outcome& o) { o.ffTop = designed.ffTop; }},
      {"int as a string", [](MemoryRegistry& r) { r.SetString(LM, kProgram, "int", "50"); },
       [](Outcome& o) { o.interval = 1000; }},
      {"int taken without a range check",
       [](MemoryRegistry& r) { r.SetDWord(LM, kProgram, "int", 0xFFFFFFFFu); },
       [](Outcome& o) { o.interval = -1; }},
  };
  // A new World for each case, since windows, settings and recorded writes would otherwise carry
  // over. The change comes after StoreAll, so that it has values to remove or replace.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    StoreAll(w.raw);
    c.change(w.raw);
    // Set before reading, so that FMax 0, or an FMax that cannot be read, has to bring the window
    // back to normal.
    if (c.startMaximized) w.mainForm.SetState(WindowState::Maximized);
    ASSERT_TRUE(w.OpenProgramKey());
    w.Read();
    Outcome o = AllStored();
    c.expect(o);
    ExpectOutcome(w, o);
    // Reading must not repair or complete the registry, not even after a failure.
    EXPECT_TRUE(w.raw.writes.empty());
  }
}

// The names in the order in which they are written. The empty name is the default value of the
// Version key, while the other thirteen go into the Program key.
const std::vector<std::string> kAllNames = {"",     "FMax",    "FHeight",       "FWidth", "FLeft",
                                            "FTop", "deffile", "enabledeffile", "Col0",   "Col1",
                                            "Col2", "FFLeft",  "FFTop",         "int"};

TEST(SettingsWrite, WritesVersionThenEveryValueInOrderWithTheirTypes) {
  World w;
  // The numbers in this test all differ from one another, so two values stored under each other's
  // names would be noticed.
  w.mainForm.SetBounds({15, 25, 640, 480});
  w.table.SetColWidth(0, 210);
  w.table.SetColWidth(1, 160);
  w.table.SetColWidth(2, 130);
  w.findForm.SetBounds({44, 55, 300, 100});
  // Filled in the order deffile, enabledeffile, ScrollInterval, the last one being stored under
  // the name "int".
  w.settings = {"D:\\Docs\\list.tvr", false, 750};
  w.reg.SetRoot(LM);

  w.Write();

  // Must stop the test on failure, because writes[0] is read next. The list with the empty name in
  // front also proves that the version is written before the settings.
  ASSERT_EQ(w.raw.WrittenNames(), kAllNames);
  EXPECT_EQ(w.raw.writes[0].path, kVersion);
  EXPECT_EQ(w.raw.StringAt(LM, kVersion, ""), "2.7");
  // Starts at 1 because entry 0 is the version, which lies in another key and is a string.
  for (size_t i = 1; i < w.raw.writes.size(); ++i) {
    const auto& wr = w.raw.writes[i];
    SCOPED_TRACE(wr.name);
    EXPECT_EQ(wr.root, LM);
    EXPECT_EQ(wr.path, kProgram);
    EXPECT_STREQ(testing::ToString(wr.type), wr.name == "deffile" ? "REG_SZ" : "REG_DWORD");
  }
  const std::vector<std::pair<const char*, uint32_t>> numbers = {
      {"FMax", 0},   {"FHeight", 480}, {"FWidth", 640}, {"FLeft", 15},  {"FTop", 25},  {"enabledeffile", 0},
      {"Col0", 210}, {"Col1", 160},    {"Col2", 130},   {"FFLeft", 44}, {"FFTop", 55}, {"int", 750}};
  for (const auto& [name, value] : numbers) EXPECT_EQ(w.raw.DWordAt(LM, kProgram, name), value) << name;
  EXPECT_EQ(w.raw.StringAt(LM, kProgram, "deffile"), "D:\\Docs\\list.tvr");
}

// The stored layout by its registry names, types and units, without windows.
TEST(SettingsLayout, EachFieldHasItsValueNameAndComesBackAsWritten) {
  StoredLayout layout;
  // Negative on purpose. A DWORD has no sign, so -8 is stored as 4294967288 and has to be turned
  // back into -8 on reading.
  layout.left = -8;
  layout.top = 12;
  layout.width = 1024;
  layout.height = 700;
  // A width of 0 is a real value and must not be taken for a missing one, which would end the
  // column group before 77.
  layout.columns = {301, 0, 77};
  layout.findLeft = 1600;
  layout.findTop = -30;
  const ProgramSettings settings{"C:\\Списки\\мой.tvr", false, 125};
  MemoryRegistry raw;
  RegistryAccessor reg{raw};
  reg.SetRoot(LM);
  WriteSettings(reg, layout, settings);

  const std::vector<std::pair<const char*, int32_t>> numbers = {
      {"FMax", 0}, {"FLeft", -8}, {"FTop", 12},     {"FWidth", 1024}, {"FHeight", 700}, {"Col0", 301},
      {"Col1", 0}, {"Col2", 77},  {"FFLeft", 1600}, {"FFTop", -30},   {"int", 125},     {"enabledeffile", 0}};
  for (const auto& [name, value] : numbers) {
    SCOPED_TRACE(name);
    // value_or turns a missing value into a default one, so the lookup itself cannot fail on an
    // empty optional. The type is checked first because the number below means little without it.
    ASSERT_EQ(raw.Get(LM, kProgram, name).value_or(MemoryRegistry::Value{}).type, ValueType::DWord);
    EXPECT_EQ(raw.DWordAt(LM, kProgram, name), static_cast<uint32_t>(value));
  }
  EXPECT_EQ(raw.StringAt(LM, kProgram, "deffile"), settings.deffile);
  // Twelve numbers and deffile make thirteen values. Anything more would be a value written under
  // a name that the table does not know.
  EXPECT_EQ(raw.ValueCount(LM, kProgram), numbers.size() + 1);

  StoredLayout back;
  ProgramSettings backSettings;
  // WriteSettings has moved the accessor between keys, so root and key are set anew before
  // reading.
  reg.SetRoot(LM);
  ASSERT_TRUE(reg.OpenKey("\\" + kProgram, false));
  ReadSettings(reg, back, backSettings);
  EXPECT_EQ(back.left, layout.left);
  EXPECT_EQ(back.top, layout.top);
  EXPECT_EQ(back.width, layout.width);
  EXPECT_EQ(back.height, layout.height);
  EXPECT_FALSE(back.maximized);
  EXPECT_EQ(back.columns, layout.columns);
  EXPECT_EQ(back.findLeft, layout.findLeft);
  EXPECT_EQ(back.findTop, layout.findTop);
  EXPECT_EQ(backSettings.deffile, settings.deffile);
  EXPECT_EQ(backSettings.enabledeffile, settings.enabledeffile);
  EXPECT_EQ(backSettings.ScrollInterval, settings.ScrollInterval);

  // Maximized: FMax 1, and the bounds the registry holds stay as they were.
  layout.maximized = true;
  // Changed so that an unwanted write would show: the registry must still hold -8 and not this 0.
  layout.left = 0;
  WriteSettings(reg, layout, settings);
  EXPECT_EQ(raw.DWordAt(LM, kProgram, "FMax"), 1u);
  EXPECT_EQ(raw.DWordAt(LM, kProgram, "FLeft"), static_cast<uint32_t>(-8));
}

TEST(SettingsWrite, WhatIsWrittenComesBackAtTheNextStart) {
  World first;
  first.mainForm.SetBounds({-4, 0, 1000, 700});
  // Only the last column is changed. The other two are written with their designed widths and must
  // come back the same.
  first.table.SetColWidth(2, 55);
  first.findForm.SetBounds({1, 2, 300, 100});
  first.settings = {"", true, 3000};  // an emptied start list comes back as the built-in name
  first.reg.SetRoot(LM);
  first.Write();

  World next;
  // Copies the contents into the registry that next.reg is already bound to, as if the program
  // were started again on the same computer.
  next.raw = first.raw;
  ASSERT_TRUE(next.OpenProgramKey());
  next.Read();
  Outcome o;
  o.main = {-4, 0, 1000, 700};
  o.cols = {kColsDesigned[0], kColsDesigned[1], 55};
  o.ffLeft = 1;
  o.ffTop = 2;
  o.interval = 3000;
  ExpectOutcome(next, o);
}

// On a scaled screen the settings keep the column widths in 96-DPI pixels, as
// the table does (its window scales them), while the window's place is kept in
// the screen's pixels.
TEST(SettingsLayout, ColumnWidthsAreKeptInDesignPixelsAtEveryScale) {
  World w;
  // At a factor of 1.5, widths scaled by mistake would appear as 300, 225 and 180 instead of 200,
  // 150 and 120.
  w.backend.dpi = 144;
  StoreAll(w.raw);  // columns 200, 150, 120
  ASSERT_TRUE(w.OpenProgramKey());
  w.Read();
  EXPECT_EQ(w.Cols(), (std::array<int, 3>{200, 150, 120}));
  w.table.SetColWidth(1, 180);  // widened by the user
  w.Write();
  EXPECT_EQ(w.raw.DWordAt(LM, kProgram, "Col0"), 200u);
  EXPECT_EQ(w.raw.DWordAt(LM, kProgram, "Col1"), 180u);
  EXPECT_EQ(w.raw.DWordAt(LM, kProgram, "Col2"), 120u);
  EXPECT_EQ(w.raw.DWordAt(LM, kProgram, "FWidth"), 600u) << "the window's size is screen pixels already";
}

TEST(SettingsWrite, MaximizedWindowWritesOnlyFMaxAndKeepsTheNormalGeometry) {
  World w;
  StoreAll(w.raw);  // the normal geometry of an earlier close: 10, 20, 600 x 400
  // The size of the maximized window. None of these numbers may reach the registry, or the next
  // start would have no normal size to restore.
  w.mainForm.SetBounds({0, 0, 1920, 1080});
  w.mainForm.SetState(WindowState::Maximized);
  w.reg.SetRoot(LM);
  w.Write();

  std::vector<std::string> expected = kAllNames;
  for (const char* geometry : {"FHeight", "FWidth", "FLeft", "FTop"})
    std::erase(expected, std::string(geometry));
  // Erasing a name that is not in the list does nothing, so a misspelt one would go unnoticed. The
  // count proves that four of the fourteen names are gone.
  ASSERT_EQ(expected.size(), kAllNames.size() - 4);
  EXPECT_EQ(w.raw.WrittenNames(), expected);
  EXPECT_EQ(w.raw.DWordAt(LM, kProgram, "FMax"), 1u);

  // The next start takes the older normal geometry and then maximizes.
  World next;
  next.raw = w.raw;
  ASSERT_TRUE(next.OpenProgramKey());
  next.Read();
  EXPECT_EQ(next.mainForm.Bounds(), (Rect{10, 20, 600, 400}));
  EXPECT_EQ(next.mainForm.State(), WindowState::Maximized);
}

// A window closed minimized (from the task bar) stores the state that
// restoring it would show: maximized when it was minimized from maximized.
TEST(SettingsWrite, MinimizedWindowWritesTheStateItWouldBeRestoredTo) {
  struct Case {
    const char* what;
    // The last state before Minimized decides. Maximized, Normal, Minimized therefore gives FMax
    // 0, although the window was once maximized.
    std::vector<WindowState> states;  // the states it went through, in order
    bool fmax;
  };
  const Case cases[] = {
      {"maximized, then minimized", {WindowState::Maximized, WindowState::Minimized}, true},
      {"minimized from normal", {WindowState::Minimized}, false},
      {"maximized, restored, minimized",
       {WindowState::Maximized, WindowState::Normal, WindowState::Minimized},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    StoreAll(w.raw);  // the normal geometry of an earlier close: 10, 20, 600 x 400
    // Differs from the stored geometry, so the result tells which of the two survived: this one
    // when FMax is 0, the earlier one when it is 1.
    w.mainForm.SetBounds({30, 40, 500, 300});
    for (WindowState s : c.states) w.mainForm.SetState(s);
    w.reg.SetRoot(LM);
    w.Write();
    EXPECT_EQ(w.raw.DWordAt(LM, kProgram, "FMax"), c.fmax ? 1u : 0u);
    // StoreAll has stored all four names, so the optionals hold a value even where the close
    // writes no geometry.
    const Rect stored{static_cast<int>(*w.raw.DWordAt(LM, kProgram, "FLeft")),
                      static_cast<int>(*w.raw.DWordAt(LM, kProgram, "FTop")),
                      static_cast<int>(*w.raw.DWordAt(LM, kProgram, "FWidth")),
                      static_cast<int>(*w.raw.DWordAt(LM, kProgram, "FHeight"))};
    EXPECT_EQ(stored, c.fmax ? (Rect{10, 20, 600, 400}) : (Rect{30, 40, 500, 300}));
  }
}

// Reading gives up a group at its first failure, but writing goes on with the next value. A
// refused FWidth costs only FWidth, and a Version key that does not open leaves the settings
// unharmed.
TEST(SettingsWrite, FailuresAtCloseDoNotStopTheRest) {
  struct Case {
    const char* what;
    std::function<void(MemoryRegistry&)> fail;
    std::vector<std::string> written;  // names written, in order
  };
  // Works on a copy of kAllNames, so the order of the remaining names is kept and the shared list
  // stays whole.
  auto without = [](std::initializer_list<const char*> gone) {
    std::vector<std::string> v = kAllNames;
    for (const char* g : gone) std::erase(v, std::string(g));
    return v;
  };
  const Case cases[] = {
      {"Version key cannot be opened", [](MemoryRegistry& r) { r.FailOpen(LM, kVersion); }, without({""})},
      {"version value refused", [](MemoryRegistry& r) { r.FailWrite(""); }, without({""})},
      {"FWidth refused", [](MemoryRegistry& r) { r.FailWrite("FWidth"); }, without({"FWidth"})},
      {"deffile and Col1 refused",
       [](MemoryRegistry& r) {
         r.FailWrite("deffile");
         r.FailWrite("Col1");
       },
       without({"deffile", "Col1"})},
      {"Program key cannot be opened", [](MemoryRegistry& r) { r.FailOpen(LM, kProgram); }, {""}},
      {"nothing can be written", [](MemoryRegistry& r) { r.FailWriteAll(); }, {}},
      {"no rights to the root", [](MemoryRegistry& r) { r.FailOpenAll(LM); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;  // its scripted interaction expects nothing to be shown
    w.reg.SetRoot(LM);
    c.fail(w.raw);
    w.Write();
    EXPECT_EQ(w.raw.WrittenNames(), c.written);
    // Nothing strays into another key.
    for (const auto& wr : w.raw.writes) EXPECT_EQ(wr.path, wr.name.empty() ? kVersion : kProgram) << wr.name;
    // A setting written after a failed open could land in the key opened before it. The Version
    // key may therefore hold its own value or nothing.
    EXPECT_EQ(w.raw.ValueCount(LM, kVersion), w.raw.StringAt(LM, kVersion, "") ? 1u : 0u);
  }
}

struct GuardCase {
  const char* what;
  std::function<void(MemoryRegistry&)> setup;
  std::optional<ModalResult> answer;  // the newer-version warning is shown and answered so
  std::string versionText;
  // True in two cases: the version has the wrong type, or the new version could not be written. A
  // key that cannot be opened does not count as a failure.
  bool failed = false;
  bool quit = false;
  std::optional<std::string> storedAfter;  // the version value afterwards (nullopt: none or not a string)
};

TEST(VersionGuard, AcceptsOwnVersionsAndWarnsAboutAnyOther) {
  // Captures the text by value, because the returned function is called long after the parameter
  // is gone.
  auto store = [](std::string v) { return [v](MemoryRegistry& r) { r.SetString(LM, kVersion, "", v); }; };
  // Versions are compared as exact text: 2.5, 2.6 and 2.7 pass, while "2.7 " with a trailing
  // space, the older 1.0 and "beta" all bring the warning. Closing the box counts as Yes, and
  // going on replaces the stored text by 2.6. Only No quits.
  const GuardCase cases[] = {
      {"first start", [](MemoryRegistry&) {}, std::nullopt, "", false, false, std::nullopt},
      {"2.5", store("2.5"), std::nullopt, "2.5", false, false, "2.5"},
      {"2.6", store("2.6"), std::nullopt, "2.6", false, false, "2.6"},
      {"2.7", store("2.7"), std::nullopt, "2.7", false, false, "2.7"},
      {"3.0 Yes", store("3.0"), ModalResult::Yes, "3.0", false, false, "2.6"},
      {"3.0 No", store("3.0"), ModalResult::No, "3.0", false, true, "3.0"},
      {"1.0 box closed", store("1.0"), ModalResult::None, "1.0", false, false, "2.6"},
      {"not a number", store("beta"), ModalResult::Yes, "beta", false, false, "2.6"},
      {"2.7 with a space", store("2.7 "), ModalResult::Yes, "2.7 ", false, false, "2.6"},
      {"REG_EXPAND_SZ 2.7", [](MemoryRegistry& r) { r.SetExpandString(LM, kVersion, "", "2.7"); },
       std::nullopt, "2.7", false, false, std::nullopt},
      {"REG_DWORD version", [](MemoryRegistry& r) { r.SetDWord(LM, kVersion, "", 27); }, std::nullopt, "",
       true, false, std::nullopt},
      {"3.0 Yes but 2.6 refused",
       [](MemoryRegistry& r) {
         // The user agrees but the new text is refused, so 3.0 stays stored. The guard reports the
         // failure and still lets the program go on.
         r.SetString(LM, kVersion, "", "3.0");
         r.FailWrite("");
       },
       ModalResult::Yes, "3.0", true, false, "3.0"},
      {"Version key cannot be opened",
       [](MemoryRegistry& r) {
         // The stored 3.0 would bring the warning if it could be read. As the key does not open,
         // the text stays empty and the start continues without a question.
         r.SetString(LM, kVersion, "", "3.0");
         r.FailOpen(LM, kVersion);
       },
       std::nullopt, "", false, false, "3.0"},
      {"no rights to HKEY_LOCAL_MACHINE", [](MemoryRegistry& r) { r.FailOpenAll(LM); }, std::nullopt, "",
       false, false, std::nullopt},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    c.setup(w.raw);
    // Must be set up before the guard runs, because the double expects no message that was not
    // announced. Verify afterwards finds an announced one that was not shown.
    if (c.answer) w.ui.ExpectMessage(kNewer, MsgKind::Warning, Buttons::YesNo, *c.answer);
    w.reg.SetRoot(RootKey::ClassesRoot);  // as the file association leaves it
    const VersionGuardResult r = CheckInstalledVersion(w.reg, w.ui);
    w.ui.Verify();
    EXPECT_EQ(Cp1251ToUtf8(r.VersionText), c.versionText);
    EXPECT_EQ(r.VersionGuardFailed, c.failed);
    EXPECT_EQ(r.Quit, c.quit);
    EXPECT_EQ(w.raw.StringAt(LM, kVersion, ""), c.storedAfter);
    // The accessor was left on another root, so this proves that the guard chooses its own before
    // the first open.
    for (const auto& o : w.raw.opens) EXPECT_EQ(o.root, LM) << o.path;
    for (const auto& wr : w.raw.writes) EXPECT_EQ(wr.path, kVersion);
    // Without a warning, or after No, the registry must be left as it was found. The remaining
    // answers lead to writing 2.6.
    if (!c.answer || *c.answer == ModalResult::No) {
      EXPECT_TRUE(w.raw.writes.empty());
    }
  }
}

TEST(VersionGuard, CreatesItsKeysInOrder) {
  World w;
  // Called without SetRoot, since the guard sets the root itself. On the empty registry it finds
  // no version, which is neither a failure nor a reason to ask.
  const VersionGuardResult r = CheckInstalledVersion(w.reg, w.ui);
  EXPECT_TRUE(r.VersionText.empty());
  EXPECT_FALSE(r.VersionGuardFailed);
  ASSERT_EQ(w.raw.opens.size(), 3u);
  const char* order[] = {"SOFTWARE\\Orvane", "SOFTWARE\\Orvane\\Tavrix", "SOFTWARE\\Orvane\\Tavrix\\Version"};
  // Each level is opened for creation on its own, parents first, rather than the full path at
  // once.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w.raw.opens[i].path, order[i]);
    EXPECT_TRUE(w.raw.opens[i].create);
    EXPECT_TRUE(w.raw.HasKey(LM, order[i]));
  }
  EXPECT_FALSE(w.raw.HasKey(LM, kProgram));  // only the close makes it
  EXPECT_TRUE(w.raw.writes.empty());
}

}  // namespace
}  // namespace tavrix
