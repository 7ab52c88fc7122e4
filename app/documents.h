// The document of a record: its location resolved once to the one full path
// that opening, printing and removing it act on, and what the shell is given.
#pragma once

#include <string>
#include <string_view>

#include "core/document_list.h"
#include "forms/controls.h"
#include "forms/interaction.h"
#include "platform/files.h"
#include "platform/shell.h"

namespace tavrix {

// Shell result codes and texts of the document commands.
std::string OpenFailureMessage(int shellResult);
std::string PrintFailureMessage(int shellResult);

inline constexpr int kShellBufferChars = 255;  // the shell buffer holds 256 bytes with the zero

struct DocumentContext {
  forms::Interaction& ui;
  platform::Files& files;
  platform::Shell& shell;
  const std::string& programDir;  // ends in a backslash
};

// The full path of the file a record's location names in `list`: found
// through the list's folders and the program folder, then counted from the
// process's current folder.
std::string DocumentFullPath(const DocumentList& list, std::string_view location, const DocumentContext& ctx);

// The full path of the record's document when it names an entry that is
// there; empty after the message (the open command's) that says why not.
std::string ExistingDocument(const DocumentList& list, std::string_view location, const DocumentContext& ctx);

// Opens the document in the program its type is associated with (text files
// in Notepad), or a folder in a file window. Only the entry the full path
// names exactly is handed over, also when that is a program.
void OpenDocument(const DocumentList& list, std::string_view location, const DocumentContext& ctx);

// Prints the document through the shell's print verb. Only an existing file
// that is no program, script or shortcut is handed over.
void PrintDocument(const DocumentList& list, std::string_view location, const DocumentContext& ctx);

// After the record with this location was removed from `list`: asks whether
// to keep the file, naming its full path; on No that file goes to the
// recycle bin. Gives the file that went there, or empty when none did.
std::string OfferToRecycleDocument(const DocumentList& list, std::string_view location,
                                   const DocumentContext& ctx);

// The document commands of the window: the document of the table's current
// record opened or printed, a removed record's file offered to the bin.
class DocumentLauncher {
 public:
  DocumentLauncher(const DocumentList& list, const forms::Table& table, DocumentContext ctx);
  // What the document commands work with.
  const DocumentContext& Context() const { return ctx_; }

  void OpenCurrent() const;   // Open document (Ctrl+W), a double click on a row
  void PrintCurrent() const;  // Print document
  // After the record with this location was removed: see OfferToRecycleDocument.
  std::string OfferToRecycle(std::string_view location) const;

 private:
  const DocumentList& list_;
  const forms::Table& table_;
  DocumentContext ctx_;
};

}  // namespace tavrix
