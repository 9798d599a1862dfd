// sys/mount.h for the tests' Windows build, which has none: stand-ins
// (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include "../stand_in.h"

#define MS_NOSUID 2
#define MS_NODEV 4
#define MNT_DETACH 2

QZ_STAND_IN(int, mount, (const char*, const char*, const char*, unsigned long, const void*))
QZ_STAND_IN(int, umount2, (const char*, int))
