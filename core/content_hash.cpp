#include "core/content_hash.h"

#include <cstring>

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

void ContentHasher::Block(const char* p) {
  for (size_t i = 0; i < kLanes; ++i) {
    uint64_t w;
    std::memcpy(&w, p + 8 * i, 8);  // the machine's byte order: the hash is only compared on it
    const uint64_t x = lane_[i] ^ w;
    lane_[i] = ((x << 29) | (x >> 35)) * kMul;
  }
}

void ContentHasher::Add(const char* data, size_t n) {
  if (n == 0) return;
  length_ += n;
  if (bufBytes_ > 0) {
    const size_t take = n < kBlock - bufBytes_ ? n : kBlock - bufBytes_;
    std::memcpy(buf_ + bufBytes_, data, take);
    bufBytes_ += take;
    data += take;
    n -= take;
    if (bufBytes_ < kBlock) return;
    Block(buf_);
    bufBytes_ = 0;
  }
  for (; n >= kBlock; data += kBlock, n -= kBlock) Block(data);
  if (n > 0) std::memcpy(buf_, data, n);
  bufBytes_ = n;
}

uint64_t ContentHasher::Value() const {
  char last[kBlock] = {};
  if (bufBytes_ > 0) std::memcpy(last, buf_, bufBytes_);
  ContentHasher h = *this;
  h.Block(last);
  uint64_t v = length_ * kMul;
  for (const uint64_t lane : h.lane_) v = Mix(v ^ lane) * kMul;
  return Mix(v);
}

uint64_t HashBytes(std::string_view bytes) {
  ContentHasher h;
  h.Add(bytes);
  return h.Value();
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
