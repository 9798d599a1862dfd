/*
 * Pins down which texts ConvertNumber accepts and what it stores. Each case checks both the
 * returned flag and the output value, since a refused text must still set the value, to 0. The
 * later tests stretch the length: leading zeros must not count towards the size, and numbers too
 * big for 64 bits must stay large and keep their sign.
 */
#include "text/number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qz {
namespace {

// For a text that does not convert, the value is what must be stored all the same.
struct NumberCase {
  std::string text;
  bool converts;
  std::int64_t value;
};

TEST(ConvertNumber, ReadsBlanksSignDecimalOrHexToTheEnd) {
  const NumberCase cases[] = {
      {"15", true, 15},       {" 7", true, 7},
      {"   7", true, 7},      {"0", true, 0},
      {"00015", true, 15},    {"$A", true, 10},
      {"$a", true, 10},       {"$fF", true, 255},
      {"$0010", true, 16},    {"+3", true, 3},
      {"-1", true, -1},       {"-0", true, 0},
      {"-$A", true, -10},     {"+$a", true, 10},
      {" -12", true, -12},    {"32767", true, 32767},
      {"32768", true, 32768}, {"-32769", true, -32769},
      {"$7FFF", true, 32767}, {"$10000", true, 65536},
      {"7 ", false, 0},       {"", false, 0},
      {" ", false, 0},        {"  ", false, 0},
      {"+", false, 0},        {"-", false, 0},
      {"$", false, 0},        {"-$", false, 0},
      {"+$", false, 0},       {"1 2", false, 0},
      {"12a", false, 0},      {"A", false, 0},
      {"$G", false, 0},       {"$1G", false, 0},
      {"--1", false, 0},      {"+-1", false, 0},
      {"$-1", false, 0},      {"- 1", false, 0},
      {"$ 1", false, 0},      {"1-", false, 0},
      {"1$", false, 0},       {"0x10", false, 0},
      {"\t5", false, 0},      {"5\r", false, 0},
      {"1.5", false, 0},      {std::string("1\0", 2), false, 0},
      {"\xB3", false, 0},
  };
  for (const NumberCase& c : cases) {
    // Starts at a number no case expects, so a call that leaves the value untouched fails the
    // test.
    std::int64_t value = 99;
    EXPECT_EQ(ConvertNumber(c.text, value), c.converts) << "\"" << c.text << "\"";
    EXPECT_EQ(value, c.value) << "\"" << c.text << "\"";
  }
}

TEST(ConvertNumber, LeadingZerosOfAnyLengthAreHarmless) {
  std::int64_t value = 0;
  EXPECT_TRUE(ConvertNumber(std::string(1000, '0') + "7", value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(ConvertNumber("-$" + std::string(500, '0') + "1f", value));
  EXPECT_EQ(value, -31);
  EXPECT_TRUE(ConvertNumber(std::string(300, '0'), value));
  EXPECT_EQ(value, 0);
}

// A text of any length converts without overflow, and a huge value still
// lies beyond every range it is compared with.
TEST(ConvertNumber, VeryLongNumbersStayHugeWithTheirSign) {
  // These begin at the largest 64-bit signed value and the one after it; 18446744073709551616 is
  // 2^64, which would wrap round to 0 in plain 64-bit arithmetic.
  const std::string huge[] = {
      "9223372036854775807", "9223372036854775808",   "18446744073709551616",
      std::string(200, '9'), "$FFFFFFFFFFFFFFFFFFFF", "$" + std::string(100, 'f'),
  };
  for (const std::string& digits : huge) {
    std::int64_t value = 0;
    EXPECT_TRUE(ConvertNumber(digits, value)) << digits;
    // Only a lower bound is asked for, so the exact value stored for an oversized number is left
    // open.
    EXPECT_GT(value, std::int64_t{1} << 40) << digits;
    // Decimal texts also get a blank before the sign, so both accepted forms are tried.
    std::string negative = digits[0] == '$' ? "-" + digits : " -" + digits;
    EXPECT_TRUE(ConvertNumber(negative, value)) << negative;
    EXPECT_LT(value, -(std::int64_t{1} << 40)) << negative;
  }
  std::int64_t value = 5;
  // The blank at the end refuses the text after 200 digits have been read, and the value must
  // still become 0.
  EXPECT_FALSE(ConvertNumber(std::string(200, '9') + " ", value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(ConvertNumber("4611686018427387903", value));  // exact below 2^62
  EXPECT_EQ(value, 4611686018427387903);
}

}  // namespace
}  // namespace qz
