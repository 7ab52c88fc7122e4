// A fast 64-bit hash of bytes, fed piece by piece: what a list file held, or
// one record's texts. Not for security: it tells whether contents differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavrix {

class ContentHasher {
 public:
  void Add(const char* data, size_t n);
  void Add(std::string_view s) { Add(s.data(), s.size()); }
  uint64_t Value() const;  // of everything added so far

 private:
  void Word(uint64_t w) {
    h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
    h_ ^= h_ >> 29;
  }
  uint64_t h_ = 0x243F6A8885A308D3ull;
  uint64_t tail_ = 0;  // bytes not yet making up a word
  int tailBytes_ = 0;
  uint64_t length_ = 0;
};

uint64_t HashBytes(std::string_view bytes);
// A record's three texts, each kept apart from the next (so that moving a
// character from one field to the next gives another hash).
uint64_t RecordHash(std::string_view name, std::string_view path, std::string_view comment);

}  // namespace tavrix
