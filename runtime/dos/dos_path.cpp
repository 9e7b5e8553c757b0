// The DOS PATH that OpenOnPath walks: ORVANE_PATH (';'-separated, DOS
// rules, one 256-byte work buffer), then the running program's directory
// and the installed data directory: host directories, joined with the name
// as the host joins names, so that any directory the host can open serves.
// Only a regular file is taken: a FIFO or device of a data file's name is
// passed over without waiting on it.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"

#ifndef ORVANE_DATA_DIR
#define ORVANE_DATA_DIR "/usr/local/share/orvane"
#endif

namespace orvane {
namespace {

constexpr int PathWorkSize = 256;  // OpenOnPath's work buffer, for ORVANE_PATH's entries

// A host directory of the search set by a test; one the host could not open
// a name in anyway is never tried.
struct SearchDirectory {
  bool overridden;
  bool tooLong;
  char text[DosPathSize];
};

struct PathState {
  DosOpenTrace trace = nullptr;
  SearchDirectory programDirectory = {};
  SearchDirectory dataDirectory = {};
};
PathState searchPath;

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
  if (searchPath.trace != nullptr) searchPath.trace(name);
}

// Tries one ORVANE_PATH entry; an empty entry, or one that would not fit the
// work buffer with the name, is passed over.
bool TryEntry(const char* entry, size_t length, const char* name, int16_t accessMode,
              int16_t* handle) {
  if (length == 0) return false;
  char work[PathWorkSize];
  bool separator = !IsDosSeparator(entry[length - 1]);
  size_t nameLength = std::strlen(name);
  if (length + separator + nameLength + 1 > sizeof work) return false;
  std::memcpy(work, entry, length);
  if (separator) work[length] = '\\';
  std::memcpy(work + length + separator, name, nameLength + 1);
  Trace(work);
  *handle = OpenRegularFile(work, accessMode);
  return *handle >= 0;
}

// Tries the name inside a host directory, joined as the host joins names;
// an empty directory is passed over.
bool TryHostDirectory(const char* directory, const char* name, int16_t accessMode,
                      int16_t* handle) {
  size_t length = std::strlen(directory);
  if (length == 0) return false;
  char shown[DosPathSize];
  bool separator = directory[length - 1] != '/';
  if (length + separator + std::strlen(name) + 1 > sizeof shown) return false;
  std::memcpy(shown, directory, length);
  if (separator) shown[length] = '/';
  std::strcpy(shown + length + separator, name);
  Trace(shown);
  *handle = DosOpenIn(directory, name, shown, accessMode);
  return *handle >= 0;
}

bool TryDirectory(const SearchDirectory& directory, const char* fallback, const char* name,
                  int16_t accessMode, int16_t* handle) {
  if (directory.overridden) {
    return !directory.tooLong && TryHostDirectory(directory.text, name, accessMode, handle);
  }
  return fallback != nullptr && TryHostDirectory(fallback, name, accessMode, handle);
}

// The running program's directory, from the kernel's link to its file.
bool ProgramDirectory(char* directory, size_t size) {
  ssize_t length = readlink("/proc/self/exe", directory, size);
  if (length <= 0 || static_cast<size_t>(length) >= size) return false;
  directory[length] = '\0';
  char* slash = std::strrchr(directory, '/');
  if (slash == nullptr) return false;
  slash[slash == directory ? 1 : 0] = '\0';
  return true;
}

}  // namespace

void SetDosSearchDirectories(const char* programDirectory, const char* dataDirectory) {
  SetSearchDirectory(&searchPath.programDirectory, programDirectory);
  SetSearchDirectory(&searchPath.dataDirectory, dataDirectory);
}

void SetDosOpenTrace(DosOpenTrace trace) {
  searchPath.trace = trace;
}

int16_t OpenOnPath(const char* name, int16_t accessMode) {
  if (name == nullptr) return FailDos(DosErrorFileNotFound);
  Trace(name);
  int16_t handle = OpenRegularFile(name, accessMode);
  if (handle >= 0) return handle;
  if (IsDosSeparator(name[0]) || std::strchr(name, ':') != nullptr) return -1;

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
  if (TryDirectory(searchPath.programDirectory, haveProgram ? program : nullptr, name, accessMode,
                   &handle)) {
    return handle;
  }
  if (TryDirectory(searchPath.dataDirectory, ORVANE_DATA_DIR, name, accessMode, &handle))
    return handle;
  return -1;
}

}  // namespace orvane
