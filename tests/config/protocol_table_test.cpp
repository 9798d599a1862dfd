/*
 * Builds the protocol table from configuration lists and compares the names in it. ListWith
 * supplies the standard keys with a case's changes, and BuildProtocolTable, called directly or
 * through Build, turns the list into entries: 18 external names cut from the values, then ten
 * built-in ones. A missing key must stop the build, and a repeated key takes its last value.
 */
#include "config/protocol_table.h"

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

// In table order: the index here is the index of the entry. "ED" is left out, so "EE" has index
// 13.
const char* const kKeys[] = {"E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8",
                             "E9", "EA", "EB", "EC", "EE", "EF", "EG", "EH", "EI"};

using testing::ListWith;

ProtocolTable Build(const ConfigList& list) {
  ProtocolTable table;
  BuildProtocolTable(table, list);
  return table;
}

TEST(ProtocolTable, ExternalNamesComeFromTheTwelfthCharacterOnInCapitals) {
  struct Case {
    std::string value;
    std::string name;
  };
  const Case cases[] = {
      {"C:\\QZ\\DSZ.EX ZMODEM", "X ZMODEM"},
      {"C:\\QZ\\PRO. zmodem", "ZMODEM"},  // 11 characters, then the name
      {"01234567890Kermit", "KERMIT"},
      {"01234567890hs/link-Bidirect", "HS/LINK-BIDI"},  // cut to 12
      {"01234567890abcdefghijkl", "ABCDEFGHIJKL"},
      {"0123456789", ""},   // shorter than 12
      {"01234567890", ""},  // exactly 11
      {"01234567890x", "X"},
      {"", ""},
      {"01234567890 \x84 jet ", " \x84 JET "},  // blanks and code page 437 bytes kept
      {"abcdefghijkLMNOP", "LMNOP"},            // the first 11 play no part
  };
  for (const Case& c : cases) {
    ProtocolTable table = Build(ListWith({{"E7", c.value}}));
    EXPECT_EQ(table[7].View(), c.name) << "\"" << c.value << "\"";
  }
}

TEST(ProtocolTable, EighteenKeysInOrderThenTheBuiltInNames) {
  std::map<std::string, std::optional<std::string>> values;
  // Eleven dots fill the part of the value that is skipped, so "p1" starts at the twelfth
  // character and comes out as "P1".
  for (std::size_t i = 0; i < 18; ++i) values[kKeys[i]] = std::string(11, '.') + "p" + std::to_string(i + 1);
  values["ED"] = std::string(11, '.') + "NOT USED";
  ProtocolTable table = Build(ListWith(values));
  for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(table[i].View(), "P" + std::to_string(i + 1)) << kKeys[i];
  const char* fixed[] = {"XMODEM", "WXMODM", "YMODEM", "YMDM-G", "BYMODM",
                         "TELINK", "1kTLNK", "MEGLNK", "SEALNK", "MODEM7"};
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(table[18 + i].View(), fixed[i]) << "entry " << 19 + i;
}

TEST(ProtocolTable, MissingKeyStops) {
  for (const char* key : kKeys) {
    ProtocolTable table;
    EXPECT_EQ(testing::StopOf<ConfigErrorCode>([&] {
                BuildProtocolTable(table, ListWith({{key, std::nullopt}}));
              }),
              testing::Stopped(ConfigErrorCode::kKeyNotFound, key))
        << key << " missing";
  }
}

TEST(ProtocolTable, LastLineOfAProtocolKeyCounts) {
  ConfigList list = ListWith({});
  // The new E0 line goes behind the standard one, so the list holds the key twice. "C:\QZ\DSZ.E"
  // is the eleven characters skipped, which leaves "X later" for the name.
  list.Entries.push_back(ConfigEntry{BoundedText<2>("E0"), BoundedText<70>("C:\\QZ\\DSZ.EX later")});
  EXPECT_EQ(Build(list)[0].View(), "X LATER");
}

}  // namespace
}  // namespace qz
