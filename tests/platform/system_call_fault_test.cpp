// The platform layer under failing system calls, put in through the seam:
// what each function reports, and what is left on the disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/directory_lock.h"
#include "platform/dos_file.h"
#include "platform/text_file.h"
#include "support/host_fixture.h"
#include "support/system_call_faults.h"

namespace qz {

void PrintTo(const SystemStatus& status, std::ostream* out) { *out << "errno " << status.Error; }

namespace {

using testing::Fault;
using testing::FaultedCall;
using testing::ScopedFault;
using testing::TempDir;

// Long enough to take more than one write when writes go short.
const std::string kNewContents(10000, 'n');

// The entries a replacement may have left beside the file.
std::vector<std::string> Temporaries(const TempDir& dir) {
  std::vector<std::string> left;
  for (const std::string& name : dir.List()) {
    if (name.starts_with(".qzlogans-")) left.push_back(name);
  }
  return left;
}

struct ReplaceCase {
  Fault Strikes;
  ReplaceSync Sync;
  SystemStatus Reported;
  bool Replaced;  // else the old file is there as it was
};

void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.Strikes << ", sync " << static_cast<int>(c.Sync); }

class ReplaceUnderFault : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceUnderFault, ReportsTheErrnoAndLeavesTheOldFileOrTheNewAndNoTemporary) {
  const ReplaceCase& c = GetParam();
  TempDir dir;
  dir.Write("FILE", "old");
  SystemStatus reported;
  {
    ScopedFault fault(c.Strikes);
    reported = ReplaceDosFile(dir.PathOf("FILE"), kNewContents, c.Sync);
    EXPECT_GT(fault.Struck(), 0) << "the fault never struck";
  }
  EXPECT_EQ(reported, c.Reported);
  EXPECT_EQ(dir.Read("FILE"), c.Replaced ? kNewContents : "old");
  EXPECT_EQ(Temporaries(dir), std::vector<std::string>{});
}

constexpr ReplaceSync kFileOnly = ReplaceSync::kFileOnly;
constexpr ReplaceSync kWithDirectory = ReplaceSync::kFileAndDirectory;
constexpr ReplaceSync kDirectoryRequired = ReplaceSync::kFileAndDirectoryRequired;

// A fault and the errno the layer reports for it.
struct Failure {
  Fault Strikes;
  int Reported;
};

// Each system's own faults, with what they must give: the tables at the end.
extern const std::vector<Failure> kNewFileFailures;
extern const Failure kRenameFailure;

TEST(ReplaceUnderFault, ANewFileThatFailsLeavesNothingAtAll) {
  for (const Failure& failure : kNewFileFailures) {
    TempDir dir;
    ScopedFault fault(failure.Strikes);
    EXPECT_EQ(ReplaceDosFile(dir.PathOf("NEW"), "new", kWithDirectory), SystemStatus{failure.Reported})
        << failure.Strikes;
    EXPECT_EQ(dir.List(), std::vector<std::string>{}) << failure.Strikes;
  }
}

// A prepared replacement whose commit fails is dropped as an uncommitted
// one is: the old file stays and the temporary goes.
TEST(ReplaceUnderFault, APreparedReplacementWhoseRenameFailsLeavesTheOldFile) {
  TempDir dir;
  dir.Write("FILE", "old");
  std::optional<PreparedReplacement> prepared;
  ASSERT_EQ(PreparedReplacement::Prepare(dir.PathOf("FILE"), "new", prepared), kSucceeded);
  ASSERT_TRUE(prepared.has_value());
  {
    ScopedFault fault(kRenameFailure.Strikes);
    EXPECT_EQ(prepared->Commit(kWithDirectory), SystemStatus{kRenameFailure.Reported});
  }
  EXPECT_EQ(dir.Read("FILE"), "old");
  prepared.reset();
  EXPECT_EQ(dir.List(), std::vector<std::string>{"FILE"});
}

// What reading an open file gives: every byte, or the failure with the
// name the file was opened by and the errno.
struct ReadCase {
  Fault Strikes;
  int Failure;  // 0: all the bytes came
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.Strikes; }

class ReadUnderFault : public ::testing::TestWithParam<ReadCase> {
 protected:
  // Lines enough to take several of the line reader's reads.
  static std::string Contents() {
    std::string contents;
    for (int n = 0; n < 30000; ++n) contents += "line " + std::to_string(n) + "\r\n";
    return contents;
  }

  // The file read as the read loop reads the log (lines, joined again), and
  // at an offset, its size and a seek as the resume record's checks take them.
  static std::string ReadEachWay(InputFile file, FaultedCall call) {
    if (call == FaultedCall::kPRead) {
      std::string bytes(file.Size(), '\0');
      bytes.resize(file.ReadFullyAt(0, bytes.data(), bytes.size()));
      return bytes;
    }
    if (call == FaultedCall::kFStat) return std::to_string(file.Size());
    if (call == FaultedCall::kLSeek) file.Seek(7);
    TextFile text(std::move(file), 80);
    std::string joined;
    while (!text.AtEnd()) {
      joined += text.ReadLine();
      joined += "\r\n";
    }
    return joined;
  }
};

TEST_P(ReadUnderFault, ReadsEveryByteOrThrowsTheNameAndTheErrno) {
  const ReadCase& c = GetParam();
  TempDir dir;
  const std::string contents = Contents();
  dir.Write("QZ.LOG", contents);
  const std::string name = dir.PathOf("QZ.LOG");
  std::optional<InputFile> file = InputFile::Open(name);
  ASSERT_TRUE(file.has_value());
  std::optional<std::string> read;
  std::optional<ReadFailure> failure;
  {
    ScopedFault fault(c.Strikes);
    try {
      read = ReadEachWay(std::move(*file), c.Strikes.Call);
    } catch (const ReadFailure& thrown) {
      failure = thrown;
    }
    EXPECT_GT(fault.Struck(), 0) << "the fault never struck";
  }
  if (c.Failure != 0) {
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->DosName(), name);
    EXPECT_EQ(failure->Error(), c.Failure);
    return;
  }
  ASSERT_FALSE(failure.has_value()) << "errno " << failure->Error();
  EXPECT_EQ(*read, c.Strikes.Call == FaultedCall::kFStat ? std::to_string(contents.size()) : contents);
}

struct LockCase {
  Fault Strikes;
  SystemStatus Reported;
  bool Unguarded;  // the directory is named as unguarded
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.Strikes; }

class LockUnderFault : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockUnderFault, ReportsWhyOrGoesOnUnguarded) {
  const LockCase& c = GetParam();
  TempDir dir;
  const std::string directory = dir.Path() + "/";
  DirectoryLocks locks;
  std::vector<std::string> unguarded;
  SystemStatus reported;
  {
    ScopedFault fault(c.Strikes);
    locks.Add(directory, "QZLOGLCK.1");
    reported = locks.LockAll(std::chrono::milliseconds(30), unguarded);
    EXPECT_GT(fault.Struck(), 0) << "the fault never struck";
  }
  EXPECT_EQ(reported, c.Reported);
  EXPECT_EQ(unguarded, c.Unguarded ? std::vector<std::string>{directory} : std::vector<std::string>{});
}

#ifdef _WIN32

// Windows: the calls of its table fail with its error codes, which the layer
// reports as the errnos the tool shows; no directory is synced, and nothing
// is interrupted.
INSTANTIATE_TEST_SUITE_P(
    WindowsCalls, ReplaceUnderFault,
    ::testing::Values(
        // The temporary file cannot be made; one name taken is tried again.
        ReplaceCase{{FaultedCall::kCreate, ERROR_DISK_FULL}, kFileOnly, SystemStatus{ENOSPC}, false},
        ReplaceCase{{FaultedCall::kCreate, ERROR_ACCESS_DENIED}, kFileOnly, SystemStatus{EACCES}, false},
        ReplaceCase{{FaultedCall::kCreate, ERROR_FILE_EXISTS}, kFileOnly, kSucceeded, true},
        // Writes: failing at the first or a later one, short.
        ReplaceCase{{FaultedCall::kWrite, ERROR_CRC}, kFileOnly, SystemStatus{EIO}, false},
        ReplaceCase{
            {FaultedCall::kWrite, ERROR_DISK_FULL, 3, false, true}, kWithDirectory, SystemStatus{ENOSPC}, false},
        ReplaceCase{
            {FaultedCall::kWrite, ERROR_HANDLE_DISK_FULL, 1, true}, kDirectoryRequired, SystemStatus{ENOSPC}, false},
        ReplaceCase{{FaultedCall::kWrite, 0, 1, true}, kFileOnly, kSucceeded, true},
        // The flush before the move, whatever sync is asked.
        ReplaceCase{{FaultedCall::kFSync, ERROR_CRC}, kFileOnly, SystemStatus{EIO}, false},
        ReplaceCase{{FaultedCall::kFSync, ERROR_WRITE_PROTECT}, kDirectoryRequired, SystemStatus{EROFS}, false},
        // A write error that shows only when the temporary file is closed.
        ReplaceCase{{FaultedCall::kCloseCreated, ERROR_DISK_FULL}, kFileOnly, SystemStatus{ENOSPC}, false},
        // The write-through move: another process holding the file, or the
        // rights to replace it taken away.
        ReplaceCase{{FaultedCall::kRename, ERROR_SHARING_VIOLATION}, kFileOnly, SystemStatus{EBUSY}, false},
        ReplaceCase{{FaultedCall::kRename, ERROR_ACCESS_DENIED}, kDirectoryRequired, SystemStatus{EACCES}, false},
        ReplaceCase{{FaultedCall::kRename, ERROR_DISK_FULL}, kWithDirectory, SystemStatus{ENOSPC}, false}));

const std::vector<Failure> kNewFileFailures = {{{FaultedCall::kWrite, ERROR_DISK_FULL}, ENOSPC},
                                               {{FaultedCall::kFSync, ERROR_CRC}, EIO},
                                               {{FaultedCall::kCloseCreated, ERROR_CRC}, EIO},
                                               {{FaultedCall::kRename, ERROR_ACCESS_DENIED}, EACCES}};
const Failure kRenameFailure = {{FaultedCall::kRename, ERROR_SHARING_VIOLATION}, EBUSY};

INSTANTIATE_TEST_SUITE_P(WindowsCalls, ReadUnderFault,
                         ::testing::Values(ReadCase{{FaultedCall::kRead, ERROR_CRC}, EIO},
                                           ReadCase{{FaultedCall::kRead, ERROR_LOCK_VIOLATION, 3}, EAGAIN},
                                           ReadCase{{FaultedCall::kRead, 0, 1, true}, 0},
                                           ReadCase{{FaultedCall::kFStat, ERROR_ACCESS_DENIED}, EACCES},
                                           ReadCase{{FaultedCall::kLSeek, ERROR_NEGATIVE_SEEK}, EINVAL}));

INSTANTIATE_TEST_SUITE_P(WindowsCalls, LockUnderFault,
                         ::testing::Values(
                             // Held by another process past the wait.
                             LockCase{
                                 {FaultedCall::kSetLock, ERROR_LOCK_VIOLATION, 1, true}, SystemStatus{EAGAIN}, false},
                             LockCase{{FaultedCall::kSetLock, ERROR_IO_PENDING, 1, true}, SystemStatus{EAGAIN}, false},
                             // Held a while, then free.
                             LockCase{{FaultedCall::kSetLock, ERROR_LOCK_VIOLATION, 1}, kSucceeded, false},
                             // A file system that takes no such locks.
                             LockCase{{FaultedCall::kSetLock, ERROR_NOT_SUPPORTED, 1}, kSucceeded, true},
                             LockCase{{FaultedCall::kSetLock, ERROR_INVALID_FUNCTION, 1}, kSucceeded, true},
                             // A lock file that cannot be made: nothing can be written there.
                             LockCase{{FaultedCall::kCreate, ERROR_ACCESS_DENIED}, kSucceeded, false}));

#else

INSTANTIATE_TEST_SUITE_P(
    Calls, ReplaceUnderFault,
    ::testing::Values(
        // The temporary file cannot be made; one name taken is tried again.
        ReplaceCase{{FaultedCall::kCreate, ENOSPC}, kFileOnly, SystemStatus{ENOSPC}, false},
        ReplaceCase{{FaultedCall::kCreate, EACCES}, kFileOnly, SystemStatus{EACCES}, false},
        ReplaceCase{{FaultedCall::kCreate, EEXIST}, kFileOnly, kSucceeded, true},
        // Writes: failing at the first or a later one, short, interrupted.
        ReplaceCase{{FaultedCall::kWrite, EIO}, kFileOnly, SystemStatus{EIO}, false},
        ReplaceCase{{FaultedCall::kWrite, ENOSPC, 3, false, true}, kWithDirectory, SystemStatus{ENOSPC}, false},
        ReplaceCase{{FaultedCall::kWrite, EDQUOT, 1, true}, kDirectoryRequired, SystemStatus{EDQUOT}, false},
        ReplaceCase{{FaultedCall::kWrite, 0, 1, true}, kFileOnly, kSucceeded, true},
        ReplaceCase{{FaultedCall::kWrite, EINTR}, kFileOnly, kSucceeded, true},
        // The file's sync, then the directory's: only a required one fails.
        ReplaceCase{{FaultedCall::kFSync, EIO}, kWithDirectory, SystemStatus{EIO}, false},
        ReplaceCase{{FaultedCall::kFSync, EIO, 2}, kWithDirectory, kSucceeded, true},
        ReplaceCase{{FaultedCall::kFSync, EIO, 2}, kDirectoryRequired, SystemStatus{EIO}, true},
        ReplaceCase{{FaultedCall::kFSync, EINVAL, 2}, kDirectoryRequired, SystemStatus{EINVAL}, true},
        // A write error that shows only when the temporary file is closed.
        ReplaceCase{{FaultedCall::kCloseCreated, EIO}, kFileOnly, SystemStatus{EIO}, false},
        ReplaceCase{{FaultedCall::kCloseCreated, EDQUOT}, kDirectoryRequired, SystemStatus{EDQUOT}, false},
        // The rename.
        ReplaceCase{{FaultedCall::kRename, EIO}, kFileOnly, SystemStatus{EIO}, false},
        ReplaceCase{{FaultedCall::kRename, EXDEV}, kDirectoryRequired, SystemStatus{EXDEV}, false},
        ReplaceCase{{FaultedCall::kRename, ENOSPC}, kWithDirectory, SystemStatus{ENOSPC}, false}));

const std::vector<Failure> kNewFileFailures = {{{FaultedCall::kWrite, ENOSPC}, ENOSPC},
                                               {{FaultedCall::kFSync, EIO}, EIO},
                                               {{FaultedCall::kCloseCreated, EIO}, EIO},
                                               {{FaultedCall::kRename, EIO}, EIO}};
const Failure kRenameFailure = {{FaultedCall::kRename, EIO}, EIO};

INSTANTIATE_TEST_SUITE_P(
    Calls, ReadUnderFault,
    ::testing::Values(ReadCase{{FaultedCall::kRead, EIO}, EIO}, ReadCase{{FaultedCall::kRead, EIO, 3}, EIO},
                      ReadCase{{FaultedCall::kRead, 0, 1, true}, 0}, ReadCase{{FaultedCall::kRead, EINTR, 2}, 0},
                      ReadCase{{FaultedCall::kPRead, EIO}, EIO},
                      ReadCase{{FaultedCall::kPRead, EIO, 2, false, true}, EIO},
                      ReadCase{{FaultedCall::kPRead, 0, 1, true}, 0}, ReadCase{{FaultedCall::kPRead, EINTR}, 0},
                      ReadCase{{FaultedCall::kFStat, EIO}, EIO}, ReadCase{{FaultedCall::kLSeek, EIO}, EIO}));

INSTANTIATE_TEST_SUITE_P(Calls, LockUnderFault,
                         ::testing::Values(
                             // Held by another process past the wait.
                             LockCase{{FaultedCall::kSetLock, EAGAIN, 1, true}, SystemStatus{EAGAIN}, false},
                             LockCase{{FaultedCall::kSetLock, EACCES, 1, true}, SystemStatus{EAGAIN}, false},
                             // Held a while, then free; interrupted.
                             LockCase{{FaultedCall::kSetLock, EAGAIN, 1}, kSucceeded, false},
                             LockCase{{FaultedCall::kSetLock, EINTR, 1}, kSucceeded, false},
                             // A file system that takes no such locks.
                             LockCase{{FaultedCall::kSetLock, ENOLCK, 1}, kSucceeded, true},
                             LockCase{{FaultedCall::kSetLock, EINVAL, 1}, kSucceeded, true},
                             // A lock file that cannot be made: nothing can be written there.
                             LockCase{{FaultedCall::kCreate, EACCES}, kSucceeded, false}));

#endif  // _WIN32

}  // namespace
}  // namespace qz
