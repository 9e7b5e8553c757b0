// DosFindFirst and DosFindNext over host directories: regular files only,
// no hidden names, each seen by its DOS name (under utf-8 a host name's
// CP437 characters) and matched against the pattern the DOS way (name and
// extension fields, '*' and '?', case folded). An open search lives in a
// slot of the layer; the find data area names it by slot and generation.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"

namespace orvane {
namespace {

constexpr int SearchLimit = 8;  // open searches; the least recently used gives way

// An open wildcard search.
struct Search {
  DIR* directory;
  uint8_t pattern[11];  // name and extension fields, '?' matching anything
  uint32_t generation;
  uint32_t lastUse;
};

struct FindState {
  Search searches[SearchLimit] = {};
  uint32_t useClock = 0;
  uint32_t nextGeneration = 1;
};
FindState finds;

constexpr uint8_t SearchMark[2] = {'O', 'S'};
constexpr uint8_t NoSearch = 0xFF;

// Bytes 0-20 of the area: the mark, the slot and the generation of the
// search, so that an area of an ended search is told from a live one.
void WriteSearchState(FindData* area, int slot, uint32_t generation) {
  std::memset(area->bytes, 0, FindAttributeOffset);
  area->bytes[0] = SearchMark[0];
  area->bytes[1] = SearchMark[1];
  area->bytes[2] = static_cast<uint8_t>(slot);
  PutLittle32(area->bytes + 3, generation);
}

int LiveSlotOf(const FindData* area) {
  if (area->bytes[0] != SearchMark[0] || area->bytes[1] != SearchMark[1]) return -1;
  int slot = area->bytes[2];
  if (slot >= SearchLimit || finds.searches[slot].directory == nullptr) return -1;
  return finds.searches[slot].generation == Little32(area->bytes + 3) ? slot : -1;
}

void EndSearch(int slot) {
  Search& search = finds.searches[slot];
  if (search.directory != nullptr) closedir(search.directory);
  search.directory = nullptr;
}

int TakeSearchSlot() {
  int slot = 0;
  for (int i = 0; i < SearchLimit; ++i) {
    if (finds.searches[i].directory == nullptr) return i;
    if (finds.searches[i].lastUse < finds.searches[slot].lastUse) slot = i;
  }
  EndSearch(slot);  // abandoned longest ago; its area now finds no more files
  return slot;
}

// Bytes above 0x7F come only from a host name read as CP437 characters.
bool IsDosNameCharacter(char c) {
  auto byte = static_cast<uint8_t>(c);
  if (byte >= 0x80) return DosNamesInUtf8();
  return byte > 0x20 && byte < 0x7F && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

// The 11-byte name and extension fields of a valid 8.3 host name.
bool ToNameFields(const char* name, uint8_t* fields) {
  std::memset(fields, ' ', 11);
  int i = 0;
  int n = 0;
  for (; name[i] != '\0' && name[i] != '.'; ++i) {
    if (!IsDosNameCharacter(name[i]) || n == 8) return false;
    fields[n++] = static_cast<uint8_t>(DosUpper(name[i]));
  }
  if (n == 0) return false;
  if (name[i] == '\0') return true;
  int e = 0;
  for (++i; name[i] != '\0'; ++i) {
    if (!IsDosNameCharacter(name[i]) || e == 3) return false;
    fields[8 + e++] = static_cast<uint8_t>(DosUpper(name[i]));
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
        fields[start + n++] = static_cast<uint8_t>(DosUpper(*p));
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
  PutLittle16(area->bytes + FindTimeOffset,
              static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | second / 2));
  PutLittle16(area->bytes + FindDateOffset,
              static_cast<uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday));
}

void FillFound(FindData* area, const char* name, const struct stat& info) {
  area->bytes[FindAttributeOffset] =
      DosAttributeArchive | (IsDosReadOnly(info) ? DosAttributeReadOnly : 0);
  PutDosTimestamp(area, info.st_mtime);
  uint64_t size = static_cast<uint64_t>(info.st_size);
  PutLittle32(area->bytes + FindSizeOffset,
              size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size));
  uint8_t* out = area->bytes + FindNameOffset;
  std::memset(out, 0, sizeof area->bytes - FindNameOffset);
  for (int i = 0; i < 12 && name[i] != '\0'; ++i) out[i] = static_cast<uint8_t>(DosUpper(name[i]));
}

// The DOS name of a host name, zero-terminated in dos (NAME_MAX + 1 bytes);
// false when it has none.
bool DosNameOf(const char* host, char* dos) {
  int length = HostToDosName(host, static_cast<int>(std::strlen(host)), dos, NAME_MAX);
  if (length < 0) return false;
  dos[length] = '\0';
  return true;
}

int ContinueSearch(FindData* area, int slot) {
  Search& search = finds.searches[slot];
  while (dirent* entry = readdir(search.directory)) {
    const char* name = entry->d_name;
    char dos[NAME_MAX + 1];
    uint8_t fields[11];
    if (name[0] == '.' || !DosNameOf(name, dos) || !ToNameFields(dos, fields) ||
        !FieldsMatch(search.pattern, fields)) {
      continue;
    }
    struct stat info;
    if (fstatat(dirfd(search.directory), name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    FillFound(area, dos, info);
    search.lastUse = ++finds.useClock;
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
  if (stat(host.path, &info) != 0) return DosErrorFor(errno, host);
  if (!S_ISREG(info.st_mode) || host.leafStart >= host.length) return DosErrorFileNotFound;
  // A name resolved from a DOS name always has a DOS name.
  char dos[NAME_MAX + 1];
  FillFound(area, DosNameOf(host.path + host.leafStart, dos) ? dos : host.path + host.leafStart,
            info);
  return 0;
}

int StartSearch(const char* pattern, FindData* area) {
  if (pattern == nullptr) return DosErrorFileNotFound;
  if (std::strchr(pattern, ':') != nullptr) return DosErrorInvalidDrive;
  const char* leaf = pattern;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (IsDosSeparator(*p)) leaf = p + 1;
  }
  for (const char* p = pattern; p < leaf; ++p) {
    if (*p == '*' || *p == '?') return DosErrorPathNotFound;
  }
  if (std::strpbrk(leaf, "*?") == nullptr) return FindOne(pattern, area);

  HostName directory;
  char directoryText[DosPathSize];
  int directoryLength = static_cast<int>(leaf - pattern);
  if (directoryLength >= DosPathSize) return DosErrorPathNotFound;
  std::memcpy(directoryText, pattern, directoryLength);
  directoryText[directoryLength] = '\0';
  if (int code = ResolveDosComponents(directoryText, &directory)) return code;
  DIR* stream = opendir(directory.length == 0 ? "." : directory.path);
  if (stream == nullptr) {
    return errno == ENOENT ? int{DosErrorPathNotFound} : DosErrorFromErrno(errno);
  }
  int slot = TakeSearchSlot();
  Search& search = finds.searches[slot];
  search.directory = stream;
  search.generation = finds.nextGeneration++;
  if (finds.nextGeneration == 0) finds.nextGeneration = 1;
  search.lastUse = ++finds.useClock;
  ToPatternFields(leaf, search.pattern);
  WriteSearchState(area, slot, search.generation);
  return ContinueSearch(area, slot);
}

}  // namespace

int16_t DosFindFirst(const char* pattern, FindData* area, int16_t attributes) {
  (void)attributes;
  DosFaultAction fault = AskDosFaultHook(DosCall::FindFirst, pattern, -1);
  FindData own;
  FindData* target = area != nullptr ? area : &own;
  if (area != nullptr) {
    int old = LiveSlotOf(area);  // the area's earlier search is over
    if (old >= 0) EndSearch(old);
  }
  WriteSearchState(target, NoSearch, 0);
  // A fault fails the call as a pattern that finds nothing would.
  int code = fault.kind == DosFaultAction::Fail ? fault.error : StartSearch(pattern, target);
  if (area == nullptr) {
    int slot = LiveSlotOf(&own);  // no one can continue a search without an area
    if (slot >= 0) EndSearch(slot);
  }
  return static_cast<int16_t>(code & 0xFF);
}

int16_t DosFindNext(FindData* area) {
  DosFaultAction fault = AskDosFaultHook(DosCall::FindNext, nullptr, -1);
  if (fault.kind == DosFaultAction::Fail) return fault.error;
  if (area == nullptr) return DosErrorNoMoreFiles;
  int slot = LiveSlotOf(area);
  if (slot < 0) return DosErrorNoMoreFiles;
  return static_cast<int16_t>(ContinueSearch(area, slot));
}

void EndDosSearches() {
  for (int i = 0; i < SearchLimit; ++i) EndSearch(i);
}

}  // namespace orvane
