// What a process on a terminal is doing, read from /proc: whether it
// sleeps in a wait for input from that terminal. A test that must know
// that a program has taken every key and drawn its answer asks this rather
// than waiting for a spell of quiet, which a busy machine can stretch.
#pragma once

#include <sys/types.h>
#include <termios.h>

namespace orvane::test {

// A timed wait counts as waiting for the user when it lasts at least this
// long: the keyboard's idle turn waits a tenth of a second for input,
// while the waits that end an escape sequence or pace an opening animation
// are shorter.
inline constexpr long kLongWaitMs = 100;

// How the threads of a process stand.
struct TerminalWait {
  bool waiting = false;  // every thread asleep, one in a wait for input from the terminal
  long sleeps = 0;       // how often its threads went to sleep so far
};

// The state of process pid, whose terminal is the device terminal (its
// st_rdev) with the modes given. A wait for input is a read from the
// terminal, or a poll, select or epoll wait that watches it for input,
// either without a time limit or with one of kLongWaitMs or more.
TerminalWait WaitOfProcess(int pid, dev_t terminal, const termios& modes);

}  // namespace orvane::test
