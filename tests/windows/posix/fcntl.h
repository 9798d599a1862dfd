// fcntl.h for the tests' Windows build: the C run time's, and stand-ins for
// the calls and flags it has not (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include_next <fcntl.h>

#include "stand_in.h"

#define O_CLOEXEC 0
#define O_NONBLOCK 0
#define AT_FDCWD (-100)
#define F_SETLK 6
#define F_SETLKW 7
#define F_OFD_SETLK 37
#define F_OFD_SETLKW 38
#define F_RDLCK 0
#define F_WRLCK 1
#define F_UNLCK 2

struct flock {
  short l_type;
  short l_whence;
  long long l_start;
  long long l_len;
  int l_pid;
};

#define RENAME_EXCHANGE 2

QZ_STAND_IN(int, renameat2, (int, const char*, int, const char*, unsigned))
QZ_STAND_IN(int, fcntl, (int, int, struct flock*))
