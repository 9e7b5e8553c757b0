/*
 * Finds the header after the first Ctrl-Z in a file's opening bytes and checks signature, kind and
 * version in that order, setting the base only when all match.
 */
#include "runtime/library_file/library_header.h"

#include "runtime/dos/dos.h"

namespace orvane {

int16_t ParseLibraryHeader(const uint8_t* bytes, int count, int16_t kind, int16_t major,
                           int16_t minor, int32_t* base) {
  if (count <= 0) return -3;
  int mark = 0;
  while (mark < count && bytes[mark] != LibraryEndMark) ++mark;
  // Six bytes must follow the mark: three of signature, the kind and two of version. A mark at 20
  // needs a count of at least 27, and the base is then 27.
  if (mark == count || count - (mark + 1) < 6) return -1;
  const uint8_t* h = bytes + mark + 1;
  for (int i = 0; i < 3; ++i) {
    if (h[i] != LibrarySignature[i]) return -1;
  }
  // The stored bytes are signed; every kind and version in use is below 128.
  if (static_cast<int8_t>(h[3]) != kind) return -1;
  if (static_cast<int8_t>(h[4]) != major || static_cast<int8_t>(h[5]) != minor) return -2;
  *base = mark + 7;
  return 0;
}

int16_t ReadLibraryHeader(int16_t handle, int16_t kind, int16_t major, int16_t minor,
                          int32_t* base) {
  uint8_t window[LibraryHeaderWindow];
  int16_t count = DosRead(handle, window, sizeof window);
  if (count <= 0) return -3;
  return ParseLibraryHeader(window, count, kind, major, minor, base);
}

}  // namespace orvane
