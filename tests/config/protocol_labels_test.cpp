/*
 * Checks that each protocol gets a label and that no two labels are the same. TableWith fills in
 * the built-in names from index 18 on and then lays a case's own names over them, so the entries a
 * case leaves out below 18 stay empty. MakeProtocolLabels turns that table, or no table at all,
 * into the labels compared here.
 */
#include "config/protocol_labels.h"

#include <gtest/gtest.h>

#include <set>

namespace qz {
namespace {

ProtocolTable TableWith(const std::map<std::size_t, std::string>& names) {
  ProtocolTable table;
  for (std::size_t i = 0; i < kFixedProtocolNames.size(); ++i) table[18 + i] = kFixedProtocolNames[i];
  for (const auto& [index, name] : names) table[index] = name;
  return table;
}

TEST(ProtocolLabelsTest, WithoutATableTheExternalOnesGoByTheirKeys) {
  ProtocolLabels labels = MakeProtocolLabels(std::nullopt);
  EXPECT_EQ(labels[0], "E0");
  EXPECT_EQ(labels[12], "EC");
  EXPECT_EQ(labels[13], "EE");  // there is no ED
  EXPECT_EQ(labels[17], "EI");
  EXPECT_EQ(labels[18], "XMODEM");
  EXPECT_EQ(labels[24], "1kTLNK");
  EXPECT_EQ(labels[27], "MODEM7");
}

TEST(ProtocolLabelsTest, EveryLabelIsUniqueWhateverTheNames) {
  struct Case {
    std::string Name;
    std::map<std::size_t, std::string> Names;
    std::map<std::size_t, std::string> Expected;
  };
  // In a_key_as_name_twice entry 0 keeps "E2", entry 1 has the same name and falls back to its own
  // key "E1", and entry 2, which has no name, finds its key taken and gets "E2*".
  const std::vector<Case> cases = {
      {"names_kept", {{0, "ZMODEM"}, {5, "KERMIT"}}, {{0, "ZMODEM"}, {1, "E1"}, {5, "KERMIT"}}},
      {"same_name_twice", {{0, "ZMODEM"}, {3, "ZMODEM"}}, {{0, "ZMODEM"}, {3, "E3"}}},
      {"a_built_in_name", {{2, "XMODEM"}}, {{2, "E2"}, {18, "XMODEM"}}},
      {"a_key_as_name", {{0, "E1"}}, {{0, "E1"}, {1, "E1*"}}},
      {"a_key_as_name_twice", {{0, "E2"}, {1, "E2"}}, {{0, "E2"}, {1, "E1"}, {2, "E2*"}}},
      {"starred_name_taken", {{0, "E2"}, {1, "E2*"}}, {{0, "E2"}, {1, "E2*"}, {2, "E2**"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ProtocolLabels labels = MakeProtocolLabels(TableWith(c.Names));
    for (const auto& [index, label] : c.Expected) EXPECT_EQ(labels[index], label) << index;
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size());
  }
}

}  // namespace
}  // namespace qz
