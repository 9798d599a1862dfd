#include "text/compare.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/hostile_lines.h"
#include "support/plain_text_rules.h"

namespace qz {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

struct OrderCase {
  std::string lower;
  std::string higher;
};

TEST(CompareText, OrdersByUnsignedBytesAndPrefixesFirst) {
  const OrderCase cases[] = {
      {"", "A"},
      {"A", "B"},
      {"AB", "ABC"},  // a prefix is the lower text
      {"ABC", "ABD"},
      {"ABZZZ", "AC"},  // the first difference decides, not the length
      {"A", "\x80"},    // codes above 127 are high, not negative
      {"\x7F", "\xFF"},
      {std::string("A\0B", 3), std::string("A\0C", 3)},
      {std::string("A", 1), std::string("A\0", 2)},
      {" ", "0"},  // a blank sorts before every digit
      {" 3-15", "03-15"},
      {" 9", "12"},
      {" 3-15 10:00", " 3-15 10:01"},
      {" 3-15 23:59", " 3-16  0:00"},
      {" 9-30 23:59", "10-01  0:00"},
      {"12-31", "12-32"},
      {"   !!      ", " 1-01  0:00"},
      {"ABCDEFG\x01XYZ", "ABCDEFG\xFF"},  // decided within the first eight, on unsigned codes
      // Literals split after a \x escape keep their pieces on one line.
      // clang-format off
      {"\x7F" "BCDEFGHZZ", "\x80" "BCDEFGH"},
      // clang-format on
      {"ABCDEFGH", "ABCDEFGH\x01"},  // eight the same: the rest decides
      {"ABCDEFGH\x01", "ABCDEFGH\x80"},
  };
  for (const OrderCase& c : cases) {
    EXPECT_EQ(Sign(CompareText(c.lower, c.higher)), -1) << "\"" << c.lower << "\" < \"" << c.higher << "\"";
    EXPECT_EQ(Sign(CompareText(c.higher, c.lower)), 1) << "\"" << c.higher << "\" > \"" << c.lower << "\"";
    EXPECT_TRUE(TextLower(c.lower, c.higher));
    EXPECT_FALSE(TextLower(c.higher, c.lower));
  }
}

TEST(CompareText, EqualTextsAreEqual) {
  for (const std::string& text :
       {std::string(), std::string("12"), std::string("\xFF\x01", 2), std::string(255, 'x')}) {
    EXPECT_EQ(CompareText(text, text), 0);
    EXPECT_FALSE(TextLower(text, text));
  }
}

// Stamps that share a part of their first eight characters, or differ only
// after them, and texts of every length from 0 to 20 with any bytes: the order
// from the eight characters taken as one number must be the plain one.
TEST(CompareText, AgreesWithThePlainOrderOnStampsAndAnyBytes) {
  std::mt19937 random(11);
  auto text = [&](std::size_t length) {
    std::string made = " 3-15 10:4" + testing::HostileLine(random, 10);
    for (std::size_t i = 0; i < made.size(); ++i) {
      if (random() % 6 == 0) made[i] = static_cast<char>(random() % 256);
    }
    return made.substr(0, length);
  };
  for (int round = 0; round < 200000; ++round) {
    std::string a = text(random() % 21);
    std::string b = random() % 4 == 0 ? a.substr(0, random() % 21) : text(random() % 21);
    ASSERT_EQ(Sign(CompareText(a, b)), plain::CompareText(a, b)) << "\"" << a << "\" against \"" << b << "\"";
    ASSERT_EQ(Sign(CompareText(b, a)), plain::CompareText(b, a)) << "\"" << b << "\" against \"" << a << "\"";
  }
}

}  // namespace
}  // namespace qz
