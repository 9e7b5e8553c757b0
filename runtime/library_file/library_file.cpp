/*
 * Reads library files through DOS handles, at offsets counted from the base that the header check
 * finds. A successful open comes first, as it sets the handle and base the other calls share.
 * Reading at an offset and counting the index both seek first, so neither depends on where an
 * earlier call left the file.
 */
#include "runtime/library_file/library_file.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "runtime/core/bytes.h"
#include "runtime/dos/dos.h"
#include "runtime/library_file/library_header.h"

namespace orvane {
namespace {

constexpr int kIndexChunk = 256;  // bytes of the index read at a time

}  // namespace

int16_t OpenLibraryFile(const char* name, int16_t kind, int16_t major, int16_t minor,
                        LibraryFile* file) {
  int16_t handle = OpenOnPath(name, 0);
  if (handle == -1) return LibraryFileNotFound;
  file->handle = handle;
  return ReadLibraryHeader(handle, kind, major, minor, &file->base);
}

int16_t CloseLibraryFile(LibraryFile* file) {
  if (file->handle == -1) return 0;
  int16_t result = DosClose(file->handle);
  // Cleared even when DosClose fails, so a second call returns 0 instead of closing a number that
  // may be in use again.
  file->handle = -1;
  return result;
}

bool SeekLibraryFile(const LibraryFile& file, int64_t offset, int32_t* reached) {
  // Summed in 64 bits, since offset 0x7FFFFFFF plus any base above 0 would overflow an int32_t.
  const int64_t target = int64_t{file.base} + offset;
  const int32_t at =
      target <= INT32_MAX ? DosSeek(file.handle, static_cast<int32_t>(target), 0) : -1;
  if (reached != nullptr) *reached = at;
  return at == target;
}

bool ReadLibraryFileAt(const LibraryFile& file, int64_t offset, void* buffer, uint16_t count,
                       int16_t* got) {
  if (!SeekLibraryFile(file, offset)) return false;
  *got = DosRead(file.handle, buffer, count);
  return *got >= 0;
}

bool IndexCount::Take(const uint8_t* entry) {
  for (int k = 0; k + 4 <= entrySize; k += 4) {
    uint32_t offset = Little32(entry + k);
    if (offset != 0) lowest = std::min<int64_t>(lowest, offset);
  }
  // With 4-byte entries and a first offset of 8, entries 0 and 1 end at 4 and 8 and count; a third
  // would end at 12, inside the texts, and is refused.
  if (int64_t{entries} * entrySize + entrySize > lowest) return false;
  ++entries;
  return true;
}

int32_t CountIndexEntries(const LibraryFile& file, int entrySize, int32_t maxEntries) {
  if (!SeekLibraryFile(file, 0)) return 0;
  // Rounded down to whole entries, so that none straddles two reads.
  const int chunkSize = kIndexChunk / entrySize * entrySize;
  uint8_t chunk[kIndexChunk];
  IndexCount count(entrySize);
  while (count.entries < maxEntries) {
    int16_t got = DosRead(file.handle, chunk, static_cast<uint16_t>(chunkSize));
    if (got <= 0) break;
    for (int i = 0; i + entrySize <= got && count.entries < maxEntries; i += entrySize) {
      if (!count.Take(chunk + i)) return count.entries;
    }
    if (got < chunkSize) break;
  }
  return count.entries;
}

bool LibraryTextIsWhole(const LibraryFile& file, int64_t offset, char* buffer, uint16_t count) {
  int16_t got = 0;
  if (!ReadLibraryFileAt(file, offset, buffer, count, &got) || got < 2) return false;
  return got == count || std::memchr(buffer, '\0', static_cast<std::size_t>(got)) != nullptr;
}

}  // namespace orvane
