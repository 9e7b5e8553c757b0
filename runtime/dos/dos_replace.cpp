// The host services a safe save needs and DOS lacks: a file created only
// where no entry stands, the temporary file made beside the file a save
// reaches and held as that save's own, and that file replaced in one step
// with what the user sees of it kept (symlinks, owner, group, permission
// bits, other hard links); and the stamp that tells whether a file changed
// since it was read.
//
// A temporary file is one save's own through a lock on its open file
// description (an OFD lock): taken before anything is written to it, held
// by the save's handles until the replace is done, and released by the
// kernel however the save ends. Another save replaces a file of that name
// only when it can take the lock itself, and only while the name still
// reaches the file it locked; the replace moves the file only when the name
// still reaches the file open as its handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"

namespace orvane {
namespace {

constexpr int LinkHopLimit = 40;  // the kernel's own limit on a path
constexpr int CopyBlock = 16384;

// Follows the symlinks at the end of path to the entry that a write
// reaches; a dangling one gives the name it points to. 0, or an errno.
int FollowLinks(const char* path, char* final) {
  std::snprintf(final, DosPathSize, "%s", path);
  for (int hops = 0;; ++hops) {
    struct stat info;
    if (lstat(final, &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    if (hops == LinkHopLimit) return ELOOP;
    char link[DosPathSize];
    ssize_t length = readlink(final, link, sizeof link - 1);
    if (length < 0) return errno;
    link[length] = '\0';
    // A relative link is read from the directory that holds it.
    const char* slash = std::strrchr(final, '/');
    int keep = link[0] == '/' || slash == nullptr ? 0 : static_cast<int>(slash - final) + 1;
    if (keep + length + 1 > DosPathSize) return ENAMETOOLONG;
    std::memcpy(final + keep, link, static_cast<size_t>(length) + 1);
  }
}

// Where a save to a target puts its text.
struct Place {
  char final[DosPathSize];      // the file a write to the target reaches
  char directory[DosPathSize];  // the directory that holds it
  char temporary[DosPathSize];  // the temporary file there, as the host spells it
};

// 0, or the DOS error that keeps the save from starting. The temporary
// file goes beside the file a link leads to when that is a regular file or
// none yet, else beside the name given (a link to a device or a directory):
// the replace refuses such a target, and must not leave the temporary file
// in a directory of the system's.
int FindPlace(const HostName& target, const char* leaf, Place* place) {
  if (target.leafStart >= target.length) return DosErrorAccessDenied;  // a directory
  if (*leaf == '\0' || std::strpbrk(leaf, "/\\") != nullptr) return DosErrorFileNotFound;
  if (int error = FollowLinks(target.path, place->final)) return DosErrorFromErrno(error);
  struct stat info;
  const char* from = place->final;
  if (stat(place->final, &info) == 0 && !S_ISREG(info.st_mode)) from = target.path;
  const char* slash = std::strrchr(from, '/');
  int directoryLength = slash == nullptr ? 0 : static_cast<int>(slash - from) + 1;
  if (slash == nullptr) {
    std::strcpy(place->directory, ".");
  } else {
    int length = slash == from ? 1 : directoryLength - 1;
    std::memcpy(place->directory, from, static_cast<size_t>(length));
    place->directory[length] = '\0';
  }
  char spelled[NAME_MAX + 1];
  if (!SpellLeafIn(place->directory, leaf, spelled)) return DosErrorPathNotFound;
  int written =
      std::snprintf(place->temporary, DosPathSize, "%.*s%s", directoryLength, from, spelled);
  return written < DosPathSize ? 0 : DosErrorPathNotFound;
}

// The temporary file's name for reports: through the target's directory as
// the caller gave it when the file lies there, else through the directory a
// symlink led to; the leaf alone when that does not fit.
void NamePlace(const char* target, const HostName& host, const Place& place, const char* leaf,
               char* placed, int size) {
  char given[DosPathSize];
  LeafDirectory(host, given);
  int written;
  if (std::strcmp(given, place.directory) == 0) {
    const char* end = target;
    for (const char* p = target; *p != '\0'; ++p) {
      if (IsDosSeparator(*p)) end = p + 1;
    }
    written = std::snprintf(placed, size, "%.*s%s", static_cast<int>(end - target), target, leaf);
  } else {
    const char* separator = place.directory[std::strlen(place.directory) - 1] == '/' ? "" : "/";
    written = std::snprintf(placed, size, "%s%s%s", place.directory, separator, leaf);
  }
  if (written >= size) std::snprintf(placed, size, "%s", leaf);
}

int CreateNewFile(const char* path, mode_t permissions) {
  return open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, permissions);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when path itself (not a link to it) names the file open as fd.
bool NamesFile(const char* path, int fd) {
  struct stat named;
  struct stat open;
  return lstat(path, &named) == 0 && fstat(fd, &open) == 0 && SameFile(named, open);
}

// Takes the whole file open as fd (for writing) for this save: false when
// another save holds it. A file system without locks takes none, and the
// check by file number before a file moves still keeps each save to its own.
bool LockFile(int fd) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  return errno != EAGAIN && errno != EACCES;
}

// A temporary file left by an earlier save may be replaced only when it is
// nothing but that: a writable regular file with no other name.
bool IsPlainLeftover(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1 && !IsDosReadOnly(info);
}

// How often the temporary file is made again after another save took the
// name between the creation and the lock: each time, that save has its own
// file there, so one more attempt finds it held.
constexpr int CreateAttempts = 4;

// Creates path as a new file held by this save: the descriptor, or -1 with
// errno (EEXIST when a name stands there, EAGAIN when another save took the
// new file for a leftover before it was locked and removed it).
int CreateOwnFile(const char* path) {
  int fd = CreateNewFile(path, 0666);
  if (fd < 0) return -1;
  if (LockFile(fd) && NamesFile(path, fd)) return fd;
  close(fd);
  errno = EAGAIN;
  return -1;
}

// Removes the temporary file that stands at path when it is a leftover: a
// plain file that no save holds, still under its name once it is locked. 0
// once it is gone (also when it went meanwhile), else the DOS error.
int RemoveLeftover(const char* path) {
  struct stat named;
  if (lstat(path, &named) != 0) return errno == ENOENT ? 0 : DosErrorFromErrno(errno);
  if (!IsPlainLeftover(named)) return DosErrorAccessDenied;
  int fd = open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? 0 : int{DosErrorAccessDenied};
  struct stat opened;
  int code = 0;
  if (fstat(fd, &opened) != 0) {
    code = DosErrorAccessDenied;
  } else if (!SameFile(opened, named)) {
    code = 0;  // another file came meanwhile: it is looked at afresh
  } else if (!IsPlainLeftover(opened)) {
    code = DosErrorAccessDenied;
  } else if (!LockFile(fd)) {
    code = DosErrorSharingViolation;
  } else if (NamesFile(path, fd) && unlink(path) != 0 && errno != ENOENT) {
    code = DosErrorFromErrno(errno);
  }
  close(fd);
  return code;
}

void CommitDirectoryPath(const char* directory) {
  int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A new name: taken by rename, but never over a file that appeared since
// the user was asked.
int RenameToNewName(const char* from, const char* to) {
  int result = renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    struct stat info;
    if (lstat(to, &info) == 0) return DosErrorAccessDenied;
    result = rename(from, to);
  }
  return result == 0 ? 0 : DosErrorFromErrno(errno);
}

// Copies bytes start .. end of the temporary file to the same place in to:
// 0, DosErrorDiskFull when the disk takes no more, else the DOS error.
int CopyRange(int from, int to, off_t start, off_t end) {
  char buffer[CopyBlock];
  for (off_t at = start; at < end;) {
    off_t want = end - at < CopyBlock ? end - at : CopyBlock;
    ssize_t got = pread(from, buffer, static_cast<size_t>(want), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return DosErrorFromErrno(errno);
    if (got == 0) return DosErrorGeneralFailure;  // the temporary file is shorter than it was
    for (ssize_t done = 0; done < got;) {
      ssize_t put = pwrite(to, buffer + done, static_cast<size_t>(got - done), at + done);
      if (put < 0 && errno == EINTR) continue;
      if (put == 0 || (put < 0 && (errno == ENOSPC || errno == EDQUOT))) return DosErrorDiskFull;
      if (put < 0) return DosErrorFromErrno(errno);
      done += put;
    }
    at += got;
  }
  return 0;
}

// Writes length bytes of the temporary file's text over the old file open
// as fd (as old says it stood), ending it there. Nothing of the old text
// changes until room for the whole new text is sure: the blocks are
// reserved first, without changing the file's size, and what goes beyond
// the old end is written next; should that fail (a file system that
// reserves nothing ahead), cutting the file back to its old end leaves it
// as it was, its time of change too where the user may set it.
int FillInPlace(int temporary, off_t length, const struct stat& old, int fd) {
  const timespec asItWas[2] = {{0, UTIME_OMIT}, old.st_mtim};
  if (length > 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) != 0 &&
      (errno == ENOSPC || errno == EDQUOT)) {
    // Blocks reserved before the disk ran out are given back (cutting the
    // file at its own end touches its time of change, which is set back
    // where the user may).
    struct stat now;
    if (fstat(fd, &now) == 0 && now.st_blocks > old.st_blocks) {
      ftruncate(fd, old.st_size);
      futimens(fd, asItWas);
    }
    return DosErrorDiskFull;
  }
  if (length > old.st_size) {
    if (int code = CopyRange(temporary, fd, old.st_size, length)) {
      if (ftruncate(fd, old.st_size) != 0) return DosErrorWriteFault;
      futimens(fd, asItWas);
      return code;
    }
  }
  // From here on the old text is overwritten: a failure leaves part of it.
  if (CopyRange(temporary, fd, 0, length < old.st_size ? length : old.st_size) != 0 ||
      (length < old.st_size && ftruncate(fd, length) != 0) || fsync(fd) != 0) {
    return DosErrorWriteFault;
  }
  return 0;
}

// Writes the temporary file's text (length bytes) into the old file
// itself, which keeps its other names and its owner; the temporary file
// goes once that is committed. Should the writing fail, the temporary file
// still holds the whole text.
int WriteInPlace(int temporary, off_t length, const struct stat& old, const Place& place) {
  int fd = open(place.final, O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return DosErrorFromErrno(errno);
  struct stat now;
  // Another file in its place since it was looked at is not written.
  int code = fstat(fd, &now) != 0 || !SameFile(now, old) ? int{DosErrorAccessDenied}
                                                         : FillInPlace(temporary, length, now, fd);
  if (close(fd) != 0 && code == 0 && errno != EINTR) code = DosErrorWriteFault;
  if (code == 0 && NamesFile(place.temporary, temporary)) unlink(place.temporary);
  return code;
}

// The temporary file (open as temporary, made as its stat says) takes the
// old file's place.
int ReplaceWith(int temporary, const struct stat& made, const Place& place) {
  struct stat old;
  if (stat(place.final, &old) != 0) {
    return errno == ENOENT ? RenameToNewName(place.temporary, place.final)
                           : DosErrorFromErrno(errno);
  }
  if (SameFile(old, made)) return 0;
  if (!S_ISREG(old.st_mode) || IsDosReadOnly(old)) return DosErrorAccessDenied;
  bool ownerKept = (old.st_uid == made.st_uid && old.st_gid == made.st_gid) ||
                   fchown(temporary, old.st_uid, old.st_gid) == 0;
  if (old.st_nlink > 1 || !ownerKept) return WriteInPlace(temporary, made.st_size, old, place);
  // With the owner kept, the set-user and set-group bits may follow it.
  if (fchmod(temporary, old.st_mode & 07777) != 0) return DosErrorFromErrno(errno);
  if (rename(place.temporary, place.final) != 0) return DosErrorFromErrno(errno);
  return 0;
}

void FillStamp(const struct stat& info, DosFileStamp* stamp) {
  stamp->device = info.st_dev;
  stamp->file = info.st_ino;
  stamp->size = info.st_size;
  stamp->changedSeconds = info.st_mtim.tv_sec;
  stamp->changedNanoseconds = info.st_mtim.tv_nsec;
  switch (info.st_mode & S_IFMT) {
    case S_IFREG:
      stamp->kind = DosEntryKind::File;
      break;
    case S_IFDIR:
      stamp->kind = DosEntryKind::Folder;
      break;
    case S_IFIFO:
      stamp->kind = DosEntryKind::Pipe;
      break;
    case S_IFSOCK:
      stamp->kind = DosEntryKind::Socket;
      break;
    default:
      stamp->kind = DosEntryKind::Device;
      break;
  }
}

}  // namespace

int16_t DosCreateNew(const char* name, uint16_t permissions) {
  DosFaultAction fault = AskDosFaultHook(DosCall::CreateNew, name, -1);
  if (fault.kind == DosFaultAction::Fail) return FailDos(fault.error);
  HostName host;
  if (int code = ResolveDosName(name, &host)) return FailDos(code);
  int fd = CreateNewFile(host.path, permissions & 07777);
  if (fd < 0) return FailDos(DosErrorFor(errno, host));
  RememberSpelling(host);
  int16_t handle = AcceptDosHandle(fd, true);
  if (handle >= 0) TellDosFaultHookOpened(name, handle);
  return handle;
}

int16_t DosCreateBeside(const char* target, const char* leaf, char* placed, int placedSize) {
  if (placed != nullptr && placedSize > 0) std::snprintf(placed, placedSize, "%s", leaf);
  DosFaultAction fault = AskDosFaultHook(DosCall::CreateNew, leaf, -1);
  if (fault.kind == DosFaultAction::Fail) return FailDos(fault.error);
  HostName host;
  if (int code = ResolveDosName(target, &host)) return FailDos(code);
  Place place;
  if (int code = FindPlace(host, leaf, &place)) return FailDos(code);
  if (placed != nullptr && placedSize > 0) NamePlace(target, host, place, leaf, placed, placedSize);

  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < CreateAttempts; ++attempt) {
    fd = CreateOwnFile(place.temporary);
    if (fd >= 0 || errno == EAGAIN) continue;
    // Creating fails on ENOENT only when a directory on the way is missing.
    if (errno == ENOENT) return FailDos(DosErrorPathNotFound);
    if (errno != EEXIST) return FailDos(DosErrorFromErrno(errno));
    if (int code = RemoveLeftover(place.temporary)) return FailDos(code);
  }
  if (fd < 0) return FailDos(DosErrorSharingViolation);
  int16_t handle = AcceptDosHandle(fd, true);
  if (handle >= 0) TellDosFaultHookOpened(leaf, handle);
  return handle;
}

int16_t DosReplace(const char* target, const char* leaf, int16_t handle) {
  DosFaultAction fault = AskDosFaultHook(DosCall::Replace, target, -1);
  if (fault.kind == DosFaultAction::Fail) return fault.error;
  HostName host;
  if (int code = ResolveDosName(target, &host)) return static_cast<int16_t>(code);
  Place place;
  if (int code = FindPlace(host, leaf, &place)) return static_cast<int16_t>(code);
  struct stat made;
  if (handle < 0 || fstat(handle, &made) != 0) return DosErrorInvalidHandle;
  // Only the file written moves: under this save's lock no other save
  // changes what the name reaches, so what it reaches now is what moves.
  if (!NamesFile(place.temporary, handle)) return DosErrorSharingViolation;
  if (!S_ISREG(made.st_mode) || made.st_nlink != 1) return DosErrorAccessDenied;
  if (int code = ReplaceWith(handle, made, place)) return static_cast<int16_t>(code);
  CommitDirectoryPath(place.directory);
  RememberSpelling(host);
  return 0;
}

int16_t DosGetFileStamp(int16_t handle, DosFileStamp* stamp) {
  struct stat info;
  if (handle < 0 || fstat(handle, &info) != 0) return DosErrorInvalidHandle;
  FillStamp(info, stamp);
  return 0;
}

int16_t DosGetNameStamp(const char* name, DosFileStamp* stamp) {
  HostName host;
  if (int code = ResolveDosName(name, &host)) return static_cast<int16_t>(code);
  struct stat info;
  if (stat(host.path, &info) != 0) return static_cast<int16_t>(DosErrorFor(errno, host));
  FillStamp(info, stamp);
  return 0;
}

}  // namespace orvane
