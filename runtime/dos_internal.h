// What the files of the DOS service layer share among themselves: failing a
// call, DOS names as the host spells them, the searches a reset ends, and
// little-endian fields. Only runtime/dos_*.cpp include this; everyone else
// goes through runtime/dos.h.
#pragma once

#include <sys/stat.h>

#include <climits>
#include <cstdint>

#include "runtime/dos.h"

namespace orvane {

// --- Failing a call, and faults on demand (dos_errors.cpp) ---------------------

// Convention 1's failure: LastDosError becomes code, the result -1.
int16_t FailDos(int code);

// What the fault hook makes of a call; Proceed without one.
DosFaultAction AskDosFaultHook(DosCall call, const char* name, int16_t handle);

// Tells the fault hook the handle that a DosOpen or DosCreate of name gave.
void TellDosFaultHookOpened(const char* name, int16_t handle);

// --- Host names (dos_names.cpp) --------------------------------------------------

constexpr int DosPathSize = PATH_MAX;

// A DOS name as the host spells it.
struct HostName {
  char path[DosPathSize];
  int length;
  int leafStart;  // the last component; empty when the name ends in a separator
  bool leafExists;
};

inline bool IsDosSeparator(char c) {
  return c == '\\' || c == '/';
}
inline char DosAsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Resolves a name of a call other than DosFindFirst: 0, or the DOS error
// (a drive 15, a wildcard 2). Every DOS name a call is given becomes a host
// path here or in ResolveDosComponents, and nowhere else.
int ResolveDosName(const char* name, HostName* host);

// Spells each component as the host does, without the checks for drives and
// wildcards; 0 or a DOS error.
int ResolveDosComponents(const char* name, HostName* host);

// Resolves name as ResolveDosName does, inside a host directory taken as it
// is: the directory follows no DOS rule, only the name does.
int ResolveDosNameIn(const char* directory, const char* name, HostName* host);

// The directory that holds the leaf, as a path of its own.
void LeafDirectory(const HostName& host, char* directory);

// ENOENT is DOS's "file not found" when the leaf's directory exists, else
// "path not found".
int NotFoundCode(const HostName& host);

// The DOS error for a failed host call on host.
int DosErrorFor(int hostError, const HostName& host);

// A regular file without any write permission bit: DOS's read-only file.
bool IsDosReadOnly(const struct stat& info);

// Remembers the host spelling of the name's leaf.
void RememberSpelling(const HostName& host);

// Remembers the permission bits of a file just deleted, for the file that
// takes its name.
void RememberDeletedMode(const HostName& host, mode_t mode);

// A file that takes a deleted file's name gets the deleted file's bits:
// through fd when it is open (fd >= 0), else by its path.
void CarryDeletedMode(const HostName& host, int fd);

// DOS commits a directory change with the call; the change itself is made,
// so a failing commit is not reported as a failed call.
void CommitDirectory(const HostName& host);

// --- Handles (dos_handles.cpp) ---------------------------------------------------

// DosOpen of name inside a host directory (ResolveDosNameIn); the fault hook
// is told the joined name shown.
int16_t DosOpenIn(const char* directory, const char* name, const char* shown, int16_t accessMode);

// --- Searches (dos_find.cpp) --------------------------------------------------

// Ends every open search, for ResetDosState.
void EndDosSearches();

// --- Bytes --------------------------------------------------------------------

inline void PutLittle(uint8_t* at, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace orvane
