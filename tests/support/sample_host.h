// A small host whose log fills every bulletin with something: three days of
// calls (12th to 14th September), a busy hour with more than 99 calls, five
// connect speeds and two protocols. Shared by the end-to-end bulletin tests.
//
// What the log holds, and so what the bulletins show:
// - 12th: 3 calls at hour 0 at 16800, with XMODEM 12 sent and 3 received and
//   YMODEM 1 sent; then 40 calls at hour 2 at 9600. 43 calls.
// - 13th: 80 calls at hour 2, 50 at 14400 and 30 at 2400.
// - 14th: 1 call at hour 3 at 300; the last line is stamped 9:05.
// Hours: 0 has 3, 2 has 120, 3 has 1 (124 calls). Speeds: 16800 3, 14400 50,
// 9600 40, 2400 30, 300 1.
#pragma once

#include <string>
#include <vector>

namespace qz::testing {

// A stamp of the log in September: month blank-padded, day and minute in two
// digits, hour blank-padded.
inline std::string SampleStamp(int day, int hour, int minute) {
  std::string stamp = " 9-";
  stamp += day < 10 ? "0" : "";
  stamp += std::to_string(day);
  stamp += hour < 10 ? "  " : " ";
  stamp += std::to_string(hour);
  stamp += minute < 10 ? ":0" : ":";
  stamp += std::to_string(minute);
  return stamp;
}

// One answered call that passes the password prompt, with its own lines.
inline void AddSampleCall(std::vector<std::string>& log, int day, int hour, int minute, const std::string& speed,
                          const std::vector<std::string>& inside = {}) {
  std::string stamp = SampleStamp(day, hour, minute);
  log.push_back(stamp + " ANSWER " + speed + " ARQ/V42BIS");
  log.push_back(stamp + "   PASSWORD ACCEPTED");
  for (const std::string& line : inside) log.push_back(stamp + "   " + line);
  log.push_back(stamp + " DISCONNECT");
}

inline std::vector<std::string> SampleLogLines() {
  std::vector<std::string> log;
  AddSampleCall(log, 12, 0, 5, "16800", {"XMODEM TX: 10 FILES", "XMODEM TX: GAMES.ZIP", "XMODEM RX: 3 FILES"});
  AddSampleCall(log, 12, 0, 20, "16800", {"XMODEM TX: NEWS.TXT", "YMODEM TX: LIST.ZIP"});
  AddSampleCall(log, 12, 0, 40, "16800");
  for (int i = 0; i < 40; ++i) AddSampleCall(log, 12, 2, i, "9600");
  for (int i = 0; i < 80; ++i) AddSampleCall(log, 13, 2, i * 3 / 4, i % 8 < 5 ? "14400" : "2400");
  AddSampleCall(log, 14, 3, 10, "300");
  log.push_back(SampleStamp(14, 9, 5) + " Nightly maintenance finished");
  return log;
}

}  // namespace qz::testing
