/*
 * Turns dated days into totals per day, ISO week, month or year. Every day within the range gets a
 * label, and a label that differs from the last period's opens a new period, so the label alone
 * decides which days belong together. Days have to arrive in date order: out of order, one period
 * would come out in several pieces. Call counts and the busiest hour are derived afterwards from
 * the hourly sums.
 */
#include "report/history_periods.h"

#include <numeric>

namespace qz {
namespace {

// 1970-01-01, serial 0, was a Thursday.
constexpr std::int64_t kThursdayFromMonday = 3;

// Monday 0 to Sunday 6.
std::int64_t WeekdayOf(std::int64_t serial) { return ((serial + kThursdayFromMonday) % 7 + 7) % 7; }

// Last is overwritten by each day added, so it ends right only when the newest comes last; First
// is set by SumHistory as the period opens.
void AddDay(const HistoryDay& day, PeriodTotals& period) {
  period.Last = day.Date;
  for (std::size_t h = 0; h < kHourCount; ++h) period.CallsByHour[h] += day.CallsByHour[h];
  for (std::size_t s = 0; s < kSpeedCount; ++s) period.CallsBySpeed[s] += day.ConnectsBySpeed[s];
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    period.FilesSent[p] += day.Transfers[p].Sent;
    period.FilesReceived[p] += day.Transfers[p].Received;
  }
}

bool InRange(const CalendarDate& date, const DateRange& range) {
  return (!range.From || *range.From <= date) && (!range.To || date <= *range.To);
}

}  // namespace

IsoWeek IsoWeekOf(const CalendarDate& date) {
  const std::int64_t serial = DaySerial(date);
  // Back to the week's Monday, then on to its Thursday, whose year numbers the week. Friday
  // 2027-01-01 has weekday 4, so the Thursday is 2026-12-31, 364 days after January 1st: 364 / 7 +
  // 1 gives week 53 of 2026.
  const std::int64_t thursday = serial - WeekdayOf(serial) + kThursdayFromMonday;
  const std::int32_t year = DateOfSerial(thursday).Year;
  const std::int64_t week = (thursday - DaySerial(CalendarDate{year, 1, 1})) / 7 + 1;
  return {year, static_cast<std::int32_t>(week)};
}

std::string PeriodLabel(const CalendarDate& date, HistoryPeriod by) {
  const std::string day = IsoDateText(date);  // YYYY-MM-DD
  switch (by) {
    case HistoryPeriod::kDay:
      return day;
    case HistoryPeriod::kMonth:
      return day.substr(0, 7);
    case HistoryPeriod::kYear:
      return day.substr(0, 4);
    case HistoryPeriod::kWeek:
      break;
  }
  const IsoWeek week = IsoWeekOf(date);
  // The year is taken from the week, not from the date's own text, since the two can differ around
  // New Year.
  const std::string year = IsoDateText(CalendarDate{week.Year, 1, 1}).substr(0, 4);
  return year + "-W" + (week.Week < 10 ? "0" : "") + std::to_string(week.Week);
}

std::vector<PeriodTotals> SumHistory(std::span<const HistoryDay> days, HistoryPeriod by, const DateRange& range) {
  std::vector<PeriodTotals> periods;
  for (const HistoryDay& day : days) {
    if (!InRange(day.Date, range)) continue;
    // The days are in order, so a period's days follow each other.
    std::string label = PeriodLabel(day.Date, by);
    if (periods.empty() || periods.back().Label != label) {
      PeriodTotals& period = periods.emplace_back();
      period.Label = std::move(label);
      period.First = day.Date;
    }
    AddDay(day, periods.back());
  }
  return periods;
}

std::int64_t PeriodCalls(const PeriodTotals& period) {
  return std::accumulate(period.CallsByHour.begin(), period.CallsByHour.end(), std::int64_t{0});
}

std::optional<std::size_t> BusiestHour(const PeriodTotals& period) {
  std::size_t busiest = 0;
  for (std::size_t h = 1; h < kHourCount; ++h) {
    if (period.CallsByHour[h] > period.CallsByHour[busiest]) busiest = h;
  }
  // The search starts from hour 0, so it ends on a valid hour even when all are zero; this test
  // turns that case into none.
  if (period.CallsByHour[busiest] <= 0) return std::nullopt;
  return busiest;
}

}  // namespace qz
