// qzstats --html: the page drawn from a statistics file and written in
// place of the old one.
#include <array>
#include <cstring>
#include <memory>

#include "bulletin/bulletin_recipe.h"
#include "config/host_configuration.h"
#include "platform/dos_file.h"
#include "platform/local_clock.h"
#include "report/history_months.h"
#include "report/history_source.h"
#include "report/html_page.h"
#include "report/stats_report.h"
#include "report/stats_source.h"
#include "text/console_text.h"

namespace qz {
namespace {

// The position here is also the index into the page's Bulletins, so this order is the order in
// which they show.
constexpr std::array<BulletinKind, 4> kBulletinKinds = {BulletinKind::kCallsPerHour, BulletinKind::kCallsPerDay,
                                                        BulletinKind::kProtocolUsage, BulletinKind::kSpeedStatistics};

// Pads to two digits, so 7 gives "07"; only the last two digits of a larger value would show.
std::string TwoDigits(int value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// "YYYY-MM-DD HH:MM".
std::string MinuteText(const std::tm& local) {
  return IsoDateText(DateOfLocalTime(local)) + ' ' + TwoDigits(local.tm_hour) + ':' + TwoDigits(local.tm_min);
}

// The four bulletins as a run draws them from the same table.
void DrawBulletins(const DayTable& table, const HostConfiguration& host, StatsPage& page) {
  BulletinData data;
  // Worked out once from the table and shared by all four drawings.
  MakeBulletinData(table, data);
  for (std::size_t i = 0; i < kBulletinKinds.size(); ++i) {
    ClearPage(page.Bulletins[i]);
    DrawBulletin(page.Bulletins[i], kBulletinKinds[i], data, host.NodeLabel.View(), host.Protocols);
  }
}

std::string PagePath(const std::string& directory) {
  // A separator already at the end is not doubled: "web" and "web/" both give "web/index.html".
  bool separated = !directory.empty() && (directory.back() == '/' || directory.back() == '\\');
  return directory + (separated ? "" : "/") + "index.html";
}

void WritePage(const std::string& path, const std::string& html) {
  std::optional<PlacedFile> place = PlaceHostPath(path);
  if (!place) {
    throw ReportError(path +
                      ": not reached: a directory on the way is missing, or a symbolic link on the way is another "
                      "user's or leads nowhere");
  }
  std::optional<PreparedReplacement> prepared;
  SystemStatus status = PreparedReplacement::Prepare(std::move(place), html, prepared);
  // Commit runs only after Prepare succeeded, since otherwise there may be no prepared replacement
  // to call it on. The status is reused so that the one test below reports a failure of either
  // step.
  if (status.Ok()) status = prepared->Commit(ReplaceSync::kFileAndDirectory);
  if (!status.Ok()) throw ReportError(path + ": cannot be written: " + std::strerror(status.Error));
}

// The chart's months: the history's, or without one the table's days, dated
// from the day the statistics file was written.
std::vector<MonthCalls> MonthsOfPage(const DayTable& table, const HistorySource& history, const CalendarDate& written) {
  // A history that is missing and one that failed to read are treated alike: both fall through to
  // the table's days, and the page is still published.
  if (history.Status == HistoryStatus::kRead) return MonthsOfHistory(history.Days);
  const SlotDates dates = DateSlots(table, {}, written);
  return MonthsOfHistory(HistoryDaysOf(table, dates));
}

}  // namespace

// Gathers everything in memory first and writes last, so an error thrown while reading or drawing
// comes before the old page is touched. The configuration is needed in both cases, as the node
// label, colours and protocol names come from it even when the statistics file is named.
void PublishStatsPage(const std::optional<std::string>& stats_file, const std::string& directory, std::ostream& out) {
  HostConfiguration host;
  StatsSource source;
  if (stats_file) {
    ReadHostConfiguration(host);
    source = ReadStatsSource(*stats_file);
  } else {
    source = ReadHostStatsSource(host);
  }
  DayTable table;
  DecodeDayTable(source.Image, table);
  // This one local time dates the table's days when there is no history and is also shown as the
  // last run.
  std::tm written = LocalTimeOf(source.Modified);

  auto page = std::make_unique<StatsPage>();
  page->NodeLabel = host.NodeLabel.View();
  page->Colours = host.Colours;
  DrawBulletins(table, host, *page);
  // Given the same optional name as the statistics, so the history looked for is the one belonging
  // to that file.
  page->Months = MonthsOfPage(table, HistoryOfStatsFile(stats_file), DateOfLocalTime(written));
  page->LastRun = MinuteText(written);

  std::string path = PagePath(directory);
  WritePage(path, StatsPageHtml(*page));
  // Reached only when the page is in place, as WritePage throws otherwise.
  out << "Page written: " << ConsoleText(path) << '\n';
}

}  // namespace qz
