// The habits of a Windows list on the main table: its context menu (a right
// click on a record, Shift+F10, the menu key), the record copied as text
// (Ctrl+C), its document's path copied, its folder and its properties shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/documents.h"
#include "core/document_list.h"
#include "forms/controls.h"
#include "platform/clipboard.h"

namespace tavrix {

class TMainFrm;

// The text a copied record is: its title, location and comment on one line,
// separated by tabs. A tab in a text becomes a blank, and each line break of
// a text (the comment's) becomes " / ", so the line pastes as one row of
// three cells into a spreadsheet and reads as one line in a text.
std::string RecordClipboardText(const DocumentList& list, int row);

// Puts the record of `row` on the clipboard as RecordClipboardText; nothing
// without a record. A clipboard another program holds is reported.
void CopyRecord(const DocumentList& list, int row, platform::Clipboard* clipboard, forms::Interaction& ui);
// Puts the full path of the record's document (what Open document opens) on
// the clipboard; nothing for a record without a location.
void CopyDocumentPath(const DocumentList& list, int row, const DocumentContext& ctx,
                      platform::Clipboard* clipboard);
// A file window of the document's folder with the document selected; the
// properties sheet of the document. A document that is not there is
// reported in the open command's words.
void ShowDocumentInFolder(const DocumentList& list, int row, const DocumentContext& ctx);
void ShowDocumentProperties(const DocumentList& list, int row, const DocumentContext& ctx);

// The table's context menu (its items are made from the command table).
class RecordMenu {
 public:
  explicit RecordMenu(TMainFrm& frm);
  RecordMenu(const RecordMenu&) = delete;
  RecordMenu& operator=(const RecordMenu&) = delete;

  forms::PopupMenu Menu{"RecordMenu"};

  // Shows the menu for the record of `row` at (x, y) in the table, each item
  // enabled while its command is and it applies to that record as far as the
  // check of the documents knows (no file is looked at); for no record (0)
  // nothing shows.
  // The chosen command acts on that record: when the current row moved while
  // the menu was open (auto-scroll), the record becomes current again first,
  // and when it went from the list nothing runs.
  void Show(int row, int x, int y);
  // The record the menu was last shown for is current again, as a click on
  // it makes it; false when it went from the list.
  bool BackToRecord();

 private:
  TMainFrm& frm_;
  std::vector<RecordMenuItem> items_;
  TrackedRecord shownFor_;
};

}  // namespace tavrix
