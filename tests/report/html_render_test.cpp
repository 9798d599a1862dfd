// Drawn bulletin lines as HTML: colour markers as the spans of their pairs,
// escaping, code page 437 as UTF-8, the end of the page, and the colours of
// the pairs' CSS rules, each expected text written out from the rules.
#include "report/html_render.h"

#include <gtest/gtest.h>

#include <string>

namespace qz {
namespace {

struct TextCase {
  std::string Cp437;
  std::string Html;
};

TEST(HtmlRenderTest, TextIsEscapedAndShownAsThePcShowsIt) {
  const TextCase cases[] = {
      {"plain", "plain"},
      {"<b>", "&lt;b&gt;"},
      {"A&B", "A&amp;B"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {"'", "'"},
      {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},  // the double box's top edge
      {"\xB3\xC4\xDA", "\u2502\u2500\u250C"},  // single box pieces
      {"\xB2\xB2", "\u2593\u2593"},            // the bulletins' bar
      {"\x07\x0D\x0A", "\u2022\u266A\u25D9"},  // control bytes as the screen's symbols, no line break
      {std::string(1, '\0'), " "},
      {"\xFF", "\u00A0"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(HtmlText(c.Cp437), c.Html) << c.Cp437;
}

// A line is finished as in the bulletin files, trailing blanks cut and one
// blank added in the pair then in force; pair 5 stands bare.
TEST(HtmlRenderTest, MarkersSplitTheLineIntoSpansOfTheirPairs) {
  const TextCase cases[] = {
      {"", " "},
      {"     ", " "},
      {"text   ", "text "},
      {"\x01Title", "<span class=\"c1\">Title </span>"},
      {"\x02V", "<span class=\"c2\">V </span>"},
      {"\x03\xB2\xB2", "<span class=\"c3\">\u2593\u2593 </span>"},
      {"\x04"
       "42\x05",
       "<span class=\"c4\">42</span> "},
      {"\x05plain\x05", "plain "},
      {"\x01"
       "a\x01"
       "b\x02"
       "c",
       "<span class=\"c1\">ab</span><span class=\"c2\">c </span>"},
      {"a\x01\x02\x03"
       "b",
       "a<span class=\"c3\">b </span>"},
      {"\x01<&>\x05\"", "<span class=\"c1\">&lt;&amp;&gt;</span>&quot; "},
      {"\x01 x \x05   ", "<span class=\"c1\"> x </span> "},
  };
  for (const TextCase& c : cases) EXPECT_EQ(HtmlOfDrawnLine(c.Cp437), c.Html) << c.Cp437;
}

TEST(HtmlRenderTest, ThePageEndsWithTheLineOfTheEndOfPageMark) {
  BulletinPage page;
  ClearPage(page);
  InsertText(page, 1, 1, "\x01Top");
  PlaceBanner(page, 3, "Banner");
  InsertText(page, 5, 1, "never shown");
  EXPECT_EQ(HtmlOfDrawnPage(page), "<span class=\"c1\">Top </span>\n \nBanner \n");
}

TEST(HtmlRenderTest, APageWithoutTheMarkShowsAllItsLines) {
  BulletinPage page;
  ClearPage(page);
  InsertText(page, 35, 1, "last");
  std::string expected;
  for (int line = 1; line < 35; ++line) expected += " \n";
  EXPECT_EQ(HtmlOfDrawnPage(page), expected + "last \n");
}

// The PC's 16 text colours: foregrounds 0 to 15, the bright ones 8 to 15;
// a background never bright.
TEST(HtmlRenderTest, EachPairsRuleHoldsItsPcColours) {
  const char* const css[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
                               "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
  const char* const foreground[8] = {"30", "34", "32", "36", "31", "35", "33", "37"};
  const char* const background[8] = {"40", "44", "42", "46", "41", "45", "43", "47"};
  for (int number = 0; number < 16; ++number) {
    SCOPED_TRACE(number);
    ColourScheme scheme;
    for (std::size_t i = 0; i < scheme.size(); ++i) scheme[i] = ColourPair{"0", "37", "40"};
    int pair = number % 5;  // each pair takes a turn
    scheme[static_cast<std::size_t>(pair)] =
        ColourPair{number > 7 ? "1" : "0", foreground[number % 8], background[number % 8]};
    std::string expected;
    for (int i = 0; i < 5; ++i) {
      std::string colour = i == pair ? css[number] : css[7];
      std::string back = i == pair ? css[number % 8] : css[0];
      expected += ".c" + std::to_string(i + 1) + "{color:" + colour + ";background:" + back + "}\n";
    }
    EXPECT_EQ(PairStyleRules(scheme), expected);
  }
}

}  // namespace
}  // namespace qz
