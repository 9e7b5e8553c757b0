// Keeps the terminal safe while curses has it: the signals that end a
// process are caught and acted on at the next read, and a crash puts the
// terminal back before the program dies.
#pragma once

namespace orvane {

// Saves the terminal's modes and installs the handlers; to be called after
// the terminal's description is loaded (its reset strings are taken from it)
// and before curses starts, so that curses leaves these signals alone.
// false when the wake-up pipe cannot be made.
bool InstallTerminalGuard(int terminalFd, int outputFd);

// Puts the previous handlers back.
void RemoveTerminalGuard();

// Makes a resize wake the waits too: curses' own SIGWINCH handler keeps its
// job and ours writes to the wake-up pipe after it, so that a resize coming
// just before a wait is not left for the next key. To be called once curses
// has started; RemoveTerminalGuard puts curses' handler back.
void WakeOnResize();

// The read end of the pipe a caught signal writes to, for waits to watch.
int TerminalWakeFd();

// The signal caught since the last call, or 0; empties the wake-up pipe.
int TakeCaughtSignal();
// Whether a signal was caught and not yet taken, without a system call.
bool SignalCaught();

}  // namespace orvane
