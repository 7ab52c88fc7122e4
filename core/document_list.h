// The open document list: the heading row, the records and the list's
// attributes and state. The table on screen is a view of this object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/row_change.h"

namespace tavrix {

inline constexpr int kColumns = 3;  // Name, Path, Comment
inline constexpr int kStartRowCount = 1000;
inline constexpr std::string_view kDefaultDefDir = "template\\";

struct DocumentRecord {
  std::string Name;
  std::string Path;
  std::string Comment;
  bool operator==(const DocumentRecord&) const = default;
};

// Compact record storage: every field is a span of 8 bytes. The fields of a
// list read from a file point into the file's own bytes, kept whole as a fixed
// base; texts stored later go into edit blocks that are never moved, so an
// edit costs the bytes of its texts, not a copy of the list.
//
// Every operation either completes or throws std::bad_alloc (or
// std::length_error for a list beyond 4 GiB) and leaves the records exactly
// as they were.
class RecordStore {
 public:
  struct Span {
    uint32_t off = 0;
    uint32_t len = 0;
  };

  RecordStore() = default;
  // Takes the base bytes (for example a whole file's bytes); fields are added
  // with AddFieldSpan pointing into them.
  explicit RecordStore(std::vector<char> base) noexcept : base_(std::move(base)) {}
  // Takes the base bytes and the spans of the fields in them, three a record,
  // as the reader found them (every length below 2 GiB).
  RecordStore(std::vector<char> base, std::vector<Span> spans) noexcept
      : base_(std::move(base)), spans_(std::move(spans)) {}
  RecordStore(RecordStore&&) noexcept = default;
  RecordStore& operator=(RecordStore&&) noexcept = default;
  RecordStore(const RecordStore& other);  // a packed copy
  RecordStore& operator=(const RecordStore& other);

  size_t Count() const { return spans_.size() / kColumns; }
  std::string_view Field(size_t record, int col) const {
    const Span& s = spans_[record * kColumns + static_cast<size_t>(col)];
    if (!(s.len & kEdited)) return std::string_view(base_.data() + s.off, s.len);
    return std::string_view(blocks_[s.off >> kPosBits].get() + (s.off & kPosMask), s.len & ~kEdited);
  }
  // Room for `n` records in all / for `extra` records more: until then adding
  // records cannot fail.
  void ReserveRecords(size_t n);
  void ReserveMore(size_t extra);
  size_t CapacityRecords() const { return spans_.capacity() / kColumns; }
  // Room for `bytes` bytes of new texts: until they are used, storing texts
  // cannot fail.
  void ReserveText(size_t bytes);
  // Appends one field that lies in the base at [off, off + len) (for the
  // reader, which builds a store of its own).
  void AddFieldSpan(uint32_t off, uint32_t len);
  void AddEmptyRecord();
  void AddRecord(std::string_view name, std::string_view path, std::string_view comment);
  // One record put in before `record` (Count() for the end).
  void InsertRecord(size_t record, std::string_view name, std::string_view path, std::string_view comment);
  // The three fields of one record at once.
  void SetRecord(size_t record, std::string_view name, std::string_view path, std::string_view comment);
  void Remove(size_t record) noexcept;
  void Resize(size_t records);  // new records are empty
  // Whether a text may hold a marked character (core/cp1251.h): false only
  // when none does. Storing a text that holds one sets it, and so does
  // NoteMarkedChars (for a base that holds them).
  bool MayHoldMarkedChars() const { return marked_; }
  void NoteMarkedChars() noexcept { marked_ = true; }
  // The base bytes: the texts the store was made with lie in them in record
  // order until they are changed (a search scans them in one pass).
  std::string_view Base() const { return {base_.data(), base_.size()}; }
  // The end of the run of records from `first` on (below `limit`) whose
  // fields lie in the base one after another; `first` when its do not.
  size_t BaseRunEnd(size_t first, size_t limit) const noexcept;
  // Bytes held for texts: the base and the edit blocks.
  size_t ArenaBytes() const { return base_.size() + blockBytes_; }

 private:
  static constexpr uint32_t kEdited = 1u << 31;  // in `len`: the text lies in an edit block
  static constexpr int kPosBits = 24;            // in `off` of an edited text: block << 24 | pos
  static constexpr uint32_t kPosMask = (1u << kPosBits) - 1;
  static constexpr size_t kMaxBlocks = size_t{1} << (32 - kPosBits);

  // Where new texts go; restored when an operation fails half-way.
  struct Mark {
    size_t blocks, cur, used, size, reserved, blockBytes;
  };
  Mark Save() const { return {blocks_.size(), cur_, curUsed_, curSize_, reservedText_, blockBytes_}; }
  void Restore(const Mark& m) noexcept;
  Span Put(std::string_view text);
  void NewBlock(size_t size);
  void GrowSpans(size_t records);
  static uint32_t Length(Span s) { return s.len & ~kEdited; }
  void CompactIfWasteful() noexcept;

  std::vector<char> base_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t cur_ = SIZE_MAX;  // the block that takes small texts; SIZE_MAX: none yet
  size_t curUsed_ = 0, curSize_ = 0;
  size_t blockBytes_ = 0;    // bytes of all edit blocks
  size_t reservedText_ = 0;  // free bytes of the current block promised by ReserveText
  std::vector<Span> spans_;
  bool marked_ = false;
  size_t garbage_ = 0;           // text bytes no field refers to any more
  size_t compactAt_ = 1u << 20;  // garbage that makes compaction worth trying
};

// A test seam: makes the record store's requests for memory fail as if the
// memory were exhausted. After FailRecordStoreAllocation(skip), the store's
// next `skip` requests succeed and the one after throws std::bad_alloc, once.
// Every store of a text that a reservation does not cover counts as a
// request, and so does each growth of the record table, a reservation and a
// compaction.
namespace test_seam {
void FailRecordStoreAllocation(int skip = 0);
void CancelRecordStoreFailure();
bool RecordStoreFailurePending();
}  // namespace test_seam

struct ListAttributes {
  std::string DefDir{kDefaultDefDir};
  std::string MainDir;
  double Changed = 0;  // days since 30 Dec 1899, local time; 0 = none
};

// A change of a document list's rows, as its view is told of it.
using ListChange = RowChange;

class DocumentList;

// One record followed through the changes of its list, by its identity
// rather than its row number: its row moves up when an earlier record is
// removed and down when one is put in before it, and it is gone (row 0) when
// the record itself is removed or the list is cleared or replaced. Appending
// and storing texts keep it. The list
// keeps a short list of its trackers and adjusts them; nothing is kept per
// record.
class TrackedRecord {
 public:
  explicit TrackedRecord(DocumentList& list, int row = 0);
  ~TrackedRecord();
  TrackedRecord(const TrackedRecord&) = delete;
  TrackedRecord& operator=(const TrackedRecord&) = delete;
  // The record's row now; 0 when it is gone or none was set.
  int Row() const { return row_; }
  void Set(int row) { row_ = row; }

 private:
  friend class DocumentList;
  DocumentList& list_;
  int row_;
};

// Told of every change of a list's records as it is made, with what the
// change took away (an undo history keeps it). Its calls must not throw.
class ListJournal {
 public:
  virtual ~ListJournal() = default;
  // Row `row` had `before` and now holds its new texts.
  virtual void Stored(const DocumentList& list, int row, DocumentRecord before) noexcept = 0;
  // A row was put in at `row` (its texts are in the list).
  virtual void Inserted(const DocumentList& list, int row) noexcept = 0;
  // Row `row` is about to go (its texts are still in the list).
  virtual void Removing(const DocumentList& list, int row) noexcept = 0;
  // Every record is about to be replaced (a new or loaded list).
  virtual void Replacing(const DocumentList& list) noexcept = 0;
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

  // Elementary operations. None of them touches Modified. Each either
  // completes or throws std::bad_alloc (or std::length_error) and leaves the
  // list exactly as it was; those marked noexcept cannot fail.
  void ClearList() noexcept;  // heading row alone
  void AppendRecord();        // one empty row at the end
  void StoreRecord(int row, std::string_view name, std::string_view path,
                   std::string_view comment);         // row >= 1
  void RemoveRecord(int row) noexcept;                // row >= 1; later rows move up
  void ReplaceRecords(RecordStore records) noexcept;  // a list just read
  // A record put in at `row` (1 .. RowCount()); later rows move down.
  void InsertRecord(int row, std::string_view name, std::string_view path, std::string_view comment);
  // Puts `records` in place of the list's records and returns the records it
  // had; the journal is not told (its owner does the exchange itself).
  RecordStore ExchangeRecords(RecordStore records) noexcept;
  // The journal told of each change; null for none. It stays with this object.
  void SetJournal(ListJournal* journal) { journal_.j = journal; }
  ListJournal* Journal() const { return journal_.j; }
  // Makes room ahead, so that the steps of a command that follow cannot fail:
  // after it returns, the next `extra` AppendRecord calls, and StoreRecord
  // calls whose new texts come to `textBytes` bytes in all, cannot throw.
  // Throws std::bad_alloc (the list unchanged) when the room cannot be had.
  void ReserveRecords(int extra, size_t textBytes = 0);
  const RecordStore& Records() const { return records_; }
  // Counts the changes of the rows: a change since a reading made it larger.
  uint64_t Generation() const { return generation_; }

  // The one who is told of each change of the rows, after the operation has
  // completed (a failed one tells nothing); it must not throw. It stays with
  // this object: a copy of the list, or one moved from it, has none.
  void SetObserver(std::function<void(const ListChange&)> observer) { observer_.f = std::move(observer); }
  // While a hold lasts, the changes are gathered and told as one when it ends
  // (appended rows as one insertion, anything else as All).
  class HoldNotices {
   public:
    explicit HoldNotices(DocumentList& list);
    ~HoldNotices();
    HoldNotices(const HoldNotices&) = delete;
    HoldNotices& operator=(const HoldNotices&) = delete;

   private:
    DocumentList& list_;
  };

  ListAttributes Attr;
  std::string ListFileName;
  bool Modified = false;
  bool PendingNewRecord = false;

 private:
  friend class TrackedRecord;
  void Tell(const ListChange& c) noexcept;
  // Every tracked record loses its row (0), or those after a removed row move up.
  void ForgetTracked() noexcept;
  void TrackRemoval(int row) noexcept;
  void TrackInsertion(int row) noexcept;

  // Not copied with the list.
  struct Observer {
    std::function<void(const ListChange&)> f;
    Observer() = default;
    Observer(const Observer&) {}
    Observer& operator=(const Observer&) { return *this; }
  };

  // Not copied with the list: a tracker follows this object only.
  struct Trackers {
    std::vector<TrackedRecord*> list;
    Trackers() = default;
    Trackers(const Trackers&) {}
    Trackers& operator=(const Trackers&) { return *this; }
  };
  // Not copied with the list.
  struct JournalRef {
    ListJournal* j = nullptr;
    JournalRef() = default;
    JournalRef(const JournalRef&) {}
    JournalRef& operator=(const JournalRef&) { return *this; }
  };

  std::string heading_[kColumns];
  RecordStore records_;
  Observer observer_;
  Trackers trackers_;
  uint64_t generation_ = 0;
  JournalRef journal_;
  int holds_ = 0;
  bool held_ = false;  // a change was gathered during the hold
  ListChange gathered_;
};

}  // namespace tavrix
