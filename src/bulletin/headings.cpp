#include "bulletin/headings.h"

#include <array>
#include <cstdlib>

#include "config/colour_render.h"
#include "text/columns.h"
#include "text/number.h"

namespace qz {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

constexpr std::size_t kAverageCaptionColumn = 3;
constexpr std::size_t kAverageColumn = 46;

// The ordinal suffix for the two day characters of a stamp.
std::string_view DaySuffix(std::string_view day) {
  char first = day.empty() ? '\0' : day[0];
  char second = day.size() < 2 ? '\0' : day[1];
  // Days 10 to 19 all take "th", so 11, 12 and 13 must be caught before the second digit is looked
  // at.
  if (first == '1') return "th ";
  switch (second) {
    case '0':
      return "th ";
    case '1':
      return "st ";
    case '2':
      return "nd ";
    case '3':
      return "rd ";
    default:
      return second >= '4' && second <= '9' ? "th " : "";
  }
}

}  // namespace

// Slots count from 1, so the caller must pass at least 1. The last slot is returned without being
// tested, which keeps the search inside the table but means the result may hold no data.
std::size_t FirstFilledSlot(std::size_t slot, const DayTable& table) {
  while (slot < kSlotCount && !HoldsData(table[slot - 1])) ++slot;
  return slot;
}

DateText DateCaption(const DayTable& table, std::size_t slot) {
  std::string_view stamp = table[FirstFilledSlot(slot, table) - 1].Stamp.View();
  std::string_view day = TextPart(stamp, 4, 2);
  std::string caption(day);
  caption += DaySuffix(day);
  // The zero is dropped only after the suffix was chosen from both digits: "05" becomes "05th "
  // and then "5th ". The suffix brings the blank before the month, and the longest result, such as
  // "22nd September", has 14 characters and fits the 15 of DateText.
  if (!caption.empty() && caption[0] == '0') caption.erase(0, 1);
  std::int64_t month = 0;
  ConvertNumber(TextPart(stamp, 1, 2), month);
  // This check also guards the index into kMonthNames; month starts at 0, which counts as unknown.
  if (month < 1 || month > 12) return std::string_view("Unknown");
  caption += kMonthNames[static_cast<std::size_t>(month - 1)];
  return std::string_view(caption);
}

TimeText TimeCaption(const DayTable& table, std::size_t slot) {
  TimeText caption = TextPart(table[FirstFilledSlot(slot, table) - 1].Stamp.View(), 7, 5);
  // The blank case is settled first, so the next line has a first character to test; there " 9:05"
  // becomes "09:05".
  if (caption.Empty() || caption == "     ") caption = "00:00";
  if (caption.At(1) == ' ') caption.SetAt(1, '0');
  return caption;
}

void MakeCaptions(const DayTable& table, Captions& captions) {
  captions.From = DateCaption(table, 1);
  // Starting at the last slot leaves nothing to search, so To and At both come from that slot's
  // stamp, whatever it holds.
  captions.To = DateCaption(table, kSlotCount);
  captions.At = TimeCaption(table, kSlotCount);
}

void WriteTitleLine(BulletinPage& page, std::string_view title, const Captions& captions) {
  std::string text;
  text += kMarker1;
  text += title;
  text += " from ";
  text += kMarker2;
  text += captions.From.View();
  text += kMarker1;
  text += " to ";
  text += kMarker2;
  text += captions.To.View();
  text += kMarker1;
  text += " at ";
  text += kMarker2;
  text += captions.At.View();
  text += kMarker1;
  text += '.';
  InsertText(page, 1, 1, text);
}

void WriteNodePrefix(BulletinPage& page, std::string_view label) {
  // Without a label the title stays at column 1 and no empty "Node: , " is shown.
  if (label.empty()) return;
  std::string text;
  text += kMarker1;
  text += "Node: ";
  text += kMarker2;
  text += label;
  text += kMarker1;
  text += ", ";
  InsertText(page, 1, 1, text);
}

void WriteColumnHeadings(BulletinPage& page, std::string_view heading, std::string_view underline) {
  InsertText(page, 3, 1, std::string(1, kMarker2) + std::string(heading));
  InsertText(page, 4, 1, std::string(1, kMarker1) + std::string(underline));
}

void WriteAxisLabel(BulletinPage& page, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char piece[3] = {kMarker2, text[i], kMarker5};
    // A blank in the text gets its two markers as well, so the rows it covers all start with the
    // same marker count, on which the chart's columns rely.
    InsertText(page, i + 3, 1, std::string_view(piece, 3));
  }
}

void WriteAverageLine(BulletinPage& page, std::string_view caption, std::string_view text, std::size_t line,
                      std::int32_t total, std::int32_t count) {
  // The caption goes in before the average; inserted afterwards, it would push the average right
  // by its own length.
  InsertText(page, line, kAverageCaptionColumn, kMarker2 + std::string(caption) + kMarker5);
  std::string average;
  average += kMarker1;
  average += "Average of ";
  average += kMarker2;
  average += FormatAverage(total, count);
  average += kMarker1;
  average += ' ';
  average += text;
  InsertText(page, line, kAverageColumn, average);
}

std::string FormatNumber(std::int64_t value) { return std::to_string(value); }

std::string FormatAverage(std::int64_t total, std::int64_t count) {
  if (count == 0) return "0.0";
  bool negative = (total < 0) != (count < 0);
  // Adding half the divisor before an integer division rounds without floating point: 7 over 4
  // gives (140 + 4) / 8 = 18 tenths, or "1.8". The sign is kept apart, and -1 over 30 gives 0
  // tenths and so "0.0" without a minus.
  std::int64_t tenths = (20 * std::llabs(total) + std::llabs(count)) / (2 * std::llabs(count));
  std::string text = negative && tenths != 0 ? "-" : "";
  text += std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  return text;
}

}  // namespace qz
