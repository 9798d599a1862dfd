#include "text/byte_lanes.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "support/plain_text_rules.h"

namespace qz {
namespace {

// Every byte value sought, standing alone at every place of a block of its
// neighbours, and in random blocks; the bits must be those of a plain loop.
TEST(ByteLanes, MatchAPlainLoopForEveryByteAndPlace) {
  std::array<char, 64> block{};
  for (int code = 0; code < 256; ++code) {
    char c = static_cast<char>(code);
    for (std::size_t place = 0; place < block.size(); ++place) {
      block.fill(static_cast<char>(code ^ 1));
      block[place] = c;
      ASSERT_EQ(EqualLanes64(block.data(), c), plain::EqualBytes(block.data(), 64, c)) << code << " at " << place;
      ASSERT_EQ(EqualLanes(block.data() + 48, c), plain::EqualBytes(block.data() + 48, 16, c))
          << code << " at " << place;
    }
  }
  std::mt19937 random(17);
  for (int round = 0; round < 20000; ++round) {
    for (char& b : block) b = static_cast<char>(random() % 4 == 0 ? '\r' : random() % 256);
    char c = round % 2 == 0 ? '\r' : static_cast<char>(random() % 256);
    ASSERT_EQ(EqualLanes64(block.data(), c), plain::EqualBytes(block.data(), 64, c)) << "round " << round;
    ASSERT_EQ(EqualLanes(block.data() + 5, c), plain::EqualBytes(block.data() + 5, 16, c)) << "round " << round;
  }
}

// Three-byte texts at every place of a block, whole and with one byte wrong,
// on blocks of a few characters so that near misses are everywhere.
TEST(ByteLanes, ThreeByteStartsMatchThePlainSearch) {
  std::mt19937 random(3);
  std::array<char, 18> block{};
  for (int round = 0; round < 100000; ++round) {
    for (char& b : block) b = "TRX:x\xFF"[random() % 6];
    if (round % 3 == 0) block[random() % 16] = 'T';
    char first = round % 2 == 0 ? 'T' : static_cast<char>(random() % 256);
    char text[] = {first, 'X', ':'};
    ASSERT_EQ(ThreeByteLanes(block.data(), first, 'X', ':'), plain::StartsOf(block.data(), 16, {text, 3}))
        << std::string(block.data(), block.size());
  }
}

}  // namespace
}  // namespace qz
