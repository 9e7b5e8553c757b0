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
// ORVANE_OVERLAY_PREFIX, ORVANE_FILE_ENCODING) removed, then settings
// ("LC_ALL=C.UTF-8", "TERM=xterm") applied in order.
std::vector<std::string> TestEnvironment(std::initializer_list<std::string> settings = {});

// Once the program is idle: the normal screen, the cursor shown, canonical
// input with echo, and the cursor keys out of application mode.
::testing::AssertionResult TerminalRestored(PtyScreen& pty);

// A wait status of a program that exited with code (not by a signal).
::testing::AssertionResult ExitedWith(int status, int code);

// User and system time a process used so far, in clock ticks.
long ProcessorTicks(int pid);

}  // namespace orvane::test
