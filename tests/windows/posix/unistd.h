// unistd.h for the tests' Windows build: the C run time's, and stand-ins for
// the calls it has not (stand_in.h).
#pragma once
#pragma GCC system_header  // the stand-ins are the system's, as the headers they stand for

#include <sys/types.h>
#include_next <unistd.h>

#include "stand_in.h"

typedef int uid_t;

QZ_STAND_IN(uid_t, geteuid, ())
QZ_STAND_IN(uid_t, getuid, ())
QZ_STAND_IN(int, chown, (const char*, uid_t, gid_t))
QZ_STAND_IN(int, lchown, (const char*, uid_t, gid_t))
QZ_STAND_IN(int, fchown, (int, uid_t, gid_t))
QZ_STAND_IN(int, link, (const char*, const char*))
QZ_STAND_IN(int, linkat, (int, const char*, int, const char*, int))
QZ_STAND_IN(int, symlink, (const char*, const char*))
QZ_STAND_IN(pid_t, fork, ())
QZ_STAND_IN(int, pipe, (int*))
QZ_STAND_IN(int, pipe2, (int*, int))
QZ_STAND_IN(int, setuid, (uid_t))
QZ_STAND_IN(int, setgid, (gid_t))
QZ_STAND_IN(int, setresuid, (uid_t, uid_t, uid_t))
QZ_STAND_IN(int, setresgid, (gid_t, gid_t, gid_t))
QZ_STAND_IN(int, pause, ())
QZ_STAND_IN(int, setgroups, (size_t, const gid_t*))
QZ_STAND_IN(ssize_t, pwrite, (int, const void*, size_t, off_t))
QZ_STAND_IN(int, ftruncate, (int, off_t))
inline void _exit(int status) { _Exit(status); }
