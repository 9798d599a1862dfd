/*
 * Checks the complete host configuration as read through the QZPATH environment variable:
 * directories, node data, colours and protocol names. Each test writes a QZ.CNF into a temporary
 * directory, points QZPATH at it, and lets ReadHostConfiguration fill the host_ member of the
 * fixture. ReadWith is for readings that must succeed, ReadStop for those where the fault itself
 * is examined. The file and the drive variables have to be in place before the reading, since the
 * path is resolved during it.
 */
#include "config/host_configuration.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "config/config_error.h"
#include "support/host_fixture.h"
#include "support/scoped_environment.h"
#include "support/stop_of.h"

namespace qz {
namespace {

using testing::ScopedEnvironment;
using testing::ScopedWorkingDirectory;
using testing::StandardConfig;
using testing::TempDir;

// Only the small letters turned into capitals, as QZPATH is read.
std::string Capitals(std::string text) {
  for (char& c : text) {
    // The range covers the ASCII letters alone, so digits, separators and other bytes pass through
    // unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

class HostConfigurationReading : public ::testing::Test {
 protected:
  testing::StopOutcome<ConfigErrorCode> ReadStop() {
    return testing::StopOf<ConfigErrorCode>([&] { ReadHostConfiguration(host_); });
  }
  // Reads the configuration with QZPATH set; fails the test on a stop.
  void ReadWith(const std::string& qzpath) {
    environment_.Set("QZPATH", qzpath);
    auto stop = ReadStop();
    // A failed assertion leaves this helper but not the test that called it. The text of the stop
    // is read only when there is one, because the message is evaluated on failure.
    ASSERT_EQ(stop, std::nullopt) << "QZPATH " << qzpath << ": " << stop->second;
  }

  TempDir dir_;
  ScopedEnvironment environment_;
  HostConfiguration host_;
};

TEST_F(HostConfigurationReading, HostDirIsQzpathInCapitalsWithOneFinalBackslash) {
  dir_.Write("qz/QZ.CNF", StandardConfig());
  // The host directory is stored in capitals although the directory on disk is in small letters,
  // and the file is still found.
  const std::string expected = Capitals(dir_.PathOf("qz")) + "\\";
  ReadWith(dir_.PathOf("qz"));
  EXPECT_EQ(host_.HostDir.View(), expected);
  // A backslash that is already there is not doubled, so both spellings give the same directory.
  ReadWith(dir_.PathOf("qz") + "\\");
  EXPECT_EQ(host_.HostDir.View(), expected);
  // Empty path values give the host directory.
  EXPECT_EQ(host_.BulletinDir.View(), expected);
  EXPECT_EQ(host_.LogDir.View(), expected);
  EXPECT_EQ(host_.DataDir.View(), expected);
  for (const DosPath& other : host_.OtherPaths) EXPECT_EQ(other.View(), expected);
  EXPECT_EQ(host_.NodeId.View(), "1");
  EXPECT_EQ(host_.NodeLabel.View(), "MAIN");
}

TEST_F(HostConfigurationReading, QzpathThroughADriveLetter) {
  dir_.Write("Bbs/QZ.CNF", StandardConfig());
  // The variable gives the directory that stands for drive C, so "c:\bbs" leads to "Bbs" below it
  // whatever the case of the letters.
  environment_.Set("QZ_DRIVE_C", dir_.Path());
  ReadWith("c:\\bbs");
  EXPECT_EQ(host_.HostDir.View(), "C:\\BBS\\");
  // A forward slash inside the path is kept as written; the backslash at the end is already there
  // and is not added twice.
  ReadWith("c:/bbs\\");
  EXPECT_EQ(host_.HostDir.View(), "C:/BBS\\");
  environment_.Set("QZ_DRIVE_D", dir_.PathOf("Bbs"));
  ReadWith("d:");
  EXPECT_EQ(host_.HostDir.View(), "D:\\");
  EXPECT_EQ(host_.DataDir.View(), "D:\\");
}

TEST_F(HostConfigurationReading, QzpathRelativeToTheWorkingDirectory) {
  dir_.Write("bbs/node1/QZ.CNF", StandardConfig());
  ScopedWorkingDirectory in_dir(dir_.Path());
  ReadWith("bbs\\node1");
  EXPECT_EQ(host_.HostDir.View(), "BBS\\NODE1\\");
  // QZPATH "." is resolved against the directory in force at the time of the reading, so the
  // working directory moves to the node before the second one.
  ScopedWorkingDirectory in_node(dir_.PathOf("bbs/node1"));
  ReadWith(".");
  EXPECT_EQ(host_.HostDir.View(), ".\\");
}

TEST_F(HostConfigurationReading, QzpathOf67CharactersGetsNoBackslash) {
  // "Q:\" and 64 letters: 67 characters, so the file name runs straight on.
  const std::string name(64, 'h');
  dir_.Write(name + "QZ.CNF", StandardConfig());
  environment_.Set("QZ_DRIVE_Q", dir_.Path());
  // The value has 3 + 64 + 7 = 74 characters. It is cut to 67, which drops "ignored" and leaves no
  // room for a backslash.
  ReadWith("q:\\" + name + "ignored");
  EXPECT_EQ(host_.HostDir.View(), "Q:\\" + std::string(64, 'H'));
  EXPECT_EQ(host_.BulletinDir.View(), host_.HostDir.View());
}

TEST_F(HostConfigurationReading, PathValuesInCapitalsWithAFinalBackslashBlanksKept) {
  // A path holds at most 67 characters. The 66 letters of "BB" leave room for the backslash, while
  // the 70 of "SM" are cut to 67 and get none. The node values are cut to 2 and 8 characters and
  // keep their small letters.
  dir_.Write("QZ.CNF", StandardConfig({{"DD", "c:\\qz\\bull"},
                                       {"LO", "c:\\qz\\log\\"},
                                       {"LR", "c:\\qz\\data "},
                                       {"DP", " "},
                                       {"BB", std::string(66, 'b')},
                                       {"SM", std::string(70, 's')},
                                       {"LN", "ab7"},
                                       {"LD", "Main Board"}}));
  ReadWith(dir_.Path());
  EXPECT_EQ(host_.BulletinDir.View(), "C:\\QZ\\BULL\\");
  EXPECT_EQ(host_.LogDir.View(), "C:\\QZ\\LOG\\");
  EXPECT_EQ(host_.DataDir.View(), "C:\\QZ\\DATA \\");
  EXPECT_EQ(host_.OtherPaths[0].View(), " \\");                        // "DP"
  EXPECT_EQ(host_.OtherPaths[7].View(), std::string(66, 'B') + "\\");  // "BB"
  EXPECT_EQ(host_.OtherPaths[6].View(), std::string(67, 'S'));         // "SM", cut to 67, no room left
  EXPECT_EQ(host_.NodeId.View(), "ab");
  EXPECT_EQ(host_.NodeLabel.View(), "Main Boa");
}

TEST_F(HostConfigurationReading, ThirdCharacterOfAPathLinePlaysNoPart) {
  std::string config = StandardConfig();
  // The lines go after the standard ones, and the last line of a key wins, so these two values are
  // in force.
  config += "DD=d:\\out\r\nLOxlogs\r\n";
  dir_.Write("QZ.CNF", config);
  ReadWith(dir_.Path());
  EXPECT_EQ(host_.BulletinDir.View(), "D:\\OUT\\");
  EXPECT_EQ(host_.LogDir.View(), "LOGS\\");
}

TEST_F(HostConfigurationReading, ColoursAndProtocolsAreBuilt) {
  // Foreground 11 is bright with colour 3, hence "1" and "36". The protocol name starts after the
  // first 11 characters of the value and is turned into capitals.
  dir_.Write("QZ.CNF", StandardConfig({{"WF", "11"}, {"WB", "4"}, {"EI", "01234567890megalink"}}));
  ReadWith(dir_.Path());
  EXPECT_EQ(host_.Colours[0].Bright.View(), "1");
  EXPECT_EQ(host_.Colours[0].Foreground.View(), "36");
  EXPECT_EQ(host_.Colours[0].Background.View(), "41");
  EXPECT_EQ(host_.Protocols[17].View(), "MEGALINK");
  EXPECT_EQ(host_.Protocols[18].View(), "XMODEM");
}

TEST_F(HostConfigurationReading, FaultsInTheirOrder) {
  environment_.Unset("QZPATH");
  EXPECT_EQ(ReadStop(), testing::Stopped(ConfigErrorCode::kVariableNotSet, "QZPATH"));
  // An empty variable is reported in the same way as one that is not set.
  environment_.Set("QZPATH", "");
  EXPECT_EQ(ReadStop(), testing::Stopped(ConfigErrorCode::kVariableNotSet, "QZPATH"));
  environment_.Set("QZPATH", dir_.PathOf("none"));
  // The error names the file as it was built from QZPATH: in capitals, with the added backslash.
  EXPECT_EQ(ReadStop(), testing::Stopped(ConfigErrorCode::kCannotOpen, Capitals(dir_.PathOf("none")) + "\\QZ.CNF"));
  environment_.Set("QZPATH", dir_.Path());
  dir_.Write("QZ.CNF", "");
  EXPECT_EQ(ReadStop(), testing::Stopped(ConfigErrorCode::kKeyNotFound, "DD"));
  // Cuts the text just before its "LD " line, so the keys ahead of it are all present and LD is
  // the first one missing. The position comes from the unchanged text, which works as long as both
  // texts are the same up to that line.
  dir_.Write("QZ.CNF", StandardConfig({{"LD", "x"}}).substr(0, StandardConfig().find("LD ")));
  EXPECT_EQ(ReadStop(), testing::Stopped(ConfigErrorCode::kKeyNotFound, "LD"));
  dir_.Write("QZ.CNF", StandardConfig({{"FG", "16"}, {"E5", "x"}}));
  EXPECT_EQ(ReadStop(), testing::Stopped(ConfigErrorCode::kInvalidForeground, "16"));
}

}  // namespace
}  // namespace qz
