#include "core/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tavrix {
namespace {

// The bit masks of two bytes over 64 bytes, in the vector and in the
// machine-word form, are those a byte-by-byte look gives, wherever the bytes
// lie (the first and last of each word, bytes with the high bit set).
TEST(ByteScan, BothMaskFormsMarkExactlyTheBytesAsked) {
  std::mt19937 rng(64);
  const unsigned char pairs[][2] = {{'\r', 26}, {'\n', '\r'}, {0x80, 0xFF}, {0, 0x7F}};
  for (int round = 0; round < 2000; ++round) {
    const auto [a, b] = pairs[round % std::size(pairs)];
    std::string block(64 + 7, 'x');
    for (size_t i = 0; i < block.size(); ++i) {
      const unsigned k = rng() % 8;
      block[i] = static_cast<char>(k == 0   ? a
                                   : k == 1 ? b
                                   : k == 2 ? (a ^ 0x80)
                                   : k == 3 ? b + 1
                                            : rng() % 256);
    }
    const char* p = block.data() + round % 8;  // not aligned either
    uint64_t wantA = 0, wantB = 0;
    for (int i = 0; i < 64; ++i) {
      wantA |= uint64_t{static_cast<unsigned char>(p[i]) == a} << i;
      wantB |= uint64_t{static_cast<unsigned char>(p[i]) == b} << i;
    }
    uint64_t ma, mb, wa, wb;
    bytescan::Masks64(p, a, b, ma, mb);
    bytescan::Masks64Words(p, a, b, wa, wb);
    ASSERT_EQ(ma, wantA) << round;
    ASSERT_EQ(mb, wantB) << round;
    ASSERT_EQ(wa, wantA) << round;
    ASSERT_EQ(wb, wantB) << round;
  }
}

}  // namespace
}  // namespace tavrix
