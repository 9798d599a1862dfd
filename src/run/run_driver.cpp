#include "run/run_driver.h"

#include <chrono>
#include <memory>
#include <optional>

#include "bulletin/bulletin_recipe.h"
#include "config/config_error.h"
#include "log/log_analysis.h"
#include "log/resume_record.h"
#include "platform/temporary_file.h"
#include "run/run_state.h"
#include "stats/day_number.h"
#include "stats/stats_file.h"

namespace qz {
namespace {

constexpr std::chrono::seconds kLockWait{60};

void InitialiseRun(RunState& run) {
  run.Settings = RunSettings{};
  run.Settings.LogFileName = run.Host.LogDir.View();
  run.Settings.LogFileName.Append("QZ.LOG");
  run.StatsFileName = NodeFileName(kStatsFilePrefix, run.Host);
  run.ResumeFileName = NodeFileName(kResumeFilePrefix, run.Host);
  run.StartStamp = kUnset;
  ClearDayRecord(run.Days.CurrentDay, kBlankSlotMark);
}

BoundedText<79> DataFilePath(const RunState& run, const BoundedText<12>& name) {
  BoundedText<79> path = run.Host.DataDir.View();
  path.Append(name.View());
  return path;
}

BoundedText<79> StatsFilePath(const RunState& run) { return DataFilePath(run, run.StatsFileName); }

// Waits until no other run writes the directories this run writes, then
// clears what killed runs left there. A run with "/SD:" writes bulletins only.
void LockDirectories(RunState& run) {
  if (!run.Settings.StartDateGiven) {
    run.Locks.Add(run.Host.DataDir.View(), NodeFileName(kLockFilePrefix, run.Host).View());
  }
  // Shared by every node that writes its bulletins here.
  run.Locks.Add(run.Host.BulletinDir.View(), "QZLOGLCK.BUL");
  if (!run.Locks.LockAll(kLockWait)) throw FatalError(FatalErrorCode::kLockDatafile, StatsFilePath(run).View());
  run.Locks.RemoveLeftoverTemporaries();
}

void WriteBulletin(RunState& run, const BulletinNumber& number, BulletinKind kind) {
  ClearPage(run.TextPage);
  if (number == kUnset) return;
  DrawBulletin(run.TextPage, kind, run.Bulletins, run.Host.NodeLabel.View(), run.Host.Protocols);
  FinishPages(run.TextPage, run.PlainPage, run.AnsiPage, run.Host.Colours);
  AddClearScreen(run.PlainPage, run.AnsiPage, run.Settings.ClearAnsi, run.Settings.ClearText);

  BoundedText<79> name = run.Host.BulletinDir.View();
  name.Append(number.View());
  WritePageFile(name.View(), run.PlainPage);
  name.Append(".CBS");
  WritePageFile(name.View(), run.AnsiPage);
}

void WriteBulletins(RunState& run) {
  WriteBulletin(run, run.Settings.UsageBulletin, BulletinKind::kCallsPerHour);
  WriteBulletin(run, run.Settings.DayBulletin, BulletinKind::kCallsPerDay);
  WriteBulletin(run, run.Settings.ProtocolBulletin, BulletinKind::kProtocolUsage);
  WriteBulletin(run, run.Settings.SpeedBulletin, BulletinKind::kSpeedStatistics);
}

void Run(const std::vector<std::string>& arguments, RunState& run, std::ostream& out) {
  ReadHostConfiguration(run.Host);
  InitialiseRun(run);
  ParseCommandLine(arguments, run.Settings, run.StartStamp);
  CheckStartDate(run.StartStamp, run.Settings.StartDateGiven);

  if (run.Settings.StartDateGiven) {
    ResetDayTable(run.Days.Table);
  } else {
    LockDirectories(run);
    LoadDayTable(run.Days.Table, StatsFilePath(run).View());
  }
  StartFromTable(run);

  ReadLog(run, out);
  MakeBulletinData(run.Days.Table, run.Bulletins);

  if (run.Settings.StartDateGiven) LockDirectories(run);
  out << "Writing output files." << std::endl;
  if (!run.Settings.StartDateGiven) {
    SaveDayTable(run.Days.Table, StatsFilePath(run).View());
    // Not written, the old record stays, and it fits only the old table.
    SaveResumeRecord(DataFilePath(run, run.ResumeFileName).View(), run.Reading, run.Log.End, run.Days.Table,
                     run.Settings.LogFileName.View());
  }
  WriteBulletins(run);
}

}  // namespace

void StartFromTable(RunState& run) {
  if (!run.Settings.StartDateGiven) run.StartStamp = run.Days.Table[kSlotCount - 1].Stamp;
  run.Days.CurrentDay = run.Days.Table[kSlotCount - 1];
  run.StartDayNumber = DayNumber(run.StartStamp.View());
  if (run.StartDayNumber == 0) run.StartDayNumber = kNoDayLimit;
}

// Each console line is flushed as it is printed, so that a batch log shows
// how far a run got that was killed.
void ReadLog(RunState& run, std::ostream& out) {
  out << "Scanning LOG file. Please wait..." << std::endl;
  OpenTextForReading(run.Log.File, run.Settings.LogFileName.View(), kLogLineWidth);
  // A run with "/SD:" reads from its date; any other goes on where the last
  // run stopped when the resume record is sound, and else finds its start.
  std::optional<ResumePlace> place;
  if (!run.Settings.StartDateGiven) {
    place =
        FindResumePlace(DataFilePath(run, run.ResumeFileName).View(), run.Days.Table, run.Settings.LogFileName.View());
  }
  bool found = true;
  if (place) {
    ResumeLog(run.Log, run.Days, place->Point, place->Offset);
  } else {
    found = PositionLog(run.Log, run.Days, run.StartStamp, run.StartDayNumber, run.Settings.StartDateGiven);
  }
  out << "Reading LOG file. Please wait..." << std::endl;
  run.Reading =
      ReadLogWindow(run.Log, run.Days, run.StartDayNumber, run.Host.Protocols, place ? &place->Point : nullptr);
  if (!found) run.Reading = ReadingEnd::kNoStartLine;
  run.Log.File.reset();
  run.Days.Table[kSlotCount - 1] = run.Days.CurrentDay;
}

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
  }
  return 0;
}

}  // namespace qz
