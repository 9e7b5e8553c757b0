/*
 * Checks the low-byte-first readers and writers against one table: each row holds four bytes, the
 * 16-bit value of the first two and the 32-bit value of all four, so the same rows serve reading
 * and writing.
 */
#include "runtime/core/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace orvane {
namespace {

struct Case {
  std::array<uint8_t, 4> bytes;
  uint16_t word;
  uint32_t longWord;
};

// The high bit of each byte set in turn, so that a sign extension or a
// swapped byte shows.
constexpr Case kCases[] = {
    {{0x00, 0x00, 0x00, 0x00}, 0x0000, 0x00000000u},
    {{0x34, 0x12, 0x78, 0x56}, 0x1234, 0x56781234u},
    {{0xFF, 0x00, 0x00, 0x00}, 0x00FF, 0x000000FFu},
    {{0x00, 0xFF, 0x00, 0x00}, 0xFF00, 0x0000FF00u},
    {{0x00, 0x00, 0x80, 0x00}, 0x0000, 0x00800000u},
    {{0x01, 0x00, 0x00, 0x80}, 0x0001, 0x80000001u},
    {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, 0xFFFFFFFFu},
};

TEST(Bytes, ReadsLowByteFirst) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Little16(c.bytes.data()), c.word);
    EXPECT_EQ(Little32(c.bytes.data()), c.longWord);
  }
}

TEST(Bytes, WritesWhatItReadsAndNothingPastIt) {
  for (const Case& c : kCases) {
    // Six bytes leave a guard on each side of a four-byte write at offset 1, so a write that
    // starts early or runs long changes an 0xEE.
    std::array<uint8_t, 6> out;
    out.fill(0xEE);
    PutLittle32(out.data() + 1, c.longWord);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(out[5], 0xEE);
    EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), out.begin() + 1));

    out.fill(0xEE);
    PutLittle16(out.data() + 1, c.word);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(out[1], c.bytes[0]);
    EXPECT_EQ(out[2], c.bytes[1]);
    EXPECT_EQ(out[3], 0xEE);
  }
}

}  // namespace
}  // namespace orvane
