// Tests of what only a POSIX system has skip on Windows with the reason,
// naming the thing they need (FIFOs, chmod's modes, a second user through
// setpriv, strace, ...). The Windows build compiles them whole: the POSIX
// calls it lacks are stand-ins there (tests/windows/posix/) that fail.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

namespace qz::testing {

#ifdef _WIN32
inline constexpr bool kPosixSystem = false;
#else
inline constexpr bool kPosixSystem = true;
#endif

// How many of a test's tries (random seeds, or runs that meet a race) to
// make: all of them natively; under an emulator (qemu-user for the ARM ports,
// Wine for Windows), where each run of the tool takes several times as long,
// a quarter (at least one) tries the port, and the native suite makes every
// try on the same code.
inline constexpr unsigned TriesToMake(unsigned all) {
  return kPosixSystem && std::string_view(QZ_EMULATOR).empty() ? all : (all + 3) / 4;
}

}  // namespace qz::testing

// At the start of a test (or of a fixture's SetUp): skips it on Windows with
// the reason, which names what it needs.
#define QZ_SKIP_ON_WINDOWS(reason) \
  if (!::qz::testing::kPosixSystem) GTEST_SKIP() << reason
