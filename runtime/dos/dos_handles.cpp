// The handle calls: open, create, close, read, write and seek on host file
// descriptors with DOS's results, and the bell on standard output. Closing a
// handle that was written commits its data first, as DOS's close commits the
// file's buffers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"

namespace orvane {
namespace {

// The terminal back end's console while it shows the screen; read once per
// call, since a signal's restore may remove it.
std::atomic<const DosConsole*> dosConsole{nullptr};

constexpr int HandleLimit = 32768;  // a handle must fit the 16-bit result
constexpr int MaxCount = 0x7FFF;

struct HandleState {
  uint8_t written[HandleLimit / 8] = {};  // handles written since opened
};
HandleState handles;

void MarkWritten(int handle, bool written) {
  if (handle < 0 || handle >= HandleLimit) return;
  uint8_t bit = static_cast<uint8_t>(1u << (handle & 7));
  if (written) {
    handles.written[handle >> 3] |= bit;
  } else {
    handles.written[handle >> 3] &= static_cast<uint8_t>(~bit);
  }
}

bool IsWritten(int handle) {
  return handle >= 0 && handle < HandleLimit && (handles.written[handle >> 3] >> (handle & 7) & 1);
}

int16_t Opened(const char* name, int16_t handle) {
  if (handle >= 0) TellDosFaultHookOpened(name, handle);
  return handle;
}

bool Fails(const DosFaultAction& fault) {
  return fault.kind == DosFaultAction::Fail;
}

// The bytes a read or write moves: at most 0x7FFF, and no more than a
// short fault allows.
int Wanted(uint16_t count, const DosFaultAction& fault) {
  int wanted = count > MaxCount ? MaxCount : count;
  if (fault.kind != DosFaultAction::Short) return wanted;
  return fault.value < 0 ? 0 : (fault.value < wanted ? static_cast<int>(fault.value) : wanted);
}

// DosOpen of name as DOS resolves it (directory null) or inside a host
// directory; shown is the name the fault hook is told. With regularOnly (the
// data files) only a regular file opens: the open does not wait for a FIFO's
// writer, and a device is closed unread.
int16_t OpenName(const char* directory, const char* name, const char* shown, int16_t accessMode,
                 bool regularOnly) {
  DosFaultAction fault = AskDosFaultHook(DosCall::Open, shown, -1);
  if (Fails(fault)) return FailDos(fault.error);
  int access = accessMode & 0x07;  // the rest of the low byte is DOS's sharing mode
  if (access > 2) return FailDos(DosErrorInvalidAccess);
  HostName host;
  int code =
      directory != nullptr ? ResolveDosNameIn(directory, name, &host) : ResolveDosName(name, &host);
  if (code != 0) return FailDos(code);
  static const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int fd = open(host.path, flags[access] | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
  if (fd < 0) return FailDos(DosErrorFor(errno, host));
  struct stat info;
  bool statted = fstat(fd, &info) == 0;
  if ((statted && (S_ISDIR(info.st_mode) || (access != 0 && IsDosReadOnly(info)))) ||
      (regularOnly && (!statted || !S_ISREG(info.st_mode)))) {
    close(fd);
    return FailDos(DosErrorAccessDenied);
  }
  if (regularOnly) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return Opened(shown, AcceptDosHandle(fd, false));
}

}  // namespace

int16_t AcceptDosHandle(int fd, bool written) {
  if (fd >= HandleLimit) {
    close(fd);
    return FailDos(DosErrorTooManyOpenFiles);
  }
  MarkWritten(fd, written);
  return static_cast<int16_t>(fd);
}

int16_t DosOpen(const char* name, int16_t accessMode) {
  return OpenName(nullptr, name, name, accessMode, false);
}

int16_t OpenRegularFile(const char* name, int16_t accessMode) {
  return OpenName(nullptr, name, name, accessMode, true);
}

int16_t DosOpenIn(const char* directory, const char* name, const char* shown, int16_t accessMode) {
  return OpenName(directory, name, shown, accessMode, true);
}

int16_t DosCreate(const char* name, int16_t attributes) {
  DosFaultAction fault = AskDosFaultHook(DosCall::Create, name, -1);
  if (Fails(fault)) return FailDos(fault.error);
  if (attributes & 0x18) return FailDos(DosErrorAccessDenied);  // a volume label or directory
  HostName host;
  if (int code = ResolveDosName(name, &host)) return FailDos(code);
  bool readOnly = attributes & DosAttributeReadOnly;
  int fd =
      open(host.path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, readOnly ? 0444 : 0666);
  bool created = fd >= 0;
  if (!created && errno == EEXIST) {
    // Not O_TRUNC at once: a read-only file must stay whole.
    fd = open(host.path, O_RDWR | O_CLOEXEC | O_NOCTTY);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0) {
      int code = IsDosReadOnly(info) ? DosErrorAccessDenied : 0;
      if (code == 0 && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) {
        code = DosErrorFor(errno, host);
      }
      if (code != 0) {
        close(fd);
        return FailDos(code);
      }
    }
  }
  if (fd < 0) return FailDos(DosErrorFor(errno, host));
  if (created && !readOnly) CarryDeletedMode(host, fd);
  RememberSpelling(host);
  return Opened(name, AcceptDosHandle(fd, true));
}

int16_t DosClose(int16_t handle) {
  DosFaultAction fault = AskDosFaultHook(DosCall::Close, nullptr, handle);
  if (handle < 0) return FailDos(DosErrorInvalidHandle);
  int code = 0;
  // fsync of a terminal or pipe gives EINVAL: nothing there to commit.
  if (IsWritten(handle) && fsync(handle) != 0 && errno != EINVAL && errno != EROFS) {
    code = DosErrorFromErrno(errno);
  }
  MarkWritten(handle, false);
  if (close(handle) != 0 && errno != EINTR && code == 0) code = DosErrorFromErrno(errno);
  if (Fails(fault)) code = fault.error;
  return code != 0 ? FailDos(code) : 0;
}

int16_t DosDuplicateHandle(int16_t handle) {
  if (handle < 0) return FailDos(DosErrorInvalidHandle);
  int fd = fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    return FailDos(errno == EBADF ? int{DosErrorInvalidHandle} : DosErrorFromErrno(errno));
  return AcceptDosHandle(fd, false);
}

int16_t DosRead(int16_t handle, void* buffer, uint16_t count) {
  DosFaultAction fault = AskDosFaultHook(DosCall::Read, nullptr, handle);
  if (Fails(fault)) return FailDos(fault.error);
  if (handle < 0) return FailDos(DosErrorInvalidHandle);
  int wanted = Wanted(count, fault);
  ssize_t got;
  do {
    got = read(handle, buffer, wanted);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return FailDos(DosErrorFromErrno(errno));
  return static_cast<int16_t>(got);
}

int16_t DosWrite(int16_t handle, const void* buffer, uint16_t count) {
  DosFaultAction fault = AskDosFaultHook(DosCall::Write, nullptr, handle);
  if (Fails(fault)) return FailDos(fault.error);
  if (handle < 0) return FailDos(DosErrorInvalidHandle);
  if (count == 0) {
    struct stat info;
    if (fstat(handle, &info) != 0) return FailDos(DosErrorFromErrno(errno));
    if (!S_ISREG(info.st_mode)) return 0;
    off_t at = lseek(handle, 0, SEEK_CUR);
    if (at < 0 || ftruncate(handle, at) != 0) return FailDos(DosErrorFromErrno(errno));
    MarkWritten(handle, true);
    return 0;
  }
  int wanted = Wanted(count, fault);
  const DosConsole* console = dosConsole;
  if (console != nullptr && console->holdOutput(handle, buffer, static_cast<size_t>(wanted))) {
    return static_cast<int16_t>(wanted);
  }
  const char* bytes = static_cast<const char*>(buffer);
  int done = 0;
  while (done < wanted) {
    ssize_t put = write(handle, bytes + done, wanted - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      // A full disk is no error to DOS: the count comes back short.
      if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT || done > 0) break;
      return FailDos(DosErrorFromErrno(errno));
    }
    if (put == 0) break;
    done += static_cast<int>(put);
  }
  if (done > 0) MarkWritten(handle, true);
  return static_cast<int16_t>(done);
}

int32_t DosSeek(int16_t handle, int32_t offset, int16_t origin) {
  DosFaultAction fault = AskDosFaultHook(DosCall::Seek, nullptr, handle);
  if (Fails(fault)) return FailDos(fault.error);
  if (fault.kind == DosFaultAction::Position) return fault.value;
  if (handle < 0) return FailDos(DosErrorInvalidHandle);
  int whence;
  switch (origin & 0xFF) {
    case 0:
      whence = SEEK_SET;
      break;
    case 1:
      whence = SEEK_CUR;
      break;
    case 2:
      whence = SEEK_END;
      break;
    default:
      return FailDos(DosErrorInvalidFunction);
  }
  off_t current = lseek(handle, 0, SEEK_CUR);
  if (current < 0) return FailDos(DosErrorFromErrno(errno));
  off_t position = lseek(handle, offset, whence);
  if (position < 0) return FailDos(errno == EINVAL ? int{DosErrorSeek} : DosErrorFromErrno(errno));
  if (position > INT32_MAX) {
    lseek(handle, current, SEEK_SET);  // a failed seek leaves the position alone
    return FailDos(DosErrorSeek);
  }
  return static_cast<int32_t>(position);
}

void SetDosConsole(const DosConsole* console) {
  dosConsole = console;
}

void Beep() {
  const DosConsole* console = dosConsole;
  if (console != nullptr && console->ringBell()) return;
  static const uint8_t bell = 0x07;
  DosWrite(1, &bell, 1);
}

}  // namespace orvane
