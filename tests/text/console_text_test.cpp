/*
 * Sends all 256 byte values through ConsoleText in one string, so that each byte's index is its
 * own code, and expects '?' for 0 to 31 and 127 alone.
 */
#include "text/console_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qz {
namespace {

TEST(ConsoleText, EveryControlByteAndOnlyThoseBecomeAQuestionMark) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  std::string shown = ConsoleText(all);
  ASSERT_EQ(shown.size(), 256u);
  for (int code = 0; code < 256; ++code) {
    int expected = code < 32 || code == 127 ? '?' : code;
    EXPECT_EQ(static_cast<unsigned char>(shown[static_cast<std::size_t>(code)]), expected) << "byte " << code;
  }
}

}  // namespace
}  // namespace qz
