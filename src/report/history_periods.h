// The history's days added up by period, for qzstats --history and the
// page's chart of calls per month. A period is a day ("2026-12-31"), an ISO
// week ("2026-W53": Monday to Sunday, numbered in the year of its Thursday,
// so the days around New Year may belong to the other year's week), a month
// ("2026-12") or a year ("2026"). Only periods that hold a day of the
// history within the dates asked for are given, oldest first; the first
// and last day of each are the first and last such day it holds, not the
// period's bounds. Sums are 64-bit: no period overflows them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "stats/calendar_date.h"
#include "stats/day_record.h"
#include "stats/history.h"

namespace qz {

enum class HistoryPeriod { kDay, kWeek, kMonth, kYear };

struct IsoWeek {
  std::int32_t Year = 0;  // the year of the week's Thursday
  std::int32_t Week = 0;  // 1 to 53
  friend bool operator==(const IsoWeek&, const IsoWeek&) = default;
};

IsoWeek IsoWeekOf(const CalendarDate& date);

// The label of the period of `by` that holds the date.
std::string PeriodLabel(const CalendarDate& date, HistoryPeriod by);

// Days from From to To, both included; an end not given sets no bound.
struct DateRange {
  std::optional<CalendarDate> From;
  std::optional<CalendarDate> To;
};

struct PeriodTotals {
  std::string Label;
  CalendarDate First;
  CalendarDate Last;
  std::array<std::int64_t, kHourCount> CallsByHour{};
  std::array<std::int64_t, kSpeedCount> CallsBySpeed{};              // speed index i at i - 1
  std::array<std::int64_t, kTransferProtocolCount> FilesSent{};      // protocol index i at i - 1
  std::array<std::int64_t, kTransferProtocolCount> FilesReceived{};  // protocol index i at i - 1
};

// `days` oldest first, as a history holds them.
std::vector<PeriodTotals> SumHistory(std::span<const HistoryDay> days, HistoryPeriod by, const DateRange& range);

// The period's calls: its calls by hour added up.
std::int64_t PeriodCalls(const PeriodTotals& period);

// The hour with the most calls, the earliest of equal ones; none when no
// hour had a call.
std::optional<std::size_t> BusiestHour(const PeriodTotals& period);

}  // namespace qz
