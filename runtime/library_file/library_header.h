// The header shared by every library file: free bytes up to a Ctrl-Z, the
// signature 01 23 FA, the kind and the format version.
#pragma once

#include <cstdint>

namespace orvane {

enum LibraryKind : int16_t {
  LibraryKindOverlay = 1,
  LibraryKindMessages = 2,
  LibraryKindErrors = 3,
  LibraryKindHelp = 4,
};

constexpr int LibraryHeaderWindow = 410;  // the header lies inside these bytes
constexpr uint8_t LibraryEndMark = 0x1A;
constexpr uint8_t LibrarySignature[3] = {0x01, 0x23, 0xFA};

// Checks the header of a file just opened. 0: matches, base receives the
// offset after the header; -1 not this kind of library file; -2 wrong
// version; -3 nothing could be read.
int16_t ReadLibraryHeader(int16_t handle, int16_t kind, int16_t major, int16_t minor,
                          int32_t* base);

// The same check over bytes already in memory, for the data tool.
int16_t ParseLibraryHeader(const uint8_t* bytes, int count, int16_t kind, int16_t major,
                           int16_t minor, int32_t* base);

}  // namespace orvane
