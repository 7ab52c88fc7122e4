/*
 * Turns a run of bytes into one 64-bit value, whether the bytes come through repeated Add calls or
 * whole through HashBytes. Bytes fill blocks, blocks stir the lanes of a piece, and finished
 * pieces are folded in order, with the total length mixed in last. Both routes must cut pieces at
 * the same offsets and treat empty input alike, or their values part.
 */
#include "core/content_hash.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

namespace tavrix {

namespace {

constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t h) {
  h ^= h >> 31;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

}  // namespace

void ContentHasher::Piece::Block(const char* p) {
  for (size_t i = 0; i < kLanes; ++i) {
    uint64_t w;
    std::memcpy(&w, p + 8 * i, 8);  // the machine's byte order: the hash is only compared on it
    const uint64_t x = lane_[i] ^ w;
    // The rotation brings the high bits down, since the multiplication carries a change only
    // upward.
    lane_[i] = ((x << 29) | (x >> 35)) * kMul;
  }
}

// Works on a copy, so the running piece can still grow afterwards. The zero-padded last block is
// hashed even when there is no tail; the length tells a short tail from one that ends in zero
// bytes.
uint64_t ContentHasher::Piece::Value(const char* tail, size_t tailBytes, uint64_t length) const {
  char last[kBlock] = {};
  if (tailBytes > 0) std::memcpy(last, tail, tailBytes);
  Piece p = *this;
  p.Block(last);
  uint64_t v = length * kMul;
  for (const uint64_t lane : p.lane_) v = Mix(v ^ lane) * kMul;
  return Mix(v);
}

uint64_t ContentHasher::HashPiece(const char* p, size_t n) {
  Piece piece;
  size_t done = 0;
  for (; n - done >= kBlock; done += kBlock) piece.Block(p + done);
  return piece.Value(p + done, n - done, n);
}

uint64_t ContentHasher::Fold(uint64_t folded, uint64_t piece) { return Mix(folded ^ piece) * kMul; }

uint64_t ContentHasher::Finish(uint64_t folded, uint64_t length) { return Mix(folded ^ (length * kMul)); }

void ContentHasher::AddInPiece(const char* data, size_t n) {
  inPiece_ += n;
  if (bufBytes_ > 0) {
    const size_t take = std::min(n, kBlock - bufBytes_);
    std::memcpy(buf_ + bufBytes_, data, take);
    bufBytes_ += take;
    data += take;
    n -= take;
    // Without this return the last line would set bufBytes_ to 0 and lose the bytes just buffered.
    if (bufBytes_ < kBlock) return;
    piece_.Block(buf_);
    bufBytes_ = 0;
  }
  for (; n >= kBlock; data += kBlock, n -= kBlock) piece_.Block(data);
  if (n > 0) std::memcpy(buf_, data, n);
  bufBytes_ = n;
}

void ContentHasher::Add(const char* data, size_t n) {
  length_ += n;
  while (n > 0) {
    const size_t take = std::min<uint64_t>(n, kPiece - inPiece_);
    AddInPiece(data, take);
    data += take;
    n -= take;
    if (inPiece_ == kPiece) {  // a whole piece: it is folded in and the next begins
      // A piece is a whole number of blocks, so the buffer is empty here.
      folded_ = Fold(folded_, piece_.Value(buf_, 0, kPiece));
      piece_ = Piece();
      inPiece_ = 0;
    }
  }
}

uint64_t ContentHasher::Value() const {
  uint64_t folded = folded_;
  // Empty input counts as one empty piece, as in HashBytes; a length of exactly two pieces adds no
  // third.
  if (inPiece_ > 0 || length_ == 0) folded = Fold(folded, piece_.Value(buf_, bufBytes_, inPiece_));
  return Finish(folded, length_);
}

uint64_t HashBytes(std::string_view bytes) {
  using H = ContentHasher;
  const size_t pieces = bytes.empty() ? 1 : (bytes.size() + H::kPiece - 1) / H::kPiece;
  std::vector<uint64_t> hashes(pieces);
  const auto hashRange = [&](size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
      const size_t off = i * H::kPiece;
      hashes[i] = H::HashPiece(bytes.data() + off, std::min(H::kPiece, bytes.size() - off));
    }
  };
  // A large whole goes to a few processors at once, each a run of pieces.
  const size_t helpers =
      std::min<size_t>({pieces / 2, std::max(1u, std::thread::hardware_concurrency()) - 1, 3});
  std::vector<std::future<void>> running;
  size_t next = 0;
  // With 10 pieces and 3 helpers the share is 2: the helpers take pieces 0 to 5, this thread 6 to
  // 9.
  const size_t share = pieces / (helpers + 1);
  for (size_t k = 0; k < helpers; ++k, next += share) {
    try {
      running.push_back(std::async(std::launch::async, hashRange, next, next + share));
    } catch (const std::system_error&) {  // no thread to be had: the rest is done here
      // next has not moved past the range that failed to start, so the call below covers it.
      break;
    }
  }
  hashRange(next, pieces);
  for (auto& r : running) r.get();
  uint64_t folded = 0;
  for (const uint64_t h : hashes) folded = H::Fold(folded, h);
  return H::Finish(folded, bytes.size());
}

uint64_t RecordHash(std::string_view name, std::string_view path, std::string_view comment) {
  ContentHasher h;
  const uint32_t lengths[3] = {static_cast<uint32_t>(name.size()), static_cast<uint32_t>(path.size()),
                               static_cast<uint32_t>(comment.size())};
  h.Add(reinterpret_cast<const char*>(lengths), sizeof lengths);
  h.Add(name);
  h.Add(path);
  h.Add(comment);
  return h.Value();
}

}  // namespace tavrix
