// DOS services on the host: one routine per DOS function the system uses,
// with DOS's result conventions and error codes, carried out with POSIX.
//
// Result conventions:
//   1: the DOS result on success; -1 on failure, the DOS error in LastDosError.
//   2: 0 on success; the DOS error code itself on failure (LastDosError kept).
//   3: cannot fail; values come back through the pointers.
#pragma once

#include <cstdint>

namespace orvane {

// DOS error codes the layer gives.
enum DosErrorCode : uint8_t {
  DosErrorFileNotFound = 2,
  DosErrorPathNotFound = 3,
  DosErrorTooManyOpenFiles = 4,
  DosErrorAccessDenied = 5,
  DosErrorInvalidHandle = 6,
  DosErrorInvalidDrive = 15,
  DosErrorNotSameDevice = 17,
  DosErrorNoMoreFiles = 18,
  DosErrorGeneralFailure = 31,
};

// The DOS error code of the last failed call of convention 1; never cleared.
uint8_t LastDosError();
void SetLastDosError(uint8_t code);  // for tests

// Convention 1.
int16_t DosOpen(const char* name, int16_t accessMode);  // 0 read, 1 write, 2 both
int16_t DosCreate(const char* name, int16_t attributes);
int16_t DosClose(int16_t handle);
int16_t DosRead(int16_t handle, void* buffer, uint16_t count);
int16_t DosWrite(int16_t handle, const void* buffer, uint16_t count);
int32_t DosSeek(int16_t handle, int32_t offset, int16_t origin);  // 0 start, 1 current, 2 end

// Convention 2.
int16_t DosRename(const char* oldName, const char* newName);
int16_t DosDelete(const char* name);

// The 43-byte DOS find data area. Bytes 0-20 hold the layer's search state.
struct FindData {
  uint8_t bytes[43];
};
constexpr int FindAttributeOffset = 21;
constexpr int FindTimeOffset = 22;
constexpr int FindDateOffset = 24;
constexpr int FindSizeOffset = 26;
constexpr int FindNameOffset = 30;

int16_t DosFindFirst(const char* pattern, FindData* area, int16_t attributes);
int16_t DosFindNext(FindData* area);

// Convention 3.
void DosGetDate(int16_t* year, int16_t* month, int16_t* day, int16_t* weekday);
void DosGetTime(int16_t* hour, int16_t* minute, int16_t* second, int16_t* hundredths);
uint16_t DosGetVersion();  // major * 256 + minor
int32_t SecondsOfDay();

// Fills a buffer of at least 34 bytes with the country block; -1 on failure.
int16_t DosGetCountry(uint8_t* buffer);

// Opens name, then along the DOS PATH (ORVANE_PATH, the program's
// directory, the installed data directory); convention 1.
int16_t OpenOnPath(const char* name, int16_t accessMode);

// Rings the terminal bell: BEL to standard output.
void Beep();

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
using DosCountrySource = int16_t (*)(uint8_t* block34);
void SetDosCountrySource(DosCountrySource source);

// The two directories that follow ORVANE_PATH in the DOS PATH. By default
// the running program's directory and the installed data directory.
void SetDosSearchDirectories(const char* programDirectory, const char* dataDirectory);

// Called with each name OpenOnPath tries, in order; null for none.
using DosOpenTrace = void (*)(const char* name);
void SetDosOpenTrace(DosOpenTrace trace);

// Forgets the remembered spellings and searches; for tests.
void ResetDosState();

}  // namespace orvane
