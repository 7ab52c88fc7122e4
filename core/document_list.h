// The open document list: the heading row, the records and the list's
// attributes and state. The table on screen is a view of this object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {

inline constexpr int kColumns = 3;        // Name, Path, Comment
inline constexpr int kStartRowCount = 1000;
inline constexpr std::string_view kDefaultDefDir = "template\\";

struct DocumentRecord {
  std::string Name;
  std::string Path;
  std::string Comment;
  bool operator==(const DocumentRecord&) const = default;
};

// Compact record storage: every field is a span into one byte arena, so a
// list read from a file keeps the file's bytes once and 24 bytes per record.
class RecordStore {
 public:
  struct Span {
    uint32_t off = 0;
    uint32_t len = 0;
  };

  RecordStore() = default;
  // Takes the arena (for example a whole file's bytes); fields are added
  // with AddFieldSpan pointing into it.
  explicit RecordStore(std::vector<char> arena) : arena_(std::move(arena)) {}

  size_t Count() const { return spans_.size() / kColumns; }
  std::string_view Field(size_t record, int col) const {
    const Span& s = spans_[record * kColumns + static_cast<size_t>(col)];
    return std::string_view(arena_.data() + s.off, s.len);
  }
  void ReserveRecords(size_t n) { spans_.reserve(n * kColumns); }
  // Appends one field that lies in the arena at [off, off + len).
  void AddFieldSpan(uint32_t off, uint32_t len) { spans_.push_back({off, len}); }
  void AddEmptyRecord();
  void AddRecord(std::string_view name, std::string_view path, std::string_view comment);
  void SetField(size_t record, int col, std::string_view text);
  void Remove(size_t record);
  void Resize(size_t records);  // new records are empty
  size_t ArenaBytes() const { return arena_.size(); }

 private:
  Span Put(std::string_view text);
  void CompactIfWasteful();

  std::vector<char> arena_;
  std::vector<Span> spans_;
  size_t garbage_ = 0;  // arena bytes no field refers to any more
};

struct ListAttributes {
  std::string DefDir{kDefaultDefDir};
  std::string MainDir;
  double Changed = 0;  // days since 30 Dec 1899, local time; 0 = none
};

class DocumentList {
 public:
  DocumentList();  // start state: heading row and 999 empty rows

  // Rows: row 0 is the heading row, rows 1..RowCount()-1 the records.
  int RowCount() const { return static_cast<int>(records_.Count()) + 1; }
  int RecordCount() const { return static_cast<int>(records_.Count()); }
  bool HeadingFixed() const { return RowCount() > 1; }
  std::string_view Cell(int row, int col) const;
  DocumentRecord Record(int row) const;  // row >= 1
  void SetHeading(int col, std::string text);

  // Elementary operations. None of them touches Modified.
  void ClearList();                 // heading row alone
  void AppendRecord();              // one empty row at the end
  void StoreRecord(int row, std::string_view name, std::string_view path,
                   std::string_view comment);  // row >= 1
  void RemoveRecord(int row);       // row >= 1; later rows move up
  void ReplaceRecords(RecordStore records);  // a list just read
  const RecordStore& Records() const { return records_; }

  ListAttributes Attr;
  std::string ListFileName;
  bool Modified = false;
  bool PendingNewRecord = false;

 private:
  std::string heading_[kColumns];
  RecordStore records_;
};

// AddBackslash: appends a backslash to a non-empty text that does not end in one.
std::string AddBackslash(std::string_view s);

// The directory part of a full program path, up to and including its last
// backslash (or colon); empty when it has neither.
std::string DirectoryPart(std::string_view path);

}  // namespace tavrix
