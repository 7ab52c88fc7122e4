// The record store as it was before edits got blocks of their own: one byte
// arena for the file's bytes and every text stored later, grown by copying.
// Kept here only to measure a Change against it side by side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/document_list.h"

namespace tavrix::bench {

class LegacyRecordStore {
 public:
  struct Span {
    uint32_t off = 0;
    uint32_t len = 0;
  };
  explicit LegacyRecordStore(std::vector<char> arena) : arena_(std::move(arena)) {}

  // The fields of a current-format list file's bytes (the arena), as the
  // reader finds them: ten header lines, then four lines a record.
  void ReadFields() {
    const char* data = arena_.data();
    size_t pos = 0, line = 0;
    const size_t end = arena_.size();
    while (pos < end) {
      const char* cr = static_cast<const char*>(std::memchr(data + pos, '\r', end - pos));
      const size_t stop = cr ? static_cast<size_t>(cr - data) : end;
      if (line >= 10 && (line - 10) % 4 != 3)
        spans_.push_back({static_cast<uint32_t>(pos), static_cast<uint32_t>(stop - pos)});
      pos = stop + 1;
      if (pos < end && data[pos] == '\n') ++pos;
      ++line;
    }
    spans_.resize(spans_.size() / kColumns * kColumns);
  }

  size_t Count() const { return spans_.size() / kColumns; }
  std::string_view Field(size_t record, int col) const {
    const Span& s = spans_[record * kColumns + static_cast<size_t>(col)];
    return std::string_view(arena_.data() + s.off, s.len);
  }
  void SetField(size_t record, int col, std::string_view text) {
    Span& s = spans_[record * kColumns + static_cast<size_t>(col)];
    if (std::string_view(arena_.data() + s.off, s.len) == text) return;
    garbage_ += s.len;
    s = Put(text);
    CompactIfWasteful();
  }
  size_t ArenaCapacity() const { return arena_.capacity(); }

 private:
  Span Put(std::string_view text) {
    if (text.empty()) return {};
    if (arena_.capacity() < arena_.size() + text.size()) {
      size_t want = arena_.size() + text.size();
      arena_.reserve(std::max(want, arena_.size() + arena_.size() / 8 + 4096));
    }
    Span s{static_cast<uint32_t>(arena_.size()), static_cast<uint32_t>(text.size())};
    arena_.insert(arena_.end(), text.begin(), text.end());
    return s;
  }
  void CompactIfWasteful() {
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

  std::vector<char> arena_;
  std::vector<Span> spans_;
  size_t garbage_ = 0;
};

}  // namespace tavrix::bench
