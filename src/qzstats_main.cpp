// qzstats: the statistics file of qzlogans, readable. Shows it as a table,
// JSON or CSV, or checks it, or shows the history's totals per period; it
// only ever reads, but for the web page that --html writes. Exit codes: 0 done (and,
// with --check, sound), 1 the file could not be read or --check found a
// fault, 2 bad arguments.
#include <CLI/CLI.hpp>

#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "config/config_error.h"
#include "platform/local_clock.h"
#include "platform/system_status.h"
#include "report/history_check.h"
#include "report/history_report.h"
#include "report/history_source.h"
#include "report/html_page.h"
#include "report/stats_report.h"
#include "report/stats_source.h"
#include "text/console_text.h"

namespace {

struct Request {
  bool Json = false;
  bool Csv = false;
  bool Check = false;
  bool History = false;
  qz::HistoryQuery Query;
  std::optional<std::string> File;
  std::optional<std::string> Html;
};

// Where reading stands by the record found beside the statistics file. A
// FILE without one says nothing of it; the host's own file without one is
// read from its newest stamp by the next run.
std::optional<qz::ReadingPosition> ReadingOf(const qz::RecordSource& source, bool host_files,
                                             const qz::StatsReport& report,
                                             const std::optional<qz::ProtocolTable>& protocols) {
  switch (source.Look) {
    case qz::RecordLook::kMissing:
      if (!host_files) return std::nullopt;
      return qz::ReadingIn(qz::ReadingState::kStartSearch);
    case qz::RecordLook::kUnread:
      return qz::ReadingUnread(source.Name);
    case qz::RecordLook::kRead:
      break;
  }
  if (!source.Record) return qz::ReadingIn(qz::ReadingState::kStartSearch);
  return qz::FindReadingPosition(*source.Record, report.Table, report.Dates.back(), protocols);
}

// --from and --to: a date of the calendar as YYYY-MM-DD.
const CLI::Validator kIsoDate(
    [](const std::string& text) {
      return qz::ParseIsoDate(text) ? std::string() : "not a date as YYYY-MM-DD: " + text;
    },
    "");

// The named file with the host's protocol names where QZ.CNF can be read,
// or without a name the host's own statistics file; each with the record
// beside it, dated as the history beside it dates them, or else from today.
qz::StatsReport ReadReport(const Request& request, qz::StatsImage& image) {
  qz::StatsSource source;
  qz::RecordSource record;
  std::optional<qz::ProtocolTable> protocols;
  if (request.File) {
    source = qz::ReadStatsSource(*request.File);
    record = qz::ReadRecordSourceBeside(*request.File);
    protocols = qz::ReadHostProtocols();
  } else {
    qz::HostConfiguration host;
    source = qz::ReadHostStatsSource(host);
    record = qz::ReadHostRecordSource(host);
    protocols = host.Protocols;
  }
  image = source.Image;
  qz::StatsReport report{source.Name, {}, qz::MakeProtocolLabels(protocols)};
  qz::DecodeDayTable(image, report.Table);
  const qz::HistorySource history = qz::HistoryOfStatsFile(request.File);
  report.Dates = qz::DateSlots(report.Table, qz::DaysIfRead(history), qz::DateOfLocalTime(qz::LocalTimeNow()));
  report.Reading = ReadingOf(record, !request.File, report, protocols);
  return report;
}

int Report(const Request& request) {
  if (request.Html) {
    qz::PublishStatsPage(request.File, *request.Html, std::cout);
    return 0;
  }
  if (request.History) {
    qz::ReportHistory(request.File, request.Query, request.Json, request.Csv, std::cout);
    return 0;
  }
  qz::StatsImage image{};
  qz::StatsReport report = ReadReport(request, image);
  if (request.Json) qz::WriteStatsJson(report, std::cout);
  if (request.Csv) qz::WriteStatsCsv(report, std::cout);
  if (!request.Check) {
    if (!request.Json && !request.Csv) qz::WriteStatsTable(report, std::cout);
    return 0;
  }
  std::vector<qz::StatsFault> faults = qz::CheckStatsImage(image);
  // Beside JSON or CSV the faults go to standard error, so the data stay whole.
  std::ostream& lines = request.Json || request.Csv ? std::cerr : std::cout;
  std::size_t count = qz::WriteStatsFaults(faults, report, lines);
  const bool history_agrees = qz::WriteHistoryFaults(request.File, report, lines);
  return count == 0 && history_agrees ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  CLI::App app{"Shows the statistics file of qzlogans: the 24 kept days, their calls, speeds and file transfers.",
               "qzstats"};
  CLI::Option* json = app.add_flag("--json", request.Json, "Write the days as one JSON object");
  CLI::Option* csv = app.add_flag("--csv", request.Csv, "Write the days as CSV (RFC 4180)");
  json->excludes(csv);
  CLI::Option* check =
      app.add_flag("--check", request.Check, "Report what would make later runs go wrong; exit 1 if anything");
  CLI::Option* history =
      app.add_flag("--history", request.History, "Show the history's totals per period instead")->excludes(check);
  app.add_option("--html", request.Html, "Write the bulletins and a chart of calls per month as DIR/index.html")
      ->type_name("DIR")
      ->excludes(json, csv, check, history);
  const std::map<std::string, qz::HistoryPeriod> periods = {{"day", qz::HistoryPeriod::kDay},
                                                            {"week", qz::HistoryPeriod::kWeek},
                                                            {"month", qz::HistoryPeriod::kMonth},
                                                            {"year", qz::HistoryPeriod::kYear}};
  app.add_option_function<std::string>(
         "--by", [&](const std::string& name) { request.Query.By = periods.at(name); },
         "The period of --history: day, week (ISO, from Monday), month (the default) or year")
      ->type_name("PERIOD")
      ->check(CLI::IsMember({"day", "week", "month", "year"}))
      ->needs(history);
  app.add_option_function<std::string>(
         "--from", [&request](const std::string& date) { request.Query.Range.From = qz::ParseIsoDate(date); },
         "The first day --history counts")
      ->type_name("DATE")
      ->check(kIsoDate)
      ->needs(history);
  app.add_option_function<std::string>(
         "--to", [&request](const std::string& date) { request.Query.Range.To = qz::ParseIsoDate(date); },
         "The last day --history counts")
      ->type_name("DATE")
      ->check(kIsoDate)
      ->needs(history);
  app.add_option("FILE", request.File,
                 "The statistics file, or with --history the history file (default: the one QZPATH and QZ.CNF name)");
  app.set_version_flag("--version", "qzstats " QZ_VERSION);
  try {
    app.parse(argc, argv);
    const qz::DateRange& range = request.Query.Range;
    if (range.From && range.To && *range.To < *range.From) {
      throw CLI::ValidationError("--from",
                                 qz::IsoDateText(*range.From) + " lies after --to " + qz::IsoDateText(*range.To));
    }
  } catch (const CLI::Success& done) {
    return app.exit(done);
  } catch (const CLI::ParseError& error) {
    std::cerr << "qzstats: " << error.what() << "\n\n" << app.help();
    return 2;
  }

  try {
    return Report(request);
  } catch (const qz::ReportError& error) {
    std::cerr << "qzstats: " << qz::ConsoleText(error.what()) << '\n';
  } catch (const qz::ConfigError& error) {
    std::cerr << "qzstats: " << qz::ConfigErrorLine(error) << '\n';
  } catch (const qz::ReadFailure& failure) {  // QZ.CNF failed to read after it was opened
    std::cerr << "qzstats: " << qz::ConsoleText(failure.DosName()) << ": cannot be read\n";
  }
  return 1;
}
