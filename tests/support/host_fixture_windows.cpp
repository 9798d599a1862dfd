// The Windows part of the end-to-end support (support/host_fixture.h):
// scratch directories of random names, programs started with CreateProcessW,
// their output read from a pipe. Built for the tests that run under Wine,
// where a path from the build machine ("/work/...") is one on the drive of
// the working directory, which Wine maps to the machine's root.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "support/host_fixture.h"

namespace qz::testing {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& parent) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path path = fs::path(parent) / ("qzlogans-test-" + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(path, error)) {
      path_ = path.string();
      return;
    }
  }
  throw std::runtime_error("no scratch directory");
}

namespace {

std::wstring Wide(const std::string& text) { return fs::path(text).wstring(); }

// One argument as the run time's parser of a command line reads it back.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// The environment block: the variables given, and the system's own that any
// Windows program needs to start (SystemRoot, PATH).
std::wstring EnvironmentBlock(const std::map<std::string, std::string>& environment) {
  std::wstring block;
  for (const wchar_t* name : {L"SystemRoot", L"PATH"}) {
    wchar_t value[4096];
    DWORD length = GetEnvironmentVariableW(name, value, 4096);
    if (length > 0 && length < 4096) block += std::wstring(name) + L"=" + value + L'\0';
  }
  for (const auto& [name, value] : environment) block += Wide(name) + L"=" + Wide(value) + L'\0';
  return block + L'\0';
}

HANDLE Inheritable(HANDLE handle) {
  SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

}  // namespace

StartedCommand::StartedCommand(const std::vector<std::string>& command,
                               const std::map<std::string, std::string>& environment, const std::string& cwd,
                               bool capture_errors) {
  std::wstring line;
  for (const std::string& argument : command) line += (line.empty() ? L"" : L" ") + Quoted(Wide(argument));
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, 0)) throw std::runtime_error("CreatePipe failed");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = Inheritable(write_end);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  HANDLE errors = INVALID_HANDLE_VALUE;
  if (capture_errors) {
    errors_path_ = (fs::temp_directory_path() / ("qzlogans-errors-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                 std::to_string(GetTickCount64())))
                       .string();
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    errors =
        CreateFileW(Wide(errors_path_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    startup.hStdError = errors;
  }
  std::wstring block = EnvironmentBlock(environment);
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessW(Wide(command[0]).c_str(), line.data(), nullptr, nullptr, TRUE,
                                CREATE_UNICODE_ENVIRONMENT, block.data(), Wide(cwd).c_str(), &startup, &process);
  CloseHandle(write_end);
  if (errors != INVALID_HANDLE_VALUE) CloseHandle(errors);
  if (!started) {
    CloseHandle(read_end);
    throw std::runtime_error("CreateProcessW failed: " + command[0]);
  }
  CloseHandle(process.hThread);
  pid_ = static_cast<pid_t>(process.dwProcessId);
  status_ = HandleToLong(process.hProcess);  // the header's ints hold the handles here
  output_fd_ = HandleToLong(read_end);
}

StartedCommand::~StartedCommand() {
  HANDLE process = LongToHandle(status_);
  if (!reaped_) {
    TerminateProcess(process, 137);
    WaitForSingleObject(process, INFINITE);
  }
  CloseHandle(process);
  CloseHandle(LongToHandle(output_fd_));
  if (!errors_path_.empty()) DeleteFileW(Wide(errors_path_).c_str());
}

bool StartedCommand::Running() {
  if (!reaped_ && WaitForSingleObject(LongToHandle(status_), 0) == WAIT_OBJECT_0) reaped_ = true;
  return !reaped_;
}

// The pipe is read in a thread of its own while the run is waited for, so
// that neither a full pipe nor a run that hangs holds the test up.
RunResult StartedCommand::Finish(std::chrono::seconds limit) {
  RunResult result;
  HANDLE process = LongToHandle(status_);
  std::thread reader([&] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(LongToHandle(output_fd_), buffer, sizeof buffer, &got, nullptr) && got > 0) {
      result.Output.append(buffer, got);
    }
  });
  if (WaitForSingleObject(process, static_cast<DWORD>(limit.count() * 1000)) != WAIT_OBJECT_0) {
    ADD_FAILURE() << "still running after " << limit.count() << " s: killed";
    TerminateProcess(process, 137);
    WaitForSingleObject(process, INFINITE);
  }
  reader.join();
  reaped_ = true;
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  result.ExitCode = static_cast<int>(code);
  if (!errors_path_.empty()) result.Errors = FileBytes(errors_path_);
  return result;
}

// The tests run under the emulator already, which starts a Windows program
// itself.
std::vector<std::string> ProgramCommand(const std::string& program) { return {program}; }

}  // namespace qz::testing
