#include "app/record_menu.h"

#include "app/missing_documents.h"
#include "app/umainfrm.h"
#include "core/line_breaks.h"

namespace tavrix {

namespace {

constexpr const char* kClipboardBusy = "Буфер обмена занят другой программой.\n\rТекст не скопирован.";
constexpr const char* kNoFolderWindow = "Не удалось открыть папку документа";
constexpr const char* kNoProperties = "Не удалось показать свойства файла";

bool IsRecordRow(const DocumentList& list, int row) { return row > 0 && row < list.RowCount(); }

// One cell of the copied line.
void PutCell(std::string& out, std::string_view text) {
  ForEachStoredByte(text, [&out](char c) {
    if (c == kStoredLineBreak)
      out += " / ";
    else
      out += c == '\t' ? ' ' : c;
  });
}

void Put(const std::string& text, platform::Clipboard* clipboard, forms::Interaction& ui) {
  if (!clipboard) return;
  if (!clipboard->SetText(text)) ui.ShowMessage(kClipboardBusy);
}

}  // namespace

std::string RecordClipboardText(const DocumentList& list, int row) {
  std::string out;
  if (!IsRecordRow(list, row)) return out;
  for (int col = 0; col < 3; ++col) {
    if (col > 0) out += '\t';
    PutCell(out, list.Cell(row, col));
  }
  return out;
}

void CopyRecord(const DocumentList& list, int row, platform::Clipboard* clipboard, forms::Interaction& ui) {
  if (IsRecordRow(list, row)) Put(RecordClipboardText(list, row), clipboard, ui);
}

void CopyDocumentPath(const DocumentList& list, int row, const DocumentContext& ctx,
                      platform::Clipboard* clipboard) {
  if (!IsRecordRow(list, row) || list.Cell(row, 1).empty()) return;
  Put(DocumentFullPath(list, list.Cell(row, 1), ctx), clipboard, ctx.ui);
}

void ShowDocumentInFolder(const DocumentList& list, int row, const DocumentContext& ctx) {
  if (!IsRecordRow(list, row)) return;
  const std::string full = ExistingDocument(list, list.Cell(row, 1), ctx);
  if (!full.empty() && !ctx.shell.ShowInFolder(full)) ctx.ui.ShowMessage(kNoFolderWindow);
}

void ShowDocumentProperties(const DocumentList& list, int row, const DocumentContext& ctx) {
  if (!IsRecordRow(list, row)) return;
  const std::string full = ExistingDocument(list, list.Cell(row, 1), ctx);
  if (!full.empty() && !ctx.shell.ShowProperties(full)) ctx.ui.ShowMessage(kNoProperties);
}

RecordMenu::RecordMenu(TMainFrm& frm) : frm_(frm), items_(MakeRecordMenu(frm, Menu)), shownFor_(frm.List()) {
  // The chosen command acts on the record the menu was shown for.
  for (const RecordMenuItem& i : items_)
    i.item->OnClick = [this, run = std::move(i.item->OnClick)] {
      if (BackToRecord() && run) run();
    };
}

void RecordMenu::Show(int row, int x, int y) {
  const DocumentList& list = frm_.List();
  if (!IsRecordRow(list, row)) return;
  const bool located = !list.Cell(row, 1).empty();
  // What the background check knows of the document; the menu never asks
  // the files itself (a network folder that does not answer would hold the
  // window for its timeout). Not known yet: its items are on, the check looks
  // at this record first, and the command says "не найден" if it is not
  // there. The check tells present from missing only, so Print is on for a
  // folder as well, and Print reports it.
  MissingDocuments& check = frm_.Missing();
  const DocumentState state = check.State(row);
  if (located && state == DocumentState::Unchecked) check.AskFirst(row);
  const bool document = located && state != DocumentState::Missing && state != DocumentState::NoAnswer;
  for (const RecordMenuItem& i : items_) {
    bool on = i.command->Enabled();
    switch (i.needs) {
      case RecordNeeds::Record:
        break;
      case RecordNeeds::Location:
        on = on && located;
        break;
      case RecordNeeds::Document:
      case RecordNeeds::File:
        on = on && document;
        break;
    }
    i.item->SetEnabled(on);
  }
  shownFor_.Set(row);
  Menu.Popup(frm_.Table, x, y);
}

bool RecordMenu::BackToRecord() {
  const int row = shownFor_.Row();
  if (!IsRecordRow(frm_.List(), row)) return false;
  if (frm_.Table.Row() != row) frm_.Table.SetRow(row);
  return true;
}

}  // namespace tavrix
