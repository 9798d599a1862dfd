#include "text/columns.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/hostile_lines.h"
#include "support/plain_text_rules.h"

namespace qz {
namespace {

TEST(Columns, CopyTextCountsFromColumnOne) {
  EXPECT_EQ(TextPart("ABCDEF", 1, 3), "ABC");
  EXPECT_EQ(TextPart("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(TextPart("ABCDEF", 6, 3), "F");
  EXPECT_EQ(TextPart("ABCDEF", 4, 99), "DEF");
  EXPECT_EQ(TextPart("ABCDEF", 7, 1), "");
  EXPECT_EQ(TextPart("ABCDEF", 300, 1), "");
  EXPECT_EQ(TextPart("", 1, 1), "");
  EXPECT_EQ(TextPart("ABCDEF", 3, 0), "");
}

TEST(Columns, TextFromRunsToTheEnd) {
  EXPECT_EQ(TextFrom("LN 12", 4), "12");
  EXPECT_EQ(TextFrom("LN 12", 5), "2");
  EXPECT_EQ(TextFrom("LN ", 4), "");
  EXPECT_EQ(TextFrom("LN", 4), "");
  EXPECT_EQ(TextFrom("LN", 1), "LN");
}

TEST(Columns, FirstPositionIsTheColumnOfTheFirstOccurrence) {
  EXPECT_EQ(FirstPosition("ABCABC", "BC"), 2u);
  EXPECT_EQ(FirstPosition("ABCABC", "ABC"), 1u);
  EXPECT_EQ(FirstPosition("ABCABC", "CA"), 3u);
  EXPECT_EQ(FirstPosition("ABCABC", "CB"), 0u);
  EXPECT_EQ(FirstPosition("AB", "ABC"), 0u);
  EXPECT_EQ(FirstPosition("", "A"), 0u);
  EXPECT_EQ(FirstPosition("xx-yy-zz", "-"), 3u);
}

TEST(Columns, TextAtLooksOnlyAtTheGivenColumn) {
  const std::string_view line = " 3-15 10:00 ANSWER 14400";
  EXPECT_TRUE(TextAt(line, "ANSWER", 13));
  EXPECT_FALSE(TextAt(line, "ANSWER", 12));
  EXPECT_FALSE(TextAt(line, "ANSWER", 14));
  EXPECT_TRUE(TextAt(line, "14400", 20));
  EXPECT_FALSE(TextAt(line, "144000", 20));  // would run past the end
  EXPECT_FALSE(TextAt(line, "0", 25));
  EXPECT_TRUE(TextAt(line, "0", 24));
  EXPECT_TRUE(TextAt("A ANSWER ANSWER", "ANSWER", 10));  // an earlier occurrence does not matter
}

TEST(Columns, FirstAtNeedsTheFirstOccurrenceAtTheColumn) {
  EXPECT_TRUE(FirstAt("AB PASS", "PASS", 4));
  EXPECT_FALSE(FirstAt("PASS PASS", "PASS", 6));  // the first one stands at 1
  EXPECT_TRUE(FirstAt("PASS PASS", "PASS", 1));
  EXPECT_FALSE(FirstAt("AB PASS", "PASS", 3));
  EXPECT_FALSE(FirstAt("AB PAS", "PASS", 4));
  EXPECT_TRUE(FirstAt("AAAB", "AAB", 2));  // an earlier partial overlap is no occurrence
  EXPECT_FALSE(FirstAt("AAAA", "AA", 2));  // an overlapping occurrence at 1 comes first
  EXPECT_FALSE(FirstAt("XAXAXA", "XA", 3));
  EXPECT_FALSE(FirstAt("AB", "", 1));
}

// The part before the column is searched in steps of 16 characters up to 32
// places, and one by one beyond: an earlier occurrence at either end of each
// step, or in the overlap of two, must be found.
TEST(Columns, FirstAtFindsAnEarlierOccurrenceAnywhereBeforeTheColumn) {
  for (std::size_t column : {2, 15, 16, 17, 20, 32, 33, 34, 40, 70}) {
    std::string line = std::string(column - 1, '.') + "1200" + std::string(9, '.');
    EXPECT_TRUE(FirstAt(line, "1200", column)) << "column " << column;
    for (std::size_t earlier = 0; earlier + 1 < column; ++earlier) {
      std::string with_earlier = line;
      with_earlier.replace(earlier, 4, "1200");
      EXPECT_FALSE(FirstAt(with_earlier, "1200", column)) << "column " << column << ", earlier at " << earlier + 1;
      std::string first_char_only = line;
      first_char_only[earlier] = '1';  // the first character alone is no occurrence
      EXPECT_TRUE(FirstAt(first_char_only, "1200", column)) << "column " << column << ", '1' at " << earlier + 1;
    }
  }
}

// Hostile lines of every length from 0 to 100, with texts sought of the log
// (and the first character alone) at every column up to past the end; the
// places before a column are taken 16 at a time, so both must agree there.
TEST(Columns, FirstAtAndOccursBeforeAgreeWithThePlainRules) {
  std::mt19937 random(99);
  for (int round = 0; round < 40; ++round) {
    for (std::size_t length = 0; length <= 100; ++length) {
      std::string line = testing::HostileLine(random, length);
      for (std::string_view sought : {"PASS", "LOG", "1200", "12000", "300", "ZMODEM", "Z", "-"}) {
        for (std::size_t column = 1; column <= length + 2; ++column) {
          ASSERT_EQ(FirstAt(line, sought, column), plain::FirstAt(line, sought, column))
              << "\"" << sought << "\" at " << column << " in \"" << line << "\"";
          if (column - 1 + sought.size() <= line.size()) {
            ASSERT_EQ(OccursBefore(line, sought, column - 1), plain::OccursBefore(line, sought, column - 1))
                << "\"" << sought << "\" before " << column << " in \"" << line << "\"";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace qz
