// The platform seam: every call the platform layer makes to the operating
// system goes through one table of function pointers, so that a test can put
// its own in place for a while (ScopedSystemCalls) and make any call fail,
// with any errno, at any count, or read and write short, in-process and as
// any user. Nothing else in the tool calls the system for files, locks,
// signals or the environment; the clock and the waits between lock attempts
// are the standard library's.
//
// Each system has a table of its own calls, struct SystemCalls: the POSIX
// one in posix_system_calls.h, filled in posix_system_calls.cpp, on which
// dos_file.cpp, temporary_file.cpp, directory_lock.cpp and regular_file.cpp
// implement the platform headers; the Windows one in windows_system_calls.h,
// on which the windows_*.cpp files implement them. This header gives the
// system's table and the one override both share; the platform files that
// make no call of their own (temporary_name.cpp, dos_path.cpp, ...) serve
// both systems.
//
// Cost: one load and one indirect call per system call. The hot read path
// makes one read() per buffer of the line reader (64 KiB and more), so the
// seam adds nothing per line.
#pragma once

#ifdef _WIN32
#include "platform/windows_system_calls.h"
#else
#include "platform/posix_system_calls.h"
#endif

namespace qz {

namespace detail {
extern const SystemCalls* active_system_calls;
}

// The table in use: the system's own unless a test put another in place.
inline const SystemCalls& Sys() { return *detail::active_system_calls; }

// Puts a table in place for its lifetime and then the one before it again.
// For tests; the table must outlive the override.
class ScopedSystemCalls {
 public:
  explicit ScopedSystemCalls(const SystemCalls& calls) : previous_(detail::active_system_calls) {
    detail::active_system_calls = &calls;
  }
  ~ScopedSystemCalls() { detail::active_system_calls = previous_; }
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

 private:
  const SystemCalls* previous_;
};

}  // namespace qz
