#include "run/run_driver.h"

#include <memory>

#include "bulletin/column_chart.h"
#include "bulletin/tables.h"
#include "config/config_error.h"
#include "log/log_analysis.h"
#include "run/run_state.h"
#include "stats/day_number.h"
#include "stats/stats_file.h"

namespace qz {
namespace {

constexpr std::int32_t kChartHeight = 8;
constexpr std::int32_t kLongestTableBar = 30;
constexpr std::size_t kAverageLine = 13;
constexpr std::size_t kChartBannerLine = 15;

enum class BulletinKind { kCallsPerHour, kCallsPerDay, kProtocolUsage, kSpeedStatistics };

void InitialiseRun(RunState& run) {
  run.Settings = RunSettings{};
  run.Settings.LogFileName = run.Host.LogDir.View();
  run.Settings.LogFileName.Append("QZ.LOG");
  run.StatsFileName = "QZLOGDTA.";
  run.StatsFileName.Append(run.Host.NodeId.View());
  run.StartStamp = kUnset;
  ClearDayRecord(run.Days.CurrentDay, kBlankSlotMark);
}

BoundedText<79> StatsFilePath(const RunState& run) {
  BoundedText<79> path = run.Host.DataDir.View();
  path.Append(run.StatsFileName.View());
  return path;
}

void ReadLog(RunState& run, std::ostream& out) {
  out << "Scanning LOG file. Please wait...\n";
  OpenTextForReading(run.Log.File, run.Settings.LogFileName.View(), kLogLineWidth);
  PositionLog(run.Log, run.Days, run.StartStamp, run.StartDayNumber, run.Settings.StartDateGiven);
  out << "Reading LOG file. Please wait...\n";
  ReadLogWindow(run.Log, run.Days, run.StartDayNumber, run.Host.Protocols);
  run.Log.File.reset();
  run.Days.Table[kSlotCount - 1] = run.Days.CurrentDay;
}

void MakeTotals(RunState& run) {
  MakeCaptions(run.Days.Table, run.TitleCaptions);
  ClearTotals(run.RawTotals);
  ClearTotals(run.ScaledTotals);
  SumDayTable(run.Days.Table, run.RawTotals);
  ScaleColumns(run.RawTotals.DayColumns, run.ScaledTotals.DayColumns, kChartHeight);
  ScaleColumns(run.RawTotals.HourColumns, run.ScaledTotals.HourColumns, kChartHeight);
  ScaleTransfers(run.RawTotals.Transfers, run.ScaledTotals.Transfers, kLongestTableBar);
  ScaleSpeeds(run.RawTotals.Speeds, run.ScaledTotals.Speeds, kLongestTableBar);
}

// Draws a chart bulletin and gives its banner line.
std::size_t DrawChart(RunState& run, std::string_view title, std::string_view axis_caption,
                      const ChartColumns& raw, const ChartColumns& scaled) {
  WriteAxisLabel(run.TextPage, "Num Calls");
  ChartResult chart = DrawColumnChart(run.TextPage, raw, scaled, kChartHeight);
  WriteAverageLine(run.TextPage, axis_caption, title, kAverageLine, chart.Total, chart.Count);
  return kChartBannerLine;
}

std::size_t DrawBulletinBody(RunState& run, BulletinKind kind, std::string_view title) {
  switch (kind) {
    case BulletinKind::kCallsPerHour:
      return DrawChart(run, title, "Time Of Day", run.RawTotals.HourColumns, run.ScaledTotals.HourColumns);
    case BulletinKind::kCallsPerDay:
      return DrawChart(run, title, "Date", run.RawTotals.DayColumns, run.ScaledTotals.DayColumns);
    case BulletinKind::kProtocolUsage:
      WriteColumnHeadings(run.TextPage, "Protocol     Uploads/Downloads", "========     =================");
      return DrawProtocolTable(run.TextPage, run.RawTotals.Transfers, run.ScaledTotals.Transfers,
                               run.Host.Protocols);
    case BulletinKind::kSpeedStatistics:
      WriteColumnHeadings(run.TextPage, "Speed  Connects", "=====  ========");
      return DrawSpeedTable(run.TextPage, run.RawTotals.Speeds, run.ScaledTotals.Speeds);
  }
  return kChartBannerLine;
}

void WriteBulletin(RunState& run, const BulletinNumber& number, BulletinKind kind, std::string_view title) {
  ClearPage(run.TextPage);
  if (number == kUnset) return;
  WriteTitleLine(run.TextPage, title, run.TitleCaptions);
  WriteNodePrefix(run.TextPage, run.Host.NodeLabel.View());
  std::size_t banner_line = DrawBulletinBody(run, kind, title);
  PlaceBanner(run.TextPage, banner_line, kBanner);
  FinishPages(run.TextPage, run.PlainPage, run.AnsiPage, run.Host.Colours);
  AddClearScreen(run.PlainPage, run.AnsiPage, run.Settings.ClearAnsi, run.Settings.ClearText);

  BoundedText<79> name = run.Host.BulletinDir.View();
  name.Append(number.View());
  WritePageFile(name.View(), run.PlainPage);
  name.Append(".CBS");
  WritePageFile(name.View(), run.AnsiPage);
}

void WriteBulletins(RunState& run) {
  WriteBulletin(run, run.Settings.UsageBulletin, BulletinKind::kCallsPerHour, "Calls per hour");
  WriteBulletin(run, run.Settings.DayBulletin, BulletinKind::kCallsPerDay, "Calls per day");
  WriteBulletin(run, run.Settings.ProtocolBulletin, BulletinKind::kProtocolUsage, "Protocol usage");
  WriteBulletin(run, run.Settings.SpeedBulletin, BulletinKind::kSpeedStatistics, "Speed statistics");
}

void Run(const std::vector<std::string>& arguments, RunState& run, std::ostream& out) {
  ReadHostConfiguration(run.Host);
  InitialiseRun(run);
  ParseCommandLine(arguments, run.Settings, run.StartStamp);
  CheckStartDate(run.StartStamp, run.Settings.StartDateGiven);

  if (run.Settings.StartDateGiven) {
    ResetDayTable(run.Days.Table);
  } else {
    LoadDayTable(run.Days.Table, StatsFilePath(run).View());
    run.StartStamp = run.Days.Table[kSlotCount - 1].Stamp;
  }
  run.Days.CurrentDay = run.Days.Table[kSlotCount - 1];
  run.StartDayNumber = DayNumber(run.StartStamp.View());
  if (run.StartDayNumber == 0) run.StartDayNumber = kNoDayLimit;

  ReadLog(run, out);
  MakeTotals(run);

  out << "Writing output files.\n";
  if (!run.Settings.StartDateGiven) SaveDayTable(run.Days.Table, StatsFilePath(run).View());
  WriteBulletins(run);
}

}  // namespace

int RunProgram(const std::vector<std::string>& arguments, std::ostream& out) {
  out << kBanner << '\n';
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
