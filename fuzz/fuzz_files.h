// The fuzz targets hand their input to the readers as data files: each
// target works in a fresh directory of its own, where the DOS layer finds
// the file first and nothing else along the search path.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/dos.h"

namespace orvane::fuzz {

// Once per run: a new work directory, no ORVANE_PATH, no search directories.
inline void EnterWorkDirectory() {
  static const bool entered = [] {
    char dir[] = "/tmp/orvane-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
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
