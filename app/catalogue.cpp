/*
 * Turns the open list into a printout or an export file. Printing hands the forms layer a
 * description of the table, with callbacks that fetch each cell when it is wanted, so no copy of
 * the rows is made here. Exporting asks for a path, picks the format from its extension and
 * streams the catalogue through a buffer into the file, while the progress callback carries a stop
 * request back to the writer.
 */
#include "app/catalogue.h"

#include <new>

#include "app/list_io.h"
#include "core/doc_path.h"
#include "core/export.h"
#include "forms/print_layout.h"

namespace tavrix {

using forms::Buttons;
using forms::MsgKind;

namespace {

constexpr const char* kPrintFailed = "Не удалось напечатать список.\n\rПринтер не принял задание.";

std::string ListName(const DocumentList& list) { return ListTitle(list.ListFileName, kUntitledList); }

bool IsListFileName(const std::string& path) {
  const std::string ext = LowerExtension(path);
  return ext == ".tvr" || ext == ".lst" || ext == ".dat";
}

}  // namespace

void PrintCatalogue(const DocumentList& list, const forms::Table& table, const CatalogueContext& ctx) {
  forms::TablePrint print;
  print.title = ListName(list);
  for (int c = 0; c < table.ColumnCount() && c < kColumns; ++c) {
    print.headings.emplace_back(list.Cell(0, c));
    print.widths.push_back(table.ColWidth(c));
  }
  print.rows = static_cast<size_t>(list.RecordCount());
  // Row 0 of the list holds the headings, so print row 0 is list row 1. The lambda keeps a
  // reference to the list, which must stay alive and unchanged while PrintTable runs.
  print.cell = [&list](size_t row, int col) { return list.Cell(static_cast<int>(row) + 1, col); };
  print.pageLabel = [](int page) { return "Страница " + std::to_string(page); };
  if (ctx.ui.PrintTable(print) == forms::PrintOutcome::Failed)
    ctx.ui.MessageDlg(kPrintFailed, MsgKind::Error, Buttons::Ok);
}

forms::FileDialogSpec ExportDialog() {
  forms::FileDialogSpec spec;
  spec.title = "Экспорт списка";
  spec.filters = {{"Таблица CSV (UTF-8)", "*.csv"}, {"Веб-страница HTML", "*.htm;*.html"}};
  spec.defaultExt = "csv";
  spec.hideReadOnly = true;
  spec.pathMustExist = true;
  spec.overwritePrompt = true;
  return spec;
}

void ExportCatalogue(const DocumentList& list, const CatalogueContext& ctx) {
  const auto path = ctx.ui.SaveFile(ExportDialog());
  if (!path) return;
  // A list file is never written over with a table or a page.
  if (IsListFileName(*path)) {
    ctx.ui.MessageDlg("Файл списка документов не заменяется экспортом:\n\r" + *path, MsgKind::Warning,
                      Buttons::Ok);
    return;
  }
  const std::string ext = LowerExtension(*path);
  // Every extension but .htm and .html gives CSV, so a file named list.txt is written as a table.
  const ExportFormat format = ext == ".htm" || ext == ".html" ? ExportFormat::Html : ExportFormat::Csv;
  const ExportPlaces places{list.Attr.MainDir, list.Attr.DefDir, ctx.programDir, ctx.files.CurrentFolder()};
  const std::string title = ListName(list);
  bool ok = false, stopped = false;
  ctx.ui.LongWork([&](forms::Progress& progress) {
    progress.AllowStop();
    try {
      ok = ctx.files.WriteSafelyStreamed(*path, [&](const platform::Files::ByteWriter& write) {
        BufferedWriter out(write, 256u << 10);
        const bool whole = WriteCatalogue(out, format, list, places, title, [&](double done) {
          progress.Set(done);
          // A false return ends the writing. The flag tells a stop from a failure, since both
          // leave ok false.
          return !(stopped = progress.Stopped());
        });
        return whole && out.Flush();  // stopped: the file that was there stays
      });
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  });
  if (!ok && !stopped) ctx.ui.MessageDlg(WriteErrorText(*path), MsgKind::Error, Buttons::Ok);
}

}  // namespace tavrix
