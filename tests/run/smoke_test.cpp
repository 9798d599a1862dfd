/*
 * Runs the whole program once in a temporary host directory with a configuration and an empty log,
 * then checks its exit code, console output and files.
 */
#include <gtest/gtest.h>

#include "support/host_fixture.h"

namespace qz::testing {
namespace {

TEST(CompleteRun, EmptyLogWritesTheConsoleLinesAndTheStatisticsFile) {
  TempDir host;
  host.Write("QZ.CNF", StandardConfig());
  host.Write("QZ.LOG", "");
  RunResult run = RunInHost(host, {"/S:7"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, kCompleteRunOutput);
  EXPECT_EQ(host.Read("QZLOGDTA.1").size(), 4608u);
  EXPECT_TRUE(host.Exists("7"));
  EXPECT_TRUE(host.Exists("7.CBS"));
}

}  // namespace
}  // namespace qz::testing
