// The file a text was read from, as it stood on the disk when it was read,
// so that a save can tell the user when that file has changed since: by
// another program, or replaced by another file under its name.
#pragma once

#include <cstdint>

namespace orvane {

// Remembers the file just read through handle under name.
void NoteFileRead(int16_t handle, const char* name);

// A text that came from no file.
void ForgetFileRead();

// True when name reaches the file read, or names the place it was read
// from, and what is there now is not the file as it was read: another size,
// another time of its last change, or another file.
bool ChangedSinceRead(const char* name);

// For tests: no file read.
void ResetFileAsReadForTests();

}  // namespace orvane
