#include "core/document_list.h"

#include <cassert>
#include <stdexcept>

namespace tavrix {

void RecordStore::AddEmptyRecord() {
  for (int c = 0; c < kColumns; ++c) spans_.push_back({});
}

void RecordStore::AddRecord(std::string_view name, std::string_view path,
                            std::string_view comment) {
  spans_.push_back(Put(name));
  spans_.push_back(Put(path));
  spans_.push_back(Put(comment));
}

RecordStore::Span RecordStore::Put(std::string_view text) {
  if (text.empty()) return {};
  if (arena_.size() + text.size() > UINT32_MAX) throw std::length_error("list too large");
  if (arena_.capacity() < arena_.size() + text.size()) {
    // Grow by an eighth rather than doubling: the arena of a large list is
    // mostly the file it came from, and edits add little to it.
    size_t want = arena_.size() + text.size();
    arena_.reserve(std::max(want, arena_.size() + arena_.size() / 8 + 4096));
  }
  Span s{static_cast<uint32_t>(arena_.size()), static_cast<uint32_t>(text.size())};
  arena_.insert(arena_.end(), text.begin(), text.end());
  return s;
}

void RecordStore::SetField(size_t record, int col, std::string_view text) {
  Span& s = spans_[record * kColumns + static_cast<size_t>(col)];
  if (std::string_view(arena_.data() + s.off, s.len) == text) return;
  garbage_ += s.len;
  s = Put(text);
  CompactIfWasteful();
}

void RecordStore::Remove(size_t record) {
  auto first = spans_.begin() + static_cast<std::ptrdiff_t>(record * kColumns);
  for (auto it = first; it != first + kColumns; ++it) garbage_ += it->len;
  spans_.erase(first, first + kColumns);
  CompactIfWasteful();
}

void RecordStore::Resize(size_t records) {
  if (records < Count()) {
    for (size_t i = records * kColumns; i < spans_.size(); ++i) garbage_ += spans_[i].len;
  }
  spans_.resize(records * kColumns);
  CompactIfWasteful();
}

void RecordStore::CompactIfWasteful() {
  if (garbage_ < (1u << 20) || garbage_ * 2 < arena_.size()) return;
  std::vector<char> fresh;
  fresh.reserve(arena_.size() - garbage_);
  for (Span& s : spans_) {
    uint32_t off = static_cast<uint32_t>(fresh.size());
    fresh.insert(fresh.end(), arena_.begin() + s.off, arena_.begin() + s.off + s.len);
    s.off = off;
  }
  arena_.swap(fresh);
  garbage_ = 0;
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

void DocumentList::SetHeading(int col, std::string text) { heading_[col] = std::move(text); }

void DocumentList::ClearList() { records_ = RecordStore(); }

void DocumentList::AppendRecord() { records_.AddEmptyRecord(); }

void DocumentList::StoreRecord(int row, std::string_view name, std::string_view path,
                               std::string_view comment) {
  assert(row >= 1 && row < RowCount());
  const size_t r = static_cast<size_t>(row - 1);
  records_.SetField(r, 0, name);
  records_.SetField(r, 1, path);
  records_.SetField(r, 2, comment);
}

void DocumentList::RemoveRecord(int row) {
  assert(row >= 1 && row < RowCount());
  records_.Remove(static_cast<size_t>(row - 1));
}

void DocumentList::ReplaceRecords(RecordStore records) { records_ = std::move(records); }

std::string AddBackslash(std::string_view s) {
  std::string r(s);
  if (!r.empty() && r.back() != '\\') r += '\\';
  return r;
}

std::string DirectoryPart(std::string_view path) {
  size_t p = path.find_last_of("\\:");
  return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

}  // namespace tavrix
