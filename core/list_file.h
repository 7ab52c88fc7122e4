// The list file format: reading the current and the older format, writing the
// current one, byte for byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/document_list.h"

namespace tavrix {

// The two notice lines of the header's comment box (at most 36 characters).
inline constexpr std::string_view kListNotice1 = "Orvane Tavrix 2.7";
inline constexpr std::string_view kListNotice2 =
    "\xD1\xEF\xE8\xF1\xEE\xEA \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xEE\xE2";  // "Список документов"

enum class FirstLineKind {
  Current,  // has "TVR" and "2"
  Newer,    // has "TVR" but no "2": read as current after a notice
  Older,    // no "TVR": the older three-lines-per-record format
};

// A line ends at a CR, and an LF right after it belongs to the same line end;
// an LF alone is an ordinary character. A file with no CR LF before its end
// but with an LF (its line ends were changed to LF alone) also ends a line at
// each LF. The bytes end at the first byte 26.
//
// Line 1 of a file's bytes (up to its first line end, or a byte 26, or the end).
std::string_view FirstLine(std::string_view bytes);
inline std::string_view FirstLine(const std::vector<char>& bytes) {
  return FirstLine(std::string_view(bytes.data(), bytes.size()));
}
FirstLineKind ClassifyFirstLine(std::string_view line1);

struct ParsedList {
  bool older = false;
  // Header results (current format only), already with the first-"=" rules:
  bool defDirFromFile = false;   // false: DefDir becomes the default value
  std::string defDir;
  bool mainDirFromFile = false;  // false: MainDir stays empty
  std::string mainDir;
  bool changedPresent = false;   // false: Changed keeps its value
  double changed = 0;            // 0 when the text did not convert
  RecordStore records;
};

// Parses a whole file's bytes (takes ownership; the record fields point into
// them). Throws std::length_error for a file of 4 GiB or more.
ParsedList ParseListFile(std::vector<char> bytes, bool older, const RegionalFormats& f);

// Applies a parse to a list as a successful LoadList does (attributes and
// records; ListFileName is the caller's). `list.Attr` must already hold what
// the reset step left (see ResetAttributesForLoad).
void ApplyParsedList(DocumentList& list, ParsedList parsed);
// Step 1 of a load: DefDir empty unless it is exactly the default; MainDir empty.
void ResetAttributesForLoad(ListAttributes& attr);

// The bytes SaveList writes. A CR (alone or in a CR LF pair) inside a field is
// written as a bare LF, and a byte 26 as a blank.
std::vector<char> WriteListFile(const DocumentList& list, const RegionalFormats& f);

}  // namespace tavrix
