// The terminal's modes: saved as found, the program's own set (raw input,
// no echo, no signals from keys, no flow control, output as sent) with the
// start string (the alternate screen, keypad mode ...), and the one restore
// routine that undoes both, safe in a signal handler and harmless when run
// twice.
#pragma once

#include <cstddef>

namespace orvane {

// Saves the modes of the terminal on inFd and keeps the reset string (at
// most 512 bytes) that RestoreTerminal writes to outFd; false when inFd
// has no terminal modes.
bool SaveTerminalModes(int inFd, int outFd, const char* reset, size_t length);

// Puts the terminal into the program's modes and sends start.
void TakeTerminal(const char* start, size_t length);

// Writes the reset string, then puts the saved modes back; only once after
// each TakeTerminal. Only async-signal-safe calls.
void RestoreTerminal();

// The descriptor the reset string goes to (-1 before SaveTerminalModes).
int TerminalOutputFd();

// Writes all of bytes to fd, again after an interruption or while the
// terminal cannot take more yet; false when it fails.
bool WriteAll(int fd, const char* bytes, size_t count);

}  // namespace orvane
