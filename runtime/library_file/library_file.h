// Reading a library file: open it along the path and check its header,
// seek and read at offsets counted from the end of the header, count the
// entries of its index, and check that a text a lookup reads lies in it.
// The message library, the error file and the help files read through it.
#pragma once

#include <cstdint>

namespace orvane {

// An open library file: its handle and the offset just after its header,
// from which every offset inside the file counts.
struct LibraryFile {
  int16_t handle = -1;
  int32_t base = 0;
};

constexpr int16_t LibraryFileNotFound = -4;

// Opens name along the path (OpenOnPath) and checks its header
// (ReadLibraryHeader). 0: open in *file; LibraryFileNotFound: no such file;
// -1, -2, -3 as ReadLibraryHeader answers: the file is left open in *file
// for the caller to close, so that it may report a close that fails.
int16_t OpenLibraryFile(const char* name, int16_t kind, int16_t major, int16_t minor,
                        LibraryFile* file);

// Closes the file if it is open: DosClose's result, 0 when it was not.
int16_t CloseLibraryFile(LibraryFile* file);

// Seeks to offset from the base; true when the file is there. *reached,
// when given, receives what DosSeek answered, or -1 when the position lies
// past what DOS can address and no seek was made.
bool SeekLibraryFile(const LibraryFile& file, int64_t offset, int32_t* reached = nullptr);

// Seeks to offset from the base and reads up to count bytes; *got receives
// what DosRead answered. False when the seek missed or the read failed.
bool ReadLibraryFileAt(const LibraryFile& file, int64_t offset, void* buffer, uint16_t count,
                       int16_t* got);

// An index stores no count of its entries: they run from the base up to the
// lowest offset that any of them names, since texts follow the index. Each
// entry of entrySize bytes holds entrySize / 4 offsets; an offset of 0
// names nothing.
struct IndexCount {
  explicit IndexCount(int entrySize) : entrySize(entrySize) {}
  // Takes the next entry; false when it reaches past the lowest offset named
  // so far, its own included, and so is no entry (the count stays).
  bool Take(const uint8_t* entry);

  int entrySize;
  int64_t lowest = INT64_MAX;
  int32_t entries = 0;
};

// The entries of the index at the base, at most maxEntries; a piece of an
// entry cut by the end of the file is none. 0 when the base cannot be reached.
int32_t CountIndexEntries(const LibraryFile& file, int entrySize, int32_t maxEntries);

// True when a lookup reading count bytes of a text at offset gets the 2
// bytes it needs, and the text ends at its NUL within what came or the
// whole count came (the lookup cuts it there). buffer holds count bytes.
bool LibraryTextIsWhole(const LibraryFile& file, int64_t offset, char* buffer, uint16_t count);

}  // namespace orvane
