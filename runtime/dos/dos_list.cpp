// The directory list of the file name prompts: a host service beside the
// DOS finds, which keep DOS's 8.3 rule for wildcard patterns. Every entry a
// name field can name and open is listed, whatever the length or form of
// its name; an entry that a DOS name would not reach is left out, so that
// choosing it never opens another file. Names that differ only in case are
// each listed in their own spelling, which opens each one.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"

namespace orvane {
namespace {

// One entry as the list takes it: its DOS name, kept in a block of names,
// and whether it is a folder.
struct Entry {
  int dos;  // offset into the names block
  bool folder;
};

// The entries read, in blocks of the one allocator that grow by doubling.
struct Listing {
  Entry* entries = nullptr;
  int count = 0;
  int room = 0;
  char* names = nullptr;
  int used = 0;
  int size = 0;

  ~Listing() {
    FreeMemory(entries);
    FreeMemory(names);
  }
  const char* Dos(const Entry& e) const { return names + e.dos; }

  // Copies into a block twice the size; false when none can be had.
  template <typename T>
  static bool Grow(T** block, int* room, int used, int least) {
    int wanted = *room == 0 ? least : 2 * *room;
    while (wanted < used + least) wanted *= 2;
    auto* bigger = static_cast<T*>(AllocateMemory(sizeof(T) * static_cast<std::size_t>(wanted)));
    if (bigger == nullptr) return false;
    if (used > 0) std::memcpy(bigger, *block, sizeof(T) * static_cast<std::size_t>(used));
    FreeMemory(*block);
    *block = bigger;
    *room = wanted;
    return true;
  }
  bool Add(const char* dos, int dosLength, bool folder) {
    const int needed = dosLength + 1;
    if (count == room && !Grow(&entries, &room, count, 64)) return false;
    if (used + needed > size && !Grow(&names, &size, used, needed > 4096 ? needed : 4096))
      return false;
    Entry& e = entries[count++];
    e.dos = used;
    std::memcpy(names + used, dos, static_cast<std::size_t>(dosLength));
    used += dosLength;
    names[used++] = '\0';
    e.folder = folder;
    return true;
  }
};

// A DOS name a field can hold and the layer resolves back to the same
// entry: no drive, wildcard, separator or control character, and no
// trailing dot (DOS takes it for an empty extension).
bool Reachable(const char* dos, int length) {
  if (length == 0 || dos[length - 1] == '.') return false;
  for (int i = 0; i < length; ++i) {
    auto byte = static_cast<uint8_t>(dos[i]);
    if (byte < 0x20 || byte == 0x7F || std::strchr(":*?\\/", dos[i]) != nullptr) return false;
  }
  return true;
}

// The names in upper case, compared as the layer folds them.
int CompareFolded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    auto x = static_cast<uint8_t>(DosUpper(*a));
    auto y = static_cast<uint8_t>(DosUpper(*b));
    if (x != y || x == 0) return x - y;
  }
}

int ReadEntries(DIR* stream, Listing* listing) {
  while (dirent* entry = readdir(stream)) {
    const char* name = entry->d_name;
    if (name[0] == '.') continue;  // ".", ".." and hidden names
    char dos[NAME_MAX + 1];
    const int length = HostToDosName(name, static_cast<int>(std::strlen(name)), dos, NAME_MAX);
    if (length < 0 || !Reachable(dos, length)) continue;
    struct stat info;
    if (fstatat(dirfd(stream), name, &info, 0) != 0) continue;
    const bool folder = S_ISDIR(info.st_mode);
    if (!folder && !S_ISREG(info.st_mode)) continue;
    if (!listing->Add(dos, length, folder)) return DosErrorNotEnoughMemory;
  }
  return 0;
}

}  // namespace

int16_t DosListDirectory(const char* directory, DosListRoutine routine, void* context) {
  HostName host;
  if (int code = ResolveDosName(directory != nullptr ? directory : "", &host)) return code;
  DIR* stream = opendir(host.length == 0 ? "." : host.path);
  if (stream == nullptr) return DosErrorFor(errno, host);
  Listing listing;
  int code = ReadEntries(stream, &listing);
  closedir(stream);
  if (code != 0) return static_cast<int16_t>(code);

  // Sorted by the folded name, names that differ only in case lie together.
  // Each is handed on in upper case, as the field shows names, unless
  // another folds to the same: then in its own spelling, which the layer
  // resolves to that entry before any folded match, so that each of them
  // is told apart and opens its own file.
  auto** order = static_cast<Entry**>(AllocateMemory(
      sizeof(Entry*) * static_cast<std::size_t>(listing.count > 0 ? listing.count : 1)));
  if (order == nullptr) return DosErrorNotEnoughMemory;
  for (int i = 0; i < listing.count; ++i) order[i] = &listing.entries[i];
  std::sort(order, order + listing.count, [&](const Entry* a, const Entry* b) {
    int folded = CompareFolded(listing.Dos(*a), listing.Dos(*b));
    return folded != 0 ? folded < 0 : std::strcmp(listing.Dos(*a), listing.Dos(*b)) < 0;
  });
  auto twins = [&](int a, int b) {
    return a >= 0 && b < listing.count &&
           CompareFolded(listing.Dos(*order[a]), listing.Dos(*order[b])) == 0;
  };
  for (int i = 0; i < listing.count; ++i) {
    const bool ownSpelling = twins(i - 1, i) || twins(i, i + 1);
    char shown[NAME_MAX + 1];
    const char* dos = listing.Dos(*order[i]);
    int n = 0;
    for (; dos[n] != '\0'; ++n) shown[n] = ownSpelling ? dos[n] : DosUpper(dos[n]);
    shown[n] = '\0';
    if (!routine(shown, order[i]->folder, context)) {
      code = DosErrorGeneralFailure;
      break;
    }
  }
  FreeMemory(order);
  return static_cast<int16_t>(code);
}

bool DosHasParentDirectory(const char* directory) {
  HostName host;
  if (ResolveDosName(directory != nullptr ? directory : "", &host) != 0) return false;
  char path[DosPathSize + 3];
  const char* here = host.length == 0 ? "." : host.path;
  struct stat self, parent;
  if (stat(here, &self) != 0) return false;
  const int length = static_cast<int>(std::strlen(here));
  if (length + 4 > static_cast<int>(sizeof path)) return false;
  std::memcpy(path, here, static_cast<std::size_t>(length));
  std::strcpy(path + length, here[length - 1] == '/' ? ".." : "/..");
  if (stat(path, &parent) != 0) return false;
  return self.st_dev != parent.st_dev || self.st_ino != parent.st_ino;
}

}  // namespace orvane
