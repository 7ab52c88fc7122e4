#include "settings/shell_integration.h"

#include <array>
#include <utility>
#include <vector>

#include "core/cp1251.h"
#include "core/doc_path.h"

namespace tavrix {

namespace {

// Program Manager copies each command into a 256-byte buffer.
constexpr size_t kMaxDdeCommand = 255;

}  // namespace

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
    if (!reg.OpenKey(key, platform::KeyAccess::Write) || !reg.WriteString("", value)) return;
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
    if (CharCount(command) > kMaxDdeCommand) return fail();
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
