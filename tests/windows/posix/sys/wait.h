// sys/wait.h for the tests' Windows build, which has none: stand-ins
// (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include <sys/types.h>

#include "../stand_in.h"

#define WNOHANG 1
#define WIFEXITED(status) (((status)&0x7f) == 0)
#define WEXITSTATUS(status) (((status)&0xff00) >> 8)
#define WIFSIGNALED(status) (((status)&0x7f) != 0)
#define WTERMSIG(status) ((status)&0x7f)

#define WEXITED 4
#define WNOWAIT 0x01000000

typedef enum { P_ALL, P_PID } idtype_t;
typedef struct {
  pid_t si_pid;
} siginfo_t;

QZ_STAND_IN(int, waitid, (idtype_t, id_t, siginfo_t*, int))
QZ_STAND_IN(pid_t, waitpid, (pid_t, int*, int))
