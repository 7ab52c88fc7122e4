// Byte scans: sixteen bytes at a time in a vector register where the compiler
// has them (GCC and clang vector types on SSE2), else eight in a machine word
// (exact per-byte masks); memchr where a library call per byte found is best.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__GNUC__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrix::bytescan {

inline constexpr uint64_t kOnes = 0x0101010101010101ull;
inline constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
inline constexpr bool kWordScan = std::endian::native == std::endian::little;

#if defined(__GNUC__) && defined(__SSE2__)
#define TAVRIX_VECTOR_SCAN 1
typedef unsigned char Vec16 __attribute__((vector_size(16)));
inline constexpr bool kVectorScan = kWordScan;

inline Vec16 Load16(const char* p) {
  Vec16 v;
  std::memcpy(&v, p, 16);
  return v;
}
inline Vec16 Splat(unsigned char c) { return Vec16{} + c; }
// 0xFF in each byte of `v` that equals one in `c`.
inline Vec16 Equal(Vec16 v, Vec16 c) { return reinterpret_cast<Vec16>(v == c); }
// The two halves of a comparison result, for the byte positions.
inline void Halves(Vec16 v, uint64_t& lo, uint64_t& hi) {
  uint64_t h[2];
  std::memcpy(h, &v, 16);
  lo = h[0];
  hi = h[1];
}
#else
inline constexpr bool kVectorScan = false;
#endif

inline uint64_t Load(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The high bit of each byte of `v` that equals `c`, and only those.
inline uint64_t EqualMask(uint64_t v, unsigned char c) {
  v ^= kOnes * c;
  const uint64_t t = (v & kLow7) + kLow7;
  return ~(t | v | kLow7);
}

// The first `c` in [p, end), or end.
inline const char* Find(const char* p, const char* end, unsigned char c) {
  if (p >= end) return end;
  const void* hit = std::memchr(p, c, static_cast<size_t>(end - p));
  return hit ? static_cast<const char*>(hit) : end;
}

inline size_t Count(const char* p, size_t n, unsigned char c) {
  size_t count = 0;
  size_t i = 0;
#ifdef TAVRIX_VECTOR_SCAN
  if constexpr (kVectorScan) {
    const Vec16 cv = Splat(c);
    while (i + 16 <= n) {
      // Byte counters, emptied before they can overflow.
      Vec16 acc{};
      for (int k = 0; k < 255 && i + 16 <= n; ++k, i += 16) acc -= Equal(Load16(p + i), cv);
      uint64_t lo, hi;
      Halves(acc, lo, hi);
      for (int b = 0; b < 8; ++b) count += ((lo >> (8 * b)) & 0xFF) + ((hi >> (8 * b)) & 0xFF);
    }
  }
#endif
  if constexpr (kWordScan) {
    // Each byte's mask bit moved to its lowest bit and summed into the top byte.
    for (; i + 8 <= n; i += 8) count += static_cast<size_t>(((EqualMask(Load(p + i), c) >> 7) * kOnes) >> 56);
  }
  for (; i < n; ++i) count += static_cast<unsigned char>(p[i]) == c;
  return count;
}

// Whether [p, p + n) holds `a` or `b`.
inline bool HasEither(const char* p, size_t n, unsigned char a, unsigned char b) {
  size_t i = 0;
#ifdef TAVRIX_VECTOR_SCAN
  if constexpr (kVectorScan) {
    const Vec16 av = Splat(a), bv = Splat(b);
    for (; i + 16 <= n; i += 16) {
      const Vec16 v = Load16(p + i);
      uint64_t lo, hi;
      Halves(Equal(v, av) | Equal(v, bv), lo, hi);
      if (lo | hi) return true;
    }
  }
#endif
  if constexpr (kWordScan) {
    for (; i + 8 <= n; i += 8) {
      const uint64_t v = Load(p + i);
      if (EqualMask(v, a) | EqualMask(v, b)) return true;
    }
  }
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == a || c == b) return true;
  }
  return false;
}

// One bit for each byte equal to `c` among the 64 bytes of [p, p + n) from
// `block` on (fewer at the end), for scans that stop at nearly every one.
inline uint64_t Mask64(const char* p, size_t n, size_t block, unsigned char c) {
  uint64_t mask = 0;
#ifdef TAVRIX_VECTOR_SCAN
  if (block + 64 <= n) {
    const __m128i cv = _mm_set1_epi8(static_cast<char>(c));
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + block + 16 * k));
      mask |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cv))))
              << (16 * k);
    }
    return mask;
  }
#endif
  for (size_t i = block; i < n && i < block + 64; ++i)
    if (static_cast<unsigned char>(p[i]) == c) mask |= uint64_t{1} << (i - block);
  return mask;
}

// One bit for each byte equal to `a` (in `ma`) and to `b` (in `mb`) among the
// 64 bytes at p, all of which must be readable; eight bytes at a time in a
// machine word. The same as the vector form below, for builds without one.
inline void Masks64Words(const char* p, unsigned char a, unsigned char b, uint64_t& ma, uint64_t& mb) {
  // The high bit of each byte, gathered into the top byte (each bit to its byte's place).
  constexpr uint64_t kGather = 0x0102040810204080ull;
  ma = mb = 0;
  for (int k = 0; k < 8; ++k) {
    const uint64_t v = Load(p + 8 * k);
    ma |= (((EqualMask(v, a) >> 7) * kGather) >> 56) << (8 * k);
    mb |= (((EqualMask(v, b) >> 7) * kGather) >> 56) << (8 * k);
  }
}

inline void Masks64(const char* p, unsigned char a, unsigned char b, uint64_t& ma, uint64_t& mb) {
#ifdef TAVRIX_VECTOR_SCAN
  const __m128i av = _mm_set1_epi8(static_cast<char>(a)), bv = _mm_set1_epi8(static_cast<char>(b));
  ma = mb = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    ma |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, av)))) << (16 * k);
    mb |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, bv)))) << (16 * k);
  }
#else
  if constexpr (kWordScan) {
    Masks64Words(p, a, b, ma, mb);
  } else {
    ma = mb = 0;
    for (int i = 0; i < 64; ++i) {
      ma |= uint64_t{static_cast<unsigned char>(p[i]) == a} << i;
      mb |= uint64_t{static_cast<unsigned char>(p[i]) == b} << i;
    }
  }
#endif
}

// As Masks64, with `mb` for the bytes equal to `b` or to `c`.
inline void Masks64Or(const char* p, unsigned char a, unsigned char b, unsigned char c, uint64_t& ma,
                      uint64_t& mb) {
#ifdef TAVRIX_VECTOR_SCAN
  const __m128i av = _mm_set1_epi8(static_cast<char>(a)), bv = _mm_set1_epi8(static_cast<char>(b));
  const __m128i cv = _mm_set1_epi8(static_cast<char>(c));
  ma = mb = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    ma |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, av)))) << (16 * k);
    mb |= static_cast<uint64_t>(static_cast<uint16_t>(
              _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, bv), _mm_cmpeq_epi8(v, cv)))))
          << (16 * k);
  }
#else
  uint64_t mc;
  Masks64(p, a, b, ma, mb);
  Masks64(p, c, c, mc, mc);
  mb |= mc;
#endif
}

}  // namespace tavrix::bytescan
