/*
 * Passes error reports and messages on to an installed table of routines, and ends the program
 * after a fatal error. One static record holds the table and the shut-down callback, both null at
 * process start. Each report looks the table up when it is made, so installing or removing one
 * takes effect from the next report.
 */
#include "messages/report.h"

#include <cstdlib>
#include <cstring>

#include "runtime/dos/dos.h"
#include "runtime/files/rescue.h"

namespace orvane {
namespace {

struct ReportState {
  // Not a copy: the table must outlive its installation.
  const ReportRoutines* routines = nullptr;
  void (*shutDown)() = nullptr;
};
ReportState reports;

std::span<const FormatArg> Bounded(std::span<const FormatArg> args) {
  // Extra arguments are dropped silently: 15 become the first 12.
  return args.size() > MaxReportArgs ? args.first(MaxReportArgs) : args;
}

}  // namespace

void InstallReportRoutines(const ReportRoutines* routines) {
  reports.routines = routines;
}

void ReportError(ErrorNumber errorNumber, int16_t systemCode, int16_t severity,
                 std::span<const FormatArg> args) {
  if (reports.routines == nullptr || reports.routines->reportError == nullptr) return;
  reports.routines->reportError(errorNumber, systemCode, severity, Bounded(args));
}

void ReportError(ErrorNumber errorNumber, int16_t systemCode, int16_t severity,
                 std::initializer_list<FormatArg> args) {
  // The explicit span selects the other overload; passing args itself would call this function
  // again without end.
  ReportError(errorNumber, systemCode, severity, std::span<const FormatArg>(args));
}

void ShowMessage(MessageNumber messageNumber, int16_t severity, std::span<const FormatArg> args) {
  if (reports.routines == nullptr || reports.routines->showMessage == nullptr) return;
  reports.routines->showMessage(messageNumber, severity, Bounded(args));
}

void ShowMessage(MessageNumber messageNumber, int16_t severity,
                 std::initializer_list<FormatArg> args) {
  ShowMessage(messageNumber, severity, std::span<const FormatArg>(args));
}

void InstallShutDown(void (*shutDown)()) {
  reports.shutDown = shutDown;
}

void RunShutDown() {
  // Run it once: a failure during shut-down must not run it again.
  void (*shutDown)() = reports.shutDown;
  reports.shutDown = nullptr;
  if (shutDown != nullptr) shutDown();
}

void ResetReportForTests() {
  reports = ReportState{};
}

void FatalExit(std::span<const char* const> lines) {
  // The unsaved text is written away while everything is still in place;
  // where it went is said last, after the terminal is given back.
  RescueUnsavedText();
  RunShutDown();
  for (const char* line : lines) DosWrite(1, line, static_cast<uint16_t>(std::strlen(line)));
  if (const char* line = RescueLine()) DosWrite(1, line, static_cast<uint16_t>(std::strlen(line)));
  // exit runs static destructors and atexit handlers but does not unwind the callers' locals.
  std::exit(1);
}

}  // namespace orvane
