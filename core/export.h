// The catalogue for other programs: a table for spreadsheets (CSV) and a web
// page with links to the documents (HTML), written record by record, the same
// from the window and from tvrtool.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/document_list.h"
#include "core/list_file.h"

namespace tavrix {

enum class ExportFormat { Csv, Html };

// The texts of the heading row, as the table shows them.
inline constexpr std::string_view kColumnHeadings[kColumns] = {"Название", "Расположение", "Примечание"};

// Where the documents of the list are: a record's location is resolved as
// the window's document commands resolve it.
struct ExportPlaces {
  std::string mainDir, defDir;  // the list's folders
  std::string programDir;       // ends in a backslash
  std::string currentFolder;    // a full path
};

// The full path of the document a record's location names.
std::string ExportDocumentPath(std::string_view location, const ExportPlaces& places);

// A file:/// address of a full path ("C:\a b\c.doc" gives file:///C:/a%20b/c.doc,
// "\\server\share\c" gives file://server/share/c), each character beyond
// letters, digits and "-._~" given by its UTF-8 bytes in %XX form; empty
// when the path is no full path.
std::string FileUrl(std::string_view fullPath);

// The list's name for titles: its file name without the folder and the
// extension; `untitled` for a list without a file.
std::string ListTitle(std::string_view listFileName, std::string_view untitled);

// Writes the catalogue as it is given: Begin, each record, End.
//
// CSV: UTF-8 with a byte-order mark (a spreadsheet then reads it as UTF-8),
// fields separated by commas, lines ended by CR LF, the heading row first. A
// field that holds a double quote, a comma, a semicolon (the list separator of
// Russian settings), a line break or blanks at either end is quoted, its
// double quotes doubled, its line breaks kept inside the quotes. A field that
// starts with "=", "+", "-", "@", a tab or a CR is written with an apostrophe
// in front, so that a spreadsheet shows it as text instead of computing it as
// a formula (a list from elsewhere could make it fetch or run something).
//
// HTML: a UTF-8 page titled with the list's name, a table of the records with
// the title of each record that has a location linked to its document's
// file:/// address; texts escaped, line breaks of comments kept.
//
// In both, every character comes out as itself, also one beyond code page
// 1251; a lone surrogate (no UTF-8 has one) as U+FFFD.
class CatalogueWriter {
 public:
  CatalogueWriter(BufferedWriter& out, ExportFormat format, const ExportPlaces& places);
  void Begin(std::string_view title);
  void Record(std::string_view name, std::string_view location, std::string_view comment);
  void End();

 private:
  void CsvField(std::string_view text, bool last);
  void HtmlText(std::string_view text);

  BufferedWriter& out_;
  ExportFormat format_;
  const ExportPlaces& places_;
  std::string scratch_;
};

// The whole list so (its records in the table's order). `going`, where
// given, is told now and then how far the writing has got (0 to 1); when it
// returns false the writing ends there, and so does this with false.
bool WriteCatalogue(BufferedWriter& out, ExportFormat format, const DocumentList& list,
                    const ExportPlaces& places, std::string_view title,
                    const std::function<bool(double done)>& going = nullptr);

}  // namespace tavrix
