// grp.h for the tests' Windows build, which has none: a stand-in
// (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include <sys/types.h>

#include "stand_in.h"

struct group {
  char* gr_name;
  gid_t gr_gid;
};

QZ_STAND_IN(struct group*, getgrnam, (const char*))
