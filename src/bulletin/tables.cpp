#include "bulletin/tables.h"

#include <algorithm>
#include <string>

#include "bulletin/column_chart.h"
#include "bulletin/headings.h"
#include "config/colour_render.h"
#include "stats/day_record.h"

namespace qz {
namespace {

constexpr std::size_t kFirstTableLine = 5;

void DrawBar(BulletinPage& page, std::size_t line, std::size_t first_column, std::int32_t length) {
  // Each block goes in just behind the one before; a length of 0 or less draws nothing.
  for (std::int32_t j = 0; j < length; ++j)
    InsertText(page, line, first_column + static_cast<std::size_t>(j), std::string_view(&kShadeBlock, 1));
}

}  // namespace

std::size_t DrawProtocolTable(BulletinPage& page, const TransferTotals& raw, const TransferTotals& scaled,
                              const ProtocolTable& names) {
  std::size_t line = kFirstTableLine;
  std::int64_t total_sent = 0;
  std::int64_t total_received = 0;
  for (std::size_t i = 0; i < kTransferProtocolCount; ++i) {
    if (raw[i].Sent <= 0 && raw[i].Received <= 0) continue;
    total_sent += raw[i].Sent;
    total_received += raw[i].Received;
    InsertText(page, line, 1, kMarker1 + std::string(names[i].View()));
    // The name and its marker fit in front of column 14 up to 12 characters. The four markers
    // before the bar's first block bring string column 17 to screen column 14 less one for the
    // colon's own place, so the bar begins under "Uploads" in the heading.
    InsertText(page, line, 14, std::string{kMarker2, ':', kMarker3});
    // One bar stands for both directions and takes the longer of the two scaled lengths.
    std::int32_t bar = std::max(scaled[i].Sent, scaled[i].Received);
    DrawBar(page, line, 17, bar);
    std::string numbers{kMarker5, ' ', kMarker4};
    numbers += FormatNumber(raw[i].Received) + kMarker3 + "/" + kMarker4 + FormatNumber(raw[i].Sent) + kMarker5;
    // The numbers follow the bar directly: a bar of 30 puts them at column 47, an empty one at 17.
    // The max keeps a negative length from pulling them into the colon.
    InsertText(page, line, static_cast<std::size_t>(17 + std::max(bar, 0)), numbers);
    ++line;
  }
  std::string total{kMarker1};
  total += "Total Files ";
  total += {kMarker2, ':', kMarker4};
  total += FormatNumber(total_received) + kMarker3 + "/" + kMarker4 + FormatNumber(total_sent) + kMarker5;
  InsertText(page, line, 1, total);
  return line + 2;
}

std::size_t DrawSpeedTable(BulletinPage& page, const SpeedTotals& raw, const SpeedTotals& scaled) {
  std::size_t line = kFirstTableLine;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < kSpeedCount; ++i) {
    if (raw[i] <= 0) continue;
    total += raw[i];
    InsertText(page, line, 1, kMarker1 + std::string(kSpeedList[i]));
    // The speed and its marker fit in front of column 8 up to 6 characters. Three markers precede
    // the bar, so string column 11 is screen column 8, under "Connects" in the heading.
    InsertText(page, line, 8, std::string{kMarker2, ':', kMarker3});
    DrawBar(page, line, 11, scaled[i]);
    std::string count{kMarker5, ' ', kMarker4};
    count += FormatNumber(raw[i]) + kMarker5;
    InsertText(page, line, static_cast<std::size_t>(11 + std::max(scaled[i], 0)), count);
    ++line;
  }
  std::string total_line{kMarker1};
  total_line += "Total ";
  total_line += {kMarker2, ':', kMarker4};
  total_line += FormatNumber(total) + kMarker5;
  InsertText(page, line, 1, total_line);
  return line + 2;
}

}  // namespace qz
