// iconv.h for the tests' Windows build, which has none: stand-ins
// (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include <stddef.h>

#include "stand_in.h"

typedef void* iconv_t;

QZ_STAND_IN(iconv_t, iconv_open, (const char*, const char*))
QZ_STAND_IN(size_t, iconv, (iconv_t, char**, size_t*, char**, size_t*))
QZ_STAND_IN(int, iconv_close, (iconv_t))
