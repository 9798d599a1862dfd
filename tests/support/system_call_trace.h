// Runs of the binary under strace, and what their traces show. Each system
// call of a run is numbered among the calls of its name, as strace's own
// "when=" counts them, so that a run traced once tells where a fault lands
// in an equal later run ("inject=fsync:error=EIO:when=3"), without counting
// on how many calls the C library makes on the way.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/host_fixture.h"

namespace qz::testing {

// True where strace can be run.
bool StraceAvailable();

// One system call of a trace written with "strace -f -y".
struct TracedCall {
  std::string Name;    // "openat", "write", ...
  int Occurrence = 0;  // 1 for the run's first call of this name
  std::string Text;    // the line from the name on: arguments, "=", result
};

// The calls of a trace, in order, without the exits and signals.
std::vector<TracedCall> ReadTrace(const std::string& path);

// The environment of a run of the binary in the host under strace: QZPATH,
// and the leak check of a sanitizer build off, since LeakSanitizer cannot
// work under a tracer and would end the run with exit code 1.
std::map<std::string, std::string> TracedEnvironment(const TempDir& host);

// Runs the binary in the host, as RunInHost does, under strace: the trace of
// every call, with the strings shown whole, goes to `trace_path`, and
// `options` (each an "-e" expression, such as an injection) are added; its
// environment is TracedEnvironment's.
RunResult RunTraced(const TempDir& host, const std::string& trace_path, const std::vector<std::string>& options,
                    const std::vector<std::string>& arguments);

// The path of the file or directory a call works on, "" when it names none:
// for openat the file it opened (or the name it tried, when it failed), for
// a rename the old name, else the path of its first descriptor.
std::string CallPath(const TracedCall& call);

// The new name of a rename, as a full path; "" for any other call.
std::string RenameTarget(const TracedCall& call);

// The quoted strings among a call's arguments, escapes undone.
std::vector<std::string> QuotedArguments(const TracedCall& call);

// True when the call opens with O_CREAT, or is one strace failed on purpose.
bool Creates(const TracedCall& call);
bool Injected(const TracedCall& call);

// True when the call was made on the descriptor of standard output or error.
bool OnConsole(const TracedCall& call);

}  // namespace qz::testing
