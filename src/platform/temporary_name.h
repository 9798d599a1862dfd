// The names of the safe replacement's temporary files, the same on every
// system: ".qzlogans-<process id>-<16 hex digits>.tmp", the digits drawn at
// random so that no other account can foresee and block the name, and the
// process id there so that a later run can tell a leftover of a run that
// ended from the file of one that still runs (RemoveLeftoverTemporaries).
// Each system's temporary_file body makes and removes the files; only the
// naming is here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

// A new name for the process `process_id`, its digits from `random_bits`,
// 64 bits of the system's random source; when that source failed, from a mix
// of the clock and a counter, which is still no name another account can
// plant ahead.
std::string NewTemporaryName(std::uint64_t process_id, std::optional<std::uint64_t> random_bits);

// Which names are this tool's temporary files: the random form alone, or
// also the earlier form whose last part was an attempt number from 0 to 99,
// which only the POSIX build ever made.
enum class TemporaryForms { kRandom, kRandomOrAttempt };

// The process id in a name of this tool's temporary files, from 1 to
// `largest_id` (the most the system's process ids hold); nothing for any
// other name.
std::optional<std::uint64_t> TemporaryNameProcess(std::string_view name, TemporaryForms forms,
                                                  std::uint64_t largest_id);

}  // namespace qz
