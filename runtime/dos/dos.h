// DOS services on the host: one routine per DOS function the system uses,
// with DOS's result conventions and error codes, carried out with POSIX.
//
// Result conventions:
//   1: the DOS result on success; -1 on failure, the DOS error in LastDosError.
//   2: 0 on success; the DOS error code itself on failure (LastDosError kept).
//   3: cannot fail; values come back through the pointers.
//
// Each idea has a file of its own: runtime/dos_errors.cpp, dos_names.cpp,
// dos_handles.cpp, dos_delete_rename.cpp, dos_replace.cpp, dos_find.cpp,
// dos_clock.cpp, dos_country.cpp, dos_path.cpp, dos_host_name.cpp, dos_list.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/bytes.h"

namespace orvane {

// DOS error codes the layer gives.
enum DosErrorCode : uint8_t {
  DosErrorInvalidFunction = 1,  // DosSeek with an origin other than 0, 1, 2
  DosErrorFileNotFound = 2,
  DosErrorPathNotFound = 3,
  DosErrorTooManyOpenFiles = 4,
  DosErrorAccessDenied = 5,
  DosErrorInvalidHandle = 6,
  DosErrorNotEnoughMemory = 8,  // DosListDirectory without memory for the names
  DosErrorInvalidAccess = 12,   // DosOpen with an access mode other than 0, 1, 2
  DosErrorInvalidDrive = 15,
  DosErrorNotSameDevice = 17,
  DosErrorNoMoreFiles = 18,
  DosErrorSeek = 25,        // DosSeek to a position outside 0 .. 0x7FFFFFFF
  DosErrorWriteFault = 29,  // DosReplace: a file written in place was left holding part of it
  DosErrorGeneralFailure = 31,
  DosErrorSharingViolation = 32,  // DosCreateBeside, DosReplace: another save's temporary file
  DosErrorDiskFull = 39,          // DosReplace: no room to write a file in place
};

// The DOS error code of the last failed call of convention 1; never cleared.
uint8_t LastDosError();
void SetLastDosError(uint8_t code);  // for tests

// Convention 1. Names follow DOS rules on the host: a backslash separates as
// "/" does, letters match without case, a trailing dot means no extension, a
// drive ("A:") fails with 15 and a wildcard with 2. Under the utf-8 file
// encoding (runtime/file_encoding.h) a name byte above 0x7F is its CP437
// character, UTF-8 encoded, in the host name. Read and write counts above 0x7FFF are cut to 0x7FFF
// so that a count never reads as -1; a write of 0 bytes sets the file's end at the current
// position, as DOS does; a write the disk cannot take whole gives the short count. Closing a handle
// that was written commits its data first.
int16_t DosOpen(const char* name, int16_t accessMode);  // 0 read, 1 write, 2 both
int16_t DosCreate(const char* name, int16_t attributes);
int16_t DosClose(int16_t handle);
int16_t DosRead(int16_t handle, void* buffer, uint16_t count);
int16_t DosWrite(int16_t handle, const void* buffer, uint16_t count);
int32_t DosSeek(int16_t handle, int32_t offset, int16_t origin);  // 0 start, 1 current, 2 end

// Convention 2.
int16_t DosRename(const char* oldName, const char* newName);
int16_t DosDelete(const char* name);

// --- Host services beyond DOS: new files and replacing a file safely ---------

// Convention 1: creates name as a new file and opens it for reading and
// writing, never over an existing entry and never through a link (error 5
// when the name is taken); permissions as open(2) takes them, less the umask.
int16_t DosCreateNew(const char* name, uint16_t permissions);

// Convention 1: creates leaf (a name without a directory) as a new file in
// the directory of the file that a write to target reaches: symlinks at
// target's end are followed, so that leaf lies beside the file they point
// to. The file is this save's own while a handle on it is open: it holds a
// lock on it, and no other save takes a file of that name so held (error
// 32, nothing made). A leaf already there is replaced only when no one holds
// it and it is a writable regular file with one link; a link, a directory,
// a device, a FIFO or a file with other links is left alone (error 5).
// placed (placedSize bytes) receives the leaf's name for reports, through
// target's directory as given when that is where it lies, also when the
// call fails.
int16_t DosCreateBeside(const char* target, const char* leaf, char* placed, int placedSize);
constexpr int DosPlacedNameSize = 256;

// Convention 1: a second handle on the file that handle is open on, with
// the same position; the file stays open, with its lock, until both close.
int16_t DosDuplicateHandle(int16_t handle);

// Convention 2: the whole, committed file leaf that DosCreateBeside made for
// target, open as handle (which stays open), takes target's place in one
// step, so target never lacks a name. Only the file open as handle moves:
// when leaf no longer names it (another program removed it or put another
// file in its place), nothing does (error 32). A symlink stays one, and the
// file it points to is replaced; the old file's permission bits, owner and
// group are kept (the set-user and set-group bits only with the owner). A
// file with other links, or whose owner or group cannot be given to leaf,
// is written over in place instead and leaf is then removed: room for the
// whole text is made sure of first, and without it the old file is left as
// it was (error 39); a write that fails once the old text is touched gives
// error 29, the file then holding part of the text. Error 5 when target is
// read-only, a directory, a device or a FIFO. The text is still in leaf
// whenever the call fails. Leaf being target's file itself leaves nothing
// to do.
int16_t DosReplace(const char* target, const char* leaf, int16_t handle);

// What a name or handle reaches.
enum class DosEntryKind : uint8_t { File, Folder, Device, Pipe, Socket };

// Which file a name or handle reaches, and how it stood when asked: the
// device and file numbers, the size, the time of the last change, and what
// kind of entry it is.
struct DosFileStamp {
  uint64_t device;
  uint64_t file;
  int64_t size;
  int64_t changedSeconds;
  int64_t changedNanoseconds;
  DosEntryKind kind;
};
// Convention 2; a name's symlinks are followed.
int16_t DosGetFileStamp(int16_t handle, DosFileStamp* stamp);
int16_t DosGetNameStamp(const char* name, DosFileStamp* stamp);

// The 43-byte DOS find data area. Bytes 0-20 hold the layer's search state.
struct FindData {
  uint8_t bytes[43];
};
constexpr int FindAttributeOffset = 21;
constexpr int FindTimeOffset = 22;
constexpr int FindDateOffset = 24;
constexpr int FindSizeOffset = 26;
constexpr int FindNameOffset = 30;

// DOS file attributes as the find data reports them. A host file without any
// write permission bit is DOS's read-only file: it cannot be opened for
// writing, created over or deleted.
constexpr uint8_t DosAttributeReadOnly = 0x01;
constexpr uint8_t DosAttributeArchive = 0x20;

// The fields of a find data area, decoded little-endian.
inline uint8_t FindAttribute(const FindData& area) {
  return area.bytes[FindAttributeOffset];
}
inline uint16_t FindTime(const FindData& area) {
  return Little16(area.bytes + FindTimeOffset);
}
inline uint16_t FindDate(const FindData& area) {
  return Little16(area.bytes + FindDateOffset);
}
inline uint32_t FindSize(const FindData& area) {
  return Little32(area.bytes + FindSizeOffset);
}
inline const char* FindName(const FindData& area) {
  return reinterpret_cast<const char*>(area.bytes + FindNameOffset);
}

// Finds regular files only, whatever attributes the caller asks for (callers
// pass 0). Names are reported in upper case; under the utf-8 file encoding a
// host name is seen by its CP437 characters, and one without them is seen
// by no pattern with wildcards.
int16_t DosFindFirst(const char* pattern, FindData* area, int16_t attributes);
int16_t DosFindNext(FindData* area);

// Convention 3.
void DosGetDate(int16_t* year, int16_t* month, int16_t* day, int16_t* weekday);
void DosGetTime(int16_t* hour, int16_t* minute, int16_t* second, int16_t* hundredths);
uint16_t DosGetVersion();  // major * 256 + minor
int32_t SecondsOfDay();

// Fills a buffer of at least 34 bytes with the country block; -1 on failure.
int16_t DosGetCountry(uint8_t* buffer);

// Offsets in the 34-byte country block (DOS function 38h).
constexpr int CountryDateFormatOffset = 0;  // word: 0 m-d-y, 1 d-m-y, 2 y-m-d
constexpr int CountryCurrencyOffset = 2;    // 5 bytes, NUL-terminated
constexpr int CountryThousandsOffset = 7;   // each separator 2 bytes, NUL-terminated
constexpr int CountryDecimalOffset = 9;
constexpr int CountryDateSeparatorOffset = 11;
constexpr int CountryTimeSeparatorOffset = 13;
constexpr int CountryCurrencyFormatOffset = 15;  // bit 0 symbol after, bit 1 space between
constexpr int CountryCurrencyDigitsOffset = 16;
constexpr int CountryTimeFormatOffset = 17;  // bit 0 set: 24-hour clock
constexpr int CountryListSeparatorOffset = 22;
constexpr int CountryBlockSize = 34;

// Opens name, then along the DOS PATH (ORVANE_PATH, the program's
// directory, the installed data directory); convention 1. Only a regular
// file opens: a FIFO, device or directory of the name is passed over.
int16_t OpenOnPath(const char* name, int16_t accessMode);

// Rings the terminal bell: BEL to standard output.
void Beep();

// The host's path for name, spelled as the calls above would use it, into
// path (size bytes); convention 2 (a path that does not fit: 3).
int16_t DosHostName(const char* name, char* path, int size);

// A file named on the host (the command line's): makes a DOS name stand
// for hostPath, so that every call above given exactly that name reaches
// hostPath as it is spelled, of any length, in any directory, whatever its
// characters, without DOS name rules; the name replaces the one before.
// name (size bytes) receives it, in upper case: the whole path's DOS form
// when it has one that fits, else its leaf's, else the leaf with '_' for
// each character without a DOS form, cut to fit. Null or empty hostPath:
// no name stands for a host path. Convention 2 (a path longer than the
// host takes: 3).
int16_t DosNameHostPath(const char* hostPath, char* name, int size);

// A list of a directory's entries for the user to choose from, as a name
// field can name and open them, each handed to routine (context passed on)
// with its DOS name and whether it is a folder: the name in the layer's
// upper case, except where several names differ only in case: each of
// those in its own spelling, which opens that entry and no other.
// Folders and regular files (symlinks followed) whatever the form of their
// names; not ".", "..", hidden names (a leading dot), names without a DOS
// form, nor names a DOS name cannot reach (a drive's ':', a wildcard, a
// separator, a control character, a trailing dot or blank). directory
// is a DOS name ("" the current directory). Convention 2: 8 when the names
// cannot all be held; a routine that returns false ends the listing, which
// then gives DosErrorGeneralFailure.
using DosListRoutine = bool (*)(const char* name, bool folder, void* context);
int16_t DosListDirectory(const char* directory, DosListRoutine routine, void* context);

// True when the DOS name directory (a folder) has a parent: the root has none.
bool DosHasParentDirectory(const char* directory);

// --- Host seams -------------------------------------------------------------

// What the DOS clock reports. A test installs its own source to stand at
// midnight or at a given hundredth; null restores the host clock.
struct DosClock {
  int year, month, day, weekday;  // weekday 0 = Sunday
  int hour, minute, second, hundredths;
};
using DosClockSource = DosClock (*)();
void SetDosClockSource(DosClockSource source);

// The country block's source; null restores the one built from the locale.
// A source that fails returns -1 and sets LastDosError itself.
using DosCountrySource = int16_t (*)(uint8_t* block34);
void SetDosCountrySource(DosCountrySource source);

// What the locale-built country block is made from, as the user's locale
// (LC_TIME, LC_NUMERIC, LC_MONETARY from the environment) gives them:
// D_FMT, T_FMT, RADIXCHAR, THOUSEP and the currency items (CHAR_MAX for a
// number the locale leaves open).
struct DosLocaleTexts {
  const char* dateFormat;
  const char* timeFormat;
  const char* decimalPoint;
  const char* thousandsSeparator;
  const char* currencySymbol;
  const char* internationalCurrency;  // "EUR ", used when the symbol is not ASCII
  int currencyPrecedes;
  int currencySpaced;
  int currencyDigits;
};
void BuildDosCountryBlock(const DosLocaleTexts& texts, uint8_t* block34);

// The errno table: ENOENT gives 2 here (a caller that knows a directory on
// the way is missing gives 3), anything not listed 31.
uint8_t DosErrorFromErrno(int hostError);

// The two directories that follow ORVANE_PATH in the DOS PATH. By default
// the running program's directory and the installed data directory: host
// directories, used as they are spelled, of any length the host takes.
// Each text is copied; null restores that directory's default, "" leaves
// it out.
void SetDosSearchDirectories(const char* programDirectory, const char* dataDirectory);

// Called with each name OpenOnPath tries, in order; null for none.
using DosOpenTrace = void (*)(const char* name);
void SetDosOpenTrace(DosOpenTrace trace);

// The screen's terminal, while a back end shows it, takes the text written
// to its output handle (held until the terminal is restored, where it can be
// read) and the bell (rung after the pending screen output). The back end
// installs these and removes them (null) when it gives the terminal back;
// each returns false when it did not take the bytes or the bell.
struct DosConsole {
  bool (*holdOutput)(int handle, const void* bytes, std::size_t count);
  bool (*ringBell)();
};
void SetDosConsole(const DosConsole* console);

// Faults on demand, for tests: a hook asked before each of these calls can
// make it fail, or move fewer bytes, instead of doing its work.
enum class DosCall : uint8_t {
  Open,
  Create,
  Close,
  Read,
  Write,
  Seek,
  Delete,
  Rename,
  FindFirst,
  FindNext,
  CreateNew,  // DosCreateNew and DosCreateBeside
  Replace,
};

// What the hook makes of a call.
struct DosFaultAction {
  enum Kind : uint8_t {
    Proceed,   // the call does its work
    Fail,      // the call fails with error as its convention says, having done
               // nothing; a close gives the handle back all the same, a find
               // first leaves its area as a pattern that finds nothing does
    Short,     // a read or write moves at most value bytes
    Position,  // a seek returns value and leaves the file where it is
  };
  Kind kind = Proceed;
  uint8_t error = DosErrorGeneralFailure;
  int32_t value = 0;
};

struct DosFaultHook {
  // Asked first, with the name the call was given (Open, Create, Delete,
  // Rename's old name, CreateNew's name or leaf, Replace's target,
  // FindFirst's pattern; else null) or its handle (Close, Read, Write, Seek;
  // else -1).
  DosFaultAction (*before)(DosCall call, const char* name, int16_t handle);
  // Told each handle that a DosOpen, DosCreate or DosCreateNew gave for a
  // name (DosCreateBeside: for its leaf), so that a fault can follow a file;
  // may be null.
  void (*opened)(const char* name, int16_t handle);
};

// Null (the default) removes the hook; a call then costs one test of a
// pointer.
void SetDosFaultHook(const DosFaultHook* hook);

// Forgets the remembered spellings and permission bits and ends every open
// search; for tests. Seams and LastDosError stay as they are.
void ResetDosForTests();

}  // namespace orvane
