// Colour markers rendered into the plain and the ANSI form of a line.
#include "config/colour_render.h"

#include <gtest/gtest.h>

#include <string>

namespace qz {
namespace {

// Pair 1 bright cyan, pair 2 bright yellow, pair 3 written exactly like pair 5,
// pair 4 white on blue, pair 5 white; pairs 6 to 9 bright red on green.
ColourScheme TestScheme() {
  ColourScheme scheme;
  scheme.fill(ColourPair{"1", "31", "42"});
  scheme[0] = ColourPair{"1", "36", "40"};
  scheme[1] = ColourPair{"1", "33", "40"};
  scheme[2] = ColourPair{"0", "37", "40"};
  scheme[3] = ColourPair{"0", "37", "44"};
  scheme[4] = ColourPair{"0", "37", "40"};
  return scheme;
}

struct Rendered {
  std::string Plain;
  std::string Ansi;
};

Rendered Render(std::string_view line, const ColourScheme& scheme = TestScheme()) {
  Rendered out;
  RenderColourMarkers(line, out.Plain, out.Ansi, scheme);
  return out;
}

TEST(ColourRender, LabelValueAndBackByteForByte) {
  // Literals split after a \x escape keep their pieces on one line.
  // clang-format off
  Rendered r = Render("\x01" "Calls\x02 12 \x05\r\n");
  // clang-format on
  EXPECT_EQ(r.Plain, "Calls 12 \r\n");
  EXPECT_EQ(r.Ansi, "\x1b[1;36mCalls\x1b[33m 12 \x1b[0;37m\r\n");
}

TEST(ColourRender, LineWithoutMarkersIsUnchangedIncludingOtherControlBytes) {
  const std::string line("\xFFQZLOG \x06\x1b\x18\xB2 \x7f\x00z \r\n", 18);
  Rendered r = Render(line);
  EXPECT_EQ(r.Plain, line);
  EXPECT_EQ(r.Ansi, line);
  EXPECT_EQ(Render("").Ansi, "");
}

TEST(ColourRender, MarkersAndTheEscapesTheyGive) {
  struct Case {
    const char* Name;
    std::string Line;
    std::string Plain;
    std::string Ansi;
  };
  // clang-format off
  const Case cases[] = {
      {"marker of the pair in force disappears", "\x05" "abc\x05", "abc", "abc"},
      {"two markers in a row give both escapes", "\x01\x02X", "X", "\x1b[1;36m\x1b[33mX"},
      {"two markers of one pair give one escape", "\x01\x01X\x05\x05", "X", "\x1b[1;36mX\x1b[0;37m"},
      {"a marker right after the first one of the line", "\x05\x01X", "X", "\x1b[1;36mX"},
      {"pairs written the same give nothing", "a\x03" "b\x05" "c\x03", "abc", "abc"},
      {"background only", "a\x04" "b", "ab", "a\x1b[44mb"},
      {"back from the background change", "\x04" "b\x05", "b", "\x1b[44mb\x1b[40m"},
      {"bright to normal with the same colours", "\x02" "a\x01" "b\x03" "c", "abc",
       "\x1b[1;33ma\x1b[36mb\x1b[0;37mc"},
      {"a marker as the last byte", "x\x02", "x", "x\x1b[1;33m"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rendered r = Render(c.Line);
    EXPECT_EQ(r.Plain, c.Plain);
    EXPECT_EQ(r.Ansi, c.Ansi);
  }
}

TEST(ColourRender, BrightToNormalWithSameForegroundAndBackgroundIsZeroAlone) {
  ColourScheme scheme = TestScheme();
  scheme[0] = ColourPair{"1", "37", "40"};
  EXPECT_EQ(ColourChangeEscape(5, 1, scheme), "\x1b[0m");
  EXPECT_EQ(ColourChangeEscape(1, 5, scheme), "\x1b[1m");
  // clang-format off
  EXPECT_EQ(Render("\x01" "A\x05" "B", scheme).Ansi, "\x1b[1mA\x1b[0mB");
  // clang-format on
}

TEST(ColourRender, ChangeEscapeNamesOnlyTheDifferingPartsInOrder) {
  const ColourScheme scheme = TestScheme();
  EXPECT_EQ(ColourChangeEscape(6, 5, scheme), "\x1b[1;31;42m");
  EXPECT_EQ(ColourChangeEscape(5, 6, scheme), "\x1b[0;37;40m");
  EXPECT_EQ(ColourChangeEscape(4, 1, scheme), "\x1b[0;37;44m");
  EXPECT_EQ(ColourChangeEscape(2, 4, scheme), "\x1b[1;33;40m");
  EXPECT_EQ(ColourChangeEscape(2, 1, scheme), "\x1b[33m");
  EXPECT_EQ(ColourChangeEscape(3, 5, scheme), "");
  EXPECT_EQ(ColourChangeEscape(9, 7, scheme), "");
  EXPECT_EQ(ColourChangeEscape(1, 1, scheme), "");
}

TEST(ColourRender, EveryLineStartsInPairFive) {
  // The same markers render the same whatever the line before ended in.
  // clang-format off
  Rendered first = Render("\x01" "a");
  Rendered second = Render("\x01" "a");
  // clang-format on
  EXPECT_EQ(first.Ansi, "\x1b[1;36ma");
  EXPECT_EQ(second.Ansi, first.Ansi);
}

TEST(ColourRender, LongAnsiLineIsNotCut) {
  // 24 counts in a row, each between a marker 4 and a marker 3, as in a chart
  // row where every column shows its count: far past 255 characters.
  ColourScheme scheme = TestScheme();
  scheme[2] = ColourPair{"1", "34", "40"};
  scheme[3] = ColourPair{"1", "37", "40"};
  std::string line = "\x02N\x05";
  std::string ansi = "\x1b[1;33mN\x1b[0;37m";
  for (int i = 0; i < 24; ++i) {
    line += "\x04" + std::to_string(10 + i) + "\x03 ";
    ansi += (i == 0 ? "\x1b[1m" : "\x1b[37m") + std::to_string(10 + i) + "\x1b[34m ";
  }
  line += "\x05\r\n";
  ansi += "\x1b[0;37m\r\n";
  Rendered r = Render(line, scheme);
  EXPECT_GT(r.Ansi.size(), 255u);
  EXPECT_EQ(r.Ansi, ansi);
  EXPECT_EQ(r.Plain.size(), 1 + 24 * 3 + 2u);
}

}  // namespace
}  // namespace qz
