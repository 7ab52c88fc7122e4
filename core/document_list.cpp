#include "core/document_list.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <stdexcept>

#include "core/cp1251.h"

namespace tavrix {

namespace {

// The test seam: -1 when no failure is pending, else the requests to let pass.
int g_failAfter = -1;

// Called before each request for memory the store makes.
void Request() {
  if (g_failAfter < 0) return;
  if (g_failAfter-- == 0) throw std::bad_alloc();
}

constexpr size_t kFirstBlock = 4096;
constexpr size_t kLargestBlock = size_t{1} << 24;  // blocks grow by doubling up to this

}  // namespace

namespace test_seam {
void FailRecordStoreAllocation(int skip) { g_failAfter = skip < 0 ? -1 : skip; }
void CancelRecordStoreFailure() { g_failAfter = -1; }
bool RecordStoreFailurePending() { return g_failAfter >= 0; }
}  // namespace test_seam

RecordStore::RecordStore(const RecordStore& other) : spans_(other.spans_), marked_(other.marked_) {
  // The copy keeps the texts in use, packed into one base.
  size_t live = 0;
  for (const Span& s : spans_) live += Length(s);
  base_.reserve(live);
  for (size_t i = 0; i < spans_.size(); ++i) {
    const std::string_view text = other.Field(i / kColumns, static_cast<int>(i % kColumns));
    spans_[i] = {static_cast<uint32_t>(base_.size()), static_cast<uint32_t>(text.size())};
    base_.insert(base_.end(), text.begin(), text.end());
  }
}

RecordStore& RecordStore::operator=(const RecordStore& other) {
  if (this != &other) *this = RecordStore(other);
  return *this;
}

void RecordStore::GrowSpans(size_t records) {
  const size_t need = spans_.size() + records * kColumns;
  if (need <= spans_.capacity()) return;
  if (need > spans_.max_size()) throw std::length_error("list too large");
  Request();
  // Grow by an eighth rather than doubling: a large list is mostly the file
  // it came from, and edits add few records to it.
  spans_.reserve(std::max(need, spans_.size() + spans_.size() / 8 + 3 * 1024));
}

void RecordStore::ReserveRecords(size_t n) {
  if (n > Count()) GrowSpans(n - Count());
}

void RecordStore::ReserveMore(size_t extra) { GrowSpans(extra); }

void RecordStore::ReserveText(size_t bytes) {
  if (bytes == 0) return;
  const bool fits = cur_ != SIZE_MAX && curUsed_ + bytes <= curSize_ && curUsed_ <= kPosMask;
  if (!fits) {
    if (bytes > kLargestBlock) throw std::length_error("text too large");
    Request();
    NewBlock(std::max(bytes, std::min(kLargestBlock, std::max(kFirstBlock, curSize_ * 2))));
  }
  reservedText_ = std::max(reservedText_, bytes);
}

void RecordStore::AddFieldSpan(uint32_t off, uint32_t len) {
  if (len & kEdited) throw std::length_error("field too large");
  spans_.push_back({off, len});
}

size_t RecordStore::BaseRunEnd(size_t first, size_t limit) const noexcept {
  uint64_t at = 0;  // where the run has got to in the base
  size_t r = first;
  for (; r < limit; ++r) {
    const Span* s = &spans_[r * kColumns];
    for (int c = 0; c < kColumns; ++c) {
      if ((s[c].len & kEdited) || s[c].off < at) return r;
      at = uint64_t{s[c].off} + s[c].len;
    }
    if (at > base_.size()) return r;
  }
  return r;
}

void RecordStore::NewBlock(size_t size) {
  if (blocks_.size() >= kMaxBlocks) throw std::length_error("list too large");
  blocks_.reserve(blocks_.size() + 1);
  blocks_.push_back(std::unique_ptr<char[]>(new char[size]));
  blockBytes_ += size;
  cur_ = blocks_.size() - 1;
  curUsed_ = 0;
  curSize_ = size;
  reservedText_ = 0;
}

void RecordStore::Restore(const Mark& m) noexcept {
  while (blocks_.size() > m.blocks) blocks_.pop_back();
  blockBytes_ = m.blockBytes;
  cur_ = m.cur;
  curUsed_ = m.used;
  curSize_ = m.size;
  reservedText_ = m.reserved;
}

RecordStore::Span RecordStore::Put(std::string_view text) {
  if (text.empty()) return {};
  if (!marked_ && HasMarkedChars(text)) marked_ = true;
  if (text.size() >= kEdited || blockBytes_ + base_.size() + text.size() > UINT32_MAX)
    throw std::length_error("list too large");
  const bool fits = cur_ != SIZE_MAX && curUsed_ + text.size() <= curSize_ && curUsed_ <= kPosMask;
  if (fits && text.size() <= reservedText_) {
    reservedText_ -= text.size();
  } else {
    Request();
    reservedText_ = 0;
    if (!fits) {
      if (text.size() > kLargestBlock / 2) {
        // A text of its own block; the current block goes on taking small ones.
        if (blocks_.size() >= kMaxBlocks) throw std::length_error("list too large");
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(std::unique_ptr<char[]>(new char[text.size()]));
        blockBytes_ += text.size();
        std::memcpy(blocks_.back().get(), text.data(), text.size());
        return {static_cast<uint32_t>((blocks_.size() - 1) << kPosBits),
                static_cast<uint32_t>(text.size()) | kEdited};
      }
      NewBlock(std::max(text.size(), std::min(kLargestBlock, std::max(kFirstBlock, curSize_ * 2))));
    }
  }
  char* at = blocks_[cur_].get() + curUsed_;
  std::memcpy(at, text.data(), text.size());
  const Span s{static_cast<uint32_t>(cur_ << kPosBits | curUsed_),
               static_cast<uint32_t>(text.size()) | kEdited};
  curUsed_ += text.size();
  return s;
}

void RecordStore::AddEmptyRecord() {
  GrowSpans(1);
  for (int c = 0; c < kColumns; ++c) spans_.push_back({});
}

void RecordStore::AddRecord(std::string_view name, std::string_view path, std::string_view comment) {
  GrowSpans(1);
  const Mark m = Save();
  Span s[kColumns];
  try {
    s[0] = Put(name);
    s[1] = Put(path);
    s[2] = Put(comment);
  } catch (...) {
    Restore(m);
    throw;
  }
  for (const Span& x : s) spans_.push_back(x);  // within the capacity: cannot throw
}

void RecordStore::InsertRecord(size_t record, std::string_view name, std::string_view path,
                               std::string_view comment) {
  AddRecord(name, path, comment);  // at the end first: all that can fail
  const auto first = spans_.begin() + static_cast<std::ptrdiff_t>(record * kColumns);
  std::rotate(first, spans_.end() - kColumns, spans_.end());
}

void RecordStore::SetRecord(size_t record, std::string_view name, std::string_view path,
                            std::string_view comment) {
  Span* fields = spans_.data() + record * kColumns;
  const std::string_view texts[kColumns] = {name, path, comment};
  bool changed[kColumns];
  Span fresh[kColumns];
  const Mark m = Save();
  try {
    for (int c = 0; c < kColumns; ++c) {
      changed[c] = Field(record, c) != texts[c];
      if (changed[c]) fresh[c] = Put(texts[c]);
    }
  } catch (...) {
    Restore(m);
    throw;
  }
  bool any = false;
  for (int c = 0; c < kColumns; ++c) {
    if (!changed[c]) continue;
    garbage_ += Length(fields[c]);
    fields[c] = fresh[c];
    any = true;
  }
  if (any) CompactIfWasteful();
}

void RecordStore::Remove(size_t record) noexcept {
  auto first = spans_.begin() + static_cast<std::ptrdiff_t>(record * kColumns);
  for (auto it = first; it != first + kColumns; ++it) garbage_ += Length(*it);
  spans_.erase(first, first + kColumns);
  CompactIfWasteful();
}

void RecordStore::Resize(size_t records) {
  if (records > Count()) {
    GrowSpans(records - Count());
    spans_.resize(records * kColumns);
    return;
  }
  for (size_t i = records * kColumns; i < spans_.size(); ++i) garbage_ += Length(spans_[i]);
  spans_.resize(records * kColumns);
  CompactIfWasteful();
}

// Copies the texts still in use into one fresh base and drops the old base
// and the edit blocks. It runs after an operation has changed the records, so
// it never throws: without the memory for the copy it is simply skipped (and
// tried again only when the garbage has doubled). It waits while reserved room
// is left.
void RecordStore::CompactIfWasteful() noexcept {
  if (garbage_ < compactAt_ || garbage_ * 2 < ArenaBytes()) return;
  if (reservedText_ > 0) return;  // the reserved room stays where it was promised
  std::vector<char> fresh;
  try {
    Request();
    fresh.reserve(ArenaBytes() - garbage_);
  } catch (...) {
    compactAt_ = garbage_ * 2;
    return;
  }
  for (Span& s : spans_) {
    const std::string_view text = std::string_view(
        s.len & kEdited ? blocks_[s.off >> kPosBits].get() + (s.off & kPosMask) : base_.data() + s.off,
        Length(s));
    const uint32_t off = static_cast<uint32_t>(fresh.size());
    fresh.insert(fresh.end(), text.begin(), text.end());  // within the capacity
    s = {off, static_cast<uint32_t>(text.size())};
  }
  base_.swap(fresh);
  blocks_.clear();
  cur_ = SIZE_MAX;
  curUsed_ = curSize_ = blockBytes_ = reservedText_ = 0;
  garbage_ = 0;
  compactAt_ = 1u << 20;
}

DocumentList::DocumentList() { records_.Resize(kStartRowCount - 1); }

std::string_view DocumentList::Cell(int row, int col) const {
  assert(col >= 0 && col < kColumns);
  if (row == 0) return heading_[col];
  assert(row >= 1 && row < RowCount());
  return records_.Field(static_cast<size_t>(row - 1), col);
}

DocumentRecord DocumentList::Record(int row) const {
  return {std::string(Cell(row, 0)), std::string(Cell(row, 1)), std::string(Cell(row, 2))};
}

void DocumentList::SetHeading(int col, std::string text) {
  heading_[col] = std::move(text);
  Tell({ListChange::Kind::Cells, 0, 1});
}

void DocumentList::ClearList() noexcept {
  if (journal_.j) journal_.j->Replacing(*this);
  records_ = RecordStore();
  ForgetTracked();
  Tell({});
}

void DocumentList::AppendRecord() {
  records_.AddEmptyRecord();
  if (journal_.j) journal_.j->Inserted(*this, RowCount() - 1);
  Tell({ListChange::Kind::Inserted, RowCount() - 1, 1});
}

void DocumentList::StoreRecord(int row, std::string_view name, std::string_view path,
                               std::string_view comment) {
  assert(row >= 1 && row < RowCount());
  DocumentRecord before;
  if (journal_.j) before = Record(row);  // may throw: nothing has changed yet
  records_.SetRecord(static_cast<size_t>(row - 1), name, path, comment);
  if (journal_.j) journal_.j->Stored(*this, row, std::move(before));
  Tell({ListChange::Kind::Cells, row, 1});
}

void DocumentList::RemoveRecord(int row) noexcept {
  assert(row >= 1 && row < RowCount());
  if (journal_.j) journal_.j->Removing(*this, row);
  records_.Remove(static_cast<size_t>(row - 1));
  TrackRemoval(row);
  Tell({ListChange::Kind::Removed, row, 1});
}

void DocumentList::ReplaceRecords(RecordStore records) noexcept {
  if (journal_.j) journal_.j->Replacing(*this);
  records_ = std::move(records);
  ForgetTracked();
  Tell({});
}

void DocumentList::ForgetTracked() noexcept {
  for (TrackedRecord* t : trackers_.list) t->row_ = 0;
}

void DocumentList::TrackRemoval(int row) noexcept {
  for (TrackedRecord* t : trackers_.list) {
    if (t->row_ == row)
      t->row_ = 0;
    else if (t->row_ > row)
      --t->row_;
  }
}

void DocumentList::TrackInsertion(int row) noexcept {
  for (TrackedRecord* t : trackers_.list)
    if (t->row_ >= row) ++t->row_;
}

TrackedRecord::TrackedRecord(DocumentList& list, int row) : list_(list), row_(row) {
  list_.trackers_.list.push_back(this);
}

TrackedRecord::~TrackedRecord() {
  auto& l = list_.trackers_.list;
  l.erase(std::find(l.begin(), l.end(), this));
}

void DocumentList::InsertRecord(int row, std::string_view name, std::string_view path,
                                std::string_view comment) {
  assert(row >= 1 && row <= RowCount());
  records_.InsertRecord(static_cast<size_t>(row - 1), name, path, comment);
  TrackInsertion(row);
  if (journal_.j) journal_.j->Inserted(*this, row);
  Tell({ListChange::Kind::Inserted, row, 1});
}

RecordStore DocumentList::ExchangeRecords(RecordStore records) noexcept {
  std::swap(records_, records);
  ForgetTracked();
  Tell({});
  return records;
}

void DocumentList::Tell(const ListChange& c) noexcept {
  ++generation_;
  if (holds_ == 0) {
    if (observer_.f) observer_.f(c);
    return;
  }
  if (!held_) {
    gathered_ = c;
    held_ = true;
    return;
  }
  ListChange& g = gathered_;
  const bool inGathered =
      g.kind == ListChange::Kind::Inserted && c.row >= g.row && c.row + c.count <= g.row + g.count;
  if (g.kind == ListChange::Kind::Inserted && c.kind == ListChange::Kind::Inserted &&
      c.row == g.row + g.count)
    g.count += c.count;  // appended after the rows appended before
  else if (c.kind == ListChange::Kind::Cells && inGathered)
    ;  // the texts of rows that are new anyway
  else if (g.kind == ListChange::Kind::Cells && c.kind == ListChange::Kind::Cells && c.row == g.row + g.count)
    g.count += c.count;
  else if (!(g == c && g.kind == ListChange::Kind::Cells))
    g = ListChange{};
}

DocumentList::HoldNotices::HoldNotices(DocumentList& list) : list_(list) { ++list_.holds_; }

DocumentList::HoldNotices::~HoldNotices() {
  if (--list_.holds_ > 0 || !list_.held_) return;
  list_.held_ = false;
  list_.Tell(list_.gathered_);
}

void DocumentList::ReserveRecords(int extra, size_t textBytes) {
  if (extra > 0) records_.ReserveMore(static_cast<size_t>(extra));
  records_.ReserveText(textBytes);
}

}  // namespace tavrix
