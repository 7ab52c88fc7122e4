#include "settings/settings_store.h"

#include <array>

#include "core/version.h"
#include "settings/registry_keys.h"

namespace tavrix {

namespace {

// The accessor takes a path that begins with a backslash from the root.
std::string FromRoot(const char* path) { return std::string("\\") + path; }

constexpr std::array<const char*, 3> kColumnNames = {"Col0", "Col1", "Col2"};

// Each group stops at its first value that cannot be read; what it read stays.
void ReadMainWindowGroup(RegistryAccessor& reg, StoredLayout& layout, ProgramSettings& settings) {
  if (!(layout.height = reg.ReadInteger("FHeight"))) return;
  if (!(layout.width = reg.ReadInteger("FWidth"))) return;
  if (!(layout.left = reg.ReadInteger("FLeft"))) return;
  if (!(layout.top = reg.ReadInteger("FTop"))) return;
  auto file = reg.ReadString("deffile");
  if (!file) return;
  if (!file->empty()) settings.deffile = *file;
  auto enabled = reg.ReadBool("enabledeffile");
  if (!enabled) return;
  settings.enabledeffile = *enabled;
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

void ReadScrollGroup(RegistryAccessor& reg, ProgramSettings& settings) {
  auto v = reg.ReadInteger("int");
  if (!v) return;
  settings.ScrollInterval = *v;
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
  ReadScrollGroup(reg, settings);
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
  reg.WriteString("deffile", settings.deffile);
  reg.WriteBool("enabledeffile", settings.enabledeffile);
  for (size_t c = 0; c < kColumnNames.size(); ++c) WriteInteger(reg, kColumnNames[c], layout.columns[c]);
  WriteInteger(reg, "FFLeft", layout.findLeft);
  WriteInteger(reg, "FFTop", layout.findTop);
  reg.WriteInteger("int", settings.ScrollInterval);
}

}  // namespace tavrix
