// The catalogue on paper and for other programs: the open list's table
// printed, and the list written as a spreadsheet table (CSV) or a web page
// with links to its documents (HTML).
#pragma once

#include <string>

#include "core/document_list.h"
#include "forms/controls.h"
#include "forms/interaction.h"
#include "platform/files.h"

namespace tavrix {

struct CatalogueContext {
  forms::Interaction& ui;
  platform::Files& files;
  const std::string& programDir;  // ends in a backslash
};

// The list's name on paper and in the files: its file's name, or this for a
// list without a file.
inline constexpr const char* kUntitledList = "Новый список";

// "Печать списка": the print dialog, then the table as `table` shows it (its
// columns in their widths' proportions), with the list's name and the page
// numbers on every page. Large lists print with progress and can be stopped.
void PrintCatalogue(const DocumentList& list, const forms::Table& table, const CatalogueContext& ctx);

// The save dialog of "Экспорт...": CSV or HTML, by the type chosen.
forms::FileDialogSpec ExportDialog();
// "Экспорт...": asks for the file and writes the catalogue there, as tvrtool
// convert --to csv|html writes it. A failed or stopped write leaves the file
// that was there.
void ExportCatalogue(const DocumentList& list, const CatalogueContext& ctx);

}  // namespace tavrix
