// The switches of one run, the start date check, the usage text, and the
// messages of the fatal stops.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"
#include "run/stops.h"
#include "stats/day_record.h"
#include "text/bounded_text.h"

namespace qz {

inline constexpr std::string_view kUnset = "UNSET";  // a bulletin number that requests nothing
inline constexpr std::size_t kMaxArguments = 7;

using BulletinNumber = BoundedText<8>;

struct RunSettings {
  BulletinNumber UsageBulletin = kUnset;     // "/U:" calls per hour
  BulletinNumber ProtocolBulletin = kUnset;  // "/P:" protocol usage
  BulletinNumber DayBulletin = kUnset;       // "/D:" calls per day
  BulletinNumber SpeedBulletin = kUnset;     // "/S:" speed statistics
  DosFileName LogFileName;                   // "/L:", else LogDir and "QZ.LOG"
  bool ClearAnsi = false;                    // "/C" and "/CB"
  bool ClearText = false;                    // "/CB"; "/C" clears it
  bool StartDateGiven = false;               // a valid "/SD:" date
};

// Reads the arguments (the program name not among them) into the settings;
// the "/SD:" text goes into `start_stamp`. Stops with code 30 for fewer than
// 1 or more than 7 arguments, and 31 when no bulletin is requested.
void ParseCommandLine(const std::vector<std::string>& arguments, RunSettings& settings, StampText& start_stamp);

// Turns an "/SD:" text into stamp form ("mm-dd", a blank for a leading zero),
// or the blank slot mark when none was given. Stops with code 32 otherwise.
void CheckStartDate(StampText& start_stamp, bool& start_date_given);

void ShowUsage(std::ostream& out);

// Prints what a fatal stop prints: an empty line, then its message, with the
// stop's text (a log line, a path) shown as ConsoleText shows it.
void PrintFatalError(std::ostream& out, const FatalError& error);

}  // namespace qz
