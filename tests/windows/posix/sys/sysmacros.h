// sys/sysmacros.h for the tests' Windows build, which has none.
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#define makedev(major, minor) ((major) << 8 | (minor))
