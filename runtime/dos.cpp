// DOS services carried out with POSIX: DOS names resolved on a host whose
// names have case, errno turned into DOS error codes, find first/next over
// host directories, and the clock and country taken from the host.
#include "runtime/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "runtime/memory.h"
#include "runtime/terminal.h"

#ifndef ORVANE_DATA_DIR
#define ORVANE_DATA_DIR "/usr/local/share/orvane"
#endif

namespace orvane {
namespace {

constexpr int HandleLimit = 32768;  // a handle must fit the 16-bit result
constexpr int MaxCount = 0x7FFF;
constexpr int PathSize = PATH_MAX;
constexpr int KeySize = PATH_MAX + NAME_MAX + 2;
constexpr int NameLimit = 64;      // remembered names
constexpr int SearchLimit = 8;     // open searches; the least recently used gives way
constexpr int PathWorkSize = 256;  // OpenOnPath's work buffer

// One remembered name: the key (real directory path, "/", the name in lower
// case) and the host spelling follow the record in the same block.
struct NameMemory {
  uint32_t lastUse;
  int keyLength;
  bool hasDeletedMode;
  mode_t deletedMode;
};

// An open wildcard search; a find data area names it by slot and generation.
struct Search {
  DIR* directory;
  uint8_t pattern[11];  // name and extension fields, '?' matching anything
  uint32_t generation;
  uint32_t lastUse;
};

// A directory of the DOS PATH set by a test; longer than the work buffer
// means it can never be tried.
struct SearchDirectory {
  bool overridden;
  bool tooLong;
  char text[PathWorkSize];
};

struct DosState {
  uint8_t lastError = 0;
  uint8_t written[HandleLimit / 8] = {};  // handles written since opened
  NameMemory* names[NameLimit] = {};
  Search searches[SearchLimit] = {};
  uint32_t useClock = 0;
  uint32_t nextGeneration = 1;
  DosClockSource clock = nullptr;
  DosCountrySource country = nullptr;
  DosOpenTrace trace = nullptr;
  SearchDirectory programDirectory = {};
  SearchDirectory dataDirectory = {};
};
DosState dos;

int16_t Fail(int code) {
  dos.lastError = static_cast<uint8_t>(code);
  return -1;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool EqualFolded(const char* a, const char* b, int length) {
  for (int i = 0; i < length; ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// --- Written handles -----------------------------------------------------

void MarkWritten(int handle, bool written) {
  if (handle < 0 || handle >= HandleLimit) return;
  uint8_t bit = static_cast<uint8_t>(1u << (handle & 7));
  if (written) {
    dos.written[handle >> 3] |= bit;
  } else {
    dos.written[handle >> 3] &= static_cast<uint8_t>(~bit);
  }
}

bool IsWritten(int handle) {
  return handle >= 0 && handle < HandleLimit && (dos.written[handle >> 3] >> (handle & 7) & 1);
}

// --- Host names ----------------------------------------------------------

// A DOS name as the host spells it.
struct HostName {
  char path[PathSize];
  int length;
  int leafStart;  // the last component; empty when the name ends in a separator
  bool leafExists;
};

// The directory that holds the leaf, as a path of its own.
void LeafDirectory(const HostName& host, char* directory) {
  int length = host.leafStart;
  if (length > 1 && host.path[length - 1] == '/') --length;
  if (length == 0) {
    std::strcpy(directory, ".");
    return;
  }
  std::memcpy(directory, host.path, length);
  directory[length] = '\0';
}

// The key under which a leaf's spelling and permission bits are remembered:
// the directory's real path, so that "." and "sub/.." meet.
bool MakeNameKey(const HostName& host, char* key) {
  if (host.leafStart >= host.length) return false;
  char directory[PathSize];
  char real[PATH_MAX];
  LeafDirectory(host, directory);
  if (realpath(directory, real) == nullptr) return false;
  int length = static_cast<int>(std::strlen(real));
  int leafLength = host.length - host.leafStart;
  if (length + 1 + leafLength + 1 > KeySize) return false;
  std::memcpy(key, real, length);
  if (length == 0 || key[length - 1] != '/') key[length++] = '/';
  for (int i = 0; i < leafLength; ++i) key[length++] = AsciiLower(host.path[host.leafStart + i]);
  key[length] = '\0';
  return true;
}

char* KeyOf(NameMemory* entry) {
  return reinterpret_cast<char*>(entry + 1);
}
char* SpellingOf(NameMemory* entry) {
  return KeyOf(entry) + entry->keyLength + 1;
}

NameMemory* FindName(const char* key) {
  for (NameMemory* entry : dos.names) {
    if (entry != nullptr && std::strcmp(KeyOf(entry), key) == 0) {
      entry->lastUse = ++dos.useClock;
      return entry;
    }
  }
  return nullptr;
}

// Remembers the host spelling of a leaf; null when no memory can be had (the
// name is then simply not remembered).
NameMemory* RememberName(const HostName& host) {
  char key[KeySize];
  if (!MakeNameKey(host, key)) return nullptr;
  const char* spelling = host.path + host.leafStart;
  NameMemory* old = FindName(key);
  if (old != nullptr && std::strcmp(SpellingOf(old), spelling) == 0) return old;

  // The entry's own slot, else a free one, else the one used longest ago.
  int slot = -1;
  for (int i = 0; i < NameLimit && slot < 0; ++i) {
    if (old != nullptr ? dos.names[i] == old : dos.names[i] == nullptr) slot = i;
  }
  if (slot < 0) {
    slot = 0;
    for (int i = 1; i < NameLimit; ++i) {
      if (dos.names[i]->lastUse < dos.names[slot]->lastUse) slot = i;
    }
  }
  int keyLength = static_cast<int>(std::strlen(key));
  int spellingLength = static_cast<int>(std::strlen(spelling));
  auto* entry = static_cast<NameMemory*>(
      AllocateMemory(sizeof(NameMemory) + keyLength + 1 + spellingLength + 1));
  if (entry == nullptr) return old;
  entry->lastUse = ++dos.useClock;
  entry->keyLength = keyLength;
  entry->hasDeletedMode = old != nullptr && old->hasDeletedMode;
  entry->deletedMode = old != nullptr ? old->deletedMode : 0;
  std::memcpy(KeyOf(entry), key, keyLength + 1);
  std::memcpy(SpellingOf(entry), spelling, spellingLength + 1);
  FreeMemory(dos.names[slot]);
  dos.names[slot] = entry;
  return entry;
}

// Looks in a directory for an entry equal to the name with ASCII letters
// folded; of several, the first in byte order, whatever the directory order.
bool FindFoldedEntry(const char* directory, const char* name, int length, char* match) {
  DIR* stream = opendir(directory);
  if (stream == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(stream)) {
    if (static_cast<int>(std::strlen(entry->d_name)) != length) continue;
    if (!EqualFolded(entry->d_name, name, length)) continue;
    if (!found || std::strcmp(entry->d_name, match) < 0) {
      std::memcpy(match, entry->d_name, length + 1);
      found = true;
    }
  }
  closedir(stream);
  return found;
}

// Spells each component as the host does: the exact entry, else one that
// matches with letters folded. A leaf that does not exist takes its
// remembered spelling, else the given one, in lower case when it has no
// lower-case letter. Returns 0 or a DOS error.
int ResolveComponents(const char* name, HostName* host) {
  host->length = 0;
  host->leafStart = 0;
  host->leafExists = false;
  host->path[0] = '\0';
  const char* p = name;
  if (IsSeparator(*p)) {
    host->path[host->length++] = '/';
    host->path[host->length] = '\0';
    while (IsSeparator(*p)) ++p;
  }
  while (*p != '\0') {
    const char* start = p;
    while (*p != '\0' && !IsSeparator(*p)) ++p;
    int length = static_cast<int>(p - start);
    bool isLeaf = *p == '\0';
    while (IsSeparator(*p)) ++p;

    int at = host->length;
    bool separator = at > 0 && host->path[at - 1] != '/';
    int componentAt = at + separator;
    if (componentAt + length + 2 > PathSize) return DosErrorPathNotFound;
    if (separator) host->path[at] = '/';
    std::memcpy(host->path + componentAt, start, length);
    host->length = componentAt + length;
    host->path[host->length] = '\0';
    struct stat info;
    bool exists = lstat(host->path, &info) == 0;
    if (!exists && length <= NAME_MAX) {
      char match[NAME_MAX + 1];
      host->path[at] = '\0';  // the path so far names the directory to look in
      exists = FindFoldedEntry(at == 0 ? "." : host->path, start, length, match);
      if (separator) host->path[at] = '/';
      std::memcpy(host->path + componentAt, exists ? match : start, length);
    }
    if (isLeaf) {
      host->leafStart = componentAt;
      host->leafExists = exists;
    }
  }
  if (host->length > 0 && IsSeparator(name[std::strlen(name) - 1])) {
    if (host->path[host->length - 1] != '/') host->path[host->length++] = '/';
    host->path[host->length] = '\0';
    host->leafStart = host->length;
  }

  int leafLength = host->length - host->leafStart;
  if (leafLength == 0) return 0;
  char* leaf = host->path + host->leafStart;
  if (host->leafExists) {
    RememberName(*host);
    return 0;
  }
  char key[KeySize];
  NameMemory* remembered = MakeNameKey(*host, key) ? FindName(key) : nullptr;
  if (remembered != nullptr) {
    std::memcpy(leaf, SpellingOf(remembered), leafLength);
    return 0;
  }
  bool hasLower = false;
  for (int i = 0; i < leafLength; ++i) hasLower = hasLower || (leaf[i] >= 'a' && leaf[i] <= 'z');
  if (!hasLower) {
    for (int i = 0; i < leafLength; ++i) leaf[i] = AsciiLower(leaf[i]);
  }
  return 0;
}

int ResolveDosName(const char* name, HostName* host) {
  if (name == nullptr) return DosErrorFileNotFound;
  if (std::strchr(name, ':') != nullptr) return DosErrorInvalidDrive;
  if (std::strpbrk(name, "*?") != nullptr) return DosErrorFileNotFound;
  return ResolveComponents(name, host);
}

bool IsDirectory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// ENOENT is DOS's "file not found" when the leaf's directory exists, else
// "path not found".
int NotFoundCode(const HostName& host) {
  char directory[PathSize];
  LeafDirectory(host, directory);
  return IsDirectory(directory) ? DosErrorFileNotFound : DosErrorPathNotFound;
}

int ErrorFor(int hostError, const HostName& host) {
  return hostError == ENOENT ? NotFoundCode(host) : DosErrorFromErrno(hostError);
}

bool IsReadOnly(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

// DOS commits a directory change with the call; the change itself is made,
// so a failing commit is not reported as a failed call.
void CommitDirectory(const HostName& host) {
  char directory[PathSize];
  LeafDirectory(host, directory);
  int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A file that takes a deleted file's name gets the deleted file's bits.
void CarryDeletedMode(const HostName& host, int fd) {
  char key[KeySize];
  NameMemory* entry = MakeNameKey(host, key) ? FindName(key) : nullptr;
  if (entry == nullptr || !entry->hasDeletedMode) return;
  if (fd >= 0) {
    fchmod(fd, entry->deletedMode);
  } else {
    chmod(host.path, entry->deletedMode);
  }
  entry->hasDeletedMode = false;
}

int16_t AcceptHandle(int fd, bool written) {
  if (fd >= HandleLimit) {
    close(fd);
    return Fail(DosErrorTooManyOpenFiles);
  }
  MarkWritten(fd, written);
  return static_cast<int16_t>(fd);
}

}  // namespace

// --- Errors ----------------------------------------------------------------

uint8_t DosErrorFromErrno(int hostError) {
  switch (hostError) {
    case ENOENT:
      return DosErrorFileNotFound;
    case ENOTDIR:
      return DosErrorPathNotFound;
    case EMFILE:
    case ENFILE:
      return DosErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
      return DosErrorAccessDenied;
    case EBADF:
      return DosErrorInvalidHandle;
    case EXDEV:
      return DosErrorNotSameDevice;
    default:
      return DosErrorGeneralFailure;
  }
}

uint8_t LastDosError() {
  return dos.lastError;
}
void SetLastDosError(uint8_t code) {
  dos.lastError = code;
}

// --- Handles ---------------------------------------------------------------

int16_t DosOpen(const char* name, int16_t accessMode) {
  int access = accessMode & 0x07;  // the rest of the low byte is DOS's sharing mode
  if (access > 2) return Fail(DosErrorInvalidAccess);
  HostName host;
  if (int code = ResolveDosName(name, &host)) return Fail(code);
  static const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  int fd = open(host.path, flags[access] | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail(ErrorFor(errno, host));
  struct stat info;
  if (fstat(fd, &info) == 0 && (S_ISDIR(info.st_mode) || (access != 0 && IsReadOnly(info)))) {
    close(fd);
    return Fail(DosErrorAccessDenied);
  }
  return AcceptHandle(fd, false);
}

int16_t DosCreate(const char* name, int16_t attributes) {
  if (attributes & 0x18) return Fail(DosErrorAccessDenied);  // a volume label or directory
  HostName host;
  if (int code = ResolveDosName(name, &host)) return Fail(code);
  bool readOnly = attributes & DosAttributeReadOnly;
  int fd =
      open(host.path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, readOnly ? 0444 : 0666);
  bool created = fd >= 0;
  if (!created && errno == EEXIST) {
    // Not O_TRUNC at once: a read-only file must stay whole.
    fd = open(host.path, O_RDWR | O_CLOEXEC | O_NOCTTY);
    struct stat info;
    if (fd >= 0 && fstat(fd, &info) == 0) {
      int code = IsReadOnly(info) ? DosErrorAccessDenied : 0;
      if (code == 0 && S_ISREG(info.st_mode) && ftruncate(fd, 0) != 0) code = ErrorFor(errno, host);
      if (code != 0) {
        close(fd);
        return Fail(code);
      }
    }
  }
  if (fd < 0) return Fail(ErrorFor(errno, host));
  if (created && !readOnly) CarryDeletedMode(host, fd);
  RememberName(host);
  return AcceptHandle(fd, true);
}

int16_t DosClose(int16_t handle) {
  if (handle < 0) return Fail(DosErrorInvalidHandle);
  int code = 0;
  // fsync of a terminal or pipe gives EINVAL: nothing there to commit.
  if (IsWritten(handle) && fsync(handle) != 0 && errno != EINVAL && errno != EROFS) {
    code = DosErrorFromErrno(errno);
  }
  MarkWritten(handle, false);
  if (close(handle) != 0 && errno != EINTR && code == 0) code = DosErrorFromErrno(errno);
  return code != 0 ? Fail(code) : 0;
}

int16_t DosRead(int16_t handle, void* buffer, uint16_t count) {
  if (handle < 0) return Fail(DosErrorInvalidHandle);
  int wanted = count > MaxCount ? MaxCount : count;
  ssize_t got;
  do {
    got = read(handle, buffer, wanted);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return Fail(DosErrorFromErrno(errno));
  return static_cast<int16_t>(got);
}

int16_t DosWrite(int16_t handle, const void* buffer, uint16_t count) {
  if (handle < 0) return Fail(DosErrorInvalidHandle);
  if (count == 0) {
    struct stat info;
    if (fstat(handle, &info) != 0) return Fail(DosErrorFromErrno(errno));
    if (!S_ISREG(info.st_mode)) return 0;
    off_t at = lseek(handle, 0, SEEK_CUR);
    if (at < 0 || ftruncate(handle, at) != 0) return Fail(DosErrorFromErrno(errno));
    MarkWritten(handle, true);
    return 0;
  }
  int wanted = count > MaxCount ? MaxCount : count;
  // Text for the screen's terminal while curses has it waits until the
  // terminal is restored, where it can be read.
  if (HoldTerminalOutput(handle, buffer, static_cast<size_t>(wanted))) {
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
      return Fail(DosErrorFromErrno(errno));
    }
    if (put == 0) break;
    done += static_cast<int>(put);
  }
  if (done > 0) MarkWritten(handle, true);
  return static_cast<int16_t>(done);
}

int32_t DosSeek(int16_t handle, int32_t offset, int16_t origin) {
  if (handle < 0) return Fail(DosErrorInvalidHandle);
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
      return Fail(DosErrorInvalidFunction);
  }
  off_t current = lseek(handle, 0, SEEK_CUR);
  if (current < 0) return Fail(DosErrorFromErrno(errno));
  off_t position = lseek(handle, offset, whence);
  if (position < 0) return Fail(errno == EINVAL ? int{DosErrorSeek} : DosErrorFromErrno(errno));
  if (position > INT32_MAX) {
    lseek(handle, current, SEEK_SET);  // a failed seek leaves the position alone
    return Fail(DosErrorSeek);
  }
  return static_cast<int32_t>(position);
}

// --- Directory changes -----------------------------------------------------

int16_t DosDelete(const char* name) {
  HostName host;
  if (int code = ResolveDosName(name, &host)) return static_cast<int16_t>(code);
  struct stat info;
  bool known = stat(host.path, &info) == 0;
  if (known && IsReadOnly(info)) return DosErrorAccessDenied;
  if (unlink(host.path) != 0) return static_cast<int16_t>(ErrorFor(errno, host));
  if (known && S_ISREG(info.st_mode)) {
    if (NameMemory* entry = RememberName(host)) {
      entry->hasDeletedMode = true;
      entry->deletedMode = info.st_mode & 0777;
    }
  }
  CommitDirectory(host);
  return 0;
}

int16_t DosRename(const char* oldName, const char* newName) {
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
  RememberName(to);
  char fromDirectory[PathSize];
  char toDirectory[PathSize];
  LeafDirectory(from, fromDirectory);
  LeafDirectory(to, toDirectory);
  CommitDirectory(from);
  if (std::strcmp(fromDirectory, toDirectory) != 0) CommitDirectory(to);
  return 0;
}

// --- Find first and next ---------------------------------------------------

namespace {

constexpr uint8_t SearchMark[2] = {'O', 'S'};
constexpr uint8_t NoSearch = 0xFF;

// Bytes 0-20 of the area: the mark, the slot and the generation of the
// search, so that an area of an ended search is told from a live one.
void WriteSearchState(FindData* area, int slot, uint32_t generation) {
  std::memset(area->bytes, 0, FindAttributeOffset);
  area->bytes[0] = SearchMark[0];
  area->bytes[1] = SearchMark[1];
  area->bytes[2] = static_cast<uint8_t>(slot);
  for (int i = 0; i < 4; ++i) area->bytes[3 + i] = static_cast<uint8_t>(generation >> (8 * i));
}

int LiveSlotOf(const FindData* area) {
  if (area->bytes[0] != SearchMark[0] || area->bytes[1] != SearchMark[1]) return -1;
  int slot = area->bytes[2];
  if (slot >= SearchLimit || dos.searches[slot].directory == nullptr) return -1;
  uint32_t generation = 0;
  for (int i = 0; i < 4; ++i) generation |= static_cast<uint32_t>(area->bytes[3 + i]) << (8 * i);
  return dos.searches[slot].generation == generation ? slot : -1;
}

void EndSearch(int slot) {
  Search& search = dos.searches[slot];
  if (search.directory != nullptr) closedir(search.directory);
  search.directory = nullptr;
}

int TakeSearchSlot() {
  int slot = 0;
  for (int i = 0; i < SearchLimit; ++i) {
    if (dos.searches[i].directory == nullptr) return i;
    if (dos.searches[i].lastUse < dos.searches[slot].lastUse) slot = i;
  }
  EndSearch(slot);  // abandoned longest ago; its area now finds no more files
  return slot;
}

bool IsDosNameCharacter(char c) {
  return c > 0x20 && c < 0x7F && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

// The 11-byte name and extension fields of a valid 8.3 host name.
bool ToNameFields(const char* name, uint8_t* fields) {
  std::memset(fields, ' ', 11);
  int i = 0;
  int n = 0;
  for (; name[i] != '\0' && name[i] != '.'; ++i) {
    if (!IsDosNameCharacter(name[i]) || n == 8) return false;
    fields[n++] = static_cast<uint8_t>(AsciiUpper(name[i]));
  }
  if (n == 0) return false;
  if (name[i] == '\0') return true;
  int e = 0;
  for (++i; name[i] != '\0'; ++i) {
    if (!IsDosNameCharacter(name[i]) || e == 3) return false;
    fields[8 + e++] = static_cast<uint8_t>(AsciiUpper(name[i]));
  }
  return e > 0;
}

// A pattern's fields as DOS parses them: "*" fills the rest of its field with
// '?', characters past a field's width are dropped.
void ToPatternFields(const char* pattern, uint8_t* fields) {
  std::memset(fields, ' ', 11);
  const char* p = pattern;
  for (int field = 0; field < 2; ++field) {
    int start = field == 0 ? 0 : 8;
    int width = field == 0 ? 8 : 3;
    int n = 0;
    for (; *p != '\0' && *p != '.'; ++p) {
      if (n >= width) continue;
      if (*p == '*') {
        std::memset(fields + start + n, '?', width - n);
        n = width;
      } else {
        fields[start + n++] = static_cast<uint8_t>(AsciiUpper(*p));
      }
    }
    if (*p == '.') ++p;
  }
}

bool FieldsMatch(const uint8_t* pattern, const uint8_t* name) {
  for (int i = 0; i < 11; ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

void PutLittle(uint8_t* at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Time and date in DOS's packed form, held to the years DOS can store.
void PutDosTimestamp(FindData* area, time_t when) {
  struct tm local;
  if (localtime_r(&when, &local) == nullptr) std::memset(&local, 0, sizeof local);
  int year = local.tm_year + 1900;
  if (year < 1980) {
    local = {};
    local.tm_mday = 1;
    year = 1980;
  } else if (year > 2107) {
    local = {};
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 59;
    year = 2107;
  }
  int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  PutLittle(area->bytes + FindTimeOffset, local.tm_hour << 11 | local.tm_min << 5 | second / 2, 2);
  PutLittle(area->bytes + FindDateOffset,
            (year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday, 2);
}

void FillFound(FindData* area, const char* name, const struct stat& info) {
  area->bytes[FindAttributeOffset] =
      DosAttributeArchive | (IsReadOnly(info) ? DosAttributeReadOnly : 0);
  PutDosTimestamp(area, info.st_mtime);
  uint64_t size = static_cast<uint64_t>(info.st_size);
  PutLittle(area->bytes + FindSizeOffset, size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size, 4);
  uint8_t* out = area->bytes + FindNameOffset;
  std::memset(out, 0, sizeof area->bytes - FindNameOffset);
  for (int i = 0; i < 12 && name[i] != '\0'; ++i)
    out[i] = static_cast<uint8_t>(AsciiUpper(name[i]));
}

int ContinueSearch(FindData* area, int slot) {
  Search& search = dos.searches[slot];
  while (dirent* entry = readdir(search.directory)) {
    const char* name = entry->d_name;
    uint8_t fields[11];
    if (name[0] == '.' || !ToNameFields(name, fields) || !FieldsMatch(search.pattern, fields)) {
      continue;
    }
    struct stat info;
    if (fstatat(dirfd(search.directory), name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    FillFound(area, name, info);
    search.lastUse = ++dos.useClock;
    return 0;
  }
  EndSearch(slot);
  WriteSearchState(area, NoSearch, 0);
  return DosErrorNoMoreFiles;
}

// A name without wildcards finds the regular file it resolves to.
int FindOne(const char* pattern, FindData* area) {
  HostName host;
  if (int code = ResolveDosName(pattern, &host)) return code;
  struct stat info;
  if (stat(host.path, &info) != 0) return ErrorFor(errno, host);
  if (!S_ISREG(info.st_mode) || host.leafStart >= host.length) return DosErrorFileNotFound;
  FillFound(area, host.path + host.leafStart, info);
  return 0;
}

int StartSearch(const char* pattern, FindData* area) {
  if (pattern == nullptr) return DosErrorFileNotFound;
  if (std::strchr(pattern, ':') != nullptr) return DosErrorInvalidDrive;
  const char* leaf = pattern;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (IsSeparator(*p)) leaf = p + 1;
  }
  for (const char* p = pattern; p < leaf; ++p) {
    if (*p == '*' || *p == '?') return DosErrorPathNotFound;
  }
  if (std::strpbrk(leaf, "*?") == nullptr) return FindOne(pattern, area);

  HostName directory;
  char directoryText[PathSize];
  int directoryLength = static_cast<int>(leaf - pattern);
  if (directoryLength >= PathSize) return DosErrorPathNotFound;
  std::memcpy(directoryText, pattern, directoryLength);
  directoryText[directoryLength] = '\0';
  if (int code = ResolveComponents(directoryText, &directory)) return code;
  DIR* stream = opendir(directory.length == 0 ? "." : directory.path);
  if (stream == nullptr) {
    return errno == ENOENT ? int{DosErrorPathNotFound} : DosErrorFromErrno(errno);
  }
  int slot = TakeSearchSlot();
  Search& search = dos.searches[slot];
  search.directory = stream;
  search.generation = dos.nextGeneration++;
  if (dos.nextGeneration == 0) dos.nextGeneration = 1;
  search.lastUse = ++dos.useClock;
  ToPatternFields(leaf, search.pattern);
  WriteSearchState(area, slot, search.generation);
  return ContinueSearch(area, slot);
}

}  // namespace

int16_t DosFindFirst(const char* pattern, FindData* area, int16_t attributes) {
  (void)attributes;
  FindData own;
  FindData* target = area != nullptr ? area : &own;
  if (area != nullptr) {
    int old = LiveSlotOf(area);  // the area's earlier search is over
    if (old >= 0) EndSearch(old);
  }
  WriteSearchState(target, NoSearch, 0);
  int code = StartSearch(pattern, target);
  if (area == nullptr) {
    int slot = LiveSlotOf(&own);  // no one can continue a search without an area
    if (slot >= 0) EndSearch(slot);
  }
  return static_cast<int16_t>(code & 0xFF);
}

int16_t DosFindNext(FindData* area) {
  if (area == nullptr) return DosErrorNoMoreFiles;
  int slot = LiveSlotOf(area);
  if (slot < 0) return DosErrorNoMoreFiles;
  return static_cast<int16_t>(ContinueSearch(area, slot));
}

// --- Clock and version ------------------------------------------------------

namespace {

DosClock HostClock() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local;
  localtime_r(&now.tv_sec, &local);
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          local.tm_wday,
          local.tm_hour,
          local.tm_min,
          local.tm_sec > 59 ? 59 : local.tm_sec,
          static_cast<int>(now.tv_nsec / 10000000)};
}

DosClock Now() {
  return dos.clock != nullptr ? dos.clock() : HostClock();
}

}  // namespace

void SetDosClockSource(DosClockSource source) {
  dos.clock = source;
}

void DosGetDate(int16_t* year, int16_t* month, int16_t* day, int16_t* weekday) {
  DosClock now = Now();
  if (year != nullptr) *year = static_cast<int16_t>(now.year);
  if (month != nullptr) *month = static_cast<int16_t>(now.month);
  if (day != nullptr) *day = static_cast<int16_t>(now.day);
  if (weekday != nullptr) *weekday = static_cast<int16_t>(now.weekday);
}

void DosGetTime(int16_t* hour, int16_t* minute, int16_t* second, int16_t* hundredths) {
  DosClock now = Now();
  if (hour != nullptr) *hour = static_cast<int16_t>(now.hour);
  if (minute != nullptr) *minute = static_cast<int16_t>(now.minute);
  if (second != nullptr) *second = static_cast<int16_t>(now.second);
  if (hundredths != nullptr) *hundredths = static_cast<int16_t>(now.hundredths);
}

int32_t SecondsOfDay() {
  int16_t hour = 0;
  int16_t minute = 0;
  int16_t second = 0;
  DosGetTime(&hour, &minute, &second, nullptr);
  return (static_cast<int32_t>(hour) * 60 + minute) * 60 + second;
}

uint16_t DosGetVersion() {
  return 0x0500;
}

// --- Country ----------------------------------------------------------------

namespace {

enum DateField { DayField, MonthField, YearField };

// A one-byte separator from a locale text, or the fallback when the text is
// not one printable ASCII character.
char SingleAscii(const char* text, char fallback) {
  if (text == nullptr || text[0] == '\0') return fallback;
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (c < 0x20 || c > 0x7E || text[1] != '\0') return fallback;
  return static_cast<char>(c);
}

bool IsSeparatorPunctuation(char c) {
  return c != '\0' && std::strchr("./-:,", c) != nullptr;
}

// Steps over a strftime conversion's flags, width and E/O modifier.
const char* ConversionLetter(const char* p) {
  while (*p != '\0' && std::strchr("_-0^#", *p) != nullptr) ++p;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == 'E' || *p == 'O') ++p;
  return p;
}

void ReadDateFormat(const char* format, int* dateFormat, char* separator) {
  int order[3];
  int count = 0;
  char found = 0;
  auto add = [&](int field) {
    for (int i = 0; i < count; ++i) {
      if (order[i] == field) return;
    }
    if (count < 3) order[count++] = field;
  };
  for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
    if (*p != '%') {
      if (count > 0 && found == 0 && IsSeparatorPunctuation(*p)) found = *p;
      continue;
    }
    p = ConversionLetter(p + 1);
    switch (*p) {
      case 'd':
      case 'e':
        add(DayField);
        break;
      case 'm':
      case 'b':
      case 'B':
      case 'h':
        add(MonthField);
        break;
      case 'y':
      case 'Y':
      case 'C':
      case 'G':
        add(YearField);
        break;
      case 'D':
        add(MonthField), add(DayField), add(YearField);
        if (found == 0) found = '/';
        break;
      case 'F':
        add(YearField), add(MonthField), add(DayField);
        if (found == 0) found = '-';
        break;
      case '\0':
        --p;
        break;
      default:
        break;
    }
  }
  *dateFormat = 0;
  if (count > 0 && order[0] == YearField) {
    *dateFormat = 2;
  } else if (count > 0 && order[0] == DayField) {
    *dateFormat = 1;
  }
  *separator = found != 0 ? found : (*dateFormat == 2 ? '-' : '/');
}

void ReadTimeFormat(const char* format, bool* twelveHour, char* separator) {
  *twelveHour = false;
  char found = 0;
  bool afterHour = false;
  for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
    if (*p != '%') {
      if (afterHour && found == 0 && IsSeparatorPunctuation(*p)) found = *p;
      continue;
    }
    p = ConversionLetter(p + 1);
    switch (*p) {
      case 'I':
      case 'l':
        *twelveHour = true;
        afterHour = true;
        break;
      case 'H':
      case 'k':
        afterHour = true;
        break;
      case 'r':
        *twelveHour = true;
        if (found == 0) found = ':';
        break;
      case 'T':
      case 'R':
        if (found == 0) found = ':';
        break;
      case '\0':
        --p;
        break;
      default:
        break;
    }
  }
  *separator = found != 0 ? found : ':';
}

bool IsAsciiText(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7E)
      return false;
  }
  return true;
}

int16_t HostCountry(uint8_t* block) {
  const lconv* money = localeconv();
  DosLocaleTexts texts = {nl_langinfo(D_FMT),   nl_langinfo(T_FMT),     nl_langinfo(RADIXCHAR),
                          nl_langinfo(THOUSEP), money->currency_symbol, money->int_curr_symbol,
                          money->p_cs_precedes, money->p_sep_by_space,  money->frac_digits};
  BuildDosCountryBlock(texts, block);
  return 0;
}

}  // namespace

void BuildDosCountryBlock(const DosLocaleTexts& texts, uint8_t* block) {
  std::memset(block, 0, CountryBlockSize);
  int dateFormat;
  char dateSeparator;
  ReadDateFormat(texts.dateFormat, &dateFormat, &dateSeparator);
  bool twelveHour;
  char timeSeparator;
  ReadTimeFormat(texts.timeFormat, &twelveHour, &timeSeparator);
  PutLittle(block + CountryDateFormatOffset, static_cast<uint32_t>(dateFormat), 2);

  // A symbol outside ASCII (the euro sign in UTF-8) has no byte in the
  // program's character set; the international code stands in for it.
  const char* symbol = texts.currencySymbol != nullptr ? texts.currencySymbol : "";
  if (!IsAsciiText(symbol) && texts.internationalCurrency != nullptr &&
      IsAsciiText(texts.internationalCurrency)) {
    symbol = texts.internationalCurrency;
  }
  if (!IsAsciiText(symbol)) symbol = "";
  for (int i = 0; i < 4 && symbol[i] != '\0' && symbol[i] != ' '; ++i) {
    block[CountryCurrencyOffset + i] = static_cast<uint8_t>(symbol[i]);
  }

  char decimal = SingleAscii(texts.decimalPoint, '.');
  const char* thousands = texts.thousandsSeparator != nullptr ? texts.thousandsSeparator : "";
  // Locales that group with a no-break space write it in several bytes.
  char grouping = thousands[0] == '\0' ? '\0' : SingleAscii(thousands, ' ');
  block[CountryThousandsOffset] = static_cast<uint8_t>(grouping);
  block[CountryDecimalOffset] = static_cast<uint8_t>(decimal);
  block[CountryDateSeparatorOffset] = static_cast<uint8_t>(dateSeparator);
  block[CountryTimeSeparatorOffset] = static_cast<uint8_t>(timeSeparator);
  bool after = texts.currencyPrecedes == 0;
  bool spaced = texts.currencySpaced == 1;
  block[CountryCurrencyFormatOffset] = static_cast<uint8_t>((after ? 1 : 0) | (spaced ? 2 : 0));
  int digits = texts.currencyDigits;
  block[CountryCurrencyDigitsOffset] =
      static_cast<uint8_t>(digits >= 0 && digits <= 9 ? digits : 2);
  block[CountryTimeFormatOffset] = twelveHour ? 0 : 1;
  block[CountryListSeparatorOffset] = decimal == ',' ? ';' : ',';
}

void SetDosCountrySource(DosCountrySource source) {
  dos.country = source;
}

int16_t DosGetCountry(uint8_t* buffer) {
  if (buffer == nullptr) return Fail(DosErrorGeneralFailure);
  return (dos.country != nullptr ? dos.country : HostCountry)(buffer);
}

// --- The DOS PATH -------------------------------------------------------------

namespace {

void SetSearchDirectory(SearchDirectory* directory, const char* text) {
  directory->overridden = text != nullptr;
  directory->tooLong = false;
  directory->text[0] = '\0';
  if (text == nullptr) return;
  size_t length = std::strlen(text);
  directory->tooLong = length >= sizeof directory->text;
  if (!directory->tooLong) std::memcpy(directory->text, text, length + 1);
}

void Trace(const char* name) {
  if (dos.trace != nullptr) dos.trace(name);
}

// Tries one PATH entry; an empty entry, or one that would not fit the work
// buffer with the name, is passed over.
bool TryEntry(const char* entry, size_t length, const char* name, int16_t accessMode,
              int16_t* handle) {
  if (length == 0) return false;
  char work[PathWorkSize];
  bool separator = !IsSeparator(entry[length - 1]);
  size_t nameLength = std::strlen(name);
  if (length + separator + nameLength + 1 > sizeof work) return false;
  std::memcpy(work, entry, length);
  if (separator) work[length] = '\\';
  std::memcpy(work + length + separator, name, nameLength + 1);
  Trace(work);
  *handle = DosOpen(work, accessMode);
  return *handle >= 0;
}

bool TryDirectory(const SearchDirectory& directory, const char* fallback, const char* name,
                  int16_t accessMode, int16_t* handle) {
  if (directory.overridden) {
    if (directory.tooLong) return false;
    return TryEntry(directory.text, std::strlen(directory.text), name, accessMode, handle);
  }
  return fallback != nullptr && TryEntry(fallback, std::strlen(fallback), name, accessMode, handle);
}

// The running program's directory, from the kernel's link to its file.
bool ProgramDirectory(char* directory, size_t size) {
  ssize_t length = readlink("/proc/self/exe", directory, size - 1);
  if (length <= 0) return false;
  directory[length] = '\0';
  char* slash = std::strrchr(directory, '/');
  if (slash == nullptr) return false;
  slash[slash == directory ? 1 : 0] = '\0';
  return true;
}

}  // namespace

void SetDosSearchDirectories(const char* programDirectory, const char* dataDirectory) {
  SetSearchDirectory(&dos.programDirectory, programDirectory);
  SetSearchDirectory(&dos.dataDirectory, dataDirectory);
}

void SetDosOpenTrace(DosOpenTrace trace) {
  dos.trace = trace;
}

int16_t OpenOnPath(const char* name, int16_t accessMode) {
  if (name == nullptr) return Fail(DosErrorFileNotFound);
  Trace(name);
  int16_t handle = DosOpen(name, accessMode);
  if (handle >= 0) return handle;
  if (IsSeparator(name[0]) || std::strchr(name, ':') != nullptr) return -1;

  if (const char* path = std::getenv("ORVANE_PATH")) {
    const char* entry = path;
    while (true) {
      const char* end = std::strchr(entry, ';');
      size_t length = end != nullptr ? static_cast<size_t>(end - entry) : std::strlen(entry);
      if (TryEntry(entry, length, name, accessMode, &handle)) return handle;
      if (end == nullptr) break;
      entry = end + 1;
    }
  }
  char program[PATH_MAX];
  bool haveProgram = ProgramDirectory(program, sizeof program);
  if (TryDirectory(dos.programDirectory, haveProgram ? program : nullptr, name, accessMode,
                   &handle)) {
    return handle;
  }
  if (TryDirectory(dos.dataDirectory, ORVANE_DATA_DIR, name, accessMode, &handle)) return handle;
  return -1;
}

void Beep() {
  // On the screen's terminal the bell follows the pending screen output.
  if (RingTerminalBell()) return;
  static const uint8_t bell = 0x07;
  DosWrite(1, &bell, 1);
}

void ResetDosState() {
  for (int i = 0; i < SearchLimit; ++i) EndSearch(i);
  for (NameMemory*& entry : dos.names) {
    FreeMemory(entry);
    entry = nullptr;
  }
}

}  // namespace orvane
