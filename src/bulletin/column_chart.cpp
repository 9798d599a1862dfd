/*
 * Draws the chart row by row from the top, inserting a two-character cell for each column that
 * reaches the row. Raw counts decide which columns appear and what number they show, scaled counts
 * only how high they stand. Colour markers take up string positions but no screen room, so each
 * row keeps a running count of them.
 */
#include "bulletin/column_chart.h"

#include <string>

#include "config/colour_render.h"

namespace qz {
namespace {

// The result is two characters wide for any count from 0 up, as a chart cell needs: 7 gives " 7",
// 42 gives "42" and 150 gives two arrows.
std::string CountText(std::int32_t count) {
  if (count > 99) return {kUpArrow, kUpArrow};
  std::string digits = std::to_string(count);
  return digits.size() < 2 ? " " + digits : digits;
}

void DrawLabelRow(BulletinPage& page, const ChartColumns& raw, std::size_t line) {
  for (std::size_t i = 0; i < kChartColumnCount; ++i) {
    std::string label(raw[i].Label.View());
    for (char& c : label) {
      if (c == ' ') c = '0';
    }
    InsertText(page, line, 3 * i + 3, label);
  }
  // The marker goes in last, since it shifts the whole row by one and the label columns above are
  // reckoned without it.
  InsertText(page, line, 1, std::string(1, kMarker1));
}

}  // namespace

ChartResult DrawColumnChart(BulletinPage& page, const ChartColumns& raw, const ChartColumns& scaled,
                            std::int32_t height) {
  const auto bottom = static_cast<std::size_t>(height + 3);
  DrawLabelRow(page, raw, bottom + 1);

  ChartResult result;
  for (std::size_t i = 0; i < kChartColumnCount; ++i) {
    if (raw[i].Count <= 0) continue;
    result.Total += raw[i].Count;
    ++result.Count;
  }

  for (std::size_t line = 3; line <= bottom; ++line) {
    std::size_t markers = 2;  // the axis label's two, in front of every row
    for (std::size_t i = 0; i < kChartColumnCount; ++i) {
      if (raw[i].Count <= 0) continue;
      auto top = static_cast<std::int64_t>(bottom) - scaled[i].Count;
      auto row = static_cast<std::int64_t>(line);
      // Column i starts at screen column 3 * (i + 1); adding the markers already to its left gives
      // the string position. This works only when columns are inserted from left to right.
      std::size_t column = 3 * (i + 1) + markers;
      if (row == top) {
        InsertText(page, line, column, kMarker4 + CountText(raw[i].Count) + kMarker3);
        markers += 2;
      } else if (row > top) {
        InsertText(page, line, column, std::string{kMarker3, kShadeBlock, kShadeBlock});
        markers += 1;
      }
    }
  }
  return result;
}

}  // namespace qz
