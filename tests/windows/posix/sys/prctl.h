// sys/prctl.h for the tests' Windows build, which has none: a stand-in
// (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include "../stand_in.h"

#define PR_SET_PDEATHSIG 1

QZ_STAND_IN(int, prctl, (int, unsigned long))
