// The error reporter: the system error file, which gives each error number
// its short text and maps a system code to the library message that
// explains it, and the error window in which every report is shown. Once
// the window is open the reporter installs itself behind ReportError and
// ShowMessage (messages/report.h); before that and after closing, reports
// are dropped.
#pragma once

#include <cstdint>

#include "messages/message_library.h"
#include "windows/window.h"

namespace orvane {

constexpr const char* ErrorFileName = "SYS$ERR.DAT";
constexpr int ErrorTextSize = 42;  // texts are read 41 bytes at a time

// 0 opened; -1 the file is missing or not an error file of version 1.0;
// -2 the error window did not open (the file is closed again).
int16_t OpenErrorFile();

// True when the open file's index holds an entry for every number up to
// highest, and each entry's text (to its NUL, or the 41 bytes a lookup
// reads) and code list (to its end pair) lie in the file. Start-up refuses
// a file that is not whole, as one of the wrong version.
bool ErrorFileIsWhole(uint16_t highest);

// Closes the window and the file, each if open, and stops taking reports.
void CloseErrorFile();

// The error window, or -1 while it is not open.
WindowHandle ErrorWindowHandle();

// The text of errorNumber (at most 41 characters, valid until the next
// lookup) and, through detail, the message that explains systemCode. When
// the file fails, the failure is reported first and the text of MessageErrorTextUnreadable
// with detail MessageDefaultDetail comes back; a failure while a failure is being reported ends
// the program.
const char* GetError(ErrorNumber errorNumber, int16_t systemCode, MessageNumber* detail);

// --- For tests ---------------------------------------------------------------
// Nested reports in progress (0 between reports).
int ReporterDepth();
// Closes the file and the window and forgets the depth.
void ResetErrorReporterForTests();

}  // namespace orvane
