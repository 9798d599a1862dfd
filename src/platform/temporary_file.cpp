#include "platform/temporary_file.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <thread>

#include "platform/system_calls.h"

namespace qz {
namespace {

constexpr std::string_view kPrefix = ".qzlogans-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomDigits = 16;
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

// 64 random bits; should the kernel's source fail or not be ready yet (early
// at boot), a mix of the clock and a counter, which is still no name another
// account can plant ahead.
std::uint64_t RandomBits() {
  std::uint64_t bits = 0;
  if (Sys().GetRandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
  static std::uint64_t counter = 0;
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  bits = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^ ++counter;
  bits += 0x9E3779B97F4A7C15ULL;  // splitmix64 finaliser
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ULL;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBULL;
  return bits ^ (bits >> 31);
}

std::string NewTemporaryName() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t bits = RandomBits();
  std::string name(kPrefix);
  name += std::to_string(Sys().GetPid());
  name += '-';
  for (std::size_t i = 0; i < kRandomDigits; ++i, bits >>= 4) name += kHex[bits & 15];
  name += kSuffix;
  return name;
}

bool AllOf(std::string_view text, bool (*test)(char)) {
  for (char c : text) {
    if (!test(c)) return false;
  }
  return true;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f'); }

// The process id in a name of this tool's temporary files: the random form,
// or the earlier form whose last part was an attempt number from 0 to 99.
std::optional<pid_t> LeftoverProcess(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  std::size_t dash = name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::string_view process = name.substr(0, dash);
  std::string_view tail = name.substr(dash + 1);
  bool random_form = tail.size() == kRandomDigits && AllOf(tail, IsHexDigit);
  bool attempt_form = !tail.empty() && tail.size() <= 2 && AllOf(tail, IsDigit);
  if (!(random_form || attempt_form) || process.empty() || !AllOf(process, IsDigit)) return std::nullopt;
  pid_t pid = 0;
  auto [end, error] = std::from_chars(process.data(), process.data() + process.size(), pid);
  if (error != std::errc() || end != process.data() + process.size() || pid <= 0) return std::nullopt;
  return pid;
}

bool ProcessExists(pid_t pid) { return Sys().Kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

SystemStatus TemporaryFile::Create(int directory, mode_t mode, std::optional<TemporaryFile>& created) {
  created.reset();
  StopSignalsHeld held;
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    std::string name = NewTemporaryName();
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

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : directory_(other.directory_), name_(std::move(other.name_)), file_(std::move(other.file_)), slot_(other.slot_) {
  other.name_.clear();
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
