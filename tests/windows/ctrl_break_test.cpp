// Ctrl-C and Ctrl-Break end a run of qzlogans.exe as SIGINT ends one
// elsewhere: the temporary file in hand removed, exit code 130, the kept
// files as they were.
//
// The run is caught holding its temporary file: it is started under the
// test's debugging only until its loader's first stop, where the system's
// FlushFileBuffers in it is made to spin where it starts, and then let go.
// The first flush of a run is of the statistics file's temporary file, which
// is then there, whole, until the event ends the run.
//
// Ctrl-C goes as the console sends it: the test joins the run's console, the
// run being in the test's process group, and the test's own handler takes
// the event it sends itself. Wine's console generates no Ctrl-Break
// (GenerateConsoleCtrlEvent fails for it), so the break reaches the run as
// the console host delivers every event on Windows: a thread started in the
// run at the system's CtrlRoutine, given the event.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/host_fixture.h"

namespace qz::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kFirstLog = {
    " 3-01 09:05 ANSWER 14400",
    " 3-01 09:05   PASS",
    " 3-01 09:06   ZMODEM TX: 2 FILES",
    " 3-01 09:20 DISCON",
};
const std::vector<std::string> kGrownLog = {
    " 3-02 10:00 ANSWER 2400",
    " 3-02 10:00   PASS",
    " 3-02 10:01   XMODEM RX: 1 FILES",
    " 3-02 10:30 DISCON",
};
const std::vector<std::string> kBulletins = {"/U:3", "/D:5", "/S:7"};

// Every file of the host, by its name, with its bytes.
std::map<std::string, std::string> TakeSnapshot(const TempDir& host) {
  std::map<std::string, std::string> files;
  for (const std::string& name : host.List()) files[name] = host.Read(name);
  return files;
}

// The names of the files that came, went or changed between two snapshots.
std::vector<std::string> Differences(const std::map<std::string, std::string>& before,
                                     const std::map<std::string, std::string>& after) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : before) {
    auto now = after.find(name);
    if (now == after.end())
      names.push_back(name + " gone");
    else if (now->second != bytes)
      names.push_back(name + " changed");
  }
  for (const auto& [name, bytes] : after) {
    if (!before.contains(name)) names.push_back(name + " new");
  }
  return names;
}

bool HasTemporary(const TempDir& host) {
  for (const std::string& name : host.List()) {
    if (name.starts_with(".qzlogans-")) return true;
  }
  return false;
}

// Polls, 10 ms apart, for at most 30 s.
template <typename Condition>
bool PollUntil(Condition condition) {
  for (int polls = 0; polls < 3000; ++polls) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

BOOL WINAPI TakeOwnEvent(DWORD /*event*/) { return TRUE; }

std::wstring EnvironmentBlock(const TempDir& host) {
  std::wstring block;
  for (const wchar_t* name : {L"SystemRoot", L"PATH"}) {
    wchar_t value[4096];
    DWORD length = GetEnvironmentVariableW(name, value, 4096);
    if (length > 0 && length < 4096) block += std::wstring(name) + L"=" + value + L'\0';
  }
  block += L"QZPATH=" + fs::path(host.Path()).wstring() + L'\0';
  return block + L'\0';
}

HANDLE InheritableFile(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE file =
      CreateFileW(fs::path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + path);
  return file;
}

// A run of qzlogans.exe that spins at its first flush, on a console of its
// own without a window (under Wine a window would start a desktop process
// that outlives the test, holding the test's output open); its standard
// output and error go to the files "console" and "errors" in `scratch`.
// Ended and waited for when the object goes, if it still runs.
class HeldRun {
 public:
  HeldRun(const TempDir& host, const TempDir& scratch) {
    HANDLE output = InheritableFile(scratch.PathOf("console"));
    HANDLE errors = InheritableFile(scratch.PathOf("errors"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    std::wstring program = fs::path(QZ_BINARY).wstring();
    std::wstring line = L"\"" + program + L"\"";
    for (const std::string& argument : kBulletins) line += L" " + fs::path(argument).wstring();
    std::wstring block = EnvironmentBlock(host);
    PROCESS_INFORMATION process{};
    BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                                  DEBUG_ONLY_THIS_PROCESS | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, block.data(),
                                  fs::path(host.Path()).c_str(), &startup, &process);
    CloseHandle(output);
    CloseHandle(errors);
    if (!started) throw std::runtime_error("CreateProcessW failed: " + std::to_string(GetLastError()));
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    id_ = process.dwProcessId;
    SpinAtFirstFlush();
  }
  ~HeldRun() {
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
      TerminateProcess(process_, 137);
      WaitForSingleObject(process_, INFINITE);
    }
    CloseHandle(process_);
  }
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  HANDLE Process() const { return process_; }
  DWORD Id() const { return id_; }

  // Its exit code once it has ended, within a minute; -1 when it has not.
  int Finish() {
    if (WaitForSingleObject(process_, 60000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return static_cast<int>(code);
  }

 private:
  // At the loader's first stop every DLL the program imports is in place:
  // the flush's first two bytes become a jump to itself ("jmp $"), and the
  // debugging ends, the run going on.
  void SpinAtFirstFlush() {
    void* flush = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "FlushFileBuffers"));
    for (;;) {
      DEBUG_EVENT event{};
      if (!WaitForDebugEvent(&event, 30000)) throw std::runtime_error("the run never reached its loader's stop");
      if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) CloseHandle(event.u.CreateProcessInfo.hFile);
      if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT) CloseHandle(event.u.LoadDll.hFile);
      bool first_stop = event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                        event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT;
      if (first_stop) {
        const unsigned char spin[] = {0xEB, 0xFE};
        SIZE_T written = 0;
        if (!WriteProcessMemory(process_, flush, spin, sizeof spin, &written) || written != sizeof spin) {
          throw std::runtime_error("cannot patch the run's flush: " + std::to_string(GetLastError()));
        }
        FlushInstructionCache(process_, flush, sizeof spin);
        DebugSetProcessKillOnExit(FALSE);
      }
      ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
      if (first_stop) {
        if (!DebugActiveProcessStop(id_)) throw std::runtime_error("cannot let the run go");
        return;
      }
    }
  }

  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// The test joins the run's console and sends the event to its own process
// group, which the run is in too.
void SendCtrlC(const HeldRun& run) {
  FreeConsole();
  ASSERT_TRUE(AttachConsole(run.Id())) << GetLastError();
  ASSERT_TRUE(SetConsoleCtrlHandler(TakeOwnEvent, TRUE));
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
}

void SendCtrlBreak(const HeldRun& run) {
  auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernelbase.dll"), "CtrlRoutine")));
  ASSERT_NE(routine, nullptr);
  HANDLE thread = CreateRemoteThread(run.Process(), nullptr, 0, routine,
                                     reinterpret_cast<void*>(static_cast<DWORD_PTR>(CTRL_BREAK_EVENT)), 0, nullptr);
  ASSERT_NE(thread, nullptr) << GetLastError();
  CloseHandle(thread);
}

TEST(CtrlBreak, CtrlCOrCtrlBreakWhileTheStatisticsFileIsWrittenRemovesItsTemporaryFile) {
  struct Case {
    const char* Name;
    void (*Send)(const HeldRun&);
  };
  const Case cases[] = {{"Ctrl-C", SendCtrlC}, {"Ctrl-Break", SendCtrlBreak}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir host;
    TempDir scratch;
    host.Write("QZ.CNF", StandardConfig());
    host.Write("QZ.LOG", CrLf(kFirstLog));
    ASSERT_EQ(RunInHost(host, kBulletins).ExitCode, 0);
    std::vector<std::string> grown = kFirstLog;
    grown.insert(grown.end(), kGrownLog.begin(), kGrownLog.end());
    host.Write("QZ.LOG", CrLf(grown));
    const std::map<std::string, std::string> before = TakeSnapshot(host);

    HeldRun run(host, scratch);
    ASSERT_TRUE(PollUntil([&] { return HasTemporary(host); })) << "the run never began to save";
    c.Send(run);
    EXPECT_EQ(run.Finish(), 130);
    EXPECT_EQ(scratch.Read("console"), kCompleteRunOutput);  // every line up to the stop
    EXPECT_EQ(scratch.Read("errors"), "");
    EXPECT_EQ(Differences(before, TakeSnapshot(host)), std::vector<std::string>{});  // no temporary file left
  }
}

}  // namespace
}  // namespace qz::testing
