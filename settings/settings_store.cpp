#include "settings/settings_store.h"

#include <array>
#include <string>
#include <variant>

#include "core/version.h"
#include "settings/registry_keys.h"

namespace tavrix {

namespace {

// The accessor takes a path that begins with a backslash from the root.
std::string FromRoot(const char* path) { return std::string("\\") + path; }

constexpr std::array<const char*, 3> kColumnNames = {"Col0", "Col1", "Col2"};

// Reads one stored setting into its field; false when it cannot be read (the
// field keeps what it had).
bool ReadSetting(RegistryAccessor& reg, const StoredSetting& s, ProgramSettings& settings) {
  struct Reader {
    RegistryAccessor& reg;
    const char* name;
    ProgramSettings& settings;
    bool operator()(std::string ProgramSettings::*field) const {
      auto v = reg.ReadString(name);
      if (v && !v->empty()) settings.*field = *v;
      return v.has_value();
    }
    bool operator()(bool ProgramSettings::*field) const {
      auto v = reg.ReadBool(name);
      if (v) settings.*field = *v;
      return v.has_value();
    }
    bool operator()(int ProgramSettings::*field) const {
      auto v = reg.ReadInteger(name);
      if (v) settings.*field = *v;
      return v.has_value();
    }
  };
  return std::visit(Reader{reg, s.name, settings}, s.field);
}

void WriteSetting(RegistryAccessor& reg, const StoredSetting& s, const ProgramSettings& settings) {
  struct Writer {
    RegistryAccessor& reg;
    const char* name;
    const ProgramSettings& settings;
    void operator()(std::string ProgramSettings::*field) const { reg.WriteString(name, settings.*field); }
    void operator()(bool ProgramSettings::*field) const { reg.WriteBool(name, settings.*field); }
    void operator()(int ProgramSettings::*field) const { reg.WriteInteger(name, settings.*field); }
  };
  std::visit(Writer{reg, s.name, settings}, s.field);
}

// Each group stops at its first value that cannot be read; what it read stays.
void ReadMainWindowGroup(RegistryAccessor& reg, StoredLayout& layout, ProgramSettings& settings) {
  if (!(layout.height = reg.ReadInteger("FHeight"))) return;
  if (!(layout.width = reg.ReadInteger("FWidth"))) return;
  if (!(layout.left = reg.ReadInteger("FLeft"))) return;
  if (!(layout.top = reg.ReadInteger("FTop"))) return;
  for (const StoredSetting& s : kStoredSettings) {
    if (s.read == StoredSetting::Read::WithMainWindow && !ReadSetting(reg, s, settings)) return;
  }
}

void ReadColumnsGroup(RegistryAccessor& reg, StoredLayout& layout) {
  for (size_t c = 0; c < kColumnNames.size(); ++c) {
    if (!(layout.columns[c] = reg.ReadInteger(kColumnNames[c]))) return;
  }
}

void ReadWindowStateGroup(RegistryAccessor& reg, StoredLayout& layout) {
  layout.maximized = reg.ReadBool("FMax").value_or(false);
}

void ReadFindFormGroup(RegistryAccessor& reg, StoredLayout& layout) {
  if (!(layout.findLeft = reg.ReadInteger("FFLeft"))) return;
  layout.findTop = reg.ReadInteger("FFTop");
}

// The settings read on their own, each its own group.
void ReadOwnSettings(RegistryAccessor& reg, ProgramSettings& settings) {
  for (const StoredSetting& s : kStoredSettings) {
    if (s.read == StoredSetting::Read::OnItsOwn) ReadSetting(reg, s, settings);
  }
}

// A collected value is written; an empty one is passed over.
void WriteInteger(RegistryAccessor& reg, const char* name, const std::optional<int>& value) {
  if (value) reg.WriteInteger(name, *value);
}

}  // namespace

VersionGuardResult CheckInstalledVersion(RegistryAccessor& reg, forms::Interaction& ui) {
  VersionGuardResult r;
  reg.SetRoot(platform::RootKey::LocalMachine);
  // Creating the keys may be refused (no rights); that alone is no failure
  // of the guard: the version then simply reads as empty.
  reg.OpenKey(FromRoot(kCompanyKey), platform::KeyAccess::Write);
  reg.OpenKey(FromRoot(kSettingsKey), platform::KeyAccess::Write);
  if (!reg.OpenKey(FromRoot(kVersionKey), platform::KeyAccess::Write)) return r;

  const std::optional<std::string> text = reg.ReadString("");
  if (!text) {
    r.VersionGuardFailed = true;
    return r;
  }
  r.VersionText = *text;
  if (r.VersionText.empty() || r.VersionText == "2.5" || r.VersionText == "2.6" || r.VersionText == kVersion)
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

void ReadSettings(RegistryAccessor& reg, StoredLayout& layout, ProgramSettings& settings) {
  ReadMainWindowGroup(reg, layout, settings);
  ReadColumnsGroup(reg, layout);
  ReadWindowStateGroup(reg, layout);
  ReadFindFormGroup(reg, layout);
  ReadOwnSettings(reg, settings);
}

void WriteSettings(RegistryAccessor& reg, const StoredLayout& layout, const ProgramSettings& settings) {
  // The program is closing: a key or value that cannot be written is passed
  // over and the rest is still written; nothing is reported.
  if (reg.OpenKey(FromRoot(kVersionKey), platform::KeyAccess::Write)) reg.WriteString("", kVersion);

  // Without the Program key its values have nowhere to go (writing them to
  // whatever key is current would scatter them into the wrong key).
  if (!reg.OpenKey(FromRoot(kProgramKey), platform::KeyAccess::Write)) return;

  reg.WriteBool("FMax", layout.maximized);
  if (!layout.maximized) {
    WriteInteger(reg, "FHeight", layout.height);
    WriteInteger(reg, "FWidth", layout.width);
    WriteInteger(reg, "FLeft", layout.left);
    WriteInteger(reg, "FTop", layout.top);
  }
  for (const StoredSetting& s : kStoredSettings)
    if (s.read == StoredSetting::Read::WithMainWindow) WriteSetting(reg, s, settings);
  for (size_t c = 0; c < kColumnNames.size(); ++c) WriteInteger(reg, kColumnNames[c], layout.columns[c]);
  WriteInteger(reg, "FFLeft", layout.findLeft);
  WriteInteger(reg, "FFTop", layout.findTop);
  for (const StoredSetting& s : kStoredSettings)
    if (s.read == StoredSetting::Read::OnItsOwn) WriteSetting(reg, s, settings);
}

}  // namespace tavrix
