#include "reporter/error_file.h"

#include <algorithm>

#include "runtime/core/bytes.h"
#include "runtime/dos/dos.h"
#include "runtime/library_file/library_file.h"
#include "runtime/library_file/library_header.h"

namespace orvane {
namespace {

struct ErrorFile {
  LibraryFile file;
  // Entries before the first text or code list; a number past them has no
  // entry. The file stores no count, so it is found once at opening.
  int32_t indexEntries = 0;
};
ErrorFile errors;

// --- Checking the file whole ------------------------------------------------------

// Every pair up to the one that ends the list, so that a code the list
// does not name is answered too.
bool CodeListIsWhole(uint32_t offset) {
  uint8_t pairs[64 * ErrorCodePairSize];
  for (int64_t at = offset;; at += sizeof pairs) {
    int16_t got = 0;
    if (!ReadLibraryFileAt(errors.file, at, pairs, sizeof pairs, &got)) return false;
    for (int i = 0; i + ErrorCodePairSize <= got; i += ErrorCodePairSize) {
      uint16_t message = Little16(pairs + i + 2);
      if (message == CodeListEnd || message == CodeListEndWithDetail) return true;
    }
    if (got < static_cast<int16_t>(sizeof pairs)) return false;
  }
}

// --- Looking an error up -------------------------------------------------------

bool SeekTo(uint32_t offset, ErrorFileFault* fault) {
  int32_t reached = -1;
  if (SeekLibraryFile(errors.file, offset, &reached)) return true;
  *fault = {ErrorFileFault::SeekMissed, static_cast<int16_t>(reached & 0xFFFF), 0};
  return false;
}

bool ReadAtLeast(void* buffer, int count, int need, ErrorFileFault* fault, int16_t* got = nullptr) {
  int16_t n = DosRead(errors.file.handle, buffer, static_cast<uint16_t>(count));
  if (got != nullptr) *got = n;
  if (n >= need) return true;
  *fault = {ErrorFileFault::ReadShort, n, static_cast<int16_t>(need)};
  return false;
}

bool ReadWord(uint16_t* word, ErrorFileFault* fault) {
  uint8_t b[2];
  if (!ReadAtLeast(b, 2, 2, fault)) return false;
  *word = Little16(b);
  return true;
}

}  // namespace

int16_t OpenErrorFileReader() {
  CloseErrorFileReader();
  if (OpenLibraryFile(ErrorFileName, LibraryKindErrors, 1, 0, &errors.file) != 0) {
    CloseErrorFileReader();
    return -1;
  }
  errors.indexEntries = CountIndexEntries(errors.file, ErrorIndexEntrySize, ErrorIndexMaxEntries);
  return 0;
}

void CloseErrorFileReader() {
  CloseLibraryFile(&errors.file);
}

bool ErrorFileIsWhole(uint16_t highest) {
  if (errors.file.handle == -1 || errors.indexEntries <= (highest & 0x7FFF)) return false;
  for (int32_t n = 0; n < errors.indexEntries; ++n) {
    uint8_t entry[ErrorIndexEntrySize];
    int16_t got = 0;
    if (!ReadLibraryFileAt(errors.file, int64_t{ErrorIndexEntrySize} * n, entry,
                           ErrorIndexEntrySize, &got) ||
        got != ErrorIndexEntrySize) {
      return false;
    }
    uint32_t text = Little32(entry), list = Little32(entry + 4);
    if (text == 0 || list == 0) continue;  // no such error: a lookup says so
    // A lookup reads 41 bytes of the text and needs 2; a shorter text ends at its NUL.
    char read[ErrorTextRead];
    if (!LibraryTextIsWhole(errors.file, text, read, ErrorTextRead) || !CodeListIsWhole(list)) {
      return false;
    }
  }
  return true;
}

bool LookUpError(ErrorNumber errorNumber, int16_t systemCode, char* text, MessageNumber* detail,
                 ErrorFileFault* fault) {
  int32_t n = errorNumber & 0x7FFF;
  // Past the index the bytes are texts, not offsets.
  if (errors.file.handle != -1 && n >= errors.indexEntries) {
    *fault = {ErrorFileFault::NoEntry, 0, 0};
    return false;
  }
  uint8_t entry[ErrorIndexEntrySize];
  if (!SeekTo(static_cast<uint32_t>(ErrorIndexEntrySize * n), fault) ||
      !ReadAtLeast(entry, 4, 4, fault) || !ReadAtLeast(entry + 4, 4, 4, fault)) {
    return false;
  }
  uint32_t textOffset = Little32(entry), listOffset = Little32(entry + 4);
  if (textOffset == 0 || listOffset == 0) {
    *fault = {ErrorFileFault::NoEntry, 0, 0};
    return false;
  }

  int16_t got = 0;
  if (!SeekTo(textOffset, fault) || !ReadAtLeast(text, ErrorTextRead, 2, fault, &got)) {
    return false;
  }
  // A text cut by the end of the file ends where the bytes did.
  text[std::min<int>(got, ErrorTextRead)] = '\0';

  if (!SeekTo(listOffset, fault)) return false;
  for (;;) {
    uint16_t code, message;
    if (!ReadWord(&code, fault) || !ReadWord(&message, fault)) return false;
    if (message == CodeListEnd) {
      *detail = MessageDefaultDetail;
      return true;
    }
    if (message == CodeListEndWithDetail) {
      *detail = code;
      return true;
    }
    if (code == static_cast<uint16_t>(systemCode)) {
      *detail = message;
      return true;
    }
  }
}

}  // namespace orvane
