// Reading and replacing the history file (stats/history.h has its layout).
// It is reached as the statistics file is, by the link rule of
// platform/dos_file.h, opened once and read whole, and replaced only through
// the safe replacement, in two steps like the statistics file, so that a run
// can put the record between them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"
#include "stats/history.h"

namespace qz {

// The history as a run found it. Lines view Text, so the object is filled
// where it stays.
struct KeptHistory {
  // False when something is there that cannot be read as the tool writes
  // it: a text of another form (an empty file included), something that is
  // no regular file (a directory, a FIFO), a file that cannot be opened or
  // read, or one behind a link that may not be followed. Such a history is
  // never replaced.
  bool Readable = true;
  std::string Text;                    // as read; empty when there was none
  std::vector<HistoryLineSpan> Lines;  // the days' lines of Text, oldest first
};

// Reads the history; a missing file is an empty history, which a save
// creates.
void LoadHistory(std::string_view file_name, KeptHistory& history);

// Replaces a readable history with its lines and `days` merged in
// (MergeHistory), in two steps: PrepareHistory writes the new text to a
// temporary file, on the disk; CommitHistory renames it over the file, the
// rename on the disk with its directory before it returns, or a failure. On
// any failure the old file stays intact.
SystemStatus PrepareHistory(const KeptHistory& history, std::span<const HistoryDay> days, HistoryLabels labels,
                            std::string_view file_name, std::optional<PreparedReplacement>& prepared);
SystemStatus CommitHistory(PreparedReplacement& prepared);

}  // namespace qz
