// Deterministic sample lists for benchmarks and measurements.
#pragma once

#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/document_list.h"
#include "core/list_file.h"

namespace tavrix::bench {

// A list of `n` records of typical sizes (about 90 bytes a record on file),
// Russian names, folder paths, every third comment empty.
inline DocumentList MakeList(size_t n) {
  RecordStore store;
  store.ReserveRecords(n);
  std::string name, path, comment;
  for (size_t i = 0; i < n; ++i) {
    const std::string num = std::to_string(i);
    name = "\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2 " + num + " Report";  // "Документ N Report"
    path = "C:\\\xC0\xF0\xF5\xE8\xE2\\Folder " + std::to_string(i % 100) + "\\doc" + num + ".doc";
    comment =
        i % 3 == 0 ? std::string() : "\xEF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5 " + num;  // "примечание N"
    store.AddRecord(name, path, comment);
  }
  DocumentList list;
  list.ReplaceRecords(std::move(store));
  list.Attr.Changed = ToDayCount({2026, 12, 31, 6, 45, 0});
  return list;
}

inline std::vector<char> MakeListFile(size_t n) { return WriteListFile(MakeList(n), RegionalFormats{}); }

// The same with longer texts: every comment about 1,000 bytes of Russian
// and Latin words (about 1.1 KB a record on file).
inline std::vector<char> MakeLongListFile(size_t n) {
  DocumentList list = MakeList(n);
  const std::string words =
      "\xEF\xF0\xE8\xEC\xE5\xF7\xE0\xED\xE8\xE5 \xEA \xE4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xF3 "
      "Annual report, section ";  // "примечание к документу"
  for (int row = 1; row < list.RowCount(); ++row) {
    std::string comment;
    for (int k = 0; comment.size() < 1000; ++k) comment += words + std::to_string(row * 7 + k) + ". ";
    const DocumentRecord r = list.Record(row);
    list.StoreRecord(row, r.Name, r.Path, comment);
  }
  return WriteListFile(list, RegionalFormats{});
}

// The hardest case for a matcher that tries every position in full: one
// record whose name is `bytes` letters "a", and a text of 1,000 letters that
// agrees with it at both ends and everywhere but in its middle.
inline std::string WorstCaseText() { return std::string(500, 'a') + "b" + std::string(499, 'a'); }
inline std::vector<char> MakeWorstCaseFile(size_t bytes) {
  RecordStore store;
  store.AddRecord(std::string(bytes, 'a'), "worst.txt", "");
  DocumentList list;
  list.ReplaceRecords(std::move(store));
  return WriteListFile(list, RegionalFormats{});
}

}  // namespace tavrix::bench
