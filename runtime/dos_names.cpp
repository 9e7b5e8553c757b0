// DOS names on a host whose names have case: each component resolved to the
// host entry that matches exactly, else to one that matches with ASCII
// letters folded; the host spelling and the permission bits of a deleted
// file remembered for the file that takes its name again.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "runtime/dos.h"
#include "runtime/dos_internal.h"
#include "runtime/memory.h"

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

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool EqualFolded(const char* a, const char* b, int length) {
  for (int i = 0; i < length; ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The key under which a leaf's spelling and permission bits are remembered:
// the directory's real path, so that "." and "sub/.." meet.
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

bool IsDirectory(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Spells name's components after the path already in host (empty: the
// current directory). A leaf that does not exist takes its remembered
// spelling, else the given one, in lower case when it has no lower-case
// letter.
int ResolveAfter(const char* name, HostName* host) {
  const char* p = name;
  while (IsDosSeparator(*p)) ++p;
  while (*p != '\0') {
    const char* start = p;
    while (*p != '\0' && !IsDosSeparator(*p)) ++p;
    int length = static_cast<int>(p - start);
    bool isLeaf = *p == '\0';
    while (IsDosSeparator(*p)) ++p;

    int at = host->length;
    bool separator = at > 0 && host->path[at - 1] != '/';
    int componentAt = at + separator;
    if (componentAt + length + 2 > DosPathSize) return DosErrorPathNotFound;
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
  if (host->length > 0 && name[0] != '\0' && IsDosSeparator(name[std::strlen(name) - 1])) {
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
  if (NameMemory* entry = FindName(*host)) {
    std::memcpy(leaf, SpellingOf(entry), leafLength);
    return 0;
  }
  bool hasLower = false;
  for (int i = 0; i < leafLength; ++i) hasLower = hasLower || (leaf[i] >= 'a' && leaf[i] <= 'z');
  if (!hasLower) {
    for (int i = 0; i < leafLength; ++i) leaf[i] = AsciiLower(leaf[i]);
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

void CommitDirectory(const HostName& host) {
  char directory[DosPathSize];
  LeafDirectory(host, directory);
  int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The layer's memory of this run: the names it saw and the searches open.
void ResetDosState() {
  EndDosSearches();
  for (NameMemory*& entry : remembered.names) {
    FreeMemory(entry);
    entry = nullptr;
  }
}

}  // namespace orvane
