// DOS names on a host whose names have case and, under the utf-8 setting,
// are UTF-8: each component resolved to the host entry that matches
// exactly, else to one that matches with letters folded; a trailing dot
// means no extension, as in DOS; the host spelling and the permission bits
// of a deleted file remembered for the file that takes its name again.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runtime/core/cp437.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"
#include "runtime/files/file_encoding.h"

namespace orvane {
namespace {

constexpr int KeySize = PATH_MAX + NAME_MAX + 2;
constexpr int NameLimit = 64;  // remembered names

// One remembered name: the key (real directory path, "/", the name in lower
// case) and the host spelling follow the record in the same block.
struct NameMemory {
  uint32_t lastUse;
  int keyLength;
  bool hasDeletedMode;
  mode_t deletedMode;
};

struct NameState {
  NameMemory* names[NameLimit] = {};
  uint32_t useClock = 0;
};
NameState remembered;

bool EqualFolded(const char* a, const char* b, int length) {
  for (int i = 0; i < length; ++i) {
    if (DosLower(a[i]) != DosLower(b[i])) return false;
  }
  return true;
}

// The key under which a leaf's spelling and permission bits are remembered:
// the directory's real path, so that "." and "sub/.." meet, and the leaf's
// DOS name in lower case, so that every spelling of it meets.
bool MakeNameKey(const HostName& host, char* key) {
  if (host.leafStart >= host.length) return false;
  char directory[DosPathSize];
  char real[PATH_MAX];
  LeafDirectory(host, directory);
  if (realpath(directory, real) == nullptr) return false;
  int length = static_cast<int>(std::strlen(real));
  int leafLength = host.length - host.leafStart;
  if (length + 1 + leafLength + 1 > KeySize) return false;
  std::memcpy(key, real, length);
  if (length == 0 || key[length - 1] != '/') key[length++] = '/';
  // A DOS name is never longer than its host spelling.
  int dosLength = HostToDosName(host.path + host.leafStart, leafLength, key + length, leafLength);
  if (dosLength < 0) return false;
  for (int i = 0; i < dosLength; ++i) key[length + i] = DosLower(key[length + i]);
  key[length + dosLength] = '\0';
  return true;
}

char* KeyOf(NameMemory* entry) {
  return reinterpret_cast<char*>(entry + 1);
}
char* SpellingOf(NameMemory* entry) {
  return KeyOf(entry) + entry->keyLength + 1;
}

NameMemory* FindName(const char* key) {
  for (NameMemory* entry : remembered.names) {
    if (entry != nullptr && std::strcmp(KeyOf(entry), key) == 0) {
      entry->lastUse = ++remembered.useClock;
      return entry;
    }
  }
  return nullptr;
}

NameMemory* FindName(const HostName& host) {
  char key[KeySize];
  return MakeNameKey(host, key) ? FindName(key) : nullptr;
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
  NameMemory** names = remembered.names;
  int slot = -1;
  for (int i = 0; i < NameLimit && slot < 0; ++i) {
    if (old != nullptr ? names[i] == old : names[i] == nullptr) slot = i;
  }
  if (slot < 0) {
    slot = 0;
    for (int i = 1; i < NameLimit; ++i) {
      if (names[i]->lastUse < names[slot]->lastUse) slot = i;
    }
  }
  int keyLength = static_cast<int>(std::strlen(key));
  int spellingLength = static_cast<int>(std::strlen(spelling));
  auto* entry = static_cast<NameMemory*>(
      AllocateMemory(sizeof(NameMemory) + keyLength + 1 + spellingLength + 1));
  if (entry == nullptr) return old;
  entry->lastUse = ++remembered.useClock;
  entry->keyLength = keyLength;
  entry->hasDeletedMode = old != nullptr && old->hasDeletedMode;
  entry->deletedMode = old != nullptr ? old->deletedMode : 0;
  std::memcpy(KeyOf(entry), key, keyLength + 1);
  std::memcpy(SpellingOf(entry), spelling, spellingLength + 1);
  FreeMemory(names[slot]);
  names[slot] = entry;
  return entry;
}

// Looks in a directory for an entry whose DOS name equals the DOS name
// given with letters folded; of several, the first in byte order, whatever
// the directory order. match gets the entry's host spelling.
bool FindFoldedEntry(const char* directory, const char* name, int length, char* match) {
  DIR* stream = opendir(directory);
  if (stream == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(stream)) {
    char dos[NAME_MAX + 1];
    int hostLength = static_cast<int>(std::strlen(entry->d_name));
    if (HostToDosName(entry->d_name, hostLength, dos, NAME_MAX) != length) continue;
    if (!EqualFolded(dos, name, length)) continue;
    if (!found || std::strcmp(entry->d_name, match) < 0) {
      std::memcpy(match, entry->d_name, hostLength + 1);
      found = true;
    }
  }
  closedir(stream);
  return found;
}

// A component's length without its trailing dots ("NOTE." is "NOTE"); "."
// and ".." and other names of dots alone are kept whole.
int WithoutTrailingDots(const char* component, int length) {
  int kept = length;
  while (kept > 0 && component[kept - 1] == '.') --kept;
  return kept > 0 ? kept : length;
}

// Writes the host spelling of a DOS name at host->path + at, ending the
// path there; room is left for a trailing separator. False when it does not
// fit.
bool PutHostSpelling(HostName* host, int at, const char* dos, int length) {
  int written = DosToHostName(dos, length, host->path + at, DosPathSize - 2 - at);
  if (written < 0) return false;
  host->length = at + written;
  host->path[host->length] = '\0';
  return true;
}

bool IsDirectory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Spells name's components after the path already in host (empty: the
// current directory). A leaf that does not exist takes its remembered
// spelling, else the given one, in lower case when it has no ASCII
// lower-case letter (a name typed in capitals).
int ResolveAfter(const char* name, HostName* host) {
  const char* p = name;
  while (IsDosSeparator(*p)) ++p;
  const char* leaf = nullptr;  // the leaf's DOS name
  int leafLength = 0;
  while (*p != '\0') {
    const char* start = p;
    while (*p != '\0' && !IsDosSeparator(*p)) ++p;
    int length = WithoutTrailingDots(start, static_cast<int>(p - start));
    bool isLeaf = *p == '\0';
    while (IsDosSeparator(*p)) ++p;

    int at = host->length;
    bool separator = at > 0 && host->path[at - 1] != '/';
    int componentAt = at + separator;
    if (componentAt > DosPathSize - 2) return DosErrorPathNotFound;
    if (separator) host->path[at] = '/';
    if (!PutHostSpelling(host, componentAt, start, length)) return DosErrorPathNotFound;
    struct stat info;
    bool exists = lstat(host->path, &info) == 0;
    if (!exists && length <= NAME_MAX) {
      char match[NAME_MAX + 1];
      char first = host->path[at];
      host->path[at] = '\0';  // the path so far names the directory to look in
      exists = FindFoldedEntry(at == 0 ? "." : host->path, start, length, match);
      host->path[at] = first;
      if (exists) {
        int matchLength = static_cast<int>(std::strlen(match));
        if (componentAt + matchLength > DosPathSize - 2) return DosErrorPathNotFound;
        std::memcpy(host->path + componentAt, match, matchLength + 1);
        host->length = componentAt + matchLength;
      }
    }
    if (isLeaf) {
      host->leafStart = componentAt;
      host->leafExists = exists;
      leaf = start;
      leafLength = length;
    }
  }
  if (host->length > 0 && name[0] != '\0' && IsDosSeparator(name[std::strlen(name) - 1])) {
    if (host->path[host->length - 1] != '/') host->path[host->length++] = '/';
    host->path[host->length] = '\0';
    host->leafStart = host->length;
    leaf = nullptr;
  }

  if (leaf == nullptr) return 0;
  if (host->leafExists) {
    RememberName(*host);
    return 0;
  }
  if (NameMemory* entry = FindName(*host)) {
    const char* spelling = SpellingOf(entry);
    int spellingLength = static_cast<int>(std::strlen(spelling));
    if (host->leafStart + spellingLength > DosPathSize - 2) return DosErrorPathNotFound;
    std::memcpy(host->path + host->leafStart, spelling, spellingLength + 1);
    host->length = host->leafStart + spellingLength;
    return 0;
  }
  bool hasLower = false;
  for (int i = 0; i < leafLength; ++i) hasLower = hasLower || (leaf[i] >= 'a' && leaf[i] <= 'z');
  if (!hasLower) {
    char lowered[DosPathSize];
    for (int i = 0; i < leafLength; ++i) lowered[i] = DosLower(leaf[i]);
    if (!PutHostSpelling(host, host->leafStart, lowered, leafLength)) return DosErrorPathNotFound;
  }
  return 0;
}

void StartHostName(HostName* host) {
  host->length = 0;
  host->leafStart = 0;
  host->leafExists = false;
  host->path[0] = '\0';
}

// A drive or a wildcard in a name that is no search pattern: 0, or the DOS error.
int CheckDosName(const char* name) {
  if (name == nullptr) return DosErrorFileNotFound;
  if (std::strchr(name, ':') != nullptr) return DosErrorInvalidDrive;
  if (std::strpbrk(name, "*?") != nullptr) return DosErrorFileNotFound;
  return 0;
}

}  // namespace

int ResolveDosComponents(const char* name, HostName* host) {
  StartHostName(host);
  if (IsDosSeparator(name[0])) {
    host->path[host->length++] = '/';
    host->path[host->length] = '\0';
  }
  return ResolveAfter(name, host);
}

int ResolveDosName(const char* name, HostName* host) {
  if (ResolveNamedHostPath(name, host)) return 0;
  if (int code = CheckDosName(name)) return code;
  return ResolveDosComponents(name, host);
}

int ResolveDosNameIn(const char* directory, const char* name, HostName* host) {
  if (int code = CheckDosName(name)) return code;
  StartHostName(host);
  size_t length = std::strlen(directory);
  if (length + 2 > DosPathSize) return DosErrorPathNotFound;
  std::memcpy(host->path, directory, length + 1);
  host->length = static_cast<int>(length);
  host->leafStart = host->length;  // the directory is never the leaf
  return ResolveAfter(name, host);
}

bool DosNamesInUtf8() {
  return FileEncodingSetting() == FileEncoding::Utf8;
}

int DosToHostName(const char* dos, int length, char* host, int size) {
  const bool utf8 = DosNamesInUtf8();
  int written = 0;
  for (int i = 0; i < length; ++i) {
    char bytes[3] = {dos[i]};
    int count = utf8 ? Cp437ToUtf8(static_cast<uint8_t>(dos[i]), bytes) : 1;
    if (written + count > size) return -1;
    std::memcpy(host + written, bytes, count);
    written += count;
  }
  return written;
}

int HostToDosName(const char* host, int length, char* dos, int size) {
  if (!DosNamesInUtf8()) {
    if (length > size) return -1;
    std::memcpy(dos, host, length);
    return length;
  }
  int written = 0;
  for (int at = 0; at < length; ++written) {
    uint8_t byte = 0;
    int used = Utf8ToCp437(host + at, length - at, &byte);
    if (used == 0 || written == size) return -1;
    dos[written] = static_cast<char>(byte);
    at += used;
  }
  return written;
}

char DosUpper(char c) {
  if (DosNamesInUtf8()) return static_cast<char>(Cp437Upper(static_cast<uint8_t>(c)));
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

char DosLower(char c) {
  if (DosNamesInUtf8()) return static_cast<char>(Cp437Lower(static_cast<uint8_t>(c)));
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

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

int NotFoundCode(const HostName& host) {
  char directory[DosPathSize];
  LeafDirectory(host, directory);
  return IsDirectory(directory) ? DosErrorFileNotFound : DosErrorPathNotFound;
}

int DosErrorFor(int hostError, const HostName& host) {
  return hostError == ENOENT ? NotFoundCode(host) : DosErrorFromErrno(hostError);
}

bool IsDosReadOnly(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & 0222) == 0;
}

void RememberSpelling(const HostName& host) {
  RememberName(host);
}

void RememberDeletedMode(const HostName& host, mode_t mode) {
  if (NameMemory* entry = RememberName(host)) {
    entry->hasDeletedMode = true;
    entry->deletedMode = mode;
  }
}

void CarryDeletedMode(const HostName& host, int fd) {
  NameMemory* entry = FindName(host);
  if (entry == nullptr || !entry->hasDeletedMode) return;
  if (fd >= 0) {
    fchmod(fd, entry->deletedMode);
  } else {
    chmod(host.path, entry->deletedMode);
  }
  entry->hasDeletedMode = false;
}

bool SpellLeafIn(const char* directory, const char* leaf, char* spelled) {
  int length = static_cast<int>(std::strlen(leaf));
  if (length > NAME_MAX) return false;
  char path[DosPathSize];
  int directoryLength = static_cast<int>(std::strlen(directory));
  struct stat info;
  if (directoryLength + 1 + length < DosPathSize) {
    std::memcpy(path, directory, directoryLength);
    path[directoryLength] = '/';
    std::memcpy(path + directoryLength + 1, leaf, length + 1);
    if (lstat(path, &info) == 0) {
      std::memcpy(spelled, leaf, length + 1);
      return true;
    }
  }
  if (FindFoldedEntry(directory, leaf, length, spelled)) return true;
  bool hasLower = false;
  for (int i = 0; i < length; ++i) hasLower = hasLower || (leaf[i] >= 'a' && leaf[i] <= 'z');
  for (int i = 0; i <= length; ++i)
    spelled[i] = hasLower ? leaf[i]
                          : static_cast<char>(leaf[i] >= 'A' && leaf[i] <= 'Z' ? leaf[i] - 'A' + 'a'
                                                                               : leaf[i]);
  return true;
}

void CommitDirectory(const HostName& host) {
  char directory[DosPathSize];
  LeafDirectory(host, directory);
  int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The layer's memory of this run: the names it saw and the searches open.
void ResetDosForTests() {
  EndDosSearches();
  ForgetNamedHostPath();
  for (NameMemory*& entry : remembered.names) {
    FreeMemory(entry);
    entry = nullptr;
  }
}

}  // namespace orvane
