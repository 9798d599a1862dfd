#include "platform/dos_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/environment.h"
#include "platform/fatal_error.h"

namespace qz {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualCaseBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

std::string Join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::optional<std::string> MatchEntry(const std::string& directory, std::string_view name) {
  struct stat info {};
  std::string exact = Join(directory, name);
  if (name == "." || name == ".." || lstat(exact.c_str(), &info) == 0) return exact;

  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(listing)) {
    std::string_view candidate = entry->d_name;
    if (EqualCaseBlind(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  closedir(listing);
  if (!best) return std::nullopt;
  return Join(directory, *best);
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) components.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The path a rename must replace: a symbolic link keeps pointing at the file.
std::string RenameTarget(const std::string& target) {
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
  char* real = realpath(target.c_str(), nullptr);
  if (real == nullptr) return target;
  std::string resolved = real;
  std::free(real);
  return resolved;
}

int CreateTemporary(const std::string& target, std::string& temporary) {
  std::size_t slash = target.rfind('/');
  std::string directory = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = Join(directory, ".qzlogans-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp");
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::optional<std::string> ResolveDosPath(std::string_view dos_path, bool for_create) {
  if (dos_path.find('\0') != std::string_view::npos) return std::nullopt;
  bool drive = dos_path.size() >= 2 && IsAsciiLetter(dos_path[0]) && dos_path[1] == ':';
  bool rooted = !drive && !dos_path.empty() && IsSeparator(dos_path[0]);
  std::string base(rooted ? "/" : ".");
  if (drive) {
    base = ReadEnvironment(std::string("QZ_DRIVE_") + AsciiUpper(dos_path[0]));
    if (base.empty()) return std::nullopt;
    dos_path.remove_prefix(2);
  }

  std::vector<std::string_view> components = SplitComponents(dos_path);
  for (std::size_t i = 0; i < components.size(); ++i) {
    std::optional<std::string> next = MatchEntry(base, components[i]);
    if (!next && for_create && i + 1 == components.size()) next = Join(base, components[i]);
    if (!next) return std::nullopt;
    base = std::move(*next);
  }
  return base;
}

std::optional<InputFile> InputFile::Open(std::string_view dos_path, Mode mode) {
  std::optional<std::string> path = ResolveDosPath(dos_path, false);
  if (!path) return std::nullopt;
  int fd = open(path->c_str(), (mode == Mode::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  return InputFile(fd, dos_path);
}

InputFile::InputFile(InputFile&& other) noexcept : fd_(other.fd_), dos_path_(std::move(other.dos_path_)) {
  other.fd_ = -1;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    dos_path_ = std::move(other.dos_path_);
    other.fd_ = -1;
  }
  return *this;
}

InputFile::~InputFile() {
  if (fd_ >= 0) close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = read(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw FatalError(FatalErrorCode::kReadFile, dos_path_);
  }
}

void InputFile::Seek(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(LLONG_MAX) || lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
    throw FatalError(FatalErrorCode::kReadFile, dos_path_);
  }
}

bool ReplaceDosFile(std::string_view dos_path, std::string_view contents, bool sync) {
  std::optional<std::string> resolved = ResolveDosPath(dos_path, true);
  if (!resolved) return false;
  std::string target = RenameTarget(*resolved);
  struct stat existing {};
  bool exists = stat(target.c_str(), &existing) == 0;
  if (exists && (S_ISDIR(existing.st_mode) || access(target.c_str(), W_OK) != 0)) return false;

  std::string temporary;
  int fd = CreateTemporary(target, temporary);
  if (fd < 0) return false;
  if (exists) (void)fchmod(fd, existing.st_mode & 07777);
  bool ok = WriteAll(fd, contents) && (!sync || fsync(fd) == 0);
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace qz
