#include "core/content_hash.h"

#include <cstring>

namespace tavrix {

void ContentHasher::Add(const char* data, size_t n) {
  length_ += n;
  while (n > 0 && tailBytes_ != 0) {
    tail_ |= uint64_t{static_cast<unsigned char>(*data++)} << (8 * tailBytes_);
    --n;
    if (++tailBytes_ == 8) {
      Word(tail_);
      tail_ = 0;
      tailBytes_ = 0;
    }
  }
  for (; n >= 8; data += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, data, 8);  // the byte order of the machine: the hash is only compared on it
    Word(w);
  }
  for (; n > 0; --n) tail_ |= uint64_t{static_cast<unsigned char>(*data++)} << (8 * tailBytes_++);
}

uint64_t ContentHasher::Value() const {
  uint64_t h = h_;
  h = (h ^ tail_ ^ (uint64_t{static_cast<unsigned>(tailBytes_)} << 56)) * 0x9E3779B97F4A7C15ull;
  h ^= length_ * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return h;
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
