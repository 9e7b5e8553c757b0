// Bringing the run-time up and down. StartUp opens every layer in a fixed
// order, each step relying on the ones before it: the message library, the
// files' encoding, the run-time overlay, the keyboard, the display attributes, the windows, the
// error file with its window, the help files. A step that fails before the
// error window exists prints its reason on standard output, then one common
// last line, and ends the program with exit code 1. ShutDown undoes it all
// in reverse order.
//
// It calls every layer, so it is a library of its own above them; the
// editor's cut block, which lives above it, is freed through a routine the
// application installs.
#pragma once

#include <cstdint>

#include "messages/message_library.h"

namespace orvane {

// The line that ends every start-up failure on standard output.
constexpr const char* StartUpFailureLine =
    "\r\nProgram Initialization Failure - Execution Terminated.\r\n";

// Brings the run-time up; returns only on success. quitSubject completes the
// quit question (see runtime/startup/quit.h); helpFileName is the
// application's help file. The system help file is opened too when
// EnableSystemHelp (help/help_file.h) was called before.
void StartUp(MessageNumber quitSubject, const char* helpFileName);

// Clears the screen and closes what StartUp opened; does nothing unless
// started, so the normal end, a confirmed quit and the fatal paths may each
// run it.
void ShutDown();

// 1 from a successful StartUp until ShutDown, else 0.
int16_t StartedUp();

// The routine ShutDown runs first to free the application's own long-lived
// memory (the editor's cut block); null: none.
void InstallShutDownRelease(void (*release)());

// The library text that explains a refusal of OvlInputOn
// (runtime/overlay_refusals.h), formatted with the value of TERM; 0 for a
// result that is no refusal.
MessageNumber TerminalRefusalMessage(int16_t result);

// The command line's answers, given without a terminal or the rest of the
// run-time: the library text of number, formatted with argument (null:
// none), on handle (1 standard output, 2 standard error). A library that
// cannot be opened is said as at start-up, and ends the program with exit
// code 1. False when the handle did not take the whole text.
bool PrintLibraryText(MessageNumber number, const char* argument, int16_t handle);

// Writes text whole on handle, as the start-up's own lines are written;
// false when the handle took none of it (whole, when given: whether it
// took all of it).
bool PrintOn(int16_t handle, const char* text, bool* whole = nullptr);

// For tests: forgets the started flag and the installed release routine.
void ResetStartUpForTests();

}  // namespace orvane
