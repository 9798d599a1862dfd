// A host after one good run, for the tests of faults and of other accounts'
// doings. The hosts keep the log in LOGS, the statistics file in DATA and the
// bulletins in BULL, so every file name a message shows is short and fixed.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/host_fixture.h"
#include "support/hostile_host.h"

namespace qz::testing {

inline const std::vector<std::string> kBulletins = {"/U:3", "/D:5", "/S:7"};

inline const std::map<std::string, std::string> kHostPaths = {{"LO", "LOGS"}, {"LR", "DATA"}, {"DD", "BULL"}};

// The log of the good run before the fault, and what was added since; the
// added day changes the statistics file and every bulletin.
inline const std::vector<std::string> kFirstLog = {
    " 3-01 09:05 ANSWER 14400",
    " 3-01 09:05   PASS",
    " 3-01 09:06   ZMODEM TX: 2 FILES",
    " 3-01 09:20 DISCON",
};
inline const std::vector<std::string> kGrownLog = {
    " 3-02 10:00 ANSWER 2400",
    " 3-02 10:00   PASS",
    " 3-02 10:01   XMODEM RX: 1 FILES",
    " 3-02 10:30 DISCON",
};

inline std::string Output(std::string_view tail) { return std::string(kCompleteRunOutput) + std::string(tail); }

// A tmpfs mounted on a directory for the life of the object.
class SmallDisk {
 public:
  explicit SmallDisk(std::string path) : path_(std::move(path)) {
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }

  // Fills what is left of the disk with the file "FILLER".
  void Fill() const {
    int fd = open((path_ + "/FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    std::string block(4096, 'F');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    int full = errno;
    close(fd);
    ASSERT_EQ(full, ENOSPC);
  }

  // Gives back the filler's last `bytes` (whole pages), which are then all
  // that is free.
  void Free(off_t bytes) const {
    std::string filler = path_ + "/FILLER";
    struct stat info {};
    ASSERT_EQ(stat(filler.c_str(), &info), 0);
    ASSERT_GE(info.st_size, bytes);
    ASSERT_EQ(truncate(filler.c_str(), info.st_size - bytes), 0);
  }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string error_;
};

enum class User { kRoot, kNobody };

// A host with the log in LOGS, the statistics file in DATA and the bulletins
// in BULL, after one good run (the statistics file and bulletins 3, 5 and 7 in
// place) and with the log grown since, so that the next run would rewrite
// every one of those files.
class PreparedHost {
 public:
  explicit PreparedHost(User user, const std::vector<std::string>& mounts = {}) : user_(user) {
    host_.Write("QZ.CNF", StandardConfig(kHostPaths));
    host_.Write("LOGS/QZ.LOG", CrLf(kFirstLog));
    host_.MakeDir("DATA");
    host_.MakeDir("BULL");
    for (const std::string& dir : mounts) disks_.push_back(std::make_unique<SmallDisk>(host_.PathOf(dir)));
    if (user_ == User::kNobody) GiveToNobody(host_);
  }

  // False, with the reason, when a small disk could not be mounted here.
  bool Ready(std::string& why) const {
    for (const auto& disk : disks_) {
      if (!disk->Mounted()) {
        why = "cannot mount a tmpfs here: " + disk->Error();
        return false;
      }
    }
    return true;
  }

  // The good run, then the log grows.
  void RunFirstAndGrowLog() {
    RunResult first = Run(kBulletins);
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    ASSERT_EQ(first.Output, kCompleteRunOutput);
    std::vector<std::string> lines = kFirstLog;
    lines.insert(lines.end(), kGrownLog.begin(), kGrownLog.end());
    std::ofstream(host_.PathOf("LOGS/QZ.LOG"), std::ios::binary | std::ios::trunc) << CrLf(lines);
  }

  RunResult Run(const std::vector<std::string>& arguments) const {
    return user_ == User::kNobody ? RunAsNobody(host_, arguments) : RunInHost(host_, arguments);
  }

  const TempDir& Host() const { return host_; }
  const SmallDisk& Disk(std::size_t i) const { return *disks_[i]; }

 private:
  User user_;
  TempDir host_;
  std::vector<std::unique_ptr<SmallDisk>> disks_;  // unmounted before the directory goes
};

// What the run after the good one writes when nothing goes wrong.
inline const Snapshot& ReferenceAfterSecondRun() {
  static const Snapshot files = [] {
    PreparedHost reference(User::kRoot);
    reference.RunFirstAndGrowLog();
    RunResult second = reference.Run(kBulletins);
    EXPECT_EQ(second.Output, kCompleteRunOutput);
    return TakeSnapshot(reference.Host());
  }();
  return files;
}

// The snapshot before the faulty run, with the files that the run got to
// write taken from the reference run.
inline Snapshot Expected(const Snapshot& before, const std::vector<std::string>& written) {
  Snapshot expected = before;
  for (const std::string& name : written) {
    EXPECT_TRUE(ReferenceAfterSecondRun().contains(name)) << name;
    expected[name] = ReferenceAfterSecondRun().at(name);
  }
  return expected;
}

inline const std::vector<std::string> kStats = {"DATA/QZLOGDTA.1", "DATA/QZLOGPOS.1", "DATA/QZLOGHIS.1"};
inline const std::vector<std::string> kStatsAnd3 = {"DATA/QZLOGDTA.1", "DATA/QZLOGPOS.1", "DATA/QZLOGHIS.1", "BULL/3",
                                                    "BULL/3.CBS"};
inline const std::vector<std::string> kStatsAnd3And5 = {"DATA/QZLOGDTA.1", "DATA/QZLOGPOS.1", "DATA/QZLOGHIS.1",
                                                        "BULL/3",          "BULL/3.CBS",      "BULL/5"};

}  // namespace qz::testing
