// The DOS file layer. The system names its files by DOS paths (capitals, "\"
// separators); each maps to a host path:
// 1. "\" and "/" both separate components; empty components are dropped.
// 2. A leading drive "X:" maps to the host directory in the environment
//    variable QZ_DRIVE_X; the rest of the path is relative to it. Unset or
//    empty, the path cannot be opened or created.
// 3. Without a drive, a leading separator means the root, otherwise the
//    working directory.
// 4. Each component matches its directory's entry of exactly that name, or
//    else the first entry, in byte order of names, that equals it with ASCII
//    letters compared case-blind. With no entry, an open fails, and a create
//    makes the last component with the name as given; a missing directory is
//    never created. "." and ".." stay as they are.
// 5. A directory never opens as a file.
//
// The files the tool keeps and writes (the statistics file, the bulletins) are
// reached another way, because their directories may be writable by other
// accounts: every component is opened on a descriptor, and a symbolic link on
// the way is followed only when it belongs to the user who runs the tool or
// to root. A link of any other user, or one that leads nowhere or in a
// circle, makes the path unreachable, so such a link can never make a run read
// or replace a file outside the directories the configuration names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_descriptor.h"
#include "platform/system_status.h"
#include "platform/temporary_file.h"
#include "text/bounded_text.h"
#include "text/line_reader.h"

namespace qz {

// A file name as the system builds and keeps it, drive and directories
// included: at most 79 characters, the most its name fields hold. A longer
// name is cut to that before it is opened, made or shown in a message.
using DosFileName = BoundedText<79>;

// The host path of a DOS path, or nothing when it cannot be reached.
std::optional<std::string> ResolveDosPath(std::string_view dos_path);

// Where a DOS path leads by the link rule above: the directory that holds the
// file (a descriptor that only names it) and the file's name there. The name
// is the one found case-blind, or, when there is none, the last component as
// given, which a replacement then creates. Nothing when a component cannot be
// reached or a link may not be followed. A file that is there but cannot be
// looked at (an I/O error, no memory or descriptor left) counts as existing,
// so that no open takes it for missing and no replacement is made over it.
struct PlacedFile {
  FileDescriptor Directory;
  std::string Name;
  bool Exists = false;
};
std::optional<PlacedFile> PlaceDosPath(std::string_view dos_path);

// The same for a host path, such as a directory named on qzstats's command
// line: the host's own path, mapped through no drive, its names matched as
// the host matches them, and reached by the link rule, so a name that another
// account planted as a link is never written through.
std::optional<PlacedFile> PlaceHostPath(std::string_view host_path);

// Whether the open directory `directory` holds an entry that the DOS name
// `name` finds (its exact name, or a case variant), whatever the entry is: a
// link counts, unfollowed, whether or not it may be followed.
bool HasDosEntry(int directory, std::string_view name);

// The directory a DOS path names, by the link rule: a descriptor that names it
// (for the *at calls); not open when it cannot be reached.
FileDescriptor OpenDosDirectory(std::string_view dos_path);

// A file the tool keeps, opened by the link rule with `access` (O_RDONLY or
// O_RDWR). Its entry is looked at without opening it, only a regular file is
// opened, never through a link and without waiting, and only while it is
// still the file that was looked at: nothing another account swaps in between
// the look and the open (a link to another file, a FIFO) is ever opened.
enum class KeptOpen {
  kOpened,      // Fd is open
  kNotReached,  // a directory on the way cannot be reached, or a link may not be followed
  kDirectory,   // a directory stands in its place
  kNotRegular,  // a FIFO, socket or device stands there, or the file was swapped since the look
  kFailed,      // no such file, or the open failed; Error holds errno
};
struct KeptFile {
  KeptOpen Status = KeptOpen::kNotReached;
  FileDescriptor Fd;
  int Error = 0;
};
KeptFile OpenKeptFile(std::string_view dos_path, int access);

// An open file of the DOS file layer. A read, seek or size look that fails
// throws ReadFailure with the DOS name and the errno.
class InputFile : public ByteSource {
 public:
  // Opens for reading; nothing when the file cannot be reached or opened, or
  // is no regular file (a directory, a FIFO, a device, a socket, or a link to
  // one): such a file is never opened, so the open cannot block.
  static std::optional<InputFile> Open(std::string_view dos_path);

  // Opens for reading and writing a file the tool keeps and later replaces,
  // as OpenKeptFile opens it, into `file`. Succeeds with `file` empty when
  // the file is missing, cannot be reached, has a directory in its place, or
  // is refused (no permission, a read-only file system) where its
  // replacement is refused too (ReplaceDosFile): the file counts as missing.
  // Fails with EINVAL when something that is no regular file (a FIFO, a
  // device, a socket) stands in its place, never opened, so no open can
  // block or act on a device; that is also what a file swapped between the
  // look and the open gives. Fails with the open's errno when it is there
  // but failed to open for any other reason (an I/O error, no memory or
  // descriptor left, or it may be written but not read), so it may hold all
  // it held, and a replacement could be made over it.
  static SystemStatus OpenForUpdate(std::string_view dos_path, std::optional<InputFile>& file);

  // Opens for reading alone a file the tool keeps or names in one it keeps,
  // as OpenKeptFile opens it, for a reader that never writes and needs no
  // write permission (qzstats); nothing when it is not opened so.
  static std::optional<InputFile> OpenKeptForReading(std::string_view dos_path);

  InputFile(InputFile&&) noexcept = default;
  InputFile& operator=(InputFile&&) noexcept = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() override = default;

  std::size_t Read(char* buffer, std::size_t size) override;
  void Seek(std::uint64_t offset) override;
  // Reads until `size` bytes are in or the file ends; how many came.
  std::size_t ReadFully(char* buffer, std::size_t size);
  // The same from `offset`, without moving the read position, so that a line
  // reader on the file reads on undisturbed.
  std::size_t ReadFullyAt(std::uint64_t offset, char* buffer, std::size_t size);
  // The file's size as it is now.
  std::uint64_t Size();

 private:
  InputFile(FileDescriptor fd, std::string_view dos_path) : fd_(std::move(fd)), dos_path_(dos_path) {}

  FileDescriptor fd_;
  std::string dos_path_;
};

// How much of a replacement has reached the disk when ReplaceDosFile returns.
// The new contents always have, before the rename, so that a power cut never
// leaves an empty or half file under the name.
enum class ReplaceSync {
  kFileOnly,                  // the rename may still be undone by a power cut: for files written
                              // in a group, whose directory is then synced once (SyncDosDirectory)
  kFileAndDirectory,          // the rename too, where the directory can be synced;
                              // one that cannot fails nothing, as the file is in place
  kFileAndDirectoryRequired,  // the rename too, or false: for a file whose rename
                              // must be on the disk before the next file is replaced
};

// Replaces the file's contents as a whole, reached by the link rule: written
// to a temporary file in the same directory and renamed over the target, so a
// reader sees the old file or the new one, never half of one. The new file
// keeps the old one's owner and group (where the user may set them) and its
// permission bits, never setuid, setgid or sticky; a new file gets 0666 less
// the umask. An existing target that is no regular file, or that the user may
// not write, is never replaced. On any failure the status holds its errno,
// the old file is intact and no temporary file is left; with
// kFileAndDirectoryRequired, a directory that cannot be synced fails too, the
// new file then in place.
SystemStatus ReplaceDosFile(std::string_view dos_path, std::string_view contents, ReplaceSync sync);

// ReplaceDosFile in two steps, for a file whose replacement must wait for
// another's: Prepare checks the target and writes the new contents to the
// temporary file, on the disk, and sets `prepared` when it succeeds; Commit
// renames it over the target. Whatever can fail but the rename fails in
// Prepare. Dropped uncommitted, or after a Commit that failed, it leaves the
// old file as it was and no temporary file.
class PreparedReplacement {
 public:
  static SystemStatus Prepare(std::string_view dos_path, std::string_view contents,
                              std::optional<PreparedReplacement>& prepared);
  // The same for a file placed already (PlaceHostPath); nothing placed fails
  // with ENOENT.
  static SystemStatus Prepare(std::optional<PlacedFile> place, std::string_view contents,
                              std::optional<PreparedReplacement>& prepared);
  SystemStatus Commit(ReplaceSync sync);

 private:
  PreparedReplacement(PlacedFile place, TemporaryFile temporary)
      : place_(std::move(place)), temporary_(std::move(temporary)) {}

  PlacedFile place_;
  TemporaryFile temporary_;  // after place_, in whose directory it lies
};

// Syncs the directory a DOS path names (by the link rule), so that the renames
// made there reach the disk; a directory that cannot be reached or synced is
// left as it is.
void SyncDosDirectory(std::string_view dos_path);

}  // namespace qz
