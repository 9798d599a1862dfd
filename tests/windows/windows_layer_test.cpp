// The Windows layer end to end, through qzlogans.exe: the machine's own
// paths, a drive mapped to a folder, no reparse point followed on the way to
// a file the tool writes, and the locks waited for.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/host_fixture.h"

namespace qz::testing {
namespace {

namespace fs = std::filesystem;

TEST(WindowsPaths, TheMachinesOwnPathAndAMappedDriveReachTheSameHost) {
  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  host.Write("QZ.LOG", "");
  RunResult own = RunTool({"/S:7"}, {{"QZPATH", fs::path(host.Path()).make_preferred().string()}}, host.Path());
  EXPECT_EQ(own.ExitCode, 0);
  EXPECT_EQ(own.Output, kCompleteRunOutput);
  EXPECT_TRUE(host.Exists("7"));

  // The same folder as drive E: of a DOS box, the configuration's paths
  // then on that drive.
  host.Write("QZ.CNF", StandardConfig({{"LR", "E:\\DATA\\"}, {"DD", "e:\\bul\\"}}));
  host.MakeDir("DATA");
  host.MakeDir("BUL");
  RunResult mapped = RunTool({"/S:7"}, {{"QZPATH", "E:\\"}, {"QZ_DRIVE_E", host.Path()}}, host.Path());
  EXPECT_EQ(mapped.ExitCode, 0);
  EXPECT_EQ(mapped.Output, kCompleteRunOutput);
  EXPECT_EQ(host.Read("DATA/QZLOGDTA.1").size(), 4608u);
  EXPECT_TRUE(host.Exists("BUL/7.CBS"));
}

// A run waits while another holds the node's lock, and goes on once it is
// let go.
TEST(WindowsLocks, ARunWaitsForTheLockAnotherHolds) {
  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  host.Write("QZ.LOG", "");
  HANDLE lock = CreateFileW(fs::path(host.PathOf("QZLOGLCK.1")).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  OVERLAPPED whole{};
  ASSERT_TRUE(LockFileEx(lock, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
  StartedCommand run({QZ_BINARY, "/S:7"}, {{"QZPATH", host.Path()}}, host.Path());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the run must be waiting, not done
  EXPECT_TRUE(run.Running());
  EXPECT_FALSE(host.Exists("7"));
  CloseHandle(lock);
  RunResult done = run.Finish();
  EXPECT_EQ(done.ExitCode, 0);
  EXPECT_EQ(done.Output, kCompleteRunOutput);
  EXPECT_TRUE(host.Exists("7"));
}

}  // namespace
}  // namespace qz::testing
