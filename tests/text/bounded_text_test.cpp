#include "text/bounded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qz {
namespace {

TEST(BoundedText, AssignKeepsTheFirstCharactersWithoutComplaint) {
  BoundedText<5> text("ABCDEFG");
  EXPECT_EQ(text.View(), "ABCDE");
  text = "XY";
  EXPECT_EQ(text.View(), "XY");
  EXPECT_EQ(text.Length(), 2u);
  text = "";
  EXPECT_TRUE(text.Empty());
  text = "12345";
  EXPECT_EQ(text.View(), "12345");

  BoundedText<2> key = std::string_view("LN 1");
  EXPECT_EQ(key.View(), "LN");
}

TEST(BoundedText, HoldsEveryByteAsItIs) {
  const std::string bytes("\0\x01\x1A\xB2\xFF", 5);
  BoundedText<255> text(bytes);
  EXPECT_EQ(text.View(), bytes);
  EXPECT_EQ(static_cast<unsigned char>(text.At(5)), 255u);
}

TEST(BoundedText, AppendCutsAtTheWidth) {
  BoundedText<5> text("ABC");
  text.Append("DEFG");
  EXPECT_EQ(text.View(), "ABCDE");
  text.Append("H");
  EXPECT_EQ(text.View(), "ABCDE");

  BoundedText<67> path(std::string(67, 'P'));
  path.Append("\\");
  EXPECT_EQ(path.View(), std::string(67, 'P'));
}

struct InsertCase {
  const char* start;
  std::size_t column;
  const char* inserted;
  const char* expected;
};

// Text goes in front of the character at the column; what follows moves
// right; a column past the end appends; the line keeps its first 8 characters.
TEST(BoundedText, InsertAtFollowsTheDrawingRule) {
  const InsertCase cases[] = {
      {"ABCDE", 1, "xy", "xyABCDE"},
      {"ABCDE", 3, "xy", "ABxyCDE"},
      {"ABCDE", 5, "xy", "ABCDxyE"},
      {"ABCDE", 6, "xy", "ABCDExy"},
      {"ABCDE", 40, "xy", "ABCDExy"},
      {"ABCDEFG", 2, "xy", "AxyBCDEF"},
      {"ABCDEFGH", 1, "x", "xABCDEFG"},
      {"ABCDEFGH", 9, "x", "ABCDEFGH"},
      {"ABC", 2, "123456789", "A1234567"},
      {"ABCDEFGH", 8, "xyz", "ABCDEFGx"},
      {"", 1, "xy", "xy"},
      {"", 5, "xy", "xy"},
      {"ABC", 2, "", "ABC"},
  };
  for (const InsertCase& c : cases) {
    BoundedText<8> text(c.start);
    text.InsertAt(c.column, c.inserted);
    EXPECT_EQ(text.View(), c.expected) << "\"" << c.inserted << "\" at " << c.column << " of \"" << c.start << "\"";
  }
}

TEST(BoundedText, InsertOnAPageLineKeepsTheFirst255Characters) {
  BoundedText<255> line(std::string(75, ' '));
  line.InsertAt(10, std::string(100, 'A'));
  EXPECT_EQ(line.View(), std::string(9, ' ') + std::string(100, 'A') + std::string(66, ' '));
  line.InsertAt(1, std::string(100, 'B'));
  ASSERT_EQ(line.Length(), 255u);
  EXPECT_EQ(line.View(), std::string(100, 'B') + std::string(9, ' ') + std::string(100, 'A') + std::string(46, ' '));
  line.InsertAt(256, "C");
  EXPECT_EQ(line.Length(), 255u);
  EXPECT_EQ(line.At(255), ' ');
  line.InsertAt(255, "C");
  EXPECT_EQ(line.At(255), 'C');
}

// A column outside the text is a caller's fault; builds with assertions on
// (the sanitizer build) stop at it, others read a character of the room.
TEST(BoundedTextDeathTest, AColumnOutsideTheTextFailsItsAssertion) {
  BoundedText<8> text("AB");
  EXPECT_DEBUG_DEATH(text.At(3), "column");
  EXPECT_DEBUG_DEATH(text.SetAt(3, 'x'), "column");
}

}  // namespace
}  // namespace qz
