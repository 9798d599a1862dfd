// What each system's lock files (directory_lock.cpp, windows_directory_lock.cpp)
// give the directory locks that both share (directory_guards.cpp): a guard's
// lock file opened, and its lock taken.
#pragma once

#include <chrono>

#include "platform/directory_lock.h"

namespace qz {

enum class LockFileState { kOpened, kNothingToGuard, kRefused };

// Opens the lock file that guard.Place names for writing, creating it when
// missing, and notes which file it is (Device, Inode); the lock file is left
// closed when it was refused. kNothingToGuard: the directory takes no new
// file.
LockFileState OpenGuard(DirectoryGuard& guard);

enum class LockAttempt { kLocked, kHeldByAnother, kNotSupported };

// Takes the guard's lock, waiting until the deadline while another process
// holds it; kHeldByAnother too for a refused lock file.
LockAttempt TakeLock(DirectoryGuard& guard, std::chrono::steady_clock::time_point deadline);

}  // namespace qz
