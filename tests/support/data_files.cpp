/*
 * Points the DOS search at one directory or at none, and clears ORVANE_PATH so that the caller's
 * environment adds no entries.
 */
#include "support/data_files.h"

#include <stdlib.h>

#include "runtime/dos/dos.h"

namespace orvane::test {

void UseBuiltDataFiles() {
  UseDataFilesIn(ORVANE_BUILD_DIR);
}

void UseDataFilesIn(const std::filesystem::path& directory) {
  unsetenv("ORVANE_PATH");
  SetDosSearchDirectories(directory.c_str(), "");
}

void UseNoDataFiles() {
  unsetenv("ORVANE_PATH");
  SetDosSearchDirectories("", "");
}

}  // namespace orvane::test
