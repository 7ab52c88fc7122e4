// A fast 64-bit hash of bytes, fed piece by piece: what a list file held, or
// one record's texts. Not for security: it tells whether contents differ.
// Eight independent lanes take 64 bytes at a time, so it runs at about the
// speed the bytes come from memory. The bytes are taken in pieces of 4 MiB,
// each hashed on its own and folded in order, so that a large whole is hashed
// by several processors at once and still gives what feeding it piece by piece
// gives.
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
  friend uint64_t HashBytes(std::string_view bytes);
  static constexpr size_t kLanes = 8, kBlock = 8 * kLanes;
  static constexpr size_t kPiece = size_t{4} << 20;  // a whole number of blocks

  // One piece's hash: the lanes over its blocks, then its length.
  class Piece {
   public:
    void Block(const char* p);
    uint64_t Value(const char* tail, size_t tailBytes, uint64_t length) const;

   private:
    uint64_t lane_[kLanes] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                              0x082EFA98EC4E6C89ull, 0x452821E638D01377ull, 0xBE5466CF34E90C6Cull,
                              0xC0AC29B7C97C50DDull, 0x3F84D5B5B5470917ull};
  };
  static uint64_t HashPiece(const char* p, size_t n);
  static uint64_t Fold(uint64_t folded, uint64_t piece);
  static uint64_t Finish(uint64_t folded, uint64_t length);
  // Adds bytes that stay within the current piece.
  void AddInPiece(const char* data, size_t n);

  Piece piece_;
  char buf_[kBlock];
  size_t bufBytes_ = 0;   // bytes in buf_ not yet a block
  uint64_t inPiece_ = 0;  // bytes of the current piece added so far
  uint64_t folded_ = 0;   // the pieces done so far
  uint64_t length_ = 0;   // all bytes added
};

uint64_t HashBytes(std::string_view bytes);
// A record's three texts, each kept apart from the next (so that moving a
// character from one field to the next gives another hash).
uint64_t RecordHash(std::string_view name, std::string_view path, std::string_view comment);

}  // namespace tavrix
