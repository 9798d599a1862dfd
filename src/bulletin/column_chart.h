// The column chart of the two chart bulletins: 24 columns of shade blocks as
// high as their scaled counts, the true count on top (two up arrows above
// 99), and the column labels underneath. Chart rows are lines 3 to height + 3
// and each is expected to begin with the axis label's two markers.
#pragma once

#include <cstdint>

#include "bulletin/page.h"
#include "bulletin/totals.h"

namespace qz {

inline constexpr char kShadeBlock = '\xB2';
inline constexpr char kUpArrow = '\x18';

// Total and count of the columns drawn, those with a raw count above 0.
struct ChartResult {
  std::int32_t Total = 0;
  std::int32_t Count = 0;
};

ChartResult DrawColumnChart(BulletinPage& page, const ChartColumns& raw, const ChartColumns& scaled,
                            std::int32_t height);

}  // namespace qz
