// Adding files as records: the files dropped onto the main window, and the
// files of a folder the user picks ("Добавить папку...").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/undo.h"
#include "platform/files.h"

namespace tavrix {

namespace forms {
class Progress;
}

class TMainFrm;

// A file's record title: its file name without the extension.
std::string_view FileRecordTitle(std::string_view path);

// What a walk down a folder found.
struct FolderFiles {
  std::vector<std::string> files;  // the new files, folder by folder, each folder's sorted by name
  size_t known = 0;                // files left out: the list has them already
  bool cancelled = false;          // the user stopped the walk; `files` is then empty
};

// The files of `folder` (with `subfolders`, those of every folder below it
// too) whose full path is the location of no record of `records` (letter
// case aside, as Windows compares paths). Looks at progress.Stopped()
// between folders and gives up when it is set.
FolderFiles FilesToAdd(platform::Files& files, const std::string& folder, bool subfolders,
                       const RecordStore& records, forms::Progress& progress);

struct FileRecords {
  // "Добавить папку...": picks a folder, asks about its subfolders and adds
  // its files that the list lacks.
  static void AddFolder(TMainFrm& w);
};

}  // namespace tavrix
