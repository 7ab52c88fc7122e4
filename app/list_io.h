// Loading and saving the open list with the program's messages and questions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/datetime.h"
#include "core/document_list.h"
#include "forms/interaction.h"
#include "platform/files.h"

namespace tavrix {

struct ListIoContext {
  forms::Interaction& ui;
  platform::Files& files;
  RegionalFormats formats;
  bool setupStart = false;  // read errors are not shown
  // Where given: the hash of the bytes a load read or a save wrote.
  uint64_t* contentHash = nullptr;
  // Where given, a save asks it once the new file is written, before it
  // replaces the old one: false gives the save up silently (`givenUp` set).
  std::function<bool()> beforeReplace = nullptr;
  bool* givenUp = nullptr;
};

// Reads the list file at `path` into `list`. On success the records, DefDir,
// MainDir, Changed and ListFileName come from the file. On a read error or a
// refused older-format question the list stays exactly as it was. Modified
// is never touched.
bool LoadList(DocumentList& list, const std::string& path, ListIoContext& ctx);
// Writes `list` to `path` safely: a failed write leaves the previous file.
bool SaveList(const DocumentList& list, const std::string& path, ListIoContext& ctx);

// The texts shown by the two operations.
std::string ReadErrorText(const std::string& path);
std::string WriteErrorText(const std::string& path);
std::string NoMemoryText(const std::string& path);
std::string OlderFormatQuestion(const std::string& path);
extern const char* const kNewerVersionNotice;

}  // namespace tavrix
