// The signals of the terminal's time in use, caught by one catcher: one
// table of signals, one self-pipe. A handler only records what came and
// writes to the pipe; the input side acts on it at its next read. A crash
// handler can do little safely: it writes the unsaved text away
// (runtime/files/rescue.h), restores the terminal through the one restore
// routine (runtime/terminal/terminal_modes.h), says where the text went,
// then lets the signal take its course.
#pragma once

namespace orvane {

// Installs the handlers: the signals that end a process (SIGHUP, SIGTERM,
// SIGINT, SIGQUIT), the crashes (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL),
// the stop and continue of job control and the resize. A signal ignored from
// the start (nohup, a shell without job control) stays ignored. false when
// the pipe cannot be made.
bool InstallSignalCatcher();

// Puts the previous handlers back; a stop that came and was not acted on is
// sent again, to take effect as it would have without the handler.
void RemoveSignalCatcher();

// The read end of the pipe the handlers write to, for waits to watch.
int SignalWakeFd();

struct CaughtSignals {
  int ending;      // a signal that ends the program, or 0
  bool stop;       // SIGTSTP
  bool continued;  // SIGCONT
  bool resized;    // SIGWINCH
};

// Whether something was caught and not yet taken, without a system call.
bool SignalsCaught();
// What was caught since the last call; empties the pipe. A signal that
// arrives while it is taken is taken now or left for the next call.
CaughtSignals TakeCaughtSignals();

// Blocks SIGTSTP until the matching ReleaseStopSignals, which lets one that
// came meanwhile take effect. Calls nest; the outermost pair counts.
void HoldStopSignals();
void ReleaseStopSignals();

// false when SIGTSTP was ignored at the start: the program is never stopped.
bool JobControlAvailable();

// Stops the program as SIGTSTP's default action does, and returns once it
// is continued. The caller has given the terminal back first.
void StopProgram();

}  // namespace orvane
