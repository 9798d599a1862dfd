#include "run/run_driver.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_recipe.h"
#include "config/config_error.h"
#include "config/node_files.h"
#include "config/protocol_labels.h"
#include "log/invalid_log_line.h"
#include "log/log_analysis.h"
#include "log/resume_record.h"
#include "platform/dos_file.h"
#include "platform/local_clock.h"
#include "platform/temporary_file.h"
#include "run/run_state.h"
#include "stats/day_dates.h"
#include "stats/day_number.h"
#include "stats/history_file.h"
#include "stats/stats_file.h"
#include "text/console_text.h"

namespace qz {
namespace {

constexpr std::chrono::seconds kLockWait{60};

// A directory whose file system takes no locks: the run goes on, but runs
// that overlap there are not kept apart.
constexpr std::string_view kUnguardedWarning = "Unable to lock directory, going on unguarded: ";

void InitialiseRun(RunState& run) {
  run.Settings = RunSettings{};
  run.Settings.LogFileName = run.Host.LogDir.View();
  run.Settings.LogFileName.Append("QZ.LOG");
  run.StartStamp = kUnset;
  ClearDayRecord(run.Days.CurrentDay, kBlankSlotMark);
}

// Waits until no other run writes the directories whose locks were added,
// then clears what killed runs left there.
void LockDirectories(RunState& run, std::ostream& out) {
  std::vector<std::string> unguarded;
  if (!run.Locks.LockAll(kLockWait, unguarded).Ok()) {
    throw FatalError(FatalErrorCode::kLockDatafile, StatsFilePath(run.Host).View());
  }
  for (const std::string& directory : unguarded) out << kUnguardedWarning << ConsoleText(directory) << std::endl;
  run.Locks.RemoveLeftoverTemporaries();
}

void WriteBulletin(RunState& run, const BulletinNumber& number, BulletinKind kind) {
  ClearPage(run.TextPage);
  if (number == kUnset) return;
  DrawBulletin(run.TextPage, kind, run.Bulletins, run.Host.NodeLabel.View(), run.Host.Protocols);
  FinishPages(run.TextPage, run.PlainPage, run.AnsiPage, run.Host.Colours);
  AddClearScreen(run.PlainPage, run.AnsiPage, run.Settings.ClearAnsi, run.Settings.ClearText);

  DosFileName name = run.Host.BulletinDir.View();
  name.Append(number.View());
  StopOnFailure(WritePageFile(name.View(), run.PlainPage), FatalErrorCode::kWriteFile, name.View());
  name.Append(".CBS");
  StopOnFailure(WritePageFile(name.View(), run.AnsiPage), FatalErrorCode::kWriteFile, name.View());
}

// Each file reaches the disk before its rename; the renames reach it with
// the one sync of the directory after the last.
void WriteBulletins(RunState& run) {
  WriteBulletin(run, run.Settings.UsageBulletin, BulletinKind::kCallsPerHour);
  WriteBulletin(run, run.Settings.DayBulletin, BulletinKind::kCallsPerDay);
  WriteBulletin(run, run.Settings.ProtocolBulletin, BulletinKind::kProtocolUsage);
  WriteBulletin(run, run.Settings.SpeedBulletin, BulletinKind::kSpeedStatistics);
  SyncDosDirectory(run.Host.BulletinDir.View());
}

// The record this run saves, taken from the open log: for the image loaded,
// the place this run went on from, or else that the start is found again, as
// this run found it; for the image to be saved, where this run's reading
// ended. A run after a crash between the two saves so does exactly what this
// run did, or goes on from where it ended.
void KeepResumeRecord(RunState& run, std::uint32_t loaded, const std::optional<ResumePlace>& place) {
  TextFile& log = *run.Log.File;
  ResumeRecord& record = run.NextResume;
  record = ResumeRecord{};
  record.LogName = run.Settings.LogFileName.View();
  record.Before = place ? GoOnEntry(loaded, place->Point, log) : FindStartEntry(loaded);
  const std::uint32_t saved = StatsChecksum(run.Days.Table);
  record.Saved = run.Reading == ReadingEnd::kLogEnd ? GoOnEntry(saved, run.Log.End, log) : FindStartEntry(saved);
}

// The days this run counted, for the history: those that left the table
// while it read, then the table's, all dated together from the run's date.
std::vector<HistoryDay> CountedDays(const RunState& run) {
  std::vector<DayRecord> days = run.Days.DroppedDays;
  days.insert(days.end(), run.Days.Table.begin(), run.Days.Table.end());
  const std::vector<std::optional<CalendarDate>> dates = DateDays(days, DateOfLocalTime(LocalTimeNow()));
  return HistoryDaysOf(days, dates);
}

// Makes the history's new text ready, on the disk, when the history loaded
// can be read; a history that cannot be written stops the run with its name.
std::optional<PreparedReplacement> PrepareHistoryFile(const RunState& run, const DosFileName& name) {
  std::optional<PreparedReplacement> history;
  if (!run.History.Readable) return history;
  const ProtocolLabels labels = MakeProtocolLabels(run.Host.Protocols);
  StopOnFailure(PrepareHistory(run.History, CountedDays(run), labels, name.View(), history),
                FatalErrorCode::kSaveDatafile, name.View());
  return history;
}

// The record is on the disk before the statistics file is replaced, and has
// the place for the old image and for the new: whichever a crash leaves, the
// next run goes on from where it should. The statistics file and the history
// are made ready first, so that what keeps either from being saved stops the
// run with its name, the record untouched. The history is renamed between the
// record and the statistics file, and that rename is on the disk before the
// statistics file is replaced: until then the next run counts this run's days
// again and writes the same lines, and from then on the history holds them.
void SaveDays(RunState& run) {
  const DosFileName statistics_name = StatsFilePath(run.Host);
  const DosFileName record_name = ResumeFilePath(run.Host);
  const DosFileName history_name = HistoryFilePath(run.Host);
  std::optional<PreparedReplacement> statistics;
  StopOnFailure(PrepareDayTable(run.Days.Table, statistics_name.View(), statistics), FatalErrorCode::kSaveDatafile,
                statistics_name.View());
  std::optional<PreparedReplacement> history = PrepareHistoryFile(run, history_name);
  StopOnFailure(SaveResumeRecord(record_name.View(), run.NextResume), FatalErrorCode::kSaveDatafile,
                record_name.View());
  if (history) StopOnFailure(CommitHistory(*history), FatalErrorCode::kSaveDatafile, history_name.View());
  StopOnFailure(CommitDayTable(*statistics), FatalErrorCode::kSaveDatafile, statistics_name.View());
}

// The current day starts as slot 24, and reading from the start stamp and
// its day number, which limits nothing for a stamp without a date.
void StartReading(RunState& run) {
  run.Days.CurrentDay = run.Days.Table[kSlotCount - 1];
  run.StartDayNumber = DayNumber(run.StartStamp.View());
  if (run.StartDayNumber == 0) run.StartDayNumber = kNoDayLimit;
}

// Each console line is flushed as it is printed, so that a batch log shows
// how far a run got that was killed.
void OpenLog(RunState& run, std::ostream& out) {
  out << "Scanning LOG file. Please wait..." << std::endl;
  OpenTextForReading(run.Log.File, run.Settings.LogFileName.View(), kLogLineWidth);
}

// Goes on from the place a resume record gave, or else finds the line where
// the analysis starts, and reads to where it ends; the day reached goes into
// slot 24.
void ReadFromPlace(RunState& run, std::ostream& out, const std::optional<ResumePlace>& place) {
  bool found = true;
  if (place) {
    ResumeLog(run.Log, place->Point, place->Offset);
  } else {
    const LogStart start = PositionLog(run.Log, run.StartStamp, run.StartDayNumber, run.Settings.StartDateGiven);
    found = start.Found;
    run.StartDayNumber = start.StartDayNumber;
  }
  out << "Reading LOG file. Please wait..." << std::endl;
  run.Reading = ReadLogWindow(run.Log, run.StartDayNumber, run.Host.Protocols, place ? &place->Point : nullptr);
  if (!found) run.Reading = ReadingEnd::kNoStartLine;
  run.Days.Table[kSlotCount - 1] = run.Days.CurrentDay;
}

}  // namespace

void StartFromKeptDay(RunState& run) {
  run.StartStamp = run.Days.Table[kSlotCount - 1].Stamp;
  StartReading(run);
}

void StartFromDate(RunState& run) { StartReading(run); }

void ReadLogForUpdate(RunState& run, std::ostream& out) {
  OpenLog(run, out);
  // The log is opened once: the record's checks use the same descriptor.
  const std::uint32_t loaded = StatsChecksum(run.Days.Table);
  std::optional<ResumePlace> place;
  if (run.Resume) place = FindResumePlace(*run.Resume, loaded, run.Settings.LogFileName.View(), *run.Log.File);
  ReadFromPlace(run, out, place);
  KeepResumeRecord(run, loaded, place);
  run.Log.File.reset();
}

void ReadLogFromDate(RunState& run, std::ostream& out) {
  OpenLog(run, out);
  ReadFromPlace(run, out, std::nullopt);
  run.Log.File.reset();
}

namespace {

// The run that keeps the node's days: it locks the data directory and the
// bulletin directory before it reads anything, moves the days it kept on by
// the log from where the last run stopped, saves them with the record of
// where this run stopped and the history of every day, and writes the
// bulletins. A history that cannot be read is left as it is and stops the
// run once everything else is written.
void RunUpdate(RunState& run, std::ostream& out) {
  run.Locks.Add(run.Host.DataDir.View(), DataLockName(run.Host).View());
  run.Locks.Add(run.Host.BulletinDir.View(), kBulletinLockName);
  LockDirectories(run, out);
  const DosFileName statistics_name = StatsFilePath(run.Host);
  const DosFileName record_name = ResumeFilePath(run.Host);
  StopOnFailure(LoadDayTable(run.Days.Table, statistics_name.View()), FatalErrorCode::kReadDatafile,
                statistics_name.View());
  StopOnFailure(LoadResumeRecord(record_name.View(), run.Resume), FatalErrorCode::kReadDatafile, record_name.View());
  const DosFileName history_name = HistoryFilePath(run.Host);
  LoadHistory(history_name.View(), run.History);
  StartFromKeptDay(run);
  ReadLogForUpdate(run, out);
  MakeBulletinData(run.Days.Table, run.Bulletins);
  out << "Writing output files." << std::endl;
  SaveDays(run);
  WriteBulletins(run);
  if (!run.History.Readable) throw FatalError(FatalErrorCode::kReadHistory, history_name.View());
}

// The run with "/SD:": the bulletins of the days from its date, counted in a
// reset table. It keeps nothing, so it locks only the bulletin directory,
// and only once it has read the log, just before it writes there.
void RunStartDateReport(RunState& run, std::ostream& out) {
  ResetDayTable(run.Days.Table);
  StartFromDate(run);
  ReadLogFromDate(run, out);
  MakeBulletinData(run.Days.Table, run.Bulletins);
  run.Locks.Add(run.Host.BulletinDir.View(), kBulletinLockName);
  LockDirectories(run, out);
  out << "Writing output files." << std::endl;
  WriteBulletins(run);
}

void Run(const std::vector<std::string>& arguments, RunState& run, std::ostream& out) {
  ReadHostConfiguration(run.Host);
  InitialiseRun(run);
  ParseCommandLine(arguments, run.Settings, run.StartStamp);
  CheckStartDate(run.StartStamp, run.Settings.StartDateGiven);
  if (run.Settings.StartDateGiven) {
    RunStartDateReport(run, out);
  } else {
    RunUpdate(run, out);
  }
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, std::ostream& out) {
  InstallStopSignalHandlers();
  out << kBanner << std::endl;
  try {
    auto run = std::make_unique<RunState>();
    Run(arguments, *run, out);
  } catch (const ConfigError& error) {
    out << '\n' << ConfigErrorLine(error) << '\n';
    return 0;
  } catch (const FatalError& error) {
    PrintFatalError(out, error);
    return 1;
  } catch (const ReadFailure& failure) {  // a file read after its open: QZ.CNF, the log
    PrintFatalError(out, FatalError(FatalErrorCode::kReadFile, failure.DosName()));
    return 1;
  } catch (const InvalidLogLine& invalid) {
    PrintFatalError(out, FatalError(FatalErrorCode::kInvalidLogLine, invalid.Line()));
    return 1;
  }
  return 0;
}

}  // namespace qz
