// The system error file SYS$ERR.DAT: for each error number its short text,
// and a list that maps system codes to the library message explaining each.
// This reader reports nothing itself; the error reporter (error_reporter.h)
// shows what it finds and its failures.
#pragma once

#include <cstdint>

#include "messages/numbers.h"
#include "runtime/library_file/library_formats.h"

namespace orvane {

constexpr const char* ErrorFileName = "SYS$ERR.DAT";
constexpr int ErrorTextSize = ErrorTextRead + 1;  // a text as read, and its NUL

// 0 open; -1 the file is missing or not an error file of version 1.0.
int16_t OpenErrorFileReader();
void CloseErrorFileReader();

// True when the open file's index holds an entry for every number up to
// highest, and each entry's text (to its NUL, or the 41 bytes a lookup
// reads) and code list (to its end pair) lie in the file.
bool ErrorFileIsWhole(uint16_t highest);

// Why a lookup failed, with what a report of it shows.
struct ErrorFileFault {
  enum Kind : uint8_t { NoEntry, SeekMissed, ReadShort };
  Kind kind = NoEntry;
  int16_t code = 0;      // low word of the position reached, or the count read
  int16_t expected = 0;  // the count a short read wanted
};

// Reads the text of errorNumber into text (ErrorTextSize bytes) and, through
// detail, the message that explains systemCode; false with the fault.
bool LookUpError(ErrorNumber errorNumber, int16_t systemCode, char* text, MessageNumber* detail,
                 ErrorFileFault* fault);

}  // namespace orvane
