#include "platform/dos_file.h"

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/dos_file_rules.h"
#include "platform/dos_path.h"
#include "platform/environment.h"
#include "platform/file_reads.h"
#include "platform/system_calls.h"
#include "platform/temporary_file.h"
#include "text/upper_case.h"

namespace qz {
namespace {

// Offsets up to LLONG_MAX reach the file: the build sets _FILE_OFFSET_BITS=64.
static_assert(sizeof(off_t) == sizeof(long long), "a log past 2 GiB needs 64-bit file offsets");

bool EqualCaseBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
  }
  return true;
}

std::string Join(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// A listing of the directory `directory`, a path from `at`: by the path
// alone for AT_FDCWD, else opened in the directory descriptor `at`.
DIR* OpenListing(int at, const std::string& directory) {
  if (at == AT_FDCWD) return Sys().OpenDir(directory.c_str());
  int listing_fd = Sys().OpenAt(at, directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  DIR* listing = listing_fd < 0 ? nullptr : Sys().FdOpenDir(listing_fd);
  if (listing == nullptr && listing_fd >= 0) Sys().Close(listing_fd);
  return listing;
}

// The first entry of the directory `directory` (a path from `at`), in byte
// order of names, that equals `name` with letters compared case-blind;
// nothing when none does or the directory cannot be listed.
std::optional<std::string> FirstCaseVariant(int at, const std::string& directory, std::string_view name) {
  DIR* listing = OpenListing(at, directory);
  if (listing == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = Sys().ReadDir(listing)) {
    std::string_view candidate = entry->d_name;
    if (EqualCaseBlind(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  Sys().CloseDir(listing);
  return best;
}

// Which entry a DOS component names in the directory `directory` (a path,
// or "." with `at` a descriptor of it), by the rule both resolvers share:
// its exact name when an entry of that name is there (looked at without
// following a link, so a link counts), "." and ".." as they are, else the
// first case variant. Name is nothing when neither is found. LookError is
// why the exact name could not be looked at (ENOENT: no such entry), 0 when
// it was.
struct NameMatch {
  std::optional<std::string> Name;
  int LookError = 0;
};

NameMatch MatchName(int at, const std::string& directory, std::string_view component) {
  std::string exact(component);
  if (exact == "." || exact == "..") return NameMatch{exact, 0};
  std::string path = at == AT_FDCWD ? Join(directory, exact) : exact;
  struct stat entry {};
  if (Sys().FStatAt(at, path.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) return NameMatch{exact, 0};
  int look_error = errno;
  return NameMatch{FirstCaseVariant(at, directory, component), look_error};
}

// Where a DOS path starts, by its first characters: the host directory its
// drive maps to, the root after a leading separator, else the working
// directory; and the rest of the path. Nothing for a path with a NUL in it or
// a drive that maps to nothing.
struct DosPathStart {
  bool Drive = false;
  std::string Base;  // a host path
  std::string_view Rest;
};

std::optional<DosPathStart> StartOfDosPath(std::string_view dos_path) {
  std::optional<DosPathHead> head = SplitDosPathHead(dos_path);
  if (!head) return std::nullopt;
  if (head->Drive != 0) {
    std::string base = ReadEnvironment(std::string("QZ_DRIVE_") + head->Drive);
    if (base.empty()) return std::nullopt;
    return DosPathStart{true, std::move(base), head->Rest};
  }
  return DosPathStart{false, head->Rooted ? "/" : ".", head->Rest};
}

// The components of a host path, such as a link's text or a drive's
// directory: only "/" separates them there.
std::vector<std::string_view> SplitHostPath(std::string_view path) {
  std::vector<std::string_view> components;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view component = path.substr(0, slash);
    if (!component.empty()) components.push_back(component);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return components;
}

// A write that takes nothing and reports no error cannot go on: EIO.
SystemStatus WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = Sys().Write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Failed(errno);
    if (written == 0) return Failed(EIO);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return kSucceeded;
}

constexpr int kMostLinks = 40;  // as many as the system follows on one path

FileDescriptor OpenRoot(bool rooted) {
  return FileDescriptor(Sys().Open(rooted ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
}

// A descriptor that names the entry itself, a link included, and opens
// nothing: no permission is needed and no device or FIFO is touched.
FileDescriptor OpenEntry(int directory, const std::string& name, int flags = 0) {
  return FileDescriptor(Sys().OpenAt(directory, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC | flags, 0));
}

// A link is followed only when the user who runs the tool or root made it.
// A second name for a link (a hard link to it, which only a system without
// hard-link protection lets another user make) would carry its owner into a
// directory that owner never chose, so such a link is never followed.
bool MayFollow(const struct stat& link) {
  return (link.st_uid == Sys().GetEUid() || link.st_uid == 0) && link.st_nlink == 1;
}

std::string LinkText(int link) {
  std::string text(PATH_MAX, '\0');
  ssize_t length = Sys().ReadLinkAt(link, "", text.data(), text.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) return {};
  text.resize(static_cast<std::size_t>(length));
  return text;
}

bool WalkToLastComponent(PlacedFile& place, std::string_view host_path, int& links_left);

// While the entry `place` names is a link that may be followed, moves `place`
// to the entry the link names. False for a link that may not be followed,
// that leads nowhere, or that goes round; an entry that does not exist is
// fine only when no link led to it. An entry that cannot be looked at for a
// reason not Refused counts as there, so that nothing takes it for
// missing: whatever opens or replaces it then looks again, and fails.
bool FollowLinks(PlacedFile& place, int& links_left) {
  for (bool through_link = false;; through_link = true) {
    FileDescriptor entry = OpenEntry(place.Directory.Get(), place.Name);
    struct stat info {};
    if (!entry.IsOpen() || Sys().FStat(entry.Get(), &info) != 0) {
      place.Exists = errno != ENOENT;
      return place.Exists ? !Refused(errno) : !through_link;
    }
    place.Exists = true;
    if (!S_ISLNK(info.st_mode)) return true;
    if (!MayFollow(info) || --links_left < 0) return false;
    std::string text = LinkText(entry.Get());
    if (text.empty() || !WalkToLastComponent(place, text, links_left)) return false;
  }
}

// Moves `directory` into its entry `name`, which must lead to a directory.
bool EnterDirectory(FileDescriptor& directory, std::string name, int& links_left) {
  PlacedFile step{std::move(directory), std::move(name)};
  if (!FollowLinks(step, links_left) || !step.Exists) return false;
  directory = OpenEntry(step.Directory.Get(), step.Name, O_DIRECTORY);
  return directory.IsOpen();
}

// Walks a host path (a link's text) from the directory that holds the link:
// `place` ends naming its last component, unfollowed.
bool WalkToLastComponent(PlacedFile& place, std::string_view host_path, int& links_left) {
  if (host_path.front() == '/') place.Directory = OpenRoot(true);
  std::vector<std::string_view> components = SplitHostPath(host_path);
  place.Name = ".";
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i + 1 == components.size()) {
      place.Name = components[i];
    } else if (!EnterDirectory(place.Directory, std::string(components[i]), links_left)) {
      return false;
    }
  }
  return place.Directory.IsOpen();
}

// The entry of `directory` that a DOS component names by the link rule's
// walk: as MatchName finds it, and else the name as given, which a
// replacement then creates. An exact name that cannot be looked at for a
// reason other than its absence is taken as given, whatever case variants
// the listing holds: it may well be there.
std::string PlaceName(int directory, std::string_view component) {
  NameMatch match = MatchName(directory, ".", component);
  if (match.LookError != 0 && match.LookError != ENOENT) return std::string(component);
  return match.Name.value_or(std::string(component));
}

// An existing target that may be replaced: a regular file the user may
// write. Its owner and mode are taken from the descriptor that names it. The
// old file is never opened: the rename never writes through it, and an open
// would break a reader's lease or wake a watcher.
SystemStatus ExistingTargetWritable(const PlacedFile& place, struct stat& existing) {
  FileDescriptor entry = OpenEntry(place.Directory.Get(), place.Name);
  if (!entry.IsOpen() || Sys().FStat(entry.Get(), &existing) != 0) return Failed(errno);
  if (!S_ISREG(existing.st_mode)) return Failed(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);
  if (Sys().FAccessAt(place.Directory.Get(), place.Name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0) return Failed(errno);
  return kSucceeded;
}

// The replacement keeps the old file's owner and group where the user may
// set them (root always may), and only its permission bits.
void KeepOwnerAndMode(int fd, const struct stat& existing) {
  if (existing.st_uid != Sys().GetEUid() || existing.st_gid != Sys().GetEGid()) {
    if (Sys().FChown(fd, existing.st_uid, existing.st_gid) != 0) {
      (void)Sys().FChown(fd, static_cast<uid_t>(-1), existing.st_gid);
    }
  }
  (void)Sys().FChmod(fd, existing.st_mode & 0777);
}

// So that a power cut cannot undo a rename there.
SystemStatus SyncDirectory(int directory) {
  FileDescriptor readable(Sys().OpenAt(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!readable.IsOpen() || Sys().FSync(readable.Get()) != 0) return Failed(errno);
  return kSucceeded;
}

KeptFile NotOpened(KeptOpen status, int error = 0) { return KeptFile{status, FileDescriptor(), error}; }

}  // namespace

bool ReplacementRefused(std::string_view dos_path) {
  std::optional<PlacedFile> place = PlaceDosPath(dos_path);
  struct stat existing {};
  return !place || (place->Exists && !ExistingTargetWritable(*place, existing).Ok());
}

ReadResult ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = Sys().Read(fd, buffer, size);
    if (got >= 0) return ReadResult{static_cast<std::size_t>(got), 0};
    if (errno != EINTR) return ReadResult{0, errno};
  }
}

std::optional<std::string> ResolveDosPath(std::string_view dos_path) {
  std::optional<DosPathStart> start = StartOfDosPath(dos_path);
  if (!start) return std::nullopt;
  std::string path = std::move(start->Base);
  for (std::string_view component : SplitDosComponents(start->Rest)) {
    std::optional<std::string> name = MatchName(AT_FDCWD, path, component).Name;
    if (!name) return std::nullopt;
    path = Join(path, *name);
  }
  return path;
}

// A FIFO, a device or a socket is looked at and never opened, so that no open
// waits for a writer or wakes a device (a modem line, say). One swapped in
// between the look and the open cannot hold the open up either (O_NONBLOCK),
// and the look at the open file turns it down. For a regular file O_NONBLOCK
// changes nothing.
std::optional<InputFile> InputFile::Open(std::string_view dos_path) {
  std::optional<std::string> path = ResolveDosPath(dos_path);
  struct stat info {};
  if (!path || Sys().Stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  FileDescriptor fd(Sys().Open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!fd.IsOpen() || Sys().FStat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return InputFile(std::move(fd), dos_path);
}

std::size_t InputFile::ReadFullyAt(std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    if (offset > static_cast<std::uint64_t>(LLONG_MAX) - filled) throw ReadFailure(dos_path_, EOVERFLOW);
    ssize_t got = Sys().PRead(fd_.Get(), buffer + filled, size - filled, static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ReadFailure(dos_path_, errno);
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

std::uint64_t InputFile::Size() {
  struct stat info {};
  if (Sys().FStat(fd_.Get(), &info) != 0) throw ReadFailure(dos_path_, errno);
  if (info.st_size < 0) throw ReadFailure(dos_path_, EOVERFLOW);
  return static_cast<std::uint64_t>(info.st_size);
}

void InputFile::Seek(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(LLONG_MAX)) throw ReadFailure(dos_path_, EOVERFLOW);
  if (Sys().LSeek(fd_.Get(), static_cast<off_t>(offset), SEEK_SET) < 0) throw ReadFailure(dos_path_, errno);
}

std::optional<PlacedFile> PlaceDosPath(std::string_view dos_path) {
  std::optional<DosPathStart> start = StartOfDosPath(dos_path);
  if (!start) return std::nullopt;
  FileDescriptor directory = OpenRoot(start->Base.front() == '/');
  int links_left = kMostLinks;
  if (start->Drive) {
    for (std::string_view component : SplitHostPath(start->Base)) {
      if (!EnterDirectory(directory, std::string(component), links_left)) return std::nullopt;
    }
  }
  if (!directory.IsOpen()) return std::nullopt;

  std::vector<std::string_view> components = SplitDosComponents(start->Rest);
  if (components.empty()) return PlacedFile{std::move(directory), ".", true};
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    if (!EnterDirectory(directory, PlaceName(directory.Get(), components[i]), links_left)) return std::nullopt;
  }
  PlacedFile place{std::move(directory), {}};
  place.Name = PlaceName(place.Directory.Get(), components.back());
  if (!FollowLinks(place, links_left)) return std::nullopt;
  return place;
}

std::optional<PlacedFile> PlaceHostPath(std::string_view host_path) {
  if (host_path.empty() || host_path.find('\0') != std::string_view::npos) return std::nullopt;
  PlacedFile place{OpenRoot(host_path.front() == '/'), {}};
  int links_left = kMostLinks;
  if (!WalkToLastComponent(place, host_path, links_left) || !FollowLinks(place, links_left)) return std::nullopt;
  return place;
}

bool HasDosEntry(int directory, std::string_view name) {
  struct stat entry {};
  return Sys().FStatAt(directory, PlaceName(directory, name).c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
}

FileDescriptor OpenDosDirectory(std::string_view dos_path) {
  std::optional<PlacedFile> place = PlaceDosPath(dos_path);
  if (!place || !place->Exists) return FileDescriptor();
  return OpenEntry(place->Directory.Get(), place->Name, O_DIRECTORY);
}

KeptFile OpenKeptFile(std::string_view dos_path, int access) {
  std::optional<PlacedFile> place = PlaceDosPath(dos_path);
  if (!place) return NotOpened(KeptOpen::kNotReached);
  if (!place->Exists) return NotOpened(KeptOpen::kFailed, ENOENT);
  FileDescriptor entry = OpenEntry(place->Directory.Get(), place->Name);
  struct stat found {};
  if (!entry.IsOpen() || Sys().FStat(entry.Get(), &found) != 0) return NotOpened(KeptOpen::kFailed, errno);
  if (S_ISDIR(found.st_mode)) return NotOpened(KeptOpen::kDirectory);
  if (!S_ISREG(found.st_mode)) return NotOpened(KeptOpen::kNotRegular);
  FileDescriptor opened(Sys().OpenAt(place->Directory.Get(), place->Name.c_str(),
                                     access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
  if (!opened.IsOpen()) return NotOpened(KeptOpen::kFailed, errno);
  struct stat info {};
  if (Sys().FStat(opened.Get(), &info) != 0 || info.st_dev != found.st_dev || info.st_ino != found.st_ino) {
    return NotOpened(KeptOpen::kNotRegular);  // swapped since it was looked at: whatever it is, not what was checked
  }
  return KeptFile{KeptOpen::kOpened, std::move(opened), 0};
}

SystemStatus PreparedReplacement::Prepare(std::optional<PlacedFile> place, std::string_view contents,
                                          std::optional<PreparedReplacement>& prepared) {
  prepared.reset();
  if (!place) return Failed(ENOENT);
  struct stat existing {};
  if (place->Exists) {
    SystemStatus writable = ExistingTargetWritable(*place, existing);
    if (!writable.Ok()) return writable;
  }

  // An existing file's copy starts private and takes the old mode once its
  // owner is set; a new file is created with the mode it keeps.
  std::optional<TemporaryFile> temporary;
  SystemStatus created = TemporaryFile::Create(place->Directory.Get(), place->Exists ? 0600 : 0666, temporary);
  if (!created.Ok()) return created;
  if (place->Exists) KeepOwnerAndMode(temporary->Fd(), existing);
  SystemStatus written = WriteAll(temporary->Fd(), contents);
  if (written.Ok() && Sys().FSync(temporary->Fd()) != 0) written = Failed(errno);
  if (!temporary->Close() && written.Ok()) written = Failed(errno);
  if (!written.Ok()) return written;
  prepared.emplace(PreparedReplacement(std::move(*place), std::move(*temporary)));
  return kSucceeded;
}

SystemStatus PreparedReplacement::Commit(ReplaceSync sync) {
  SystemStatus renamed = temporary_.RenameTo(place_.Name);
  if (!renamed.Ok() || sync == ReplaceSync::kFileOnly) return renamed;
  SystemStatus synced = SyncDirectory(place_.Directory.Get());
  return sync == ReplaceSync::kFileAndDirectoryRequired ? synced : kSucceeded;
}

void SyncDosDirectory(std::string_view dos_path) {
  FileDescriptor directory = OpenDosDirectory(dos_path);
  if (directory.IsOpen()) (void)SyncDirectory(directory.Get());
}

}  // namespace qz
