// What the files of the DOS service layer share among themselves: failing a
// call, DOS names as the host spells them, the searches a reset ends, and
// little-endian fields. Only runtime/dos_*.cpp include this; everyone else
// goes through runtime/dos.h.
#pragma once

#include <sys/stat.h>

#include <climits>
#include <cstdint>

#include "runtime/dos/dos.h"

namespace orvane {

// --- Failing a call, and faults on demand (dos_errors.cpp) ---------------------

// Convention 1's failure: LastDosError becomes code, the result -1.
int16_t FailDos(int code);

// What the fault hook makes of a call; Proceed without one.
DosFaultAction AskDosFaultHook(DosCall call, const char* name, int16_t handle);

// Tells the fault hook the handle that a DosOpen or DosCreate of name gave.
void TellDosFaultHookOpened(const char* name, int16_t handle);

// --- Handles (dos_handles.cpp) ---------------------------------------------------

// A host descriptor as a DOS handle, noted as written when it was created
// (its close then commits it); too high a descriptor is closed, error 4.
int16_t AcceptDosHandle(int fd, bool written);

// DosOpen for the data files: only a regular file opens, without waiting on
// a FIFO or reading a device (error 5).
int16_t OpenRegularFile(const char* name, int16_t accessMode);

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

// True under the utf-8 setting: a DOS name byte above 0x7F is its CP437
// character, UTF-8 encoded, in the host name.
bool DosNamesInUtf8();

// The bytes of a DOS name as the host spells them; the count written, or -1
// when they do not fit in size.
int DosToHostName(const char* dos, int length, char* host, int size);

// The DOS bytes of a host name; -1 when they do not fit in size, or when
// under utf-8 the name is not UTF-8 with a CP437 form for every character
// (such a name has no DOS spelling).
int HostToDosName(const char* host, int length, char* dos, int size);

// A DOS name byte in the other case: ASCII letters, and under utf-8 the
// CP437 letters that have both cases.
char DosUpper(char c);
char DosLower(char c);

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

// The host spelling of leaf, a DOS name without a directory, in a host
// directory: the entry that matches exactly, else one that matches with
// ASCII letters folded, else leaf as given (in lower case when it holds no
// lower-case letter). spelled holds NAME_MAX + 1 bytes; false when leaf is
// longer.
bool SpellLeafIn(const char* directory, const char* leaf, char* spelled);

// DOS commits a directory change with the call; the change itself is made,
// so a failing commit is not reported as a failed call.
void CommitDirectory(const HostName& host);

// --- The host path a DOS name stands for (dos_host_name.cpp) -------------------

// Fills host with the host path that name stands for (DosNameHostPath), as
// it is spelled; false when name stands for none.
bool ResolveNamedHostPath(const char* name, HostName* host);
void ForgetNamedHostPath();

// --- Handles (dos_handles.cpp) ---------------------------------------------------

// DosOpen of a data file inside a host directory (ResolveDosNameIn), only
// when it is a regular file; the fault hook is told the joined name shown.
int16_t DosOpenIn(const char* directory, const char* name, const char* shown, int16_t accessMode);

// --- Searches (dos_find.cpp) --------------------------------------------------

// Ends every open search, for ResetDosForTests.
void EndDosSearches();

}  // namespace orvane
