// The calls that change a directory: DosDelete and DosRename. Each commits
// the directory it changed, as DOS does with the call; a rename never
// replaces a file (DosReplace, in dos_replace.cpp, is the host's replace). A
// deleted file's permission bits and spelling are kept for the file that
// takes its name (a delete, then a rename or create to that name).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"

namespace orvane {

int16_t DosDelete(const char* name) {
  DosFaultAction fault = AskDosFaultHook(DosCall::Delete, name, -1);
  if (fault.kind == DosFaultAction::Fail) return fault.error;
  HostName host;
  if (int code = ResolveDosName(name, &host)) return static_cast<int16_t>(code);
  struct stat info;
  bool known = stat(host.path, &info) == 0;
  if (known && IsDosReadOnly(info)) return DosErrorAccessDenied;
  if (unlink(host.path) != 0) return static_cast<int16_t>(DosErrorFor(errno, host));
  if (known && S_ISREG(info.st_mode)) RememberDeletedMode(host, info.st_mode & 0777);
  CommitDirectory(host);
  return 0;
}

int16_t DosRename(const char* oldName, const char* newName) {
  DosFaultAction fault = AskDosFaultHook(DosCall::Rename, oldName, -1);
  if (fault.kind == DosFaultAction::Fail) return fault.error;
  HostName from;
  HostName to;
  if (int code = ResolveDosName(oldName, &from)) return static_cast<int16_t>(code);
  if (int code = ResolveDosName(newName, &to)) return static_cast<int16_t>(code);
  int result = renameat2(AT_FDCWD, from.path, AT_FDCWD, to.path, RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace flag: look, then rename.
    struct stat info;
    if (lstat(to.path, &info) == 0) return DosErrorAccessDenied;
    result = rename(from.path, to.path);
  }
  if (result != 0) {
    int error = errno;
    if (error != ENOENT) return static_cast<int16_t>(DosErrorFromErrno(error));
    int code = NotFoundCode(from);
    struct stat info;
    if (code == DosErrorFileNotFound && lstat(from.path, &info) == 0) code = DosErrorPathNotFound;
    return static_cast<int16_t>(code);
  }
  struct stat info;
  if (stat(to.path, &info) == 0 && S_ISREG(info.st_mode)) CarryDeletedMode(to, -1);
  RememberSpelling(to);
  char fromDirectory[DosPathSize];
  char toDirectory[DosPathSize];
  LeafDirectory(from, fromDirectory);
  LeafDirectory(to, toDirectory);
  CommitDirectory(from);
  if (std::strcmp(fromDirectory, toDirectory) != 0) CommitDirectory(to);
  return 0;
}

}  // namespace orvane
