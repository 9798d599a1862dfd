// Number conversion, the one way a text is read as an integer anywhere: the
// colour values, the month and day of a stamp, the hour, the file count.
//
// Leading blanks are skipped, then an optional "+" or "-", then one or more
// decimal digits, or "$" and one or more hex digits (either case), up to the
// end of the text. Anything else, a trailing blank included, fails with 0.
// Values beyond +-kNumberCeiling are held there, so a text of any length
// converts without overflow and still compares correctly against any range.
#pragma once

#include <cstdint>
#include <string_view>

namespace qz {

inline constexpr std::int64_t kNumberCeiling = std::int64_t{1} << 62;

// True and the value on success; false with value 0 on failure.
bool ConvertNumber(std::string_view text, std::int64_t& value);

}  // namespace qz
