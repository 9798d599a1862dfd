// A log past 4 GiB: read whole by a first run, and gone on with past 2^32 by
// the next, as on a 32-bit system, where file offsets and sizes need 64 bits
// and an offset cut to 32 would land 4 GiB early. The log is a sparse file:
// a call at its start, a hole of zeros (one long undated line, skipped past
// its width), and a call past 2^32. It lies in /dev/shm where there is one:
// the holes of a file in memory read back at once, where a disk's file
// system fills the page cache with 4 GiB of zeros first, which takes seconds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/host_fixture.h"
#include "support/posix_only.h"
#include "support/sparse_file.h"
#include "support/stats_file_bytes.h"

namespace qz::testing {
namespace {

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;
constexpr std::uint64_t kSecondCallAt = k4GiB + 1000;
constexpr std::uint64_t kPlantedAt = std::uint64_t{1} << 31;
// The entry for the statistics file a run saved, and its offset field.
constexpr std::size_t kSavedEntry = 138;
constexpr std::size_t kEntryOffset = 16;
constexpr std::size_t kEntryStartsAgain = 4;

// Reading 4 GiB takes long under an emulator.
constexpr std::chrono::seconds kRunLimit{600};

std::uint64_t SizeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return static_cast<std::uint64_t>(info.st_size);
}

std::uint64_t LittleEndian64(std::string_view bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 8; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

RunResult RunOnSpeeds(const TempDir& host) {
  std::vector<std::string> command = ProgramCommand(QZ_BINARY);
  command.push_back("/S:4");
  return StartedCommand(command, {{"QZPATH", host.Path()}}, host.Path()).Finish(kRunLimit);
}

// Where the next run goes on, by the record: the offset of its saved entry.
void ExpectRecordGoesOnAt(const TempDir& host, std::uint64_t offset) {
  const std::string record = host.Read("QZLOGPOS.1");
  ASSERT_EQ(record.size(), 190u);
  EXPECT_EQ(record[kSavedEntry + kEntryStartsAgain], 0) << "the record has the next run find its start";
  EXPECT_EQ(LittleEndian64(std::string_view(record).substr(kSavedEntry + kEntryOffset, 8)), offset);
}

TEST(LargeLog, ALogPast4GiBIsReadWholeAndTheNextRunGoesOnPast2To32) {
  // Not on Windows: under Wine the tool finds no file there.
  TempDir host(kPosixSystem && std::filesystem::is_directory("/dev/shm")
                   ? "/dev/shm"
                   : std::filesystem::temp_directory_path().string());
  host.Write("QZ.CNF", StandardConfig());
  const std::string log = host.PathOf("QZ.LOG");
  WriteAt(log, 0,
          CrLf({"12-05 21:07 ANSWER 2400 ARQ/V42BIS", "12-05 21:08   PASSWORD ACCEPTED", "12-05 21:20 DISCONNECT"}));
  WriteAt(log, kSecondCallAt,
          "\r\n" + CrLf({"12-06  9:12 ANSWER 14400 ARQ/V42BIS", "12-06  9:12   PASSWORD ACCEPTED",
                         "12-06  9:40 DISCONNECT"}));
  if (AllocatedBytes(log) > 1 << 20) GTEST_SKIP() << "the file system here keeps no sparse files";

  RunResult first = RunOnSpeeds(host);
  ASSERT_EQ(first.Output, kCompleteRunOutput);
  EXPECT_EQ(first.ExitCode, 0);
  StatsTable expected;
  expected[22].Stamp = "12-05 21:20";
  expected[22].Call(7, 21);  // 2400
  expected[23].Stamp = "12-06  9:40";
  expected[23].Call(2, 9);  // 14400
  EXPECT_EQ(DecodeStats(host.Read("QZLOGDTA.1")), expected);
  ExpectRecordGoesOnAt(host, SizeOf(log));

  // A call placed in the hole after the first run, dated after the kept
  // stamp, far from every byte the record checks: a run that found its start
  // again would begin there and count it and the call past 4 GiB once more;
  // one that goes on reads only what was appended.
  WriteAt(log, kPlantedAt,
          "\r\n" + CrLf({"12-06 10:00 ANSWER 9600", "12-06 10:00   PASSWORD ACCEPTED", "12-06 10:05 DISCONNECT"}));
  const std::uint64_t appended_at = SizeOf(log);
  WriteAt(log, appended_at,
          CrLf({"12-06 11:00 ANSWER 9600 ARQ/V42BIS", "12-06 11:01   PASSWORD ACCEPTED", "12-06 11:30 DISCONNECT"}));

  RunResult second = RunOnSpeeds(host);
  ASSERT_EQ(second.Output, kCompleteRunOutput);
  EXPECT_EQ(second.ExitCode, 0);
  expected[23].Stamp = "12-06 11:30";
  expected[23].Call(4, 11);  // 9600
  EXPECT_EQ(DecodeStats(host.Read("QZLOGDTA.1")), expected);
  ExpectRecordGoesOnAt(host, SizeOf(log));
}

}  // namespace
}  // namespace qz::testing
