// signal.h for the tests' Windows build: the C run time's, and the signals
// and calls it has not (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include_next <signal.h>
#include <sys/types.h>

#include "stand_in.h"

#define SIGHUP 1
#define SIGKILL 9

QZ_STAND_IN(int, kill, (pid_t, int))
inline const char* strsignal(int) { return "signal"; }
