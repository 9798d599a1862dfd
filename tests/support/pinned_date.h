// Runs of the built programs on a date the test pins: faketime sets the
// clock to noon of it (the zone UTC, as no TZ is passed on). It reaches only
// a native Linux program: not one under an emulator, whose guest reads the
// clock past the library faketime preloads, nor one under Wine.
#pragma once

#include <unistd.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/host_fixture.h"
#include "support/posix_only.h"

namespace qz::testing {

inline constexpr const char* kFakeTime = "/usr/bin/faketime";

// Why the date cannot be pinned here, or "" when it can.
inline std::string WhyNoPinnedDate() {
  if (!kPosixSystem) return "faketime pins the clock of Linux programs only";
  if (!std::string_view(QZ_EMULATOR).empty()) return "faketime does not reach a program under an emulator";
  if (access(kFakeTime, X_OK) != 0) return "needs faketime to pin the run's date";
  return "";
}

// `program` with its arguments on `date` ("YYYY-MM-DD"). In a sanitizer
// build the address sanitizer's runtime stops a program whose preloaded
// library comes before it; faketime's clock calls go on to the sanitizer's
// and the C library's as usual, so that check is turned off.
inline RunResult RunOnDate(const std::string& date, const std::string& program,
                           const std::vector<std::string>& arguments, std::map<std::string, std::string> environment,
                           const std::string& cwd, bool capture_errors = false) {
  std::vector<std::string> command = {kFakeTime, date + " 12:00:00"};
  for (const std::string& word : ProgramCommand(program)) command.push_back(word);
  command.insert(command.end(), arguments.begin(), arguments.end());
  environment.emplace("ASAN_OPTIONS", "verify_asan_link_order=0");
  return RunCommand(command, environment, cwd, capture_errors);
}

}  // namespace qz::testing

#define SKIP_UNLESS_DATE_PINNED()                     \
  do {                                                \
    static const std::string why = WhyNoPinnedDate(); \
    if (!why.empty()) GTEST_SKIP() << why;            \
  } while (false)
