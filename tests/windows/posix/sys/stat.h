// sys/stat.h for the tests' Windows build: the C run time's, and stand-ins for
// the calls and kinds of file it has not (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include_next <sys/stat.h>
#include <sys/types.h>

#include "../stand_in.h"

#define S_IFLNK 0120000
#define S_IFSOCK 0140000
#define S_ISLNK(mode) (((mode)&S_IFMT) == S_IFLNK)
#define S_ISSOCK(mode) (((mode)&S_IFMT) == S_IFSOCK)

QZ_STAND_IN(int, lstat, (const char*, struct stat*))
QZ_STAND_IN(int, mkfifo, (const char*, mode_t))
QZ_STAND_IN(int, mknod, (const char*, mode_t, dev_t))
QZ_STAND_IN(int, fchmod, (int, mode_t))
