// sys/socket.h for the tests' Windows build, which has Winsock's: its
// calls fail there, as no test starts Winsock.
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include <windows.h>  // Winsock's socket and bind, which fail before WSAStartup

typedef int socklen_t;
