/*
 * Records a host directory as a map of entries, names what differs between two such maps, and
 * starts the program under user and group id 65534 through setpriv. Both kinds of run take the
 * same once-made copy of the binary and have the host as working directory and as QZPATH. They
 * differ only in the groups the process keeps.
 */
#include "support/hostile_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/posix_only.h"

namespace qz::testing {

namespace fs = std::filesystem;

Snapshot TakeSnapshot(const TempDir& host) {
  Snapshot entries;
  for (const auto& entry : fs::recursive_directory_iterator(host.Path())) {
    std::string relative = entry.path().lexically_relative(host.Path()).generic_string();
    // The link test comes first because the other two follow a link, so a link to a directory
    // would be recorded as that directory.
    if (entry.is_symlink()) {
      entries[relative] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[relative + "/"] = "";
    } else if (entry.is_regular_file()) {
      entries[relative] = host.Read(relative);
    } else {
      entries[relative] = "(no regular file)";
    }
  }
  return entries;
}

// Names come in map order, the added ones after all others: {a:1, b:2} against {b:3, c:4} gives
// "missing a", "changed b", "added c".
std::vector<std::string> Differences(const Snapshot& expected, const Snapshot& actual) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      names.push_back("missing " + name);
    } else if (found->second != bytes) {
      names.push_back("changed " + name);
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (!expected.contains(name)) names.push_back("added " + name);
  }
  return names;
}

bool CanRunAsNobody() { return kPosixSystem && geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0; }

std::vector<std::string> AsNobody(const std::vector<std::string>& command) {
  // Without --clear-groups the process would keep root's supplementary groups; "--" stops setpriv
  // from reading the command's own options.
  std::vector<std::string> full = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  full.insert(full.end(), command.begin(), command.end());
  return full;
}

namespace {

// A copy of the binary where nobody may run it.
const std::string& NobodysBinary() {
  static TempDir binary_dir;
  static const std::string binary = [] {
    std::string copy = binary_dir.PathOf("qzlogans");
    fs::copy_file(QZ_BINARY, copy, fs::copy_options::overwrite_existing);
    // Running the copy needs search permission on its directory as well as execute permission on
    // the file.
    chmod(binary_dir.Path().c_str(), 0755);
    chmod(copy.c_str(), 0755);
    return copy;
  }();
  return binary;
}

}  // namespace

RunResult RunAsNobody(const TempDir& host, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = ProgramCommand(NobodysBinary());
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(AsNobody(command), {{"QZPATH", host.Path()}}, host.Path());
}

RunResult RunAsNobodyInGroup(const TempDir& host, gid_t group, const std::vector<std::string>& arguments) {
  // AsNobody cannot serve here, since it clears the groups this run has to set.
  std::vector<std::string> command = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                      "--groups=" + std::to_string(group), "--"};
  for (const std::string& word : ProgramCommand(NobodysBinary())) command.push_back(word);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command, {{"QZPATH", host.Path()}}, host.Path());
}

void GiveToNobody(const TempDir& host) {
  for (const auto& entry : fs::recursive_directory_iterator(host.Path())) {
    // lchown changes a link itself and leaves its target, perhaps outside the host, alone.
    ASSERT_EQ(lchown(entry.path().string().c_str(), kNobody, kNobody), 0) << entry.path();
  }
  // The iterator never yields its starting directory, so that one is given away separately.
  ASSERT_EQ(chown(host.Path().c_str(), kNobody, kNobody), 0);
}

}  // namespace qz::testing
