// sys/types.h for the tests' Windows build: the C run time's, and the user
// and group ids it has not.
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include_next <sys/types.h>

typedef int uid_t;
typedef int gid_t;
typedef int id_t;
