#include "config/node_files.h"

#include <gtest/gtest.h>

#include <string>

namespace qz {
namespace {

// The node's names from the data directory and the node id, as QZ.CNF gives
// them: nothing cut, the node id's case kept, the directory as it is.
TEST(NodeFiles, NamesArePrefixAndNodeIdInTheDataDirectory) {
  struct Case {
    std::string data_dir;
    std::string node_id;
    std::string stats_path;
    std::string resume_path;
    std::string lock_name;
    std::string history_path;
  };
  const std::string longest_dir = "C:\\" + std::string(63, 'D') + "\\";  // 67 characters, as "LR" holds
  const Case cases[] = {
      {"C:\\BBS\\", "1", "C:\\BBS\\QZLOGDTA.1", "C:\\BBS\\QZLOGPOS.1", "QZLOGLCK.1", "C:\\BBS\\QZLOGHIS.1"},
      {"D:\\", "ab", "D:\\QZLOGDTA.ab", "D:\\QZLOGPOS.ab", "QZLOGLCK.ab", "D:\\QZLOGHIS.ab"},
      {"", "", "QZLOGDTA.", "QZLOGPOS.", "QZLOGLCK.", "QZLOGHIS."},
      {longest_dir, "99", longest_dir + "QZLOGDTA.99", longest_dir + "QZLOGPOS.99", "QZLOGLCK.99",
       longest_dir + "QZLOGHIS.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data_dir + " node " + c.node_id);
    HostConfiguration host;
    host.DataDir = c.data_dir;
    host.NodeId = c.node_id;
    host.BulletinDir = "E:\\BULL\\";  // no name of the node is in it
    EXPECT_EQ(StatsFilePath(host).View(), c.stats_path);
    EXPECT_EQ(ResumeFilePath(host).View(), c.resume_path);
    EXPECT_EQ(DataLockName(host).View(), c.lock_name);
    EXPECT_EQ(HistoryFilePath(host).View(), c.history_path);
  }
}

}  // namespace
}  // namespace qz
