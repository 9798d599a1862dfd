/*
 * Loads the history into text and line views, then writes the merged text back through a prepared
 * replacement. PrepareHistory does not look at Readable, so its caller must do so first.
 */
#include "stats/history_file.h"

#include "platform/regular_file.h"

namespace qz {

void LoadHistory(std::string_view file_name, KeptHistory& history) {
  history = KeptHistory{};
  FileHead head = ReadKeptFileHead(file_name, kWholeFile);
  if (head.Status == FileHeadStatus::kMissing) return;
  std::optional<std::vector<HistoryLineSpan>> lines;
  if (head.Status == FileHeadStatus::kRead) {
    // The text moves to its final place before the scan, because the lines found are views into
    // it.
    history.Text = std::move(head.Bytes);
    lines = ScanHistory(history.Text);
  }
  if (!lines) {
    history.Readable = false;
    return;
  }
  history.Lines = std::move(*lines);
}

SystemStatus PrepareHistory(const KeptHistory& history, std::span<const HistoryDay> days, HistoryLabels labels,
                            std::string_view file_name, std::optional<PreparedReplacement>& prepared) {
  const std::string text = MergeHistory(history.Lines, days, labels);
  return PreparedReplacement::Prepare(file_name, text, prepared);
}

SystemStatus CommitHistory(PreparedReplacement& prepared) {
  return prepared.Commit(ReplaceSync::kFileAndDirectoryRequired);
}

}  // namespace qz
