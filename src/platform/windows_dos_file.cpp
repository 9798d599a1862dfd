// The DOS file layer on Windows (platform/dos_file.h). A DOS path is the
// machine's own path there: "C:\BBS\QZ.LOG" is that file, unless QZ_DRIVE_C
// maps the drive to a directory (a folder DOSBox mounts as C:). Names match
// case-blind because the file system matches them so; the name a file
// already has is kept when it is replaced.
//
// The link rule becomes: no reparse point (a symbolic link or a junction) is
// followed on the way to a file the tool keeps or writes, from the root of
// the drive down, each directory looked at through a handle that does not
// follow one; a path through one cannot be reached. The directory reached is
// held open without FILE_SHARE_DELETE, so neither it nor a directory above it
// can be renamed or swapped for a junction while the file is placed there.
// Files the tool only reads (QZ.CNF, QZ.LOG) are opened as the system opens
// them.
#include "platform/dos_file.h"

#include <cerrno>
#include <vector>

#include "platform/dos_file_rules.h"
#include "platform/dos_path.h"
#include "platform/file_reads.h"
#include "platform/temporary_file.h"
#include "platform/windows_files.h"

namespace qz {
namespace {

// Where a DOS path starts: the long form of the directory its drive maps to
// (QZ_DRIVE_X, else the drive itself), of its drive's root after a leading
// separator, or of the working directory; and the rest of the path. Walked:
// the start is reached from its volume's root, each directory looked at; the
// working directory is taken as it is, as the system holds it. Nothing for a
// path with a NUL in it or a start the system cannot name.
struct DosPathStart {
  std::wstring Base;
  bool Walked = true;
  std::string_view Rest;
};

std::optional<DosPathStart> StartOfDosPath(std::string_view dos_path) {
  std::optional<DosPathHead> head = SplitDosPathHead(dos_path);
  if (!head) return std::nullopt;
  DosPathStart start;
  start.Rest = head->Rest;
  if (head->Drive != 0) {
    wchar_t drive = static_cast<wchar_t>(head->Drive);
    start.Base = ReadWideEnvironment(std::wstring(L"QZ_DRIVE_") + drive);
    if (start.Base.empty()) start.Base = std::wstring{drive, L':', L'\\'};
  } else {
    start.Base = head->Rooted ? L"\\" : L".";
    start.Walked = head->Rooted;
  }
  start.Base = LongPath(start.Base);
  if (start.Base.empty()) return std::nullopt;
  return start;
}

std::wstring Join(const std::wstring& directory, const std::wstring& name) {
  return directory.back() == L'\\' ? directory + name : directory + L'\\' + name;
}

// The root of a long path ("\\?\C:\", "\\?\UNC\server\share\") and the
// directories below it.
struct RootAndDirectories {
  std::wstring Root;
  std::vector<std::wstring> Directories;
};

RootAndDirectories SplitLongPath(const std::wstring& path) {
  std::vector<std::wstring> parts;
  std::size_t start = 4;  // past "\\?\"
  for (std::size_t i = start; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == L'\\') {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  std::size_t root_parts = !parts.empty() && parts[0] == L"UNC" ? 3 : 1;
  RootAndDirectories split{path.substr(0, 4), {}};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i < root_parts) {
      split.Root += parts[i] + L'\\';
    } else {
      split.Directories.push_back(parts[i]);
    }
  }
  return split;
}

// Whether a component can be looked up by name: the wildcards of a search,
// which no name holds, are not.
bool Searchable(const std::wstring& component) { return component.find_first_of(L"*?") == std::wstring::npos; }

// The name the directory's entry that a DOS component finds has there (the
// file system matches case-blind), or nothing when there is none.
std::optional<std::wstring> EntryName(const std::wstring& directory, const std::wstring& component) {
  if (component == L"." || component == L"..") return component;
  if (!Searchable(component)) return std::nullopt;
  WIN32_FIND_DATAW found{};
  HANDLE search = Sys().FindFirstFile(Join(directory, component).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  Sys().FindClose(search);
  return std::wstring(found.cFileName);
}

// The name a component takes where it is placed: the entry's own, or the
// component as given, which a replacement then creates.
std::wstring PlaceName(const std::wstring& directory, const std::wstring& component) {
  return EntryName(directory, component).value_or(component);
}

std::wstring ParentOf(const std::wstring& path) {
  std::wstring root = SplitLongPath(path).Root;
  std::size_t last = path.find_last_of(L'\\');
  if (path.size() <= root.size() || last == std::wstring::npos || last < root.size()) return root;
  return path.substr(0, last);
}

// The long path of a DOS path, by the names the entries have; nothing when
// a component is not there.
std::optional<std::wstring> LongPathOfDos(std::string_view dos_path) {
  std::optional<DosPathStart> start = StartOfDosPath(dos_path);
  if (!start) return std::nullopt;
  std::wstring path = start->Base;
  for (std::string_view component : SplitDosComponents(start->Rest)) {
    std::optional<std::wstring> name = EntryName(path, WideOfDos(component));
    if (!name) return std::nullopt;
    if (*name == L"..") {
      path = ParentOf(path);
    } else if (*name != L".") {
      path = Join(path, *name);
    }
  }
  return path;
}

// A directory on the way and the path it was reached by.
struct Walk {
  FileDescriptor Directory;
  std::wstring Path;
};

// A directory reached through no reparse point: looked at through a handle
// that stays open.
bool OpenWalkedDirectory(Walk& walk, const std::wstring& path) {
  FileDescriptor entry = OpenEntry(path);
  if (!entry.IsOpen()) return false;
  EntryLook look = LookAtOpenEntry(entry.Get(), path);
  if (look.Error != 0 || !look.Directory() || look.ReparsePoint()) return false;
  walk = Walk{std::move(entry), path};
  return true;
}

bool EnterDirectory(Walk& walk, const std::wstring& name) {
  if (name == L".") return true;
  return OpenWalkedDirectory(walk, name == L".." ? ParentOf(walk.Path) : Join(walk.Path, name));
}

// The working directory as the system holds it, reparse points and all.
bool OpenWorkingDirectory(Walk& walk, const std::wstring& path) {
  FileDescriptor directory(FdOf(Sys().CreateFile(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS)));
  if (!directory.IsOpen()) return false;
  std::wstring held = PathOfHandle(directory.Get());
  if (held.empty()) return false;
  walk = Walk{std::move(directory), std::move(held)};
  return true;
}

bool WalkToStart(Walk& walk, const DosPathStart& start) {
  if (!start.Walked) return OpenWorkingDirectory(walk, start.Base);
  RootAndDirectories split = SplitLongPath(start.Base);
  if (!OpenWalkedDirectory(walk, split.Root)) return false;
  for (const std::wstring& directory : split.Directories) {
    if (!EnterDirectory(walk, PlaceName(walk.Path, directory))) return false;
  }
  return true;
}

// The path of a placed file, "." being its directory itself.
std::wstring PlacedPath(const PlacedFile& place) {
  return place.Name == "." ? PathOfHandle(place.Directory.Get()) : PathIn(place.Directory.Get(), place.Name);
}

// A write that takes nothing and reports no error cannot go on: EIO.
SystemStatus WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    DWORD written = 0;
    if (!Sys().WriteFile(HandleOf(fd), bytes.data(), chunk, &written, nullptr)) return Failed(LastErrno());
    if (written == 0) return Failed(EIO);
    bytes.remove_prefix(written);
  }
  return kSucceeded;
}

// An existing target that may be replaced: a file, no directory or reparse
// point, that is not read-only and that the user may open for writing.
SystemStatus ExistingTargetWritable(const PlacedFile& place) {
  std::wstring path = PlacedPath(place);
  EntryLook look = LookAtEntry(path);
  if (look.Error != 0) return Failed(look.Error);
  if (look.Directory()) return Failed(EISDIR);
  if (look.ReparsePoint()) return Failed(EINVAL);
  if (look.Info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) return Failed(EACCES);
  FileDescriptor writable(
      FdOf(Sys().CreateFile(path.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT)));
  return writable.IsOpen() ? kSucceeded : Failed(LastErrno());
}

// The last component of a path, placed in the directory walked to.
std::optional<PlacedFile> PlaceLastComponent(Walk& walk, const std::wstring& component) {
  std::wstring last = PlaceName(walk.Path, component);
  if (last == L"." || last == L"..") {
    if (!EnterDirectory(walk, last)) return std::nullopt;
    return PlacedFile{std::move(walk.Directory), ".", true};
  }
  EntryLook look = LookAtEntry(Join(walk.Path, last));
  PlacedFile place{std::move(walk.Directory), Utf8OfWide(last), look.Error != ENOENT};
  if (look.Error == 0 && look.ReparsePoint()) return std::nullopt;
  if (look.Error != 0 && place.Exists && Refused(look.Error)) return std::nullopt;
  return place;
}

KeptFile NotOpened(KeptOpen status, int error = 0) { return KeptFile{status, FileDescriptor(), error}; }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool MovePointer(int fd, std::int64_t to, DWORD method, std::int64_t* now) {
  LARGE_INTEGER distance{};
  distance.QuadPart = to;
  LARGE_INTEGER position{};
  if (!Sys().SetFilePointerEx(HandleOf(fd), distance, &position, method)) return false;
  if (now != nullptr) *now = position.QuadPart;
  return true;
}

}  // namespace

bool ReplacementRefused(std::string_view dos_path) {
  std::optional<PlacedFile> place = PlaceDosPath(dos_path);
  return !place || (place->Exists && !ExistingTargetWritable(*place).Ok());
}

ReadResult ReadSome(int fd, char* buffer, std::size_t size) {
  DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  DWORD got = 0;
  if (!Sys().ReadFile(HandleOf(fd), buffer, chunk, &got, nullptr)) return ReadResult{0, LastErrno()};
  return ReadResult{got, 0};
}

std::optional<std::string> ResolveDosPath(std::string_view dos_path) {
  std::optional<std::wstring> path = LongPathOfDos(dos_path);
  if (!path) return std::nullopt;
  return HostOfWide(ShortForm(*path));
}

// Read as the system opens a file, sharing it with the host that writes it.
// Only a file on a disk is kept: a directory does not open as a file.
std::optional<InputFile> InputFile::Open(std::string_view dos_path) {
  std::optional<std::wstring> path = LongPathOfDos(dos_path);
  if (!path) return std::nullopt;
  FileDescriptor fd(FdOf(Sys().CreateFile(path->c_str(), GENERIC_READ, kShareAll, OPEN_EXISTING, 0)));
  if (!fd.IsOpen() || Sys().GetFileType(HandleOf(fd.Get())) != FILE_TYPE_DISK) return std::nullopt;
  EntryLook look = LookAtHandle(fd.Get());
  if (look.Error != 0 || look.Directory()) return std::nullopt;
  return InputFile(std::move(fd), dos_path);
}

// A read at an offset moves the file pointer on Windows: it is put back, so
// that the line reader reads on where it was.
std::size_t InputFile::ReadFullyAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) throw ReadFailure(dos_path_, EOVERFLOW);
  std::int64_t was = 0;
  if (!MovePointer(fd_.Get(), 0, FILE_CURRENT, &was)) throw ReadFailure(dos_path_, LastErrno());
  Seek(offset);
  std::size_t filled = ReadFully(buffer, size);
  Seek(static_cast<std::uint64_t>(was));
  return filled;
}

std::uint64_t InputFile::Size() {
  EntryLook look = LookAtHandle(fd_.Get());
  if (look.Error != 0) throw ReadFailure(dos_path_, look.Error);
  return (static_cast<std::uint64_t>(look.Info.nFileSizeHigh) << 32) | look.Info.nFileSizeLow;
}

void InputFile::Seek(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) throw ReadFailure(dos_path_, EOVERFLOW);
  if (!MovePointer(fd_.Get(), static_cast<std::int64_t>(offset), FILE_BEGIN, nullptr)) {
    throw ReadFailure(dos_path_, LastErrno());
  }
}

std::optional<PlacedFile> PlaceDosPath(std::string_view dos_path) {
  std::optional<DosPathStart> start = StartOfDosPath(dos_path);
  Walk walk;
  if (!start || !WalkToStart(walk, *start)) return std::nullopt;
  std::vector<std::string_view> components = SplitDosComponents(start->Rest);
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    if (!EnterDirectory(walk, PlaceName(walk.Path, WideOfDos(components[i])))) return std::nullopt;
  }
  return PlaceLastComponent(walk, components.empty() ? L"." : WideOfDos(components.back()));
}

// A host path is walked as a DOS path whose start is its directory, mapped
// through no drive.
std::optional<PlacedFile> PlaceHostPath(std::string_view host_path) {
  if (host_path.empty() || host_path.find('\0') != std::string_view::npos) return std::nullopt;
  std::wstring path = LongPath(WideOfHost(host_path));
  if (path.empty()) return std::nullopt;
  DosPathStart start{ParentOf(path), true, {}};
  Walk walk;
  if (!WalkToStart(walk, start)) return std::nullopt;
  std::size_t name_start = start.Base.size() + (start.Base.back() == L'\\' ? 0 : 1);
  return PlaceLastComponent(walk, path.size() > name_start ? path.substr(name_start) : L".");
}

bool HasDosEntry(int directory, std::string_view name) {
  std::wstring path = PathOfHandle(directory);
  return !path.empty() && EntryName(path, WideOfDos(name)).has_value();
}

FileDescriptor OpenDosDirectory(std::string_view dos_path) {
  std::optional<PlacedFile> place = PlaceDosPath(dos_path);
  if (!place || !place->Exists) return FileDescriptor();
  if (place->Name == ".") return std::move(place->Directory);
  Walk walk;
  if (!OpenWalkedDirectory(walk, PlacedPath(*place))) return FileDescriptor();
  return std::move(walk.Directory);
}

KeptFile OpenKeptFile(std::string_view dos_path, int access) {
  std::optional<PlacedFile> place = PlaceDosPath(dos_path);
  if (!place) return NotOpened(KeptOpen::kNotReached);
  if (!place->Exists) return NotOpened(KeptOpen::kFailed, ENOENT);
  std::wstring path = PlacedPath(*place);
  EntryLook found = LookAtEntry(path);
  if (found.Error != 0) return NotOpened(KeptOpen::kFailed, found.Error);
  if (found.Directory()) return NotOpened(KeptOpen::kDirectory);
  if (found.ReparsePoint()) return NotOpened(KeptOpen::kNotRegular);
  DWORD rights = access == O_RDWR ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  FileDescriptor opened(
      FdOf(Sys().CreateFile(path.c_str(), rights, kShareAll, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT)));
  if (!opened.IsOpen()) return NotOpened(KeptOpen::kFailed, LastErrno());
  EntryLook now = LookAtHandle(opened.Get());
  if (Sys().GetFileType(HandleOf(opened.Get())) != FILE_TYPE_DISK || now.Error != 0 ||
      !SameFile(now.Info, found.Info) || now.Directory() || now.ReparsePoint()) {
    return NotOpened(KeptOpen::kNotRegular);  // swapped since it was looked at: not what was checked
  }
  return KeptFile{KeptOpen::kOpened, std::move(opened), 0};
}

SystemStatus PreparedReplacement::Prepare(std::optional<PlacedFile> place, std::string_view contents,
                                          std::optional<PreparedReplacement>& prepared) {
  prepared.reset();
  if (!place) return Failed(ENOENT);
  if (place->Exists) {
    SystemStatus writable = ExistingTargetWritable(*place);
    if (!writable.Ok()) return writable;
  }
  std::optional<TemporaryFile> temporary;
  SystemStatus created = TemporaryFile::Create(place->Directory.Get(), 0666, temporary);
  if (!created.Ok()) return created;
  SystemStatus written = WriteAll(temporary->Fd(), contents);
  if (written.Ok() && !Sys().FlushFileBuffers(HandleOf(temporary->Fd()))) written = Failed(LastErrno());
  if (!temporary->Close() && written.Ok()) written = Failed(LastErrno());
  if (!written.Ok()) return written;
  prepared.emplace(PreparedReplacement(std::move(*place), std::move(*temporary)));
  return kSucceeded;
}

// The rename is made write-through (TemporaryFile::RenameTo): it is on the
// disk when it returns, whatever `sync` asks, as no directory can be synced.
SystemStatus PreparedReplacement::Commit(ReplaceSync /*sync*/) { return temporary_.RenameTo(place_.Name); }

// Every rename there was written through already.
void SyncDosDirectory(std::string_view /*dos_path*/) {}

}  // namespace qz
