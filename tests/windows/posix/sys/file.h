// sys/file.h for the tests' Windows build, which has none: a stand-in
// (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include "../stand_in.h"

#define LOCK_SH 1
#define LOCK_EX 2
#define LOCK_NB 4
#define LOCK_UN 8

QZ_STAND_IN(int, flock, (int, int))
