// Random lines for the property tests of the fast scan: every byte value, and
// near misses of what the log rules look for (the date "-" around column 3,
// an hour "24", the event words, "PASS", the speeds, protocol names, "LOG",
// "TX:" and "RX:"), so that both the hits and the misses of each shortcut
// are met often.
#pragma once

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace qz::testing {

inline constexpr std::array<std::string_view, 24> kLogFragments = {
    "-",     "24",   " 3-15 10:", "12-31 24:", " 1-",    "ANSWER", "CONNEC", "DISCON", "PASS", "PAS", "16800", "1200",
    "12000", "9600", "300",       "30",        "ZMODEM", "Z",      "LOG",    "TX:",    "RX:",  "X:",  "FILES", "TX"};

// A line of exactly `length` bytes: runs of any byte, of a few look-alike
// characters, and fragments at random places, the last one cut at the end.
inline std::string HostileLine(std::mt19937& random, std::size_t length) {
  constexpr std::string_view kNear = "0123456789 -:24TXRPASLOGZ";
  std::string line;
  while (line.size() < length) {
    switch (random() % 4) {
      case 0:
        line += static_cast<char>(random() % 256);
        break;
      case 1:
        line += kNear[random() % kNear.size()];
        break;
      default:
        line += kLogFragments[random() % kLogFragments.size()];
        break;
    }
  }
  line.resize(length);
  return line;
}

// A log line with a stamp most of the time: month and day from a few, the
// hour sometimes "24", then a hostile rest; now and then a hostile line with
// no stamp at all. Any length from 0 to 100.
inline std::string HostileLogLine(std::mt19937& random) {
  constexpr std::array<std::string_view, 6> kDates = {" 3-15", " 3-16", "12-31", " 1-01", " 3-1", "3-15"};
  constexpr std::array<std::string_view, 4> kHours = {" 9:30", "24:00", "23:59", "2"};
  std::size_t length = random() % 101;
  if (random() % 5 == 0) return HostileLine(random, length);
  std::string line =
      std::string(kDates[random() % kDates.size()]) + " " + std::string(kHours[random() % kHours.size()]);
  line += HostileLine(random, length);
  line.resize(length);
  return line;
}

}  // namespace qz::testing
