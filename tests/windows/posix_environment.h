// setenv and unsetenv for the tests' own helpers on Windows, where the C run
// time has _putenv_s, which sets the system's environment too and so what
// the tool's layer reads.
#pragma once

#include <stdlib.h>

inline int setenv(const char* name, const char* value, int /*overwrite*/) { return _putenv_s(name, value); }
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
