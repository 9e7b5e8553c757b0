// Job control while curses has the terminal: a stop (Ctrl-Z, SIGTSTP) and a
// continue (SIGCONT) are recorded by their handlers and acted on at the next
// read by the terminal back end, which gives the terminal back before the
// program stops and takes it again when it goes on. While the terminal is
// being started or ended, stop signals are held back.
#pragma once

namespace orvane {

// Blocks SIGTSTP until the matching ReleaseStopSignals, which lets one that
// came meanwhile take effect. Calls nest; the outermost pair counts.
void HoldStopSignals();
void ReleaseStopSignals();

// Installs the handlers for SIGTSTP and SIGCONT; to be called before curses
// starts, so that curses leaves them alone. A SIGTSTP ignored from the start
// (a shell without job control) stays ignored. false when the wake-up pipe
// cannot be made.
bool InstallJobControl();

// Puts the previous handlers back; a stop that came and was not acted on is
// sent again, to take effect as it would have without the handler.
void RemoveJobControl();

// false when SIGTSTP was ignored at the start: the program is never stopped.
bool JobControlAvailable();

// The read end of the pipe that the handlers write to, for waits to watch.
int JobControlWakeFd();

struct JobRequests {
  bool stop;       // SIGTSTP arrived
  bool continued;  // SIGCONT arrived
};

// What arrived since the last call; empties the wake-up pipe.
JobRequests TakeJobRequests();
// Whether a stop or continue waits to be taken, without a system call.
bool JobRequestsPending();

// Stops the program as SIGTSTP's default action does, and returns once it
// is continued. The caller has given the terminal back first.
void StopProgram();

}  // namespace orvane
