/*
 * Composes a whole bulletin by calling the page, heading, chart and table writers in a fixed
 * order. MakeBulletinData runs first and fills one BulletinData; DrawBulletin then only reads it,
 * so the same totals can serve each kind of bulletin. Text is inserted rather than overwritten, so
 * the order of the drawing calls decides where things land. The body hands back the line for the
 * banner, which is placed last.
 */
#include "bulletin/bulletin_recipe.h"

#include "bulletin/column_chart.h"
#include "bulletin/tables.h"

namespace qz {
namespace {

constexpr std::int32_t kChartHeight = 8;
constexpr std::int32_t kLongestTableBar = 30;
constexpr std::size_t kAverageLine = 13;
constexpr std::size_t kChartBannerLine = 15;

// Draws a chart bulletin's body and gives its banner line.
std::size_t DrawChart(BulletinPage& page, std::string_view title, std::string_view axis_caption,
                      const ChartColumns& raw, const ChartColumns& scaled) {
  WriteAxisLabel(page, "Num Calls");
  ChartResult chart = DrawColumnChart(page, raw, scaled, kChartHeight);
  WriteAverageLine(page, axis_caption, title, kAverageLine, chart.Total, chart.Count);
  return kChartBannerLine;
}

std::size_t DrawBody(BulletinPage& page, BulletinKind kind, const BulletinData& data, const ProtocolTable& protocols) {
  const Totals& raw = data.RawTotals;
  const Totals& scaled = data.ScaledTotals;
  switch (kind) {
    case BulletinKind::kCallsPerHour:
      return DrawChart(page, BulletinTitle(kind), "Time Of Day", raw.HourColumns, scaled.HourColumns);
    case BulletinKind::kCallsPerDay:
      return DrawChart(page, BulletinTitle(kind), "Date", raw.DayColumns, scaled.DayColumns);
    case BulletinKind::kProtocolUsage:
      WriteColumnHeadings(page, "Protocol     Uploads/Downloads", "========     =================");
      return DrawProtocolTable(page, raw.Transfers, scaled.Transfers, protocols);
    case BulletinKind::kSpeedStatistics:
      WriteColumnHeadings(page, "Speed  Connects", "=====  ========");
      return DrawSpeedTable(page, raw.Speeds, scaled.Speeds);
  }
  return kChartBannerLine;
}

}  // namespace

std::string_view BulletinTitle(BulletinKind kind) {
  switch (kind) {
    case BulletinKind::kCallsPerHour:
      return "Calls per hour";
    case BulletinKind::kCallsPerDay:
      return "Calls per day";
    case BulletinKind::kProtocolUsage:
      return "Protocol usage";
    case BulletinKind::kSpeedStatistics:
      return "Speed statistics";
  }
  return {};
}

void MakeBulletinData(const DayTable& table, BulletinData& data) {
  MakeCaptions(table, data.TitleCaptions);
  ClearTotals(data.RawTotals);
  ClearTotals(data.ScaledTotals);
  SumDayTable(table, data.RawTotals);
  // Scaling reads the raw sums, so it has to follow SumDayTable. Chart columns are scaled to 8
  // rows, table bars to 30 blocks.
  ScaleColumns(data.RawTotals.DayColumns, data.ScaledTotals.DayColumns, kChartHeight);
  ScaleColumns(data.RawTotals.HourColumns, data.ScaledTotals.HourColumns, kChartHeight);
  ScaleTransfers(data.RawTotals.Transfers, data.ScaledTotals.Transfers, kLongestTableBar);
  ScaleSpeeds(data.RawTotals.Speeds, data.ScaledTotals.Speeds, kLongestTableBar);
}

void DrawBulletin(BulletinPage& page, BulletinKind kind, const BulletinData& data, std::string_view node_label,
                  const ProtocolTable& protocols) {
  WriteTitleLine(page, BulletinTitle(kind), data.TitleCaptions);
  // Inserted at column 1 after the title, this pushes the title to the right; in the other order
  // the node would end up behind it.
  WriteNodePrefix(page, node_label);
  std::size_t banner_line = DrawBody(page, kind, data, protocols);
  PlaceBanner(page, banner_line, kBanner);
}

}  // namespace qz
