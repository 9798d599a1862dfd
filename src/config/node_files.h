// The names of the files qzlogans keeps for its node and of the locks it
// takes, built here and nowhere else, for qzlogans and qzstats alike. The
// node's own files are in the data directory ("LR"), each named by a prefix
// and the node id ("LN"), case kept: "QZLOGDTA.1" the statistics file,
// "QZLOGPOS.1" the resume record, "QZLOGHIS.1" the history, "QZLOGLCK.1" the
// lock of the directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/host_configuration.h"
#include "platform/dos_file.h"
#include "text/bounded_text.h"

namespace qz {

// A file name of the node, without its directory: a prefix of nine
// characters and the node id.
using NodeFileName = BoundedText<12>;

// The lock of the bulletin directory, one for every node that writes its
// bulletins there.
inline constexpr std::string_view kBulletinLockName = "QZLOGLCK.BUL";

// The prefixes of the node's file names.
inline constexpr std::string_view kStatsFilePrefix = "QZLOGDTA.";
inline constexpr std::string_view kResumeFilePrefix = "QZLOGPOS.";
inline constexpr std::string_view kHistoryFilePrefix = "QZLOGHIS.";

// The name of the node's file of `prefix` beside a statistics file named
// `stats_name` (without its directory), for a statistics file the sysop
// names: "QZLOGPOS.1" for "QZLOGDTA.1", each letter in the case of the one it
// takes the place of ("qzlogpos.1" for "qzlogdta.1"); nothing for a name that
// does not begin with "QZLOGDTA." in some case.
std::optional<std::string> NodeFileBeside(std::string_view stats_name, std::string_view prefix);

// The DOS paths of the statistics file, the resume record and the history.
DosFileName StatsFilePath(const HostConfiguration& host);
DosFileName ResumeFilePath(const HostConfiguration& host);
DosFileName HistoryFilePath(const HostConfiguration& host);

// The lock file's name in the data directory.
NodeFileName DataLockName(const HostConfiguration& host);

}  // namespace qz
