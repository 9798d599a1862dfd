#include "platform/temporary_file.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string_view>
#include <thread>

#include "platform/system_calls.h"
#include "platform/temporary_name.h"

namespace qz {
namespace {

constexpr int kMostAttempts = 1000;  // only a broken random source repeats a name
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Between swaps that another process's swap answered, which is a system call
// away from its own next one.
constexpr std::chrono::milliseconds kSwapRetryInterval{1};
constexpr int kMostSwaps = 1000;

// The temporary files that a stop signal removes. Written only while the stop
// signals are blocked, so the handler never sees one half set.
struct ArmedTemporary {
  volatile sig_atomic_t Armed = 0;
  int Directory = -1;
  char Name[64] = {};
};
ArmedTemporary armed_temporaries[kMostTemporaries];

// The slot the file now takes; nothing when every slot is taken.
std::optional<int> Arm(int directory, const std::string& name) {
  for (int slot = 0; slot < kMostTemporaries; ++slot) {
    ArmedTemporary& armed = armed_temporaries[slot];
    if (armed.Armed) continue;
    armed.Directory = directory;
    name.copy(armed.Name, sizeof armed.Name - 1);
    armed.Name[std::min(name.size(), sizeof armed.Name - 1)] = '\0';
    armed.Armed = 1;
    return slot;
  }
  return std::nullopt;
}

void Disarm(int slot) { armed_temporaries[slot].Armed = 0; }

// After the clean-up the process dies of the signal itself, as it would have
// without the handler, so that a shell sees 128 plus the signal number and a
// batch interrupted by Ctrl-C stops too; the _exit only runs should the
// signal be caught again.
extern "C" void RemoveTemporaryAndStop(int signal_number) {
  for (const ArmedTemporary& armed : armed_temporaries) {
    if (armed.Armed) Sys().UnlinkAt(armed.Directory, armed.Name, 0);
  }
  struct sigaction by_default {};
  by_default.sa_handler = SIG_DFL;
  Sys().SigAction(signal_number, &by_default, nullptr);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  Sys().SigProcMask(SIG_UNBLOCK, &just_this, nullptr);
  Sys().Raise(signal_number);
  Sys().ExitNow(128 + signal_number);
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kStopSignals) sigaddset(&set, signal_number);
  return set;
}

// Blocks the stop signals for its lifetime, so that a file is never created
// or renamed without the handler knowing of it.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t set = StopSignalSet();
    Sys().SigProcMask(SIG_BLOCK, &set, &previous_);
  }
  ~StopSignalsHeld() { Sys().SigProcMask(SIG_SETMASK, &previous_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// 64 bits of the kernel's random source; nothing should it fail or not be
// ready yet (early at boot).
std::optional<std::uint64_t> RandomBits() {
  std::uint64_t bits = 0;
  if (Sys().GetRandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
  return std::nullopt;
}

std::optional<pid_t> LeftoverProcess(std::string_view name) {
  std::optional<std::uint64_t> process =
      TemporaryNameProcess(name, TemporaryForms::kRandomOrAttempt, std::numeric_limits<pid_t>::max());
  if (!process) return std::nullopt;
  return static_cast<pid_t>(*process);
}

bool ProcessExists(pid_t pid) { return Sys().Kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

SystemStatus TemporaryFile::Create(int directory, mode_t mode, std::optional<TemporaryFile>& created) {
  created.reset();
  StopSignalsHeld held;
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    std::string name = NewTemporaryName(static_cast<std::uint64_t>(Sys().GetPid()), RandomBits());
    int fd = Sys().OpenAt(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      std::optional<int> slot = Arm(directory, name);
      if (slot) {
        created.emplace(TemporaryFile(directory, std::move(name), FileDescriptor(fd), *slot));
        return kSucceeded;
      }
      Sys().Close(fd);
      Sys().UnlinkAt(directory, name.c_str(), 0);
      return Failed(EMFILE);
    }
    if (errno != EEXIST) return Failed(errno);
  }
  return Failed(EEXIST);
}

TemporaryFile::~TemporaryFile() {
  if (name_.empty()) return;
  StopSignalsHeld held;
  file_.Close();
  Sys().UnlinkAt(directory_, name_.c_str(), 0);
  Disarm(slot_);
}

SystemStatus TemporaryFile::RenameTo(const std::string& name) {
  StopSignalsHeld held;
  if (Sys().RenameAt(directory_, name_.c_str(), directory_, name.c_str()) != 0) return Failed(errno);
  name_.clear();
  Disarm(slot_);
  return kSucceeded;
}

TemporaryFile::Swap TemporaryFile::SwapInto(const std::string& name,
                                            const std::function<bool(const struct stat&)>& replaceable) {
  StopSignalsHeld held;
  struct stat own {};
  if (Sys().FStat(file_.Get(), &own) != 0) return Swap::kFailed;
  for (int swaps = 1;; ++swaps) {
    if (Sys().RenameAt2(directory_, name_.c_str(), directory_, name.c_str(), RENAME_EXCHANGE) != 0) {
      return Swap::kFailed;
    }
    struct stat here {};
    bool looked = Sys().FStatAt(directory_, name_.c_str(), &here, AT_SYMLINK_NOFOLLOW) == 0;
    if (looked && here.st_dev == own.st_dev && here.st_ino == own.st_ino) return Swap::kSwappedBack;
    if (swaps == 1 && looked && replaceable(here)) return Swap::kPlaced;
    if (swaps == kMostSwaps) {
      errno = ETIMEDOUT;
      return Swap::kFailed;
    }
    if (swaps > 1) std::this_thread::sleep_for(kSwapRetryInterval);
  }
}

void InstallStopSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndStop;
  action.sa_mask = StopSignalSet();
  for (int signal_number : kStopSignals) {
    struct sigaction inherited {};
    Sys().SigAction(signal_number, nullptr, &inherited);
    if (inherited.sa_handler == SIG_IGN) continue;  // a run under nohup goes on through a hang-up
    Sys().SigAction(signal_number, &action, nullptr);
  }
}

void RemoveLeftoverTemporaries(int directory) {
  int listing_fd = Sys().OpenAt(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (listing_fd < 0) return;
  DIR* listing = Sys().FdOpenDir(listing_fd);
  if (listing == nullptr) {
    Sys().Close(listing_fd);
    return;
  }
  while (const dirent* entry = Sys().ReadDir(listing)) {
    std::optional<pid_t> process = LeftoverProcess(entry->d_name);
    if (!process || *process == Sys().GetPid() || ProcessExists(*process)) continue;
    struct stat info {};
    if (Sys().FStatAt(directory, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      Sys().UnlinkAt(directory, entry->d_name, 0);
    }
  }
  Sys().CloseDir(listing);
}

}  // namespace qz
