// The POSIX part of the end-to-end support (support/host_fixture.h): scratch
// directories made by mkdtemp, programs started by posix_spawn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

#include "support/host_fixture.h"

namespace qz::testing {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& parent) {
  std::string pattern = (fs::path(parent) / "qzlogans-test-XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

namespace {

// Every program starts with the stop signals at their defaults and none
// blocked, as from a terminal, even when the suite itself runs with them
// ignored (in the background, under nohup): the tests of what a signal does
// to a run would otherwise see it ignored.
class StopSignalsAtDefault {
 public:
  StopSignalsAtDefault() {
    posix_spawnattr_init(&attributes_);
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop_signals, signal_number);
    posix_spawnattr_setsigdefault(&attributes_, &stop_signals);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~StopSignalsAtDefault() { posix_spawnattr_destroy(&attributes_); }
  StopSignalsAtDefault(const StopSignalsAtDefault&) = delete;
  StopSignalsAtDefault& operator=(const StopSignalsAtDefault&) = delete;

  const posix_spawnattr_t* Get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

StartedCommand::StartedCommand(const std::vector<std::string>& command,
                               const std::map<std::string, std::string>& environment, const std::string& cwd,
                               bool capture_errors) {
  std::vector<std::string> env_strings = {"PATH=/usr/bin:/bin"};
  for (const auto& [name, value] : environment) env_strings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : env_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings = command;
  std::vector<char*> argv;
  for (std::string& entry : argv_strings) argv.push_back(entry.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  if (capture_errors) {
    std::string pattern = (fs::temp_directory_path() / "qzlogans-errors-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
    errors_path_ = pattern;
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_path_.c_str(), O_WRONLY | O_TRUNC, 0);
  }
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // Closed in the child by its exec: where the spawn does not hold this
  // process until then (under an emulator it need not), the child still has
  // this process's descriptors, and its locks, for a while after its pid is
  // known, and a test looking at them would take them for the program's.
  int exec_fds[2];
  if (pipe2(exec_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  StopSignalsAtDefault attributes;
  int spawned = posix_spawn(&pid_, argv[0], &actions, attributes.Get(), argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  close(exec_fds[1]);
  char none;
  while (spawned == 0 && read(exec_fds[0], &none, 1) < 0 && errno == EINTR) {
  }
  close(exec_fds[0]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    throw std::runtime_error("posix_spawn failed");
  }
  output_fd_ = pipe_fds[0];
}

StartedCommand::~StartedCommand() {
  if (!reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (output_fd_ >= 0) close(output_fd_);
  if (!errors_path_.empty()) unlink(errors_path_.c_str());
}

bool StartedCommand::Running() {
  if (!reaped_ && waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

RunResult StartedCommand::Finish(std::chrono::seconds limit) {
  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{output_fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) == 0) {
      ADD_FAILURE() << "still running after " << limit.count() << " s: killed";
      kill(pid_, SIGKILL);
      deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
      continue;
    }
    ssize_t got = read(output_fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    result.Output.append(buffer, static_cast<std::size_t>(got));
  }
  if (!reaped_) waitpid(pid_, &status_, 0);
  reaped_ = true;
  result.ExitCode = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  result.Signal = WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  if (!errors_path_.empty()) result.Errors = FileBytes(errors_path_);
  return result;
}

std::vector<std::string> ProgramCommand(const std::string& program) {
  std::vector<std::string> command;
  if (!std::string_view(QZ_EMULATOR).empty()) command.emplace_back(QZ_EMULATOR);
  command.push_back(program);
  return command;
}

}  // namespace qz::testing
