// The statistics file: the 4608-byte image of the day table, loading it and
// saving it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "stats/day_record.h"
#include "stats/day_table.h"
#include "stats/stats_file.h"
#include "support/file_identity.h"
#include "support/host_fixture.h"
#include "support/same_record.h"

namespace qz {
namespace {

using testing::TempDir;

using testing::SameRecord;

// Checks slot by slot without stopping at the first mismatch, so one run names every slot that
// differs. The index runs from 0 but the message counts from 1, the numbering PutStamp uses.
void ExpectSameTable(const DayTable& actual, const DayTable& expected) {
  for (std::size_t k = 0; k < kSlotCount; ++k) {
    EXPECT_TRUE(SameRecord(actual[k], expected[k]))
        << "slot " << k + 1 << " stamp \"" << actual[k].Stamp.View() << "\"";
  }
}

// A table with values in every field kind, and its image built byte by byte.
DayTable SampleTable() {
  // Index 0 here is slot 1 in SampleImage and index 23 is slot 24; a value changed here must be
  // changed there too. Slots 4 to 23 stay as ResetDayTable leaves them. The values reach the first
  // and last element of each array, negative numbers and both 16-bit limits, so a wrong offset or
  // a lost sign shows.
  DayTable table;
  ResetDayTable(table);
  DayRecord& first = table[0];
  first.Stamp = " 1-05 10:22";
  first.CallsByHour[0] = 1;
  first.CallsByHour[23] = -2;
  first.Transfers[0].Sent = 0x1234;
  first.Transfers[0].Received = -1;
  first.Transfers[27].Received = 300;
  first.ConnectsBySpeed[0] = 7;
  first.ConnectsBySpeed[9] = -32768;
  table[1].Stamp = "";
  table[2].Stamp = "ab";
  ClearDayRecord(table[23], kNoDataMark);
  table[23].CallsByHour[12] = 32767;
  table[23].ConnectsBySpeed[4] = 258;
  return table;
}

// Writes a length byte and then the text into one slot of 192 bytes; slots count from 1, so slot 3
// starts at 384. The eleven text bytes are zeroed first, so a shorter stamp leaves nothing of the
// one before. A text over 11 characters would run into the hour counts at offset 12.
void PutStamp(StatsImage& image, std::size_t slot, std::string_view stamp) {
  std::size_t base = 192 * (slot - 1);
  image[base] = static_cast<unsigned char>(stamp.size());
  for (std::size_t i = 1; i <= 11; ++i) image[base + i] = 0;
  for (std::size_t i = 0; i < stamp.size(); ++i) image[base + 1 + i] = static_cast<unsigned char>(stamp[i]);
}

// Built from literal offsets and not with EncodeDayTable, so the encoder is checked against
// something independent. Within a slot the hours start at 12, the protocols at 60 with four bytes
// each (sent, then received), and the speeds at 172. Protocol 28 received is thus at 60 + 27 * 4 +
// 2 = 170.
StatsImage SampleImage() {
  StatsImage image{};
  for (std::size_t slot = 1; slot <= 24; ++slot) PutStamp(image, slot, "   !!      ");
  PutStamp(image, 1, " 1-05 10:22");
  image[12] = 1;                         // hour 0
  image[58] = 0xFE, image[59] = 0xFF;    // hour 23: -2
  image[60] = 0x34, image[61] = 0x12;    // protocol 1 sent
  image[62] = 0xFF, image[63] = 0xFF;    // protocol 1 received: -1
  image[170] = 0x2C, image[171] = 0x01;  // protocol 28 received: 300
  image[172] = 7;                        // speed 1
  image[190] = 0x00, image[191] = 0x80;  // speed 10: -32768
  PutStamp(image, 2, "");
  PutStamp(image, 3, "ab");
  PutStamp(image, 24, "   ??      ");
  // Slot 24 starts at 23 * 192 = 4416. The two bytes of each value here differ, so swapped bytes
  // would not pass.
  image[4416 + 12 + 24] = 0xFF, image[4416 + 12 + 25] = 0x7F;  // hour 12: 32767
  image[4416 + 172 + 8] = 0x02, image[4416 + 172 + 9] = 0x01;  // speed 5: 258
  return image;
}

std::string Bytes(const StatsImage& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// The first byte where a file differs from an image, for a readable failure.
::testing::AssertionResult HoldsImage(const std::string& bytes, const StatsImage& image) {
  // A size mismatch returns here, so the loop below cannot index past the end of the file's bytes.
  if (bytes.size() != image.size()) return ::testing::AssertionFailure() << "size " << bytes.size();
  for (std::size_t i = 0; i < image.size(); ++i) {
    // char may be signed, in which case 0xFE would compare as -2 against 254 without the cast.
    if (static_cast<unsigned char>(bytes[i]) != image[i]) {
      // Byte 4452, for example, is reported as slot 24 (4452 / 192 = 23, plus 1), offset 36.
      return ::testing::AssertionFailure()
             << "byte " << i << " (slot " << i / 192 + 1 << ", offset " << i % 192 << ") is "
             << int{static_cast<unsigned char>(bytes[i])} << ", not " << int{image[i]};
    }
  }
  return ::testing::AssertionSuccess();
}

// A starting value for loads and decodes: a slot or count they leave untouched still holds it and
// fails the comparison.
DayTable Junk() {
  DayTable table;
  for (DayRecord& slot : table) {
    ClearDayRecord(slot, "junk");
    slot.CallsByHour[3] = 77;
  }
  return table;
}

TEST(StatsImageLayout, EncodesEverySlotLittleEndianWithZerosAfterTheStamp) {
  StatsImage image;
  image.fill(0xAA);  // every byte must be written
  EncodeDayTable(SampleTable(), image);
  EXPECT_TRUE(HoldsImage(Bytes(image), SampleImage()));
}

TEST(StatsImageLayout, DecodesTheHandBuiltImage) {
  DayTable table = Junk();
  DecodeDayTable(SampleImage(), table);
  ExpectSameTable(table, SampleTable());
}

TEST(StatsImageLayout, IgnoresStampBytesAfterTheLengthAndCutsALengthOverElevenToEleven) {
  StatsImage image = SampleImage();
  // Slot 3 starts at 384 with its length, "ab" is at 385 and 386, and the unused text bytes are
  // 387 to 395.
  for (std::size_t i = 387; i < 396; ++i) image[i] = 'Z';  // slot 3: "ab" and then rubbish
  PutStamp(image, 4, "12-31 23:59");
  // PutStamp wrote a length of 11; 12 is the first value past the limit, and the 255 below is the
  // largest a byte holds.
  image[192 * 3] = 12;
  PutStamp(image, 5, " 7-04  1:00");
  image[192 * 4] = 255;
  image[192 * 5] = 11;  // slot 6 keeps its 11 bytes as they stand
  DayTable table;
  DecodeDayTable(image, table);
  EXPECT_EQ(table[2].Stamp.View(), "ab");
  EXPECT_EQ(table[3].Stamp.View(), "12-31 23:59");
  EXPECT_EQ(table[4].Stamp.View(), " 7-04  1:00");
  EXPECT_EQ(table[5].Stamp.View(), "   !!      ");
  // Written back, the lengths are 11 and the bytes after "ab" are zero.
  StatsImage written;
  EncodeDayTable(table, written);
  EXPECT_EQ(written[192 * 3], 11);
  EXPECT_EQ(written[192 * 4], 11);
  for (std::size_t i = 387; i < 396; ++i) EXPECT_EQ(written[i], 0) << "byte " << i;
}

TEST(LoadDayTable, AFileThatCannotBeOpenedGivesAResetTable) {
  TempDir dir;
  DayTable table = Junk();
  ASSERT_EQ(LoadDayTable(table, dir.PathOf("QZLOGDTA.1")), kSucceeded);
  for (const DayRecord& slot : table) EXPECT_TRUE(SameRecord(slot, DayRecord{StampText(kBlankSlotMark)}));

  dir.MakeDir("QZLOGDTA.2");  // a directory never opens as a file
  table = Junk();
  ASSERT_EQ(LoadDayTable(table, dir.PathOf("QZLOGDTA.2")), kSucceeded);
  EXPECT_EQ(table[23].Stamp.View(), kBlankSlotMark);
  // Junk put 77 here, so zero shows that the counts were reset and not only the stamp.
  EXPECT_EQ(table[23].CallsByHour[3], 0);
}

TEST(LoadDayTable, AWriteProtectedFileCountsAsOneThatCannotBeOpened) {
  if (!testing::WriteProtectionHolds()) GTEST_SKIP() << "as root nothing is write-protected";
  TempDir dir;
  dir.Write("QZLOGDTA.1", Bytes(SampleImage()));
  // The file can still be read and holds a full image, so the blank mark expected below shows that
  // loading also needs write access.
  std::filesystem::permissions(dir.PathOf("QZLOGDTA.1"), std::filesystem::perms::owner_read);
  DayTable table = Junk();
  ASSERT_EQ(LoadDayTable(table, dir.PathOf("QZLOGDTA.1")), kSucceeded);
  EXPECT_EQ(table[0].Stamp.View(), kBlankSlotMark);
}

TEST(LoadDayTable, AShortFileFailsAndIsLeftAsItWas) {
  // Nothing, a single byte, one whole slot, and one byte short of the full 4608.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{192}, std::size_t{4607}}) {
    TempDir dir;
    const std::string short_bytes = Bytes(SampleImage()).substr(0, size);
    dir.Write("QZLOGDTA.1", short_bytes);
    DayTable table = Junk();
    EXPECT_EQ(LoadDayTable(table, dir.PathOf("QZLOGDTA.1")), SystemStatus{ENODATA}) << "a file of " << size << " bytes";
    EXPECT_EQ(dir.Read("QZLOGDTA.1"), short_bytes);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"QZLOGDTA.1"});
  }
}

TEST(LoadDayTable, ReadsTheFirst4608BytesOfALongerFile) {
  TempDir dir;
  std::string bytes = Bytes(SampleImage());
  bytes += std::string(500, '\x7F');
  dir.Write("QZLOGDTA.1", bytes);
  DayTable table = Junk();
  ASSERT_EQ(LoadDayTable(table, dir.PathOf("QZLOGDTA.1")), kSucceeded);
  ExpectSameTable(table, SampleTable());
  EXPECT_EQ(dir.Read("QZLOGDTA.1"), bytes);
}

// The two steps of a save, as a run takes them.
SystemStatus SaveDayTable(const DayTable& table, const std::string& file_name) {
  std::optional<PreparedReplacement> prepared;
  SystemStatus status = PrepareDayTable(table, file_name, prepared);
  // The optional is dereferenced only after a successful preparation; otherwise the first step's
  // status is the result.
  return status.Ok() ? CommitDayTable(*prepared) : status;
}

TEST(SaveDayTable, WritesExactlyTheImageAndLeavesNoTemporaryFile) {
  TempDir dir;
  ASSERT_EQ(SaveDayTable(SampleTable(), dir.PathOf("QZLOGDTA.1")), kSucceeded);
  EXPECT_TRUE(HoldsImage(dir.Read("QZLOGDTA.1"), SampleImage()));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"QZLOGDTA.1"});

  DayTable loaded = Junk();
  ASSERT_EQ(LoadDayTable(loaded, dir.PathOf("QZLOGDTA.1")), kSucceeded);
  ExpectSameTable(loaded, SampleTable());
}

// What the run does when the resume record cannot be saved between the two
// steps: the statistics file is the old one, and nothing else is left.
TEST(SaveDayTable, AnImagePreparedAndDroppedLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  dir.Write("QZLOGDTA.1", "old");
  {
    // Leaving this block destroys the prepared replacement without a commit, and that is what must
    // remove the temporary file.
    std::optional<PreparedReplacement> prepared;
    ASSERT_EQ(PrepareDayTable(SampleTable(), dir.PathOf("QZLOGDTA.1"), prepared), kSucceeded);
    EXPECT_EQ(dir.List().size(), 2u) << "the image waits in a temporary file";
    EXPECT_EQ(dir.Read("QZLOGDTA.1"), "old");
  }
  EXPECT_EQ(dir.Read("QZLOGDTA.1"), "old");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"QZLOGDTA.1"});
}

TEST(SaveDayTable, ReplacesALongerFileWholeWithoutWritingIntoIt) {
  TempDir dir;
  // At 6000 bytes against 4608, writing over the start alone would leave 1392 old bytes behind,
  // which HoldsImage reports as a wrong size.
  const std::string old_bytes(6000, 'o');
  dir.Write("QZLOGDTA.1", old_bytes);
  // A second name for the old file: a save that wrote into the old file in
  // place would change it too.
  std::filesystem::create_hard_link(dir.PathOf("QZLOGDTA.1"), dir.PathOf("OLD"));
  ASSERT_EQ(SaveDayTable(SampleTable(), dir.PathOf("QZLOGDTA.1")), kSucceeded);
  EXPECT_TRUE(HoldsImage(dir.Read("QZLOGDTA.1"), SampleImage()));
  EXPECT_EQ(dir.Read("OLD"), old_bytes);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"OLD", "QZLOGDTA.1"}));
}

TEST(SaveDayTable, AFailedSaveReportsWhyAndLeavesNothingBehind) {
  TempDir dir;
  EXPECT_EQ(SaveDayTable(SampleTable(), dir.PathOf("NODIR/QZLOGDTA.1")), SystemStatus{ENOENT});

  dir.MakeDir("QZLOGDTA.1");  // a directory in the file's place is never replaced
  EXPECT_EQ(SaveDayTable(SampleTable(), dir.PathOf("QZLOGDTA.1")), SystemStatus{EISDIR});
  EXPECT_TRUE(std::filesystem::is_directory(dir.PathOf("QZLOGDTA.1")));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"QZLOGDTA.1"});
}

TEST(SaveDayTable, NeverReplacesAFileTheUserMayNotWrite) {
  if (!testing::WriteProtectionHolds()) GTEST_SKIP() << "as root nothing is write-protected";
  TempDir dir;
  dir.Write("QZLOGDTA.1", "old");
  // On POSIX systems renaming over a file asks for write permission on the directory, not on the
  // file, so the refusal expected here has to come from a check of the file itself.
  std::filesystem::permissions(dir.PathOf("QZLOGDTA.1"), std::filesystem::perms::owner_read);
  EXPECT_EQ(SaveDayTable(SampleTable(), dir.PathOf("QZLOGDTA.1")), SystemStatus{EACCES});
  EXPECT_EQ(dir.Read("QZLOGDTA.1"), "old");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"QZLOGDTA.1"});
}

}  // namespace
}  // namespace qz
