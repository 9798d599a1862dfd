// End-to-end test support: a temporary host directory, a standard QZ.CNF,
// and runs of the real qzlogans binary with a chosen environment.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::testing {

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  // In another folder than the system's temporary one.
  explicit TempDir(const std::string& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string PathOf(const std::string& relative) const { return path_ + "/" + relative; }

  // Writes a file (creating directories on the way) with exactly these bytes.
  void Write(const std::string& relative, std::string_view bytes) const;
  void MakeDir(const std::string& relative) const;
  // The file's bytes; fails the test when it cannot be read.
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Names of the entries of a directory, sorted.
  std::vector<std::string> List(const std::string& relative = ".") const;

 private:
  std::string path_;
};

// Lines joined with CR LF after each, as the host writes its text files.
std::string CrLf(const std::vector<std::string>& lines);

// The keys of a complete QZ.CNF and values that make a valid configuration:
// every path empty (so each is the host directory), LN "1", LD "MAIN",
// colours WF 11 (bright cyan labels), DU 14 (yellow values), OF 9 (bright
// blue bars), HF 15 (bright white counts), FG 7 (white), all backgrounds 0,
// pairs 6 to 9 white on black, and every external protocol empty but
// E0 "C:\QZ\DSZ  ZMODEM" (the name, from the 12th character, ZMODEM).
std::vector<std::pair<std::string, std::string>> StandardConfigEntries();

// QZ.CNF text from entries: each line is key, a blank, value (CR LF ended).
std::string ConfigText(const std::vector<std::pair<std::string, std::string>>& entries);

// The standard entries with some values replaced (or added at the end).
std::string StandardConfig(const std::map<std::string, std::string>& overrides = {});

struct RunResult {
  std::string Output;  // everything the tool wrote to standard output
  int ExitCode = -1;   // 128 plus the signal number when a signal ended it, as a shell shows it
  int Signal = 0;      // the signal that ended it, if one did
  std::string Errors;  // standard error, when asked for; else it goes to the test's own
};

// A program (the first word a full path) started with only these environment
// variables (PATH aside) in the working directory `cwd`, its standard output
// caught, and with `capture_errors` its standard error too (in a file, which
// cannot fill up as a pipe could). Killed and reaped when the object goes, if
// it still runs.
class StartedCommand {
 public:
  StartedCommand(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                 const std::string& cwd, bool capture_errors = false);
  ~StartedCommand();
  StartedCommand(const StartedCommand&) = delete;
  StartedCommand& operator=(const StartedCommand&) = delete;

  pid_t Pid() const { return pid_; }
  // True until the program has ended.
  bool Running();
  // Everything it wrote and its exit code (128 plus the signal when a signal
  // ended it). One that still runs after `limit` is killed, so that a hang
  // fails the test instead of stopping the suite.
  RunResult Finish(std::chrono::seconds limit = std::chrono::seconds(120));

 private:
  pid_t pid_ = -1;
  int output_fd_ = -1;
  std::string errors_path_;  // empty when standard error is not caught
  int status_ = 0;
  bool reaped_ = false;
};

// The bytes of a file, "" when it cannot be read: what a StartedCommand
// caught of standard error.
std::string FileBytes(const std::string& path);

// Runs a program as StartedCommand starts it, to its end.
RunResult RunCommand(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
                     const std::string& cwd, bool capture_errors = false);

// The command that starts a built program (QZ_BINARY, QZ_STATS_BINARY or a
// copy): the program itself, or in a cross build the emulator that runs it
// (QZ_EMULATOR), then the program.
std::vector<std::string> ProgramCommand(const std::string& program);

// Runs the built binary so.
RunResult RunTool(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                  const std::string& cwd);

// Runs with QZPATH set to the directory itself (an absolute path).
RunResult RunInHost(const TempDir& host, const std::vector<std::string>& arguments);

// The console lines of a run that got through, for comparing whole outputs.
inline constexpr std::string_view kCompleteRunOutput =
    "QZLOG Analyser v4.11\n"
    "Scanning LOG file. Please wait...\n"
    "Reading LOG file. Please wait...\n"
    "Writing output files.\n";

}  // namespace qz::testing
