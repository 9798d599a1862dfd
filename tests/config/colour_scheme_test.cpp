/*
 * Checks how colour numbers in the configuration become the bright, foreground and background
 * parameters of nine colour pairs. Each test changes a few keys of a standard list with ListWith
 * and hands it to BuildColourScheme, either through Build, to look at the finished pairs, or
 * through BuildStop, to catch the error that ended the work. The cases cover the mapping of the
 * numbers, which key feeds which pair, the accepted spellings of a number, and which fault is
 * reported when a list has several.
 */
#include "config/colour_scheme.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "config/config_error.h"
#include "config/standard_list.h"
#include "support/host_fixture.h"
#include "support/stop_of.h"

namespace qz {
namespace {

using testing::ListWith;

// The scheme is thrown away, since only the stop matters here. A list that builds without a fault
// gives an empty result, which the tests compare with std::nullopt.
testing::StopOutcome<ConfigErrorCode> BuildStop(const ConfigList& list) {
  ColourScheme scheme;
  return testing::StopOf<ConfigErrorCode>([&] { BuildColourScheme(scheme, list); });
}

ColourScheme Build(const ConfigList& list) {
  ColourScheme scheme;
  BuildColourScheme(scheme, list);
  return scheme;
}

// PC colour numbers 0 to 7 and their ANSI parameters.
constexpr const char* kForeground[] = {"30", "34", "32", "36", "31", "35", "33", "37"};
// The two numberings swap the red and blue bits: PC colour 1 is blue, which ANSI counts as 4, and
// PC colour 4 is red, which ANSI counts as 1. Both tables are therefore indexed by the PC number
// and are not in ascending order.
constexpr const char* kBackground[] = {"40", "44", "42", "46", "41", "45", "43", "47"};

TEST(ColourScheme, EveryColourNumberMapsToItsParameters) {
  // Numbers 8 to 15 repeat the colours of 0 to 7 with the bright part set: 12 gives "1" and "31".
  // Brightness comes from the foreground key; a background of 12 gives plain "41", the same as 4.
  for (int number = 0; number < 16; ++number) {
    ColourScheme scheme = Build(ListWith({{"WF", std::to_string(number)}, {"WB", std::to_string(number)}}));
    EXPECT_EQ(scheme[0].Bright.View(), number > 7 ? "1" : "0") << number;
    EXPECT_EQ(scheme[0].Foreground.View(), kForeground[number % 8]) << number;
    EXPECT_EQ(scheme[0].Background.View(), kBackground[number % 8]) << number;
  }
}

TEST(ColourScheme, PairsTakeTheirKeysInOrder) {
  // Two keys per pair, foreground first, in the order of the pairs: keys 2 * pair and 2 * pair + 1
  // belong to scheme[pair].
  const char* keys[] = {"WF", "WB", "DU", "DV", "OF", "OB", "HF", "HB", "FG",
                        "BG", "WR", "WS", "TF", "TB", "WU", "WV", "CR", "CF"};
  std::map<std::string, std::optional<std::string>> values;
  for (int pair = 0; pair < 9; ++pair) {
    // Neighbouring pairs get different values, so swapped keys are noticed. Pair index 2 gets
    // foreground 10 and background 5; index 8 wraps round to foreground 8 and background 7.
    values[keys[2 * pair]] = std::to_string(pair % 2 == 0 ? pair % 8 + 8 : pair);  // bright on even pairs
    values[keys[2 * pair + 1]] = std::to_string(7 - pair % 8);
  }
  ColourScheme scheme = Build(ListWith(values));
  for (int pair = 0; pair < 9; ++pair) {
    EXPECT_EQ(scheme[static_cast<std::size_t>(pair)].Bright.View(), pair % 2 == 0 ? "1" : "0") << "pair " << pair + 1;
    EXPECT_EQ(scheme[static_cast<std::size_t>(pair)].Foreground.View(), kForeground[pair % 8]) << "pair " << pair + 1;
    EXPECT_EQ(scheme[static_cast<std::size_t>(pair)].Background.View(), kBackground[7 - pair % 8])
        << "pair " << pair + 1;
  }
}

// One configuration value and its result when used as a foreground and as a background. In a fault
// case the three result pointers are nullptr, and the loop looks at bright and background to tell.
struct ValueCase {
  const char* value;
  const char* bright;  // foreground result, or nullptr for a fault
  const char* foreground;
  const char* background;  // background result, or nullptr for a fault
  const char* fault_text;  // the text the fault shows
};

TEST(ColourScheme, ValueFormsAndTheirFaults) {
  // Only the first two characters of a value count: "123" is read as 12, "$10" as hexadecimal 1,
  // and "00x" as 0. A blank may stand before the digit but not after it, so " 7" is valid and "7 "
  // is not. The fault text is cut the same way: "0 x" is reported as "0 ".
  const ValueCase cases[] = {
      {"15", "1", "37", "47", ""},
      {"7", "0", "37", "47", ""},
      {"8", "1", "30", "40", ""},
      {"12", "1", "31", "41", ""},
      {"4", "0", "31", "41", ""},
      {" 7", "0", "37", "47", ""},
      {"123", "1", "31", "41", ""},
      {"$A", "1", "32", "42", ""},
      {"$a", "1", "32", "42", ""},
      {"$F", "1", "37", "47", ""},
      {"$10", "0", "34", "44", ""},
      {"+3", "0", "36", "46", ""},
      {"07", "0", "37", "47", ""},
      {"-0", "0", "30", "40", ""},
      {"00x", "0", "30", "40", ""},
      {"0 x", nullptr, nullptr, nullptr, "0 "},
      {"16", nullptr, nullptr, nullptr, "16"},
      {"99", nullptr, nullptr, nullptr, "99"},
      {"-1", nullptr, nullptr, nullptr, "-1"},
      {"-8", nullptr, nullptr, nullptr, "-8"},
      {"7 ", nullptr, nullptr, nullptr, "7 "},
      {"1 2", nullptr, nullptr, nullptr, "1 "},
      {"", nullptr, nullptr, nullptr, ""},
      {" ", nullptr, nullptr, nullptr, " "},
      {"  7", nullptr, nullptr, nullptr, "  "},
      {"x", nullptr, nullptr, nullptr, "x"},
      {"$", nullptr, nullptr, nullptr, "$"},
      {"-$A", nullptr, nullptr, nullptr, "-$"},
      {"+", nullptr, nullptr, nullptr, "+"},
      {"$G", nullptr, nullptr, nullptr, "$G"},
  };
  for (const ValueCase& c : cases) {
    for (const char* key : {"WF", "CR"}) {  // the first pair and one no marker selects
      auto stop = BuildStop(ListWith({{key, c.value}}));
      if (c.bright == nullptr) {
        EXPECT_EQ(stop, std::make_pair(ConfigErrorCode::kInvalidForeground, std::string(c.fault_text)))
            << key << " \"" << c.value << "\"";
        continue;
      }
      // This has to end the test on a stop, because Build below does not catch one.
      ASSERT_EQ(stop, std::nullopt) << key << " \"" << c.value << "\"";
      ColourScheme scheme = Build(ListWith({{key, c.value}}));
      const ColourPair& pair = scheme[std::string_view(key) == "WF" ? 0 : 8];
      EXPECT_EQ(pair.Bright.View(), c.bright) << key << " \"" << c.value << "\"";
      EXPECT_EQ(pair.Foreground.View(), c.foreground) << key << " \"" << c.value << "\"";
    }
    // The same values again through the background keys of the first and the last pair.
    for (const char* key : {"WB", "CF"}) {
      auto stop = BuildStop(ListWith({{key, c.value}}));
      if (c.background == nullptr) {
        EXPECT_EQ(stop, std::make_pair(ConfigErrorCode::kInvalidBackground, std::string(c.fault_text)))
            << key << " \"" << c.value << "\"";
        continue;
      }
      ASSERT_EQ(stop, std::nullopt) << key << " \"" << c.value << "\"";
      ColourScheme scheme = Build(ListWith({{key, c.value}}));
      EXPECT_EQ(scheme[std::string_view(key) == "WB" ? 0 : 8].Background.View(), c.background)
          << key << " \"" << c.value << "\"";
    }
  }
}

// The keys are handled one after another, foreground before background within a pair, and the
// first fault ends the work. A missing key and a bad value have equal rank: a bad DV comes before
// a missing HB, and a missing OB before a bad HF.
TEST(ColourScheme, FirstFaultInKeyOrderIsReported) {
  EXPECT_EQ(BuildStop(ListWith({{"WF", "16"}, {"WB", "17"}})),
            testing::Stopped(ConfigErrorCode::kInvalidForeground, "16"));
  EXPECT_EQ(BuildStop(ListWith({{"WB", "17"}, {"DU", "18"}})),
            testing::Stopped(ConfigErrorCode::kInvalidBackground, "17"));
  EXPECT_EQ(BuildStop(ListWith({{"DV", "x"}, {"HB", std::nullopt}})),
            testing::Stopped(ConfigErrorCode::kInvalidBackground, "x"));
  EXPECT_EQ(BuildStop(ListWith({{"OB", std::nullopt}, {"HF", "-1"}})),
            testing::Stopped(ConfigErrorCode::kKeyNotFound, "OB"));
  EXPECT_EQ(BuildStop(ListWith({{"CF", std::nullopt}})), testing::Stopped(ConfigErrorCode::kKeyNotFound, "CF"));
  EXPECT_EQ(BuildStop(ListWith({{"TB", "16"}, {"WU", std::nullopt}})),
            testing::Stopped(ConfigErrorCode::kInvalidBackground, "16"));
}

}  // namespace
}  // namespace qz
