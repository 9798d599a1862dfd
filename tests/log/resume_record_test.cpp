// The resume record's image: every field where its layout puts it, and
// nothing accepted that is not an image of exactly that form.
#include "log/resume_record.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>

namespace qz {
namespace {

ResumeRecord Sample() {
  ResumeRecord record;
  record.End = ReadingEnd::kLogEnd;
  record.Point.Phase = ReadPhase::kPasswordSearch;
  record.Point.Tries = 2;
  record.Point.LoggedIn = false;
  record.Point.LoginLine = std::string_view(" 1-05 10:00 ANSWER 2400");
  record.Point.Offset = 0x0102030405060708ULL;
  record.Point.CurrentDayNumber = 2447897;
  record.StatsChecksum = 0xA1B2C3D4;
  record.Head = {65536, 0x11223344};
  record.Tail = {65536, 0x55667788};
  record.LogName = std::string_view("C:\\QZ\\QZ.LOG");
  return record;
}

std::string Bytes(const ResumeRecord& record) {
  ResumeImage image{};
  EncodeResumeRecord(record, image);
  return {reinterpret_cast<const char*>(image.data()), image.size()};
}

std::uint32_t Little32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return value;
}

// The image with its last four bytes made the CRC-32 of the rest again.
std::string Resealed(std::string bytes) {
  uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), 290);
  for (std::size_t i = 0; i < 4; ++i) bytes[290 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return bytes;
}

TEST(ResumeRecord, LaysOutEveryFieldLittleEndianWithTheChecksumLast) {
  const std::string bytes = Bytes(Sample());
  ASSERT_EQ(bytes.size(), 294u);
  EXPECT_EQ(bytes.substr(0, 8), "QZLOGPOS");
  EXPECT_EQ(bytes.substr(8, 2), std::string("\x01\x00", 2));
  EXPECT_EQ(bytes.substr(10, 6), std::string("\x00\x02\x02\x00\x00\x00", 6));  // end, phase, tries, protocol, logged in
  EXPECT_EQ(Little32(bytes, 16), 2447897u);
  EXPECT_EQ(bytes.substr(20, 8), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
  EXPECT_EQ(Little32(bytes, 28), 0xA1B2C3D4u);
  EXPECT_EQ(Little32(bytes, 32), 65536u);
  EXPECT_EQ(Little32(bytes, 36), 0x11223344u);
  EXPECT_EQ(Little32(bytes, 40), 65536u);
  EXPECT_EQ(Little32(bytes, 44), 0x55667788u);
  EXPECT_EQ(bytes.substr(48, 13),
            "\x0c"
            "C:\\QZ\\QZ.LOG");
  EXPECT_EQ(bytes.substr(61, 67), std::string(67, '\0'));
  EXPECT_EQ(bytes.substr(128, 81), std::string(81, '\0'));  // no line: only a pass start holds one
  EXPECT_EQ(bytes.substr(209, 24),
            "\x17"
            " 1-05 10:00 ANSWER 2400");
  EXPECT_EQ(Resealed(bytes), bytes);
  ASSERT_TRUE(DecodeResumeRecord(bytes).has_value());
  EXPECT_EQ(*DecodeResumeRecord(bytes), Sample());
}

TEST(ResumeRecord, EveryPhaseComesBackAsItWasWritten) {
  ResumeRecord start = Sample();
  start.Point.Phase = ReadPhase::kPassStart;
  start.Point.Tries = 0;
  start.Point.LoggedIn = true;
  start.Point.Line = std::string(80, 'L');
  ResumeRecord block = Sample();
  block.Point.Phase = ReadPhase::kTransferBlock;
  block.Point.Tries = 0;
  block.Point.Protocol = 28;
  block.End = ReadingEnd::kWindow;
  ResumeRecord scan = Sample();
  scan.Point.Phase = ReadPhase::kLoginScan;
  scan.Point.Tries = 0;
  scan.Point.CurrentDayNumber = -5;
  scan.Point.Offset = 0;
  scan.Head = scan.Tail = LogExtract{};
  for (const ResumeRecord& record : {start, block, scan}) {
    std::optional<ResumeRecord> back = DecodeResumeRecord(Bytes(record));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, record);
  }
}

TEST(ResumeRecord, AnythingElseIsTakenAsNoRecord) {
  const std::string good = Bytes(Sample());
  EXPECT_FALSE(DecodeResumeRecord(good.substr(0, 293)));
  EXPECT_FALSE(DecodeResumeRecord(good + '\0'));
  EXPECT_FALSE(DecodeResumeRecord(""));
  for (std::size_t at = 0; at < good.size(); ++at) {  // any one byte changed breaks the checksum
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x20);
    EXPECT_FALSE(DecodeResumeRecord(bad)) << "byte " << at;
  }
  // Fields out of range, with a good checksum.
  struct Change {
    std::size_t at;
    unsigned char value;
  };
  const Change changes[] = {
      {0, 'q'},     // the tag
      {8, 2},       // the version
      {10, 3},      // how the reading ended
      {11, 4},      // the phase
      {12, 3},      // a search reads three lines at most
      {13, 1},      // a protocol outside a block
      {14, 2},      // logged in: 0 or 1
      {15, 1},      // the spare byte
      {32 + 3, 1},  // more than 65536 bytes of the head
      {48, 80},     // a log name past 79
      {61, 'x'},    // a byte after the log name
      {128, 1},     // a line where no pass begins
      {209, 81},    // an ANSWER line past 80
      {233, 'x'},   // a byte after it
  };
  for (const Change& change : changes) {
    std::string bad = good;
    bad[change.at] = static_cast<char>(change.value);
    EXPECT_FALSE(DecodeResumeRecord(Resealed(bad))) << "byte " << change.at;
  }
  ResumeRecord block = Sample();
  block.Point.Phase = ReadPhase::kTransferBlock;
  block.Point.Tries = 0;
  for (std::uint8_t protocol : {0, 29}) {
    block.Point.Protocol = protocol;
    EXPECT_FALSE(DecodeResumeRecord(Bytes(block))) << "protocol " << int{protocol};
  }
  ResumeRecord short_log = Sample();
  short_log.Point.Offset = 100;  // checked stretches longer than the log before the point
  EXPECT_FALSE(DecodeResumeRecord(Bytes(short_log)));
}

}  // namespace
}  // namespace qz
