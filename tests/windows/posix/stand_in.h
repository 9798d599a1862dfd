// What the stand-ins of this folder share: each POSIX call the Windows build
// lacks fails with ENOSYS, so that the suite's files build for Windows whole
// and each test that needs such a call skips there with its reason before it
// makes one (support/posix_only.h). One that did not skip fails on its call.
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include <errno.h>

#define QZ_STAND_IN(type, name, parameters) \
  inline type name parameters {             \
    errno = ENOSYS;                         \
    return (type)-1;                        \
  }
