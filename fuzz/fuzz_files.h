// The fuzz targets hand their input to the readers as data files: each
// target works in a fresh directory of its own, where the DOS layer finds
// the file first and nothing else along the search path.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/dos/dos.h"

namespace orvane::fuzz {

// The work directory of the run, removed when the run ends normally; a run
// that crashed leaves it, its failing input kept by libFuzzer elsewhere.
inline std::string& WorkDirectory() {
  static std::string path;
  return path;
}

inline void RemoveWorkDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(WorkDirectory(), ignored);
}

// Once per run: a new work directory under $TMPDIR (/tmp without it), no
// ORVANE_PATH, no search directories.
inline void EnterWorkDirectory() {
  static const bool entered = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp");
    dir += "/orvane-fuzz-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
    WorkDirectory() = dir;
    std::atexit(RemoveWorkDirectory);
    unsetenv("ORVANE_PATH");
    unsetenv("ORVANE_OVERLAY_PREFIX");
    SetDosSearchDirectories("", "");
    return true;
  }();
  (void)entered;
}

inline void WriteInputFile(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace orvane::fuzz
