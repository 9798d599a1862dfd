/*
 * Turns days into CSV text and back, and merges new days into text read earlier. ParseHistory and
 * ScanHistory both run the one pass of ReadHistory, so they accept and refuse the same texts; one
 * keeps the counters, the other views of the lines. MergeHistory copies the bytes behind such
 * views, so the scanned text must outlive the merge. The field order is spelled out in the header,
 * the line writer and the line parser, which must change together.
 */
#include "stats/history.h"

#include <cassert>
#include <charconv>

#include "text/csv_field.h"

namespace qz {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kSentPrefix = "sent_";
constexpr std::string_view kReceivedPrefix = "received_";
constexpr std::size_t kDateSize = 10;  // YYYY-MM-DD
// The date, then 90 counters of at most 7 characters with their commas, CR LF.
constexpr std::size_t kLongestLine = kDateSize + 7 * (kHistoryFieldCount - 1) + 2;

// The header's fixed names: the date, the hours and the speeds.
std::vector<std::string> FixedHeaderNames() {
  std::vector<std::string> names = {"date"};
  // Below 10 the prefix brings the padding zero: "hour_09", then "hour_10".
  for (std::size_t h = 0; h < kHourCount; ++h) names.push_back((h < 10 ? "hour_0" : "hour_") + std::to_string(h));
  for (std::string_view speed : kSpeedList) names.push_back("speed_" + std::string(speed));
  return names;
}

// The fields of a header line as RFC 4180 quotes them; false when the line
// is no such row or a field holds a line end.
bool SplitCsvRow(std::string_view line, std::vector<std::string>& fields) {
  std::size_t at = 0;
  // Each turn reads one field and stops on its comma or at the end of the line. After a final
  // comma one more turn adds an empty field, so "a," gives two.
  while (true) {
    std::string field;
    if (at < line.size() && line[at] == '"') {
      for (++at;; ++at) {
        if (at == line.size()) return false;
        if (line[at] == '"') {
          // A doubled quote stands for one: the first is skipped and the second added below, so
          // "a""b" between quotes gives a"b.
          if (at + 1 < line.size() && line[at + 1] == '"') {
            ++at;
          } else {
            break;
          }
        }
        field += line[at];
      }
      ++at;  // past the closing quote
    } else {
      while (at < line.size() && line[at] != ',') {
        if (line[at] == '"') return false;
        field += line[at++];
      }
    }
    if (field.find_first_of("\r\n") != std::string::npos) return false;
    fields.push_back(std::move(field));
    if (at == line.size()) return true;
    // Only a quoted field can fail here, when text other than a comma follows its closing quote.
    if (line[at] != ',') return false;
    ++at;
  }
}

bool IsHistoryHeader(std::string_view line) {
  std::vector<std::string> fields;
  // The exact count is settled first, as the loops below index the fields without a bounds check.
  if (!SplitCsvRow(line, fields) || fields.size() != kHistoryFieldCount) return false;
  const std::vector<std::string> fixed = FixedHeaderNames();
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    if (fields[i] != fixed[i]) return false;
  }
  for (std::size_t p = 0; p < kTransferProtocolCount; ++p) {
    // The pairs start at field 35 (1 date, 24 hours, 10 speeds); protocol 28 has fields 89 and 90.
    if (!std::string_view(fields[fixed.size() + 2 * p]).starts_with(kSentPrefix)) return false;
    if (!std::string_view(fields[fixed.size() + 2 * p + 1]).starts_with(kReceivedPrefix)) return false;
  }
  return true;
}

// One counter after its comma, in the one form the writer gives it: "0", or
// an optional "-" and digits without a leading zero, -32768 to 32767. Moves
// `at` past it.
bool ReadCounter(std::string_view line, std::size_t& at, std::int16_t& counter) {
  if (at >= line.size() || line[at] != ',') return false;
  ++at;
  const bool negative = at < line.size() && line[at] == '-';
  if (negative) ++at;
  const std::size_t first = at;
  std::int32_t value = 0;
  // Six digits at most keep the value far from overflow. No valid number is lost: six digits
  // without a leading zero are at least 100000, beyond the range checked below.
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at - first < 6) {
    value = value * 10 + (line[at] - '0');
    ++at;
  }
  const std::size_t digits = at - first;
  // Refuses an empty field, a lone "-", "007" and "-0", so that each value has one spelling. The
  // digit count is tested first because `first` may be the end of the line.
  if (digits == 0 || (line[first] == '0' && (digits > 1 || negative))) return false;
  if (negative) value = -value;
  if (value < INT16_MIN || value > INT16_MAX) return false;
  counter = static_cast<std::int16_t>(value);
  return true;
}

// A day's line without its CR LF.
bool ParseDayLine(std::string_view line, HistoryDay& day) {
  if (line.size() < kDateSize) return false;
  std::optional<CalendarDate> date = ParseIsoDate(line.substr(0, kDateSize));
  if (!date) return false;
  day.Date = *date;
  // `at` runs on through the counters, each call starting at the comma where the one before
  // stopped.
  std::size_t at = kDateSize;
  for (std::int16_t& count : day.CallsByHour) {
    if (!ReadCounter(line, at, count)) return false;
  }
  for (std::int16_t& count : day.ConnectsBySpeed) {
    if (!ReadCounter(line, at, count)) return false;
  }
  for (TransferCounts& counts : day.Transfers) {
    if (!ReadCounter(line, at, counts.Sent) || !ReadCounter(line, at, counts.Received)) return false;
  }
  // Anything after the last counter, such as a 92nd field, refuses the line.
  return at == line.size();
}

// Checks the whole text and hands out each day, its line, or both.
bool ReadHistory(std::string_view text, std::vector<HistoryDay>* days, std::vector<HistoryLineSpan>* spans) {
  std::size_t end = text.find(kLineEnd);
  if (end == std::string_view::npos || !IsHistoryHeader(text.substr(0, end))) return false;
  std::size_t at = end + kLineEnd.size();
  HistoryDay day;
  std::optional<CalendarDate> last;
  // A header alone is a valid history without days. Text after the last CR LF enters the loop,
  // finds no line end and is refused.
  while (at < text.size()) {
    end = text.find(kLineEnd, at);
    if (end == std::string_view::npos || !ParseDayLine(text.substr(at, end - at), day)) return false;
    // Equal dates are refused too; MergeHistory counts on at most one kept line per date.
    if (last && day.Date <= *last) return false;
    last = day.Date;
    const std::size_t next = end + kLineEnd.size();
    if (days) days->push_back(day);
    // The view includes the CR LF, so a merge can append it as it is.
    if (spans) spans->push_back({day.Date, text.substr(at, next - at)});
    at = next;
  }
  return true;
}

void AppendCounter(std::int16_t counter, std::string& line) {
  // The longest value, "-32768", takes six characters, so the conversion always fits.
  std::array<char, 8> digits{};
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), counter);
  assert(error == std::errc{});
  line += ',';
  line.append(digits.data(), end);
}

}  // namespace

std::optional<std::vector<HistoryDay>> ParseHistory(std::string_view text) {
  std::vector<HistoryDay> days;
  // Days read before a bad line are dropped with the vector; the caller never gets part of a
  // history.
  if (!ReadHistory(text, &days, nullptr)) return std::nullopt;
  return days;
}

std::optional<std::vector<HistoryLineSpan>> ScanHistory(std::string_view text) {
  std::vector<HistoryLineSpan> spans;
  if (!ReadHistory(text, nullptr, &spans)) return std::nullopt;
  return spans;
}

std::string HistoryLine(const HistoryDay& day) {
  std::string line = IsoDateText(day.Date);
  for (std::int16_t count : day.CallsByHour) AppendCounter(count, line);
  for (std::int16_t count : day.ConnectsBySpeed) AppendCounter(count, line);
  for (const TransferCounts& counts : day.Transfers) {
    AppendCounter(counts.Sent, line);
    AppendCounter(counts.Received, line);
  }
  return line.append(kLineEnd);
}

std::string HistoryHeader(HistoryLabels labels) {
  std::string line;
  for (const std::string& name : FixedHeaderNames()) line.append(line.empty() ? "" : ",").append(name);
  for (const std::string& label : labels) {
    line.append(",").append(CsvField(std::string(kSentPrefix) + label));
    line.append(",").append(CsvField(std::string(kReceivedPrefix) + label));
  }
  return line.append(kLineEnd);
}

std::string HistoryText(std::span<const HistoryDay> days, HistoryLabels labels) {
  return MergeHistory({}, days, labels);
}

std::string MergeHistory(std::span<const HistoryLineSpan> kept, std::span<const HistoryDay> days,
                         HistoryLabels labels) {
  std::string text = HistoryHeader(labels);
  // An upper bound: 10 + 7 * 90 + 2 = 642 bytes for each new day, whose replaced line, if there is
  // one, is counted as well.
  std::size_t size = text.size() + days.size() * kLongestLine;
  for (const HistoryLineSpan& line : kept) size += line.Bytes.size();
  text.reserve(size);  // one allocation for a history of any length
  std::size_t k = 0;
  for (const HistoryDay& day : days) {
    // Both lists are in date order, so one walk merges them. With 1, 2 and 4 March kept and 2 and
    // 3 March new, the 1st is copied, the 2nd replaced, the 3rd added and the 4th copied after the
    // loop.
    for (; k < kept.size() && kept[k].Date < day.Date; ++k) text.append(kept[k].Bytes);
    // Skips the replaced line; writing both would repeat a date, which ReadHistory refuses.
    if (k < kept.size() && kept[k].Date == day.Date) ++k;
    text.append(HistoryLine(day));
  }
  for (; k < kept.size(); ++k) text.append(kept[k].Bytes);
  return text;
}

std::vector<HistoryDay> HistoryDaysOf(std::span<const DayRecord> days,
                                      std::span<const std::optional<CalendarDate>> dates) {
  assert(days.size() == dates.size());
  std::vector<HistoryDay> history;
  for (std::size_t i = 0; i < days.size(); ++i) {
    // The date alone decides: a dated day marked as without data still gets its line.
    if (!dates[i]) continue;
    HistoryDay& day = history.emplace_back();
    day.Date = *dates[i];
    day.CallsByHour = days[i].CallsByHour;
    day.ConnectsBySpeed = days[i].ConnectsBySpeed;
    day.Transfers = days[i].Transfers;
  }
  return history;
}

}  // namespace qz
