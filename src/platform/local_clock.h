// The machine's clock as the sysop set it: the local date and time now.
#pragma once

#include <ctime>

namespace qz {

// A moment given in seconds since 1970, broken down in the machine's time
// zone as std::tm holds it (tm_year from 1900, tm_mon from 0).
std::tm LocalTimeOf(std::time_t moment);

inline std::tm LocalTimeNow() { return LocalTimeOf(std::time(nullptr)); }

}  // namespace qz
