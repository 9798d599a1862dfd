// The page qzstats --html publishes for the board's web site: one HTML file,
// its style inline, that needs nothing fetched from elsewhere and no script.
// From the top: a title naming the node in pair 1's colours (the bulletins'
// title words), the date of the last run, a chart of calls per month, then
// the four bulletins as html_render.h draws them, in the order a run writes
// them; the page's own colours are pair 5's.
//
// The top of the page is laid out in fixed pixels, so that where things
// show is known: the title fills rows 0 to 47, the last run rows 48 to 71,
// the chart's heading rows 72 to 103. Month i (from 0) of the chart stands
// in a column of kChartPitch pixels from x = kChartLeft + i * kChartPitch,
// its bar (pair 3's foreground) kChartBarWidth wide and centred there,
// growing up from the row kChartBarBase (the first row below it) by its
// share of kChartBarRoom: the busiest month's bar fills it, another's
// calls * kChartBarRoom / busiest, rounded half up; no calls, no bar. The
// count stands above the bar (pair 4) and the month under it (pair 1).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "bulletin/page.h"
#include "config/colour_scheme.h"
#include "report/history_months.h"
#include "stats/calendar_date.h"
#include "stats/day_table.h"

namespace qz {

inline constexpr int kChartTop = 104;
inline constexpr int kChartCountHeight = 20;
inline constexpr int kChartBarRoom = 200;
inline constexpr int kChartBarBase = kChartTop + kChartCountHeight + kChartBarRoom;
inline constexpr int kChartLeft = 16;
inline constexpr int kChartPitch = 56;
inline constexpr int kChartBarWidth = 40;

// The height in pixels of a month's bar.
int ChartBarHeight(std::int64_t calls, std::int64_t busiest);

struct StatsPage {
  std::string NodeLabel;  // code page 437; empty: the title names no node
  ColourScheme Colours;
  std::array<BulletinPage, 4> Bulletins;  // drawn, in the order of BulletinKind
  std::vector<MonthCalls> Months;
  std::string LastRun;  // "YYYY-MM-DD HH:MM"
};

std::string StatsPageHtml(const StatsPage& page);

// The page of a statistics file, written as `directory`/index.html: the
// file named, or without one the host's own (report/stats_source.h), with
// the node label, colours and protocol names of the host's QZ.CNF, found
// through QZPATH (its ConfigError passes through); the last run is when the
// statistics file was last written, in local time. The page replaces the
// old one as a whole, on the disk (platform/dos_file.h): the directory, a
// host path, must exist, and no symbolic link another account made is
// followed on the way. Names the file written on `out`; a file that cannot
// be written throws ReportError, the old page then left as it was.
void PublishStatsPage(const std::optional<std::string>& stats_file, const std::string& directory, std::ostream& out);

}  // namespace qz
