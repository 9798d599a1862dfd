// The history file "QZLOGHIS." + node id: every day the tool counted, for
// good, as CSV text a spreadsheet opens. UTF-8, CR LF after every line, the
// last line included, nothing after it. The first line is the header, 91
// fields:
//
//   date, hour_00 .. hour_23, speed_16800 .. speed_300 (kSpeedList order),
//   then for each protocol 1 to 28 the pair sent_<label>,received_<label>
//
// with each protocol's label as the reports name it (code page 437 shown as
// UTF-8, the field quoted as text/csv_field.h says). Then one line a day,
// oldest first, the dates strictly increasing, each of 91 fields: the date as
// YYYY-MM-DD, the 24 calls by hour, the 10 connects by speed and the 28 pairs
// of files sent and received, in the header's order, each a plain decimal of
// -32768 to 32767 as the day table holds it (a "-" only before a negative
// number, no leading zero, never quoted). A day that passed without data is a
// line of zeros; a slot that never held a day has no line.
//
// A history is read only as the tool writes it: the header's fixed names and
// the prefixes of its protocol pairs must be as above (the labels may differ,
// as the sysop may have renamed a protocol since; a rewrite puts the current
// ones), and every line must be of exactly the form above. Anything else is
// a history that cannot be read, never rewritten.
//
// Reading validates every field; a rewrite keeps the lines it does not
// replace as the bytes that were read, so a long history costs one pass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stats/calendar_date.h"
#include "stats/day_record.h"

namespace qz {

inline constexpr std::size_t kHistoryFieldCount = 1 + kHourCount + kSpeedCount + 2 * kTransferProtocolCount;
static_assert(kHistoryFieldCount == 91, "a history line holds 91 fields");

struct HistoryDay {
  CalendarDate Date;
  std::array<std::int16_t, kHourCount> CallsByHour{};
  std::array<std::int16_t, kSpeedCount> ConnectsBySpeed{};
  std::array<TransferCounts, kTransferProtocolCount> Transfers{};  // protocol index i at i - 1
  friend bool operator==(const HistoryDay&, const HistoryDay&) = default;
};

// The protocols' labels, index i at i - 1, as code page 437 bytes.
using HistoryLabels = std::span<const std::string, kTransferProtocolCount>;

// The days of a history text, oldest first; nothing when the text is not a
// history as the tool writes it (an empty text included).
std::optional<std::vector<HistoryDay>> ParseHistory(std::string_view text);

// A day's line, its CR LF included, and the header line.
std::string HistoryLine(const HistoryDay& day);
std::string HistoryHeader(HistoryLabels labels);

// The whole text of a history of these days, which must be in strictly
// increasing order of date.
std::string HistoryText(std::span<const HistoryDay> days, HistoryLabels labels);

// One line of a history text as read: its date and its bytes, CR LF included.
struct HistoryLineSpan {
  CalendarDate Date;
  std::string_view Bytes;
};

// The lines of a history text, checked as ParseHistory checks them, without
// their counters; nothing when it is not a history.
std::optional<std::vector<HistoryLineSpan>> ScanHistory(std::string_view text);

// The text of the history whose lines are `kept` (from ScanHistory) with
// `days` (strictly increasing in date) put in: a day replaces the kept line of
// its date and the others go in by date; every other kept line stays as it
// was read. The header has the current labels.
std::string MergeHistory(std::span<const HistoryLineSpan> kept, std::span<const HistoryDay> days, HistoryLabels labels);

// The history days of table days and their dates from DateDays: a day
// without a date (a slot never filled) gives none.
std::vector<HistoryDay> HistoryDaysOf(std::span<const DayRecord> days,
                                      std::span<const std::optional<CalendarDate>> dates);

}  // namespace qz
