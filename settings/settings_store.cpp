#include "settings/settings_store.h"

#include <array>
#include <vector>

#include "core/document_list.h"

namespace tavrix {

namespace {

constexpr const char* kVersionKey = "\\SOFTWARE\\Orvane\\Tavrix\\Version";
constexpr const char* kProgramKey = "\\SOFTWARE\\Orvane\\Tavrix\\Program";

// Program Manager copies each command into a 256-byte buffer.
constexpr size_t kMaxDdeCommand = 255;

void SetHeight(forms::Control& c, int v) {
  forms::Rect r = c.Bounds();
  r.height = v;
  c.SetBounds(r);
}
void SetWidth(forms::Control& c, int v) {
  forms::Rect r = c.Bounds();
  r.width = v;
  c.SetBounds(r);
}
void SetLeft(forms::Control& c, int v) {
  forms::Rect r = c.Bounds();
  r.left = v;
  c.SetBounds(r);
}
void SetTop(forms::Control& c, int v) {
  forms::Rect r = c.Bounds();
  r.top = v;
  c.SetBounds(r);
}

// Each group stops at its first value that cannot be read; what it applied stays.
void ReadMainWindowGroup(RegistryAccessor& reg, const SettingsTargets& t) {
  auto h = reg.ReadInteger("FHeight");
  if (!h) return;
  SetHeight(t.mainForm, *h);
  auto w = reg.ReadInteger("FWidth");
  if (!w) return;
  SetWidth(t.mainForm, *w);
  auto l = reg.ReadInteger("FLeft");
  if (!l) return;
  SetLeft(t.mainForm, *l);
  auto tp = reg.ReadInteger("FTop");
  if (!tp) return;
  SetTop(t.mainForm, *tp);
  auto file = reg.ReadString("deffile");
  if (!file) return;
  if (!file->empty()) t.settings.deffile = *file;
  auto enabled = reg.ReadBool("enabledeffile");
  if (!enabled) return;
  t.settings.enabledeffile = *enabled;
}

void ReadColumnsGroup(RegistryAccessor& reg, const SettingsTargets& t) {
  static constexpr std::array<const char*, 3> names = {"Col0", "Col1", "Col2"};
  for (int c = 0; c < static_cast<int>(names.size()); ++c) {
    auto w = reg.ReadInteger(names[static_cast<size_t>(c)]);
    if (!w) return;
    if (c < t.table.ColumnCount()) t.table.SetColWidth(c, *w);
  }
}

void ReadWindowStateGroup(RegistryAccessor& reg, const SettingsTargets& t) {
  auto maximized = reg.ReadBool("FMax");
  t.mainForm.SetState(maximized.value_or(false) ? forms::WindowState::Maximized : forms::WindowState::Normal);
}

void ReadFindFormGroup(RegistryAccessor& reg, const SettingsTargets& t) {
  auto l = reg.ReadInteger("FFLeft");
  if (!l) return;
  SetLeft(t.findForm, *l);
  auto tp = reg.ReadInteger("FFTop");
  if (!tp) return;
  SetTop(t.findForm, *tp);
}

void ReadScrollGroup(RegistryAccessor& reg, const SettingsTargets& t) {
  auto v = reg.ReadInteger("int");
  if (!v) return;
  t.settings.ScrollInterval = *v;
}

}  // namespace

VersionGuardResult CheckInstalledVersion(RegistryAccessor& reg, forms::Interaction& ui) {
  VersionGuardResult r;
  reg.SetRoot(platform::RootKey::LocalMachine);
  // Creating the keys may be refused (no rights); that alone is no failure
  // of the guard: the version then simply reads as empty.
  reg.OpenKey("\\SOFTWARE\\Orvane", true);
  reg.OpenKey("\\SOFTWARE\\Orvane\\Tavrix", true);
  if (!reg.OpenKey(kVersionKey, true)) return r;

  const std::optional<std::string> text = reg.ReadString("");
  if (!text) {
    r.VersionGuardFailed = true;
    return r;
  }
  r.VersionText = *text;
  if (r.VersionText.empty() || r.VersionText == "2.5" || r.VersionText == "2.6" || r.VersionText == "2.7")
    return r;

  const forms::ModalResult answer =
      ui.MessageDlg("На компьютере установлена более новая версия программы!\n\rПродолжить загрузку?",
                    forms::MsgKind::Warning, forms::Buttons::YesNo);
  if (answer == forms::ModalResult::No) {
    r.Quit = true;
    return r;
  }
  if (!reg.WriteString("", "2.6")) r.VersionGuardFailed = true;
  return r;
}

void ReadSettings(RegistryAccessor& reg, const SettingsTargets& t) {
  ReadMainWindowGroup(reg, t);
  ReadColumnsGroup(reg, t);
  ReadWindowStateGroup(reg, t);
  ReadFindFormGroup(reg, t);
  ReadScrollGroup(reg, t);
}

void WriteSettings(RegistryAccessor& reg, const SettingsTargets& t) {
  // The program is closing: a key or value that cannot be written is passed
  // over and the rest is still written; nothing is reported.
  if (reg.OpenKey(kVersionKey, true)) reg.WriteString("", "2.7");

  // Without the Program key its values have nowhere to go (writing them to
  // whatever key is current would scatter them into the wrong key).
  if (!reg.OpenKey(kProgramKey, true)) return;

  // What the next start shows is what restoring the window would show now,
  // also when it is closed minimized (from the task bar).
  const forms::Form::Placement restored = t.mainForm.RestorePlacement();
  if (restored.maximized) {
    // The stored geometry stays the last normal one, shown on restoring.
    reg.WriteBool("FMax", true);
  } else {
    const forms::Rect b = restored.normal;
    reg.WriteBool("FMax", false);
    reg.WriteInteger("FHeight", b.height);
    reg.WriteInteger("FWidth", b.width);
    reg.WriteInteger("FLeft", b.left);
    reg.WriteInteger("FTop", b.top);
  }
  reg.WriteString("deffile", t.settings.deffile);
  reg.WriteBool("enabledeffile", t.settings.enabledeffile);
  static constexpr std::array<const char*, 3> cols = {"Col0", "Col1", "Col2"};
  for (int c = 0; c < static_cast<int>(cols.size()); ++c)
    reg.WriteInteger(cols[static_cast<size_t>(c)], c < t.table.ColumnCount() ? t.table.ColWidth(c) : 0);
  const forms::Rect f = t.findForm.Bounds();
  reg.WriteInteger("FFLeft", f.left);
  reg.WriteInteger("FFTop", f.top);
  reg.WriteInteger("int", t.settings.ScrollInterval);
}

void RegisterFileType(RegistryAccessor& reg, const std::string& programPath) {
  reg.SetRoot(platform::RootKey::ClassesRoot);
  // The path is quoted in the open command: unquoted, a path with spaces
  // ("C:\Program Files\...") would let the shell start another program.
  const std::array<std::pair<const char*, std::string>, 4> entries = {{
      {".tvr", "TVRFile"},
      {"\\TVRFile", "Список документов Tavrix [Orvane]"},
      {"\\TVRFile\\Defaulticon", programPath + ",0"},
      {"\\TVRFile\\shell\\Open\\Command", "\"" + programPath + "\" \"%1\""},
  }};
  for (const auto& [key, value] : entries) {
    if (!reg.OpenKey(key, true) || !reg.WriteString("", value)) return;
  }
}

void CreateProgramGroup(platform::DdeClient& dde, forms::Interaction& ui, const std::string& programPath,
                        bool withCollection) {
  const std::string dir = DirectoryPart(programPath);
  std::vector<std::string> commands;
  commands.push_back("[CreateGroup(Orvane Tavrix)]");
  if (withCollection) commands.push_back("[AddItem(\"" + dir + "rk731.tvr\",Велтария)]");
  commands.push_back("[AddItem(\"" + programPath + "\",Orvane Tavrix)]");
  commands.push_back("[AddItem(\"" + dir + "TAVRIX.chm\",Справочная информация)]");
  commands.push_back("[AddItem(\"" + dir + "updates.htm\",Ресурсы Internet)]");

  auto fail = [&ui] {
    ui.MessageDlg("Ошибка при создании программной группы!", forms::MsgKind::Error, forms::Buttons::Ok);
  };
  // A command that does not fit is neither cut (it would name another file)
  // nor sent past the buffer; and since Program Manager keeps whatever it
  // was sent, none is sent at all, or an empty group would stay behind.
  for (const std::string& command : commands) {
    if (command.size() > kMaxDdeCommand) return fail();
  }
  // Only whether the conversation is open afterwards counts.
  dde.Connect("Progman", "ProgMan");
  if (!dde.Connected()) return fail();
  for (const std::string& command : commands) {
    if (!dde.Execute(command)) return fail();
  }
  ui.ShowMessage("Программная группа \"Orvane Tavrix\" успешно создана!");
}

}  // namespace tavrix
