// The texts that frame every bulletin: the title line with its three
// captions, the node prefix, the table headings, the chart's axis label and
// average line; and the number texts the tables share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bulletin/page.h"
#include "stats/day_table.h"
#include "text/bounded_text.h"

namespace qz {

using DateText = BoundedText<15>;
using TimeText = BoundedText<5>;

struct Captions {
  DateText From = std::string_view("Unknown");  // the oldest slot that holds data
  DateText To = std::string_view("Unknown");    // the newest slot
  TimeText At = std::string_view("Unknown");    // the time of the newest stamp
};

// The first slot from `slot` on whose stamp is not a mark; 24 when none
// before 24 is, and never past 24.
std::size_t FirstFilledSlot(std::size_t slot, const DayTable& table);

// "5th January": the day with its suffix (no leading zero) and the month's
// name; "Unknown" when the month is no number from 1 to 12.
DateText DateCaption(const DayTable& table, std::size_t slot);

// "09:05": the stamp's time, a blank hour digit as "0"; "00:00" when blank.
TimeText TimeCaption(const DayTable& table, std::size_t slot);

void MakeCaptions(const DayTable& table, Captions& captions);

void WriteTitleLine(BulletinPage& page, std::string_view title, const Captions& captions);
void WriteNodePrefix(BulletinPage& page, std::string_view label);
void WriteColumnHeadings(BulletinPage& page, std::string_view heading, std::string_view underline);

// One character of the text per line from line 3 down, at screen column 1,
// each between marker 2 and marker 5.
void WriteAxisLabel(BulletinPage& page, std::string_view text);

void WriteAverageLine(BulletinPage& page, std::string_view caption, std::string_view text, std::size_t line,
                      std::int32_t total, std::int32_t count);

// The bare decimal text of a count.
std::string FormatNumber(std::int64_t value);

// total / count rounded half away from zero at one decimal, exactly; "0.0"
// when count is 0.
std::string FormatAverage(std::int64_t total, std::int64_t count);

}  // namespace qz
