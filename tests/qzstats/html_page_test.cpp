// qzstats --html end to end, without a browser: the line that names the
// page, the old page replaced as a whole, the host's configuration needed,
// and links: one the sysop made is followed, one another account planted on
// the way or in the page's place never is. The page as a browser shows it
// is checked in html_browser_test.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/host_fixture.h"
#include "support/hostile_host.h"
#include "support/posix_only.h"
#include "support/stats_file_bytes.h"

namespace qz::testing {
namespace {

namespace fs = std::filesystem;

const std::string kNotReached =
    ": not reached: a directory on the way is missing, or a symbolic link on the way is another user's or leads "
    "nowhere\n";

class HtmlOptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.Write("QZ.CNF", StandardConfig());
    StatsImageBytes image;
    image.Stamp(24, "12-05 21:07").Hour(24, 21, 3);
    host_.Write("QZLOGDTA.1", image.Bytes());
    host_.MakeDir("www");
  }

  RunResult Run(const std::vector<std::string>& arguments, std::map<std::string, std::string> environment = {}) {
    std::vector<std::string> command = ProgramCommand(QZ_STATS_BINARY);
    command.insert(command.end(), arguments.begin(), arguments.end());
    environment.emplace("QZPATH", host_.Path());
    return RunCommand(command, environment, host_.Path(), true);
  }

  TempDir host_;
};

TEST_F(HtmlOptionTest, ThePageReplacesTheOldOneWholeAndIsNamed) {
  host_.Write("www/index.html", "old page");
  for (const std::string& directory : {host_.PathOf("www"), host_.PathOf("www") + "/", std::string("www")}) {
    SCOPED_TRACE(directory);
    RunResult result = Run({"--html", directory});
    std::string separator = directory.back() == '/' ? "" : "/";
    EXPECT_EQ(result.Output, "Page written: " + directory + separator + "index.html\n");
    EXPECT_EQ(result.Errors, "");
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(host_.List("www"), std::vector<std::string>{"index.html"});  // no temporary file left
    EXPECT_EQ(host_.Read("www/index.html").substr(0, 16), "<!DOCTYPE html>\n");
  }
}

// With a file named, the page still takes its colours and node from QZ.CNF.
TEST_F(HtmlOptionTest, TheHostsConfigurationIsNeededEvenWithAFileNamed) {
  RunResult named = Run({"--html", "www", "QZLOGDTA.1"});
  EXPECT_EQ(named.ExitCode, 0);
  EXPECT_NE(host_.Read("www/index.html").find("<h1 class=\"c1\">Statistics of node MAIN</h1>"), std::string::npos);

  std::vector<std::string> command = ProgramCommand(QZ_STATS_BINARY);
  command.insert(command.end(), {"--html", "www2", "QZLOGDTA.1"});
  host_.MakeDir("www2");
  RunResult unset = RunCommand(command, {}, host_.Path(), true);
  EXPECT_EQ(unset.ExitCode, 1);
  EXPECT_EQ(unset.Errors.substr(0, 9), "qzstats: ");
  EXPECT_FALSE(host_.Exists("www2/index.html"));
}

TEST_F(HtmlOptionTest, FaultsNameThePageAndLeaveTheOldOne) {
  RunResult missing = Run({"--html", "nowhere"});
  EXPECT_EQ(missing.Errors, "qzstats: nowhere/index.html" + kNotReached);
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Output, "");

  host_.MakeDir("www/index.html");
  RunResult directory = Run({"--html", "www"});
  EXPECT_EQ(directory.Errors, "qzstats: www/index.html: cannot be written: Is a directory\n");
  EXPECT_EQ(directory.ExitCode, 1);

  RunResult with_json = Run({"--html", "www", "--json"});
  EXPECT_EQ(with_json.ExitCode, 2);
}

TEST_F(HtmlOptionTest, ALinkTheSysopMadeLeadsToThePage) {
  QZ_SKIP_ON_WINDOWS("symbolic links followed by whose they are");
  host_.Write("site/stats.html", "old page");  // a link that leads nowhere is not followed
  ASSERT_EQ(symlink(host_.PathOf("site").c_str(), host_.PathOf("public").c_str()), 0);
  ASSERT_EQ(symlink(host_.PathOf("site/stats.html").c_str(), host_.PathOf("www/index.html").c_str()), 0);
  EXPECT_EQ(Run({"--html", "public"}).ExitCode, 0);
  EXPECT_TRUE(host_.Exists("site/index.html"));
  EXPECT_EQ(Run({"--html", "www"}).ExitCode, 0);
  EXPECT_EQ(host_.Read("site/stats.html").substr(0, 16), "<!DOCTYPE html>\n");
  EXPECT_TRUE(fs::is_symlink(host_.PathOf("www/index.html")));
}

// nobody may write the page's directory and plants links there: in the
// page's place, to a file of root's, and in place of a directory on the way.
TEST_F(HtmlOptionTest, ALinkAnotherAccountPlantedIsNeverWrittenThrough) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "needs root and setpriv to act as another user";
  TempDir vault;  // root's alone
  vault.Write("secret", "root's");
  vault.MakeDir("dir");
  ASSERT_EQ(chmod(host_.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(host_.PathOf("www").c_str(), 0777), 0);
  ASSERT_EQ(
      RunCommand(AsNobody({"/bin/ln", "-s", vault.PathOf("secret"), host_.PathOf("www/index.html")}), {}, "/").ExitCode,
      0);
  ASSERT_EQ(RunCommand(AsNobody({"/bin/ln", "-s", vault.PathOf("dir"), host_.PathOf("www/pub")}), {}, "/").ExitCode, 0);

  RunResult page = Run({"--html", "www"});
  EXPECT_EQ(page.Errors, "qzstats: www/index.html" + kNotReached);
  EXPECT_EQ(page.ExitCode, 1);
  RunResult on_the_way = Run({"--html", "www/pub"});
  EXPECT_EQ(on_the_way.Errors, "qzstats: www/pub/index.html" + kNotReached);
  EXPECT_EQ(on_the_way.ExitCode, 1);

  EXPECT_EQ(vault.Read("secret"), "root's");
  EXPECT_EQ(vault.List("dir"), std::vector<std::string>{});
  EXPECT_EQ(host_.List("www"), (std::vector<std::string>{"index.html", "pub"}));
}

}  // namespace
}  // namespace qz::testing
