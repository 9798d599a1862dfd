/*
 * Checks how a configuration file is split into two-character keys and their values, how a key is
 * looked up, and how the errors are worded. The fixture writes exact bytes to a temporary QZ.CNF,
 * reads them into its list with Read, and asks for single keys with Value, which turns a key that
 * is not found into an empty optional. Read has to come before Value, as both work on the same
 * list. The later tests open files directly and format the error lines.
 */
#include "config/config_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/config_error.h"
#include "support/host_fixture.h"
#include "support/stop_of.h"

namespace qz {
namespace {

using testing::CrLf;
using testing::TempDir;

// Every stop here is the configuration unit's.
template <typename Call>
testing::StopOutcome<ConfigErrorCode> StopOf(Call call) {
  // Fixes the error code type, so that the tests can pass just the call.
  return testing::StopOf<ConfigErrorCode>(call);
}

class ConfigListReading : public ::testing::Test {
 protected:
  // Reads a QZ.CNF of exactly these bytes.
  const ConfigList& Read(const std::string& bytes) {
    host_.Write("QZ.CNF", bytes);
    ReadConfigList(list_, host_.PathOf("QZ.CNF"));
    return list_;
  }
  // An empty value and a missing key stay apart: the first gives "", the second std::nullopt. Any
  // stop other than "key not found" for this very key fails the test.
  std::optional<std::string> Value(const std::string& key) {
    std::optional<std::string> value;
    auto stop = StopOf([&] { value = std::string(FindConfigValue(key, list_)); });
    if (stop) {
      EXPECT_EQ(*stop, std::make_pair(ConfigErrorCode::kKeyNotFound, key));
    }
    return value;
  }

  TempDir host_;
  ConfigList list_;
};

TEST_F(ConfigListReading, LastLineOfAKeyWins) {
  Read(CrLf({"LN 1", "LD FIRST", "LN 2", "XX x", "LN 3"}));
  EXPECT_EQ(Value("LN"), "3");
  EXPECT_EQ(Value("LD"), "FIRST");
  Read(CrLf({"LN 3", "LN "}));  // a later empty value still wins
  EXPECT_EQ(Value("LN"), "");
}

TEST_F(ConfigListReading, AFileOfAnyLengthKeepsOneEntryPerKey) {
  std::string bytes;
  // Each round adds three lines, with the keys "DD", "d" and the empty key. After 100000 rounds
  // the list has still not grown, because a repeated key replaces the value of its entry.
  for (int i = 0; i < 100000; ++i) bytes += "DD " + std::to_string(i) + "\r\nd\r\n\r\n";
  Read(bytes + "LO last\r\nDD final\r\n");
  EXPECT_EQ(list_.Entries.size(), 4u);  // "DD", "d", the empty key and "LO"
  EXPECT_EQ(Value("DD"), "final");
  EXPECT_EQ(Value("LO"), "last");
  EXPECT_EQ(Value("d"), "");
}

TEST_F(ConfigListReading, KeysCompareByteForByte) {
  // The key is the first two characters as they stand, blanks included. " LN 8" therefore has the
  // key " L", the N is the skipped third character, and the value is " 8".
  Read(CrLf({"ln 5", "Ln 6", "lN 7", " LN 8"}));
  EXPECT_EQ(Value("LN"), std::nullopt);
  EXPECT_EQ(Value("ln"), "5");
  EXPECT_EQ(Value(" L"), " 8");
}

TEST_F(ConfigListReading, ValueStartsAtTheFourthCharacterWhateverTheThird) {
  Read(CrLf({"DD=c:\\bull", "LOxlog", "LD  MAIN  ", "LR\t\\data"}));
  EXPECT_EQ(Value("DD"), "c:\\bull");
  EXPECT_EQ(Value("LO"), "log");
  EXPECT_EQ(Value("LD"), " MAIN  ");  // blanks kept on both sides
  EXPECT_EQ(Value("LR"), "\\data");
}

TEST_F(ConfigListReading, ShortLinesHaveShortKeysAndEmptyValues) {
  // Short keys are not padded: the line "T" is found as "T" but not as "T ".
  Read(CrLf({"DD", "LO ", "LRx", "L", "", "T"}));
  EXPECT_EQ(Value("DD"), "");
  EXPECT_EQ(Value("LO"), "");
  EXPECT_EQ(Value("LR"), "");
  EXPECT_EQ(Value("L"), "");
  EXPECT_EQ(Value("T"), "");
  EXPECT_EQ(Value("LN"), std::nullopt);
  EXPECT_EQ(Value("T "), std::nullopt);
}

TEST_F(ConfigListReading, ValueIsCutTo70Characters) {
  const std::string value(100, 'v');
  Read(CrLf({"LD " + value}));
  EXPECT_EQ(Value("LD"), value.substr(0, 70));
}

TEST_F(ConfigListReading, LineOver255CountsWithItsFirst255) {
  // The rest of the long line looks like a line of its own but is skipped.
  const std::string long_line = "LD " + std::string(252, 'a') + "LN 9\nLR x" + std::string(100, 'b');
  // "LD " and 252 letters make exactly 255 characters. What follows, up to the line end, is
  // dropped and does not start a new line, and the value is then cut to 70.
  Read(CrLf({long_line, "DD d"}));
  EXPECT_EQ(Value("LD"), std::string(70, 'a'));
  EXPECT_EQ(Value("LN"), std::nullopt);
  EXPECT_EQ(Value("LR"), std::nullopt);
  EXPECT_EQ(Value("DD"), "d");
}

TEST_F(ConfigListReading, LinesFollowTheTextFileRules) {
  // A carriage return ends a line with or without a line feed after it, and Ctrl-Z ends the text
  // even in front of further lines.
  Read("LN 1\nLD X\r\nLR 2\rDD 3\r\n\x1ALO 4\r\n");
  EXPECT_EQ(Value("LN"), "1\nLD X");  // a lone line feed is part of the line
  EXPECT_EQ(Value("LD"), std::nullopt);
  EXPECT_EQ(Value("LR"), "2");
  EXPECT_EQ(Value("DD"), "3");
  EXPECT_EQ(Value("LO"), std::nullopt);  // after the Ctrl-Z
  Read("LN 5\r\nLD last");               // a last line without a line end
  EXPECT_EQ(Value("LD"), "last");
}

TEST_F(ConfigListReading, SentinelValueIsNeverFound) {
  Read(CrLf({"LN 1"}));
  EXPECT_EQ(Value("ZZ"), std::nullopt);
  // An empty file gives a list in which lookups stop as usual.
  Read("");
  EXPECT_EQ(Value("DD"), std::nullopt);
  EXPECT_EQ(Value("ZZ"), std::nullopt);
  Read(CrLf({"ZZ mine"}));  // a line of the file with that key is an ordinary entry
  EXPECT_EQ(Value("ZZ"), "mine");
}

TEST_F(ConfigListReading, FileThatCannotBeOpenedStopsWithItsName) {
  const std::string missing = host_.PathOf("NOSUCH\\QZ.CNF");
  EXPECT_EQ(StopOf([&] { ReadConfigList(list_, missing); }), std::make_pair(ConfigErrorCode::kCannotOpen, missing));

  const std::string long_name = host_.Path() + "/" + std::string(100, 'N');
  std::optional<TextFile> file;
  // The name is longer than 79 characters, and the error shows its first 79.
  EXPECT_EQ(StopOf([&] { OpenTextForReading(file, long_name, 80); }),
            std::make_pair(ConfigErrorCode::kCannotOpen, long_name.substr(0, 79)));
  EXPECT_EQ(StopOf([&] { OpenTextForReading(file, host_.Path(), 80); }),
            std::make_pair(ConfigErrorCode::kCannotOpen, host_.Path()));  // a directory
}

TEST_F(ConfigListReading, OpenTextForReadingUsesTheFirst79Characters) {
  const std::string name = std::string(70, 'f');
  // The file gets a name that makes directory, separator and name exactly 79 characters long. With
  // a directory of 20 characters that is 58 letters f: 20 + 1 + 58 = 79. The full path asked for
  // below has all 70 letters, so it opens this file only if it is cut at 79. The directory must be
  // shorter than 78 characters, or the subtraction leaves no name.
  host_.Write(name.substr(0, 79 - host_.Path().size() - 1), "LN 4\r\n");
  std::optional<TextFile> file;
  OpenTextForReading(file, host_.PathOf(name), 255);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->ReadLine(), "LN 4");
  EXPECT_TRUE(file->AtEnd());
}

TEST(ConfigErrorLine, EveryCodeHasItsLine) {
  EXPECT_EQ(ConfigErrorLine(ConfigError(ConfigErrorCode::kVariableNotSet, "QZPATH")),
            "[CNF10] Environment variable QZPATH not set.");
  EXPECT_EQ(ConfigErrorLine(ConfigError(ConfigErrorCode::kCannotOpen, "C:\\QZ\\QZ.CNF")),
            "[CNF10] Cannot open file: C:\\QZ\\QZ.CNF");
  // The text of the error is put in as it stands: the blank after the 7 is kept, and an empty text
  // leaves the line ending after the colon and its blank.
  EXPECT_EQ(ConfigErrorLine(ConfigError(ConfigErrorCode::kKeyNotFound, "E5")), "[CNF10] QZ.CNF variable E5 not found.");
  EXPECT_EQ(ConfigErrorLine(ConfigError(ConfigErrorCode::kInvalidForeground, "7 ")),
            "[CNF10] Invalid foreground colour: 7 ");
  EXPECT_EQ(ConfigErrorLine(ConfigError(ConfigErrorCode::kInvalidBackground, "")),
            "[CNF10] Invalid background colour: ");
}

}  // namespace
}  // namespace qz
