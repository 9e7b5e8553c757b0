// Where a test's DOS PATH finds the data files. Tests never put the build
// directory on ORVANE_PATH: its entries are DOS names in a 256-byte buffer,
// which a long or unusual checkout path would not fit. The built files are
// found as the editor finds its own, in the program's directory of the DOS
// PATH, here the build directory; an installed data directory is never
// looked at, so that a file a test leaves out stays missing.
#pragma once

#include <filesystem>

namespace orvane::test {

// ORVANE_PATH unset, the build directory as the program's directory, no
// data directory.
void UseBuiltDataFiles();

// The same with files a test made in a directory of its own.
void UseDataFilesIn(const std::filesystem::path& directory);

// ORVANE_PATH unset and neither directory: only the files of the current
// directory are found.
void UseNoDataFiles();

}  // namespace orvane::test
