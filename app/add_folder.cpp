#include "app/add_folder.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <unordered_set>

#include "app/edit_history.h"
#include "app/umainfrm.h"
#include "core/cp1251.h"
#include "core/doc_path.h"

namespace tavrix {

using forms::Buttons;
using forms::ModalResult;
using forms::MsgKind;

std::string_view FileRecordTitle(std::string_view path) {
  std::string_view name = path.substr(DirectoryPart(path, PathSeparators::AlsoSlash).size());
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

namespace {

// A path as Windows compares it: letter case aside, either slash.
void ComparablePath(std::string_view path, std::string& out) {
  out.assign(path);
  for (char& c : out) c = c == '/' ? '\\' : static_cast<char>(LowerCp1251(static_cast<unsigned char>(c)));
}

}  // namespace

FolderFiles FilesToAdd(platform::Files& files, const std::string& folder, bool subfolders,
                       const RecordStore& records, forms::Progress& progress) {
  FolderFiles found;
  // Folder by folder, depth first, each folder's subfolders in name order;
  // how far it has got is told by the folders directly inside the picked one.
  struct At {
    std::string path;
    bool top;  // directly inside the picked folder
  };
  std::vector<At> pending{{folder, false}};
  size_t topCount = 0, topDone = 0;
  bool picked = true;
  while (!pending.empty()) {
    if (progress.Stopped()) {
      found = {};
      found.cancelled = true;
      return found;
    }
    At at = std::move(pending.back());
    pending.pop_back();
    if (at.top && topCount > 0) progress.Set(static_cast<double>(topDone++) / static_cast<double>(topCount));
    for (std::string& f : files.FilesIn(at.path)) found.files.push_back(std::move(f));
    if (subfolders) {
      std::vector<std::string> inside = files.FoldersIn(at.path);
      if (picked) topCount = inside.size();
      for (auto it = inside.rbegin(); it != inside.rend(); ++it) pending.push_back({std::move(*it), picked});
    }
    picked = false;
  }
  // Those the list has already are left out.
  std::unordered_set<std::string> fresh;
  std::string key;
  for (const std::string& f : found.files) {
    ComparablePath(f, key);
    fresh.insert(key);
  }
  std::unordered_set<std::string> known;
  for (size_t r = 0; r < records.Count() && !fresh.empty(); ++r) {
    if (r % 65536 == 0 && progress.Stopped()) {
      found = {};
      found.cancelled = true;
      return found;
    }
    const std::string_view path = records.Field(r, 1);
    if (path.empty() || path.size() > 32767) continue;
    ComparablePath(path, key);
    if (auto it = fresh.find(key); it != fresh.end()) known.insert(fresh.extract(it));
  }
  if (!known.empty()) {
    std::vector<std::string> kept;
    for (std::string& f : found.files) {
      ComparablePath(f, key);
      if (known.count(key))
        ++found.known;
      else
        kept.push_back(std::move(f));
    }
    found.files = std::move(kept);
  }
  return found;
}

void FileRecords::AddFolder(TMainFrm& w) {
  if (!w.Commands.Of("MAdd").Enabled()) return;  // no list to add to
  forms::Interaction& ui = w.App().UI();
  const std::optional<std::string> folder = ui.PickFolder(w.AddFolderDlg);
  if (!folder) return;
  w.AddFolderDlg.initialFile = *folder;  // the next time it starts there
  platform::Files& files = *w.services_.files;
  bool subfolders = false;
  if (!files.FoldersIn(*folder).empty()) {
    const ModalResult a = ui.MessageDlg("Добавить также файлы из вложенных папок?", MsgKind::Confirmation,
                                        Buttons::YesNoCancelHelp, [&w] { w.App().Help(211); });
    if (a != ModalResult::Yes && a != ModalResult::No) return;
    subfolders = a == ModalResult::Yes;
  }
  FolderFiles found;
  try {
    ui.CancellableWork("Добавление папки", [&](forms::Progress& progress) {
      found = FilesToAdd(files, *folder, subfolders, w.list_.Records(), progress);
    });
  } catch (const std::exception&) {  // no memory for the names: nothing is added
    ui.ShowMessage("Недостаточно памяти для добавления папки.");
    return;
  }
  if (found.cancelled) return;  // the user stopped it: nothing is added
  if (found.files.empty()) {
    ui.ShowMessage(found.known > 0 ? "Все файлы папки\n\r\"" + *folder + "\"\n\rуже есть в списке."
                                   : "В папке\n\r\"" + *folder + "\"\n\rнет файлов.");
    return;
  }
  try {
    w.editor_.AppendFiles(found.files, UndoKind::AddFolder);
  } catch (const std::exception&) {  // the room for them could not be had: the list stays as it was
    ui.ShowMessage("Недостаточно памяти для добавления папки.");
  }
}

}  // namespace tavrix
