/*
 * Builds the whole statistics page as one string: inline style, headings, the chart of calls per
 * month, then the drawn bulletins. The chart's geometry comes from the shared constants, used both
 * in the style rules and in the offsets written on each month's elements, so the two agree.
 * Colours come in through the pair classes, c1 to c5, whose rules are added from the page's
 * scheme.
 */
#include "report/html_page.h"

#include <algorithm>

#include "config/colour_render.h"
#include "report/html_render.h"
#include "report/stats_report.h"
#include "stats/day_dates.h"

namespace qz {
namespace {

constexpr int kChartLabelHeight = 24;
constexpr int kChartHeight = kChartCountHeight + kChartBarRoom + kChartLabelHeight;
// These three are the heights written out in PageStyle for h1, .run and h2; a change to one of
// them there has to be made here and in kChartTop too.
static_assert(48 + 24 + 32 == kChartTop, "the title, the last run and the chart's heading stand above the chart");

std::string Pixels(std::int64_t value) { return std::to_string(value) + "px"; }

// The page's layout, the chart's from the constants that place its bars.
std::string PageStyle() {
  std::string pitch = Pixels(kChartPitch);
  return "html,body{margin:0;padding:0}\n"
         "body{font:16px/18px monospace}\n"
         "h1{margin:0;padding:0 16px;height:48px;font:bold 32px/48px monospace;white-space:nowrap;overflow:hidden}\n"
         ".run{margin:0;padding:0 16px;height:24px;line-height:24px;white-space:nowrap;overflow:hidden}\n"
         "h2{margin:0;padding:0 16px;height:32px;font:bold 20px/32px monospace;white-space:nowrap;overflow:hidden}\n"
         ".chart{position:relative;height:" +
         Pixels(kChartHeight) +
         ";overflow-x:auto;overflow-y:hidden}\n"
         ".month{position:absolute;top:0;width:" +
         pitch + ";height:" + Pixels(kChartHeight) +
         "}\n"
         ".count,.label{position:absolute;left:0;width:" +
         pitch +
         ";text-align:center;font-size:12px;white-space:nowrap}\n"
         ".count{height:" +
         Pixels(kChartCountHeight) + ";line-height:" + Pixels(kChartCountHeight) +
         "}\n"
         ".label{bottom:0;height:" +
         Pixels(kChartLabelHeight) + ";line-height:" + Pixels(kChartLabelHeight) +
         "}\n"
         ".bar{position:absolute;left:" +
         Pixels((kChartPitch - kChartBarWidth) / 2) + ";bottom:" + Pixels(kChartLabelHeight) +
         ";width:" + Pixels(kChartBarWidth) +
         "}\n"
         "pre{margin:16px;padding:8px;width:80ch;font:16px/18px monospace}\n";
}

// Day 1 only completes the date; the cut to seven characters drops it again.
std::string MonthText(const MonthCalls& month) {
  return IsoDateText(CalendarDate{month.Year, month.Month, 1}).substr(0, 7);
}

void AppendMonth(std::string& html, std::size_t index, const MonthCalls& month, std::int64_t busiest) {
  int height = ChartBarHeight(month.Calls, busiest);
  std::string calls = std::to_string(month.Calls);
  // Columns are placed absolutely, so the index alone sets the position: month 2 stands at 16 + 2
  // * 56 = 128 pixels.
  html += "<div class=\"month\" style=\"left:" + Pixels(kChartLeft + static_cast<std::int64_t>(index) * kChartPitch) +
          "\" title=\"" + MonthText(month) + ": " + calls + " calls\">";
  // Measured from the chart's bottom: past the label, then the bar's height, so the count rests on
  // the bar, or right on the label when there is none.
  html += "<div class=\"count c4\" style=\"bottom:" + Pixels(kChartLabelHeight + height) + "\">" + calls + "</div>";
  // A small count can round to height 0, as 1 call against 1000 does; the month then shows its
  // number without a bar.
  if (height > 0) html += "<div class=\"bar\" style=\"height:" + Pixels(height) + "\"></div>";
  html += "<div class=\"label c1\">" + MonthText(month) + "</div></div>\n";
}

std::string ChartHtml(const std::vector<MonthCalls>& months) {
  if (months.empty()) return "<p class=\"run\">No dated day holds calls yet.</p>\n";
  // Stays 0 when no month has calls; ChartBarHeight then returns 0 before it would divide.
  std::int64_t busiest = 0;
  for (const MonthCalls& month : months) busiest = std::max(busiest, month.Calls);
  std::string html = "<div class=\"chart\">\n";
  for (std::size_t i = 0; i < months.size(); ++i) AppendMonth(html, i, months[i], busiest);
  return html + "</div>\n";
}

std::string TitleText(const std::string& node_label) {
  return node_label.empty() ? std::string("Statistics") : "Statistics of node " + HtmlText(node_label);
}

}  // namespace

int ChartBarHeight(std::int64_t calls, std::int64_t busiest) {
  if (calls <= 0 || busiest <= 0) return 0;
  // Adding half the divisor rounds half up in whole numbers: 1 call against 16 is 12.5 pixels, and
  // (400 + 16) / 32 gives 13. With calls no greater than busiest the result stays within
  // kChartBarRoom.
  return static_cast<int>((2 * calls * kChartBarRoom + busiest) / (2 * busiest));
}

std::string StatsPageHtml(const StatsPage& page) {
  // Already escaped by TitleText, so it goes into both the head and the heading as it is.
  std::string title = TitleText(page.NodeLabel);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title + "</title>\n<style>\n";
  html += PageStyle();
  html += PairStyleRules(page.Colours);
  // Index 2 is pair 3, as the scheme counts from 0. This adds the colour to the .bar rule that
  // PageStyle gives its place and width.
  html += ".bar{background:" + std::string(CssForeground(page.Colours[2])) + "}\n";
  html += "</style>\n</head>\n<body class=\"c5\">\n";
  html += "<h1 class=\"c1\">" + title + "</h1>\n";
  html += "<p class=\"run\">Last run: " + page.LastRun + "</p>\n";
  html += "<h2 class=\"c1\">Calls per month</h2>\n";
  html += ChartHtml(page.Months);
  for (const BulletinPage& bulletin : page.Bulletins) {
    html += "<pre class=\"c5\">" + HtmlOfDrawnPage(bulletin) + "</pre>\n";
  }
  return html + "</body>\n</html>\n";
}

}  // namespace qz
