// The resume record: every field where its layout puts it, nothing accepted
// that is not an image of exactly that form, a record of the earlier version
// read as its one entry, and the place to go on from found only where the
// entry fits the statistics image and the log's own bytes.
#include "log/resume_record.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <string>

#include "log/log_test_support.h"
#include "stats/day_number.h"

namespace qz {
namespace {

ResumeEntry SearchEntry() {
  ResumeEntry entry;
  entry.StatsChecksum = 0xA1B2C3D4;
  entry.GoesOn = true;
  entry.Point.Phase = ReadPhase::kPasswordSearch;
  entry.Point.Tries = 2;
  entry.Point.Offset = 0x0102030405060708ULL;
  entry.Point.LoginLineEnd = 0x0102030405060000ULL;
  entry.Point.CurrentDayNumber = 2447897;
  entry.LoginLineLength = 23;
  entry.Head = {65536, 0x11223344};
  entry.Tail = {65536, 0x55667788};
  return entry;
}

ResumeRecord Sample() {
  ResumeRecord record;
  record.LogName = std::string_view("C:\\QZ\\QZ.LOG");
  record.Before = FindStartEntry(0x01020304);
  record.Saved = SearchEntry();
  return record;
}

std::string Bytes(const ResumeRecord& record) {
  ResumeImage image{};
  EncodeResumeRecord(record, image);
  return {reinterpret_cast<const char*>(image.data()), image.size()};
}

std::uint64_t Little(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

void PutLittle(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The image with its last four bytes made the CRC-32 of the rest again.
std::string Resealed(std::string bytes) {
  std::size_t body = bytes.size() - 4;
  uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(body));
  PutLittle(bytes, body, crc, 4);
  return bytes;
}

TEST(ResumeRecord, LaysOutEveryFieldLittleEndianWithTheChecksumLast) {
  const std::string bytes = Bytes(Sample());
  ASSERT_EQ(bytes.size(), 190u);
  EXPECT_EQ(bytes.substr(0, 8), "QZLOGPOS");
  EXPECT_EQ(bytes.substr(8, 2), std::string("\x02\x00", 2));
  EXPECT_EQ(bytes.substr(10, 13),
            "\x0c"
            "C:\\QZ\\QZ.LOG");
  EXPECT_EQ(bytes.substr(23, 67), std::string(67, '\0'));
  // The entry for the image before: its checksum, "find the start", zeros.
  EXPECT_EQ(Little(bytes, 90, 4), 0x01020304u);
  EXPECT_EQ(bytes.substr(94, 44), "\x01" + std::string(43, '\0'));
  // The entry for the image saved.
  EXPECT_EQ(Little(bytes, 138, 4), 0xA1B2C3D4u);
  EXPECT_EQ(bytes.substr(142, 8), std::string("\x00\x02\x02\x00\x00\x00\x17\x00", 8));
  EXPECT_EQ(Little(bytes, 150, 4), 2447897u);
  EXPECT_EQ(bytes.substr(154, 8), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
  EXPECT_EQ(bytes.substr(162, 8), std::string("\x00\x00\x06\x05\x04\x03\x02\x01", 8));
  EXPECT_EQ(Little(bytes, 170, 4), 65536u);
  EXPECT_EQ(Little(bytes, 174, 4), 0x11223344u);
  EXPECT_EQ(Little(bytes, 178, 4), 65536u);
  EXPECT_EQ(Little(bytes, 182, 4), 0x55667788u);
  EXPECT_EQ(Resealed(bytes), bytes);
  ASSERT_TRUE(DecodeResumeRecord(bytes).has_value());
  EXPECT_EQ(*DecodeResumeRecord(bytes), Sample());
}

TEST(ResumeRecord, EveryPhaseComesBackAsItWasWritten) {
  ResumeEntry start = SearchEntry();
  start.Point.Phase = ReadPhase::kPassStart;
  start.Point.Tries = 0;
  start.Point.LoggedIn = true;
  start.LineLength = 80;
  ResumeEntry block = SearchEntry();
  block.Point.Phase = ReadPhase::kTransferBlock;
  block.Point.Tries = 0;
  block.Point.Protocol = 28;
  block.LoginLineLength = 0;
  block.Point.LoginLineEnd = 0;
  ResumeEntry scan = SearchEntry();
  scan.Point.Phase = ReadPhase::kLoginScan;
  scan.Point.Tries = 0;
  scan.Point.CurrentDayNumber = 0;
  scan.Point.Offset = 30;
  scan.Point.LoginLineEnd = 30;
  scan.Head = scan.Tail = LogExtract{30, 7};
  for (const ResumeEntry& entry : {start, block, scan}) {
    ResumeRecord record = Sample();
    record.Before = entry;
    std::optional<ResumeRecord> back = DecodeResumeRecord(Bytes(record));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, record);
  }
}

TEST(ResumeRecord, AnythingElseIsTakenAsNoRecord) {
  const std::string good = Bytes(Sample());
  EXPECT_FALSE(DecodeResumeRecord(good.substr(0, 189)));
  EXPECT_FALSE(DecodeResumeRecord(good + '\0'));
  EXPECT_FALSE(DecodeResumeRecord(""));
  for (std::size_t at = 0; at < good.size(); ++at) {  // any one byte changed breaks the checksum
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x20);
    EXPECT_FALSE(DecodeResumeRecord(bad)) << "byte " << at;
  }
  // Fields out of range, each with a good checksum; the saved image's entry
  // begins at 138.
  struct Change {
    std::size_t at;
    std::uint64_t value;
    std::size_t size;
  };
  const Change changes[] = {
      {0, 'q', 1},                      // the tag
      {8, 3, 2},                        // the version
      {10, 80, 1},                      // a log name past 79
      {23, 'x', 1},                     // a byte after the log name
      {95, 1, 1},                       // a byte in an entry that finds the start
      {142, 2, 1},                      // neither going on nor finding the start
      {143, 4, 1},                      // the phase
      {144, 3, 1},                      // a search reads three lines at most
      {145, 1, 1},                      // a protocol outside a block
      {146, 2, 1},                      // logged in: 0 or 1
      {147, 1, 1},                      // a line where no pass begins
      {148, 81, 1},                     // an ANSWER line past 80
      {149, 1, 1},                      // the spare byte
      {150, 0x80000000u, 4},            // a day number of INT32_MIN
      {150, 2447892, 4},                // the day before January 1
      {150, 2448258, 4},                // the day after December 31
      {154, 0x8000000000000000ULL, 8},  // an offset past 2^63
      {162, 0x0102030405060709ULL, 8},  // the waiting line ending after the point
      {162, 0, 8},                      // a waiting line of some length that ends nowhere
      {170, 65535, 4},                  // a head shorter than it must be
      {178, 65537, 4},                  // a tail longer than it may be
  };
  for (const Change& change : changes) {
    std::string bad = good;
    PutLittle(bad, change.at, change.value, change.size);
    EXPECT_FALSE(DecodeResumeRecord(Resealed(bad))) << "byte " << change.at << " = " << change.value;
  }
  ResumeRecord record = Sample();
  record.Saved.Point.Phase = ReadPhase::kTransferBlock;
  record.Saved.Point.Tries = 0;
  for (std::uint8_t protocol : {0, 29}) {
    record.Saved.Point.Protocol = protocol;
    EXPECT_FALSE(DecodeResumeRecord(Bytes(record))) << "protocol " << int{protocol};
  }
  record = Sample();
  record.Saved.Point.LoginLineEnd = 22;  // a line of 23 characters cannot end there
  record.Saved.Point.Offset = 100;
  record.Saved.Head = record.Saved.Tail = LogExtract{100, 0};
  EXPECT_FALSE(DecodeResumeRecord(Bytes(record)));
}

// ---- The earlier version -------------------------------------------------

// A version-1 image as that version laid it out.
std::string Version1(std::uint8_t end, std::uint64_t offset, std::string_view line, std::string_view login_line,
                     std::uint32_t head_length) {
  std::string bytes(294, '\0');
  bytes.replace(0, 8, "QZLOGPOS");
  PutLittle(bytes, 8, 1, 2);
  bytes[10] = static_cast<char>(end);
  bytes[14] = 1;  // logged in; phase 0, a pass start
  PutLittle(bytes, 16, 2447897, 4);
  PutLittle(bytes, 20, offset, 8);
  PutLittle(bytes, 28, 0xA1B2C3D4, 4);
  PutLittle(bytes, 32, head_length, 4);
  PutLittle(bytes, 36, 0x11223344, 4);
  PutLittle(bytes, 40, head_length, 4);
  PutLittle(bytes, 44, 0x55667788, 4);
  bytes[48] = 6;
  bytes.replace(49, 6, "QZ.LOG");
  bytes[128] = static_cast<char>(line.size());
  bytes.replace(129, line.size(), line);
  bytes[209] = static_cast<char>(login_line.size());
  bytes.replace(210, login_line.size(), login_line);
  return Resealed(bytes);
}

TEST(ResumeRecord, AVersion1RecordIsReadAsItsOneEntryForBothImages) {
  std::optional<ResumeRecord> record = DecodeResumeRecord(Version1(0, 70000, "LINE", " 1-05 10:00 ANSWER 2400", 65536));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->Version, 1);
  EXPECT_EQ(record->LogName, "QZ.LOG");
  EXPECT_EQ(record->Before, record->Saved);
  const ResumeEntry& entry = record->Saved;
  EXPECT_TRUE(entry.GoesOn);
  EXPECT_EQ(entry.StatsChecksum, 0xA1B2C3D4u);
  EXPECT_TRUE(entry.Point.LoggedIn);
  EXPECT_EQ(entry.Point.Offset, 70000u);
  EXPECT_EQ(entry.Point.CurrentDayNumber, 2447897);
  EXPECT_EQ(entry.Point.Line, "LINE");
  EXPECT_EQ(entry.Point.LoginLine, " 1-05 10:00 ANSWER 2400");
  EXPECT_EQ(entry.Head, (LogExtract{65536, 0x11223344}));
  EXPECT_EQ(entry.Tail, (LogExtract{65536, 0x55667788}));

  std::optional<ResumeRecord> window = DecodeResumeRecord(Version1(1, 70000, "LINE", "", 65536));
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(window->Saved, FindStartEntry(0xA1B2C3D4));
  std::string day_out_of_range = Version1(0, 70000, "LINE", "", 65536);
  PutLittle(day_out_of_range, 16, 0x80000000u, 4);
  EXPECT_FALSE(DecodeResumeRecord(Resealed(day_out_of_range)));
  EXPECT_FALSE(DecodeResumeRecord(Version1(0, 70000, "LINE", "", 100)));  // a head shorter than the log's
  EXPECT_FALSE(DecodeResumeRecord(Version1(3, 70000, "LINE", "", 65536)));
}

// ---- Going on from a record, on a real log -------------------------------

const std::string kLog =
    " 1-05 10:00 ANSWER 2400\r\n"  // 0 to 25
    " 1-05 10:00 RING\r\n"         // 25 to 43
    " 1-05 24:01 ANSWER 9600\r"    // 43 to 67: an hour 24, a carriage return alone
    " 1-05 10:02 " +
    std::string(90, 'x') + "\r\n";  // 67 to 171: longer than a line holds

class ResumePlaceTest : public logtest::LogTest {
 protected:
  void SetUp() override { OpenLogBytes(kLog); }

  // An entry for the image with checksum 5 that goes on at the log's end.
  ResumeRecord RecordAt(std::uint64_t offset, std::uint64_t login_end) {
    ReadPoint point;
    point.Offset = offset;
    point.Line = std::string(80, '?');  // only its length is kept
    point.LoginLine = std::string(23, '?');
    point.LoginLineEnd = login_end;
    point.CurrentDayNumber = DayNumber(" 1-05");
    ResumeRecord record;
    record.LogName = std::string_view("QZ.LOG");
    record.Before = FindStartEntry(4);
    record.Saved = GoOnEntry(5, point, *log_.File);
    return record;
  }

  std::optional<ResumePlace> Find(const ResumeRecord& record, std::uint32_t checksum = 5) {
    return FindResumePlace(record, checksum, "QZ.LOG", *log_.File);
  }
};

TEST_F(ResumePlaceTest, TheLinesHeldAreReadBackFromTheLogAsTheReaderHoldsThem) {
  const ResumeRecord record = RecordAt(kLog.size(), 67);
  ASSERT_TRUE(record.Saved.GoesOn);
  EXPECT_EQ(record.Saved.LineLength, 80);
  EXPECT_EQ(record.Saved.LoginLineLength, 23);
  EXPECT_TRUE(record.Saved.Point.Line.Empty());  // no text of its own
  std::optional<ResumePlace> place = Find(*DecodeResumeRecord(Bytes(record)));
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->Point.Line, " 1-05 10:02 " + std::string(68, 'x'));
  EXPECT_EQ(place->Point.LoginLine, " 1-05  0:01 ANSWER 9600");
  EXPECT_EQ(place->Offset, kLog.size());

  ResumeRecord first = RecordAt(25, 25);  // the first line, before a line feed
  first.Saved.LineLength = 23;
  place = Find(first);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->Point.Line, " 1-05 10:00 ANSWER 2400");
  EXPECT_EQ(place->Point.LoginLine, " 1-05 10:00 ANSWER 2400");
}

TEST_F(ResumePlaceTest, EachCheckOnItsOwnMakesTheRecordUnused) {
  const ResumeRecord good = RecordAt(kLog.size(), 67);
  ASSERT_TRUE(Find(good).has_value());
  EXPECT_FALSE(Find(good, 6).has_value());  // another statistics image
  EXPECT_FALSE(FindResumePlace(good, 5, "QZ.LOG2", *log_.File).has_value());
  ResumeRecord record = good;
  record.Saved.LoginLineLength = 22;  // not the line that ends there
  EXPECT_FALSE(Find(record).has_value());
  record = good;
  record.Saved.Point.LoginLineEnd = 43;  // a line of another length ends there
  EXPECT_FALSE(Find(record).has_value());
  record = good;
  record.Saved.LineLength = 79;
  EXPECT_FALSE(Find(record).has_value());
  record = good;
  record.Saved.Head.Checksum ^= 1;
  EXPECT_FALSE(Find(record).has_value());
  record = good;
  record.Saved.Tail.Checksum ^= 1;
  EXPECT_FALSE(Find(record).has_value());
  record = good;
  record.Saved.GoesOn = false;
  EXPECT_FALSE(Find(record).has_value());
  // Past the log's end: the log is shorter than the record says.
  ReadPoint beyond = good.Saved.Point;
  beyond.Offset = kLog.size() + 1;
  EXPECT_EQ(GoOnEntry(5, beyond, *log_.File), FindStartEntry(5));
  record = good;
  record.Saved.Point.Offset = kLog.size() + 1;
  EXPECT_FALSE(Find(record).has_value());
}

TEST_F(ResumePlaceTest, TheSavedImagesEntryIsUsedWhenBothFit) {
  ResumeRecord record = RecordAt(kLog.size(), 67);
  record.Before = RecordAt(25, 25).Saved;
  record.Before.LineLength = 23;
  std::optional<ResumePlace> place = Find(record);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->Offset, kLog.size());
  record.Saved.StatsChecksum = 6;  // the image before is on disk
  place = Find(record);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->Offset, 25u);
}

TEST_F(ResumePlaceTest, ALineFeedAfterAReturnThatEndedTheLogBelongsToThatLine) {
  ResumeRecord record = RecordAt(67, 67);
  record.Saved.LineLength = 23;
  std::optional<ResumePlace> place = Find(record);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->Offset, 67u);  // what follows is no line feed
  OpenLogBytes(kLog.substr(0, 67) + "\n" + kLog.substr(67));
  place = Find(record);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->Offset, 68u);
}

TEST_F(ResumePlaceTest, AVersion1WaitingLineIsTakenOnlyWhereTheCheckedTailHoldsIt) {
  auto version1 = [&](std::uint64_t offset, std::string_view line, std::string_view login_line) {
    ResumeRecord record = RecordAt(offset, offset);
    ResumeEntry& entry = record.Saved;
    record.Version = 1;
    entry.Point.Line = line;
    entry.Point.LoginLine = login_line;
    entry.Point.LoginLineEnd = offset;  // as the decoder leaves it
    entry.LineLength = static_cast<std::uint8_t>(line.size());
    entry.LoginLineLength = static_cast<std::uint8_t>(login_line.size());
    record.Before = entry;
    return record;
  };
  // Kept as read, hour 24 and all, the line of 43 to 67 is found where it ends.
  std::optional<ResumePlace> place =
      Find(version1(171, " 1-05 10:02 " + std::string(68, 'x'), " 1-05 24:01 ANSWER 9600"));
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->Point.LoginLineEnd, 67u);
  EXPECT_EQ(place->Point.LoginLine, " 1-05  0:01 ANSWER 9600");
  place = Find(version1(171, " 1-05 10:02 " + std::string(68, 'x'), " 1-05 10:00 ANSWER 2400"));
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->Point.LoginLineEnd, 25u);
  EXPECT_FALSE(Find(version1(171, " 1-05 10:02 " + std::string(68, 'x'), " 1-05 10:00 ANSWER 1200")));
  EXPECT_FALSE(Find(version1(171, " 1-05 10:02 " + std::string(68, 'y'), "")));  // not the line that ends there
}

}  // namespace
}  // namespace qz
