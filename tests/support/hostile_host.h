// Support for the tests of faults and of other accounts' doings: snapshots of
// a host directory, and runs and commands as the unprivileged user "nobody".
// The tests run as root, for whom nothing is write-protected, so whatever an
// ordinary account or a hostile local user does is done as nobody.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "support/host_fixture.h"

namespace qz::testing {

inline constexpr uid_t kNobody = 65534;

// Every entry under the host, by its path relative to the host: a directory
// (with a trailing "/") as "", a file as its bytes, a symbolic link as "-> "
// and its text, anything else by its kind. Two equal snapshots mean nothing
// was changed, added or left behind.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const TempDir& host);

// "missing x", "changed x" and "added x" for each entry that differs.
std::vector<std::string> Differences(const Snapshot& expected, const Snapshot& actual);

// True where the tests can act as nobody: as root, with setpriv.
bool CanRunAsNobody();

// The setpriv command line that runs `command` as nobody.
std::vector<std::string> AsNobody(const std::vector<std::string>& command);

// Runs the binary as nobody, with QZPATH the host, in the host directory;
// the copy of the binary lies where nobody may run it.
RunResult RunAsNobody(const TempDir& host, const std::vector<std::string>& arguments);

// The same with `group` as nobody's one supplementary group, as a board's
// user may share a group with its doors.
RunResult RunAsNobodyInGroup(const TempDir& host, gid_t group, const std::vector<std::string>& arguments);

// Gives the host directory and everything in it to nobody.
void GiveToNobody(const TempDir& host);

}  // namespace qz::testing
