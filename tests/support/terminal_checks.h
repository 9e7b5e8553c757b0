// What the tests of programs on a pseudo-terminal check again and again:
// the environment they start in, how the program ended, and that the
// terminal was given back as it was found.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/pty_screen.h"

namespace orvane::test {

// The settings for PtyScreen::Start: the variables that change how the
// program starts or draws (NO_COLOR, ESCDELAY, LINES, COLUMNS, ORVANE_PATH,
// ORVANE_OVERLAY_PREFIX, ORVANE_FILE_ENCODING, ORVANE_LINE_ENDS) removed, then settings
// ("LC_ALL=C.UTF-8", "TERM=xterm") applied in order.
std::vector<std::string> TestEnvironment(std::initializer_list<std::string> settings = {});

// Once the program is idle: the normal screen, the cursor shown, canonical
// input with echo, and the cursor keys out of application mode.
::testing::AssertionResult TerminalRestored(PtyScreen& pty);

// A wait status of a program that exited with code (not by a signal).
::testing::AssertionResult ExitedWith(int status, int code);

// User and system time a process used so far, in clock ticks.
long ProcessorTicks(int pid);

// A process's state as the system shows it ('S' asleep, 'T' stopped ...),
// or '?' when there is no such process.
char ProcessState(int pid);

// A child of the process (a shell's job), or -1 when it has none.
int ChildProcess(int pid);

// The line a shell with job control runs a program by ($0, with args after
// it): once the program has stopped, the shell prints "Job stopped.", waits
// for a line typed, puts its own terminal modes back as an interactive shell
// does, and continues the program in the foreground; its exit code is the
// program's. The shell's standard error is the terminal, since job control
// works on that; the program's stays the caller's.
inline constexpr const char* kJobControlShell =
    "exec 4>&2 2>/dev/tty; set -m; \"$0\" \"$@\" 2>&4 4>&-; echo Job stopped.; read -r _; "
    "stty sane; fg";

}  // namespace orvane::test
