// sys/un.h for the tests' Windows build, which has none.
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

struct sockaddr_un {
  unsigned short sun_family;
  char sun_path[108];
};
