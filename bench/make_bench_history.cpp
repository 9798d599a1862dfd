// The benchmark's long history: puts `days` busy days (calls in every hour,
// connects at every speed, files sent and received by every protocol) before
// the first day of a history the tool wrote, so that a run keeps ten years.
//
//   qz_make_bench_history <history file> <days>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "stats/history.h"

namespace {

qz::HistoryDay BusyDay(std::int64_t serial, std::size_t n) {
  qz::HistoryDay day;
  day.Date = qz::DateOfSerial(serial);
  for (std::size_t h = 0; h < day.CallsByHour.size(); ++h)
    day.CallsByHour[h] = static_cast<std::int16_t>(40 + (n + h) % 160);
  for (std::size_t s = 0; s < day.ConnectsBySpeed.size(); ++s) {
    day.ConnectsBySpeed[s] = static_cast<std::int16_t>(100 + (n * 7 + s) % 900);
  }
  for (std::size_t p = 0; p < day.Transfers.size(); ++p) {
    day.Transfers[p].Sent = static_cast<std::int16_t>(10 + (n + 3 * p) % 990);
    day.Transfers[p].Received = static_cast<std::int16_t>(1 + (n + 5 * p) % 99);
  }
  return day;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qz_make_bench_history <history file> <days>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto kept = qz::ScanHistory(text);
  if (!kept || kept->empty()) {
    std::cerr << argv[1] << ": no history with days\n";
    return 1;
  }
  const std::size_t days = std::stoul(argv[2]);
  const std::size_t header_end = text.find("\r\n") + 2;
  std::string out = text.substr(0, header_end);
  const std::int64_t first = qz::DaySerial(kept->front().Date);
  for (std::size_t n = days; n > 0; --n) out += qz::HistoryLine(BusyDay(first - static_cast<std::int64_t>(n), n));
  out += text.substr(header_end);
  std::ofstream(argv[1], std::ios::binary | std::ios::trunc) << out;
  return 0;
}
