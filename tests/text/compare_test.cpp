#include "text/compare.h"

#include <gtest/gtest.h>

#include <string>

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
      {"AB", "ABC"},           // a prefix is the lower text
      {"ABC", "ABD"},
      {"ABZZZ", "AC"},         // the first difference decides, not the length
      {"A", "\x80"},           // codes above 127 are high, not negative
      {"\x7F", "\xFF"},
      {std::string("A\0B", 3), std::string("A\0C", 3)},
      {std::string("A", 1), std::string("A\0", 2)},
      {" ", "0"},              // a blank sorts before every digit
      {" 3-15", "03-15"},
      {" 9", "12"},
      {" 3-15 10:00", " 3-15 10:01"},
      {" 3-15 23:59", " 3-16  0:00"},
      {" 9-30 23:59", "10-01  0:00"},
      {"12-31", "12-32"},
      {"   !!      ", " 1-01  0:00"},
      {"ABCDEFG\x01XYZ", "ABCDEFG\xFF"},  // decided within the first eight, on unsigned codes
      {"\x7F" "BCDEFGHZZ", "\x80" "BCDEFGH"},
      {"ABCDEFGH", "ABCDEFGH\x01"},     // eight the same: the rest decides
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
  for (const std::string& text : {std::string(), std::string("12"), std::string("\xFF\x01", 2), std::string(255, 'x')}) {
    EXPECT_EQ(CompareText(text, text), 0);
    EXPECT_FALSE(TextLower(text, text));
  }
}

}  // namespace
}  // namespace qz
