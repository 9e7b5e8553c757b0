// Error reports and the fatal end. The error reporter, which draws through
// the window manager above this layer, installs the routines that show a
// report; while none is installed (before its window opens and after
// shut-down) reports are dropped.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "messages/format.h"
#include "messages/numbers.h"

namespace orvane {

constexpr int MaxReportArgs = 12;  // argument words a report carries

// A report's severity: a fatal error ends the program once its box is
// acknowledged; the others, and any other value, only choose the box's
// severity line.
constexpr int16_t SeverityFatal = 1;
constexpr int16_t SeverityError = 2;
constexpr int16_t SeverityWarning = 3;

struct ReportRoutines {
  void (*reportError)(ErrorNumber errorNumber, int16_t systemCode, int16_t severity,
                      std::span<const FormatArg> args);
  void (*showMessage)(MessageNumber messageNumber, int16_t severity,
                      std::span<const FormatArg> args);
};

// Installs the routines that show reports; null drops every report.
void InstallReportRoutines(const ReportRoutines* routines);

// Shows error errorNumber of the error file with its system code.
void ReportError(ErrorNumber errorNumber, int16_t systemCode, int16_t severity,
                 std::initializer_list<FormatArg> args = {});
void ReportError(ErrorNumber errorNumber, int16_t systemCode, int16_t severity,
                 std::span<const FormatArg> args);

// Shows library message messageNumber as a report.
void ShowMessage(MessageNumber messageNumber, int16_t severity,
                 std::initializer_list<FormatArg> args = {});
void ShowMessage(MessageNumber messageNumber, int16_t severity, std::span<const FormatArg> args);

// The shut-down that fatal errors run before the program exits; start-up
// installs it. RunShutDown does nothing while none is installed.
void InstallShutDown(void (*shutDown)());
void RunShutDown();

// For tests: no report routines and no shut-down, as at process start.
void ResetReportForTests();

// Ends the program after a fatal error: the unsaved text rescued
// (runtime/rescue.h), shut-down, the lines on standard output, the line
// saying where the text went, exit code 1.
[[noreturn]] void FatalExit(std::span<const char* const> lines);

}  // namespace orvane
