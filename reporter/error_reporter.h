// The error reporter: the error window in which every report is shown, and
// the lookups in the system error file (error_file.h) that report their own
// failures there. Once the window is open the reporter installs itself
// behind ReportError and ShowMessage (messages/report.h); before that and
// after closing, reports are dropped.
#pragma once

#include <cstdint>

#include "messages/message_library.h"
#include "reporter/error_file.h"
#include "windows/window.h"

namespace orvane {

// Opens the file (OpenErrorFileReader) and the error window. 0 opened; -1
// the file is missing or not an error file of version 1.0; -2 the error
// window did not open (the file is closed again). Start-up refuses a file
// that is not whole (ErrorFileIsWhole), as one of the wrong version.
int16_t OpenErrorFile();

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
