// sys/inotify.h for the tests' Windows build, which has none: stand-ins
// (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include <stdint.h>

#include "../stand_in.h"

#define IN_OPEN 0x20
#define IN_NONBLOCK 04000
#define IN_CLOEXEC 02000000

struct inotify_event {
  int wd;
  uint32_t mask;
  uint32_t cookie;
  uint32_t len;
};

QZ_STAND_IN(int, inotify_init1, (int))
QZ_STAND_IN(int, inotify_add_watch, (int, const char*, uint32_t))
