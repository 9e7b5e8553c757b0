// The signal catcher: one handler for every signal of the table, which
// says what each one is; flags a handler may set (lock-free atomics), and a
// pipe that wakes the waits.
#include "runtime/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "runtime/files/rescue.h"
#include "runtime/terminal/terminal_modes.h"

namespace orvane {
namespace {

enum class Kind { Ending, Crash, Stop, Continue, Resize };

struct Caught {
  int signal;
  Kind kind;
  bool installed;
  struct sigaction previous;
};

struct CatcherState {
  bool installed = false;
  bool jobControl = true;
  int wake[2] = {-1, -1};
  Caught table[12] = {
      {SIGHUP, Kind::Ending, false, {}},    {SIGTERM, Kind::Ending, false, {}},
      {SIGINT, Kind::Ending, false, {}},    {SIGQUIT, Kind::Ending, false, {}},
      {SIGSEGV, Kind::Crash, false, {}},    {SIGABRT, Kind::Crash, false, {}},
      {SIGBUS, Kind::Crash, false, {}},     {SIGFPE, Kind::Crash, false, {}},
      {SIGILL, Kind::Crash, false, {}},     {SIGTSTP, Kind::Stop, false, {}},
      {SIGCONT, Kind::Continue, false, {}}, {SIGWINCH, Kind::Resize, false, {}},
  };
  int holds = 0;
  sigset_t maskBeforeHold;
};
CatcherState catcher;

// Set by the handlers, taken with one exchange each, so that a signal
// arriving while they are taken is either taken or left for the next time.
std::atomic<int> endingSignal{0};
std::atomic<bool> stopArrived{false}, continueArrived{false}, resizeArrived{false};
std::atomic<int> crashDepth{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "signal handlers set these");

void Wake() {
  const char byte = 1;
  if (catcher.wake[1] >= 0) (void)!write(catcher.wake[1], &byte, 1);
}

Caught* Find(int signal) {
  for (Caught& c : catcher.table) {
    if (c.signal == signal) return &c;
  }
  return nullptr;
}

// Runs with the signal unblocked (SA_NODEFER), so that a fault during the
// rescue comes back here at once: the terminal is then restored and the
// program ends without another try.
void OnCrash(int signal) {
  const int depth = crashDepth.fetch_add(1) + 1;
  if (depth == 1) RescueUnsavedText();
  if (depth <= 2) {
    RestoreTerminal();
    const char* line = RescueLine();
    const int out = TerminalOutputFd();
    if (line != nullptr && out >= 0) (void)!write(out, line, std::strlen(line));
  }
  if (Caught* c = Find(signal); c != nullptr && c->installed) {
    sigaction(signal, &c->previous, nullptr);
  }
  raise(signal);
}

void OnSignal(int signal) {
  const int saved = errno;
  const Caught* c = Find(signal);
  if (c != nullptr) {
    switch (c->kind) {
      case Kind::Ending:
        endingSignal = signal;
        break;
      case Kind::Stop:
        stopArrived = true;
        break;
      case Kind::Continue:
        continueArrived = true;
        break;
      case Kind::Resize:
        resizeArrived = true;
        break;
      case Kind::Crash:
        break;
    }
    Wake();
  }
  errno = saved;
}

void Install(Caught& c) {
  c.installed = false;
  if (sigaction(c.signal, nullptr, &c.previous) != 0) return;
  if (c.previous.sa_handler == SIG_IGN) {
    if (c.kind == Kind::Stop) catcher.jobControl = false;
    return;
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  if (c.kind == Kind::Crash) {
    action.sa_handler = OnCrash;
    action.sa_flags = SA_NODEFER;
  } else {
    action.sa_handler = OnSignal;
    // A stop, continue or resize must not cut a read or write short; an
    // ending signal may, to be acted on sooner.
    action.sa_flags = c.kind == Kind::Ending ? 0 : SA_RESTART;
  }
  c.installed = sigaction(c.signal, &action, nullptr) == 0;
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  return set;
}

}  // namespace

bool InstallSignalCatcher() {
  if (catcher.installed) return true;
  if (pipe2(catcher.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    catcher.wake[0] = catcher.wake[1] = -1;
    return false;
  }
  endingSignal = 0;
  stopArrived = continueArrived = resizeArrived = false;
  crashDepth = 0;
  catcher.jobControl = true;
  for (Caught& c : catcher.table) Install(c);
  catcher.installed = true;
  return true;
}

void RemoveSignalCatcher() {
  if (!catcher.installed) return;
  for (Caught& c : catcher.table) {
    if (c.installed) sigaction(c.signal, &c.previous, nullptr);
    c.installed = false;
  }
  // A stop that came but was not acted on takes its course now that the
  // previous handler is back (once stop signals are no longer held).
  if (stopArrived.exchange(false) && catcher.jobControl) raise(SIGTSTP);
  close(catcher.wake[0]);
  close(catcher.wake[1]);
  catcher.wake[0] = catcher.wake[1] = -1;
  catcher.installed = false;
}

int SignalWakeFd() {
  return catcher.wake[0];
}

bool SignalsCaught() {
  return endingSignal.load() != 0 || stopArrived.load() || continueArrived.load() ||
         resizeArrived.load();
}

CaughtSignals TakeCaughtSignals() {
  if (catcher.wake[0] >= 0) {
    char bytes[16];
    while (read(catcher.wake[0], bytes, sizeof bytes) > 0) {
    }
  }
  // After the pipe is emptied: a signal that comes now leaves its flag and a
  // byte for the next wait.
  return {endingSignal.exchange(0), stopArrived.exchange(false), continueArrived.exchange(false),
          resizeArrived.exchange(false)};
}

void HoldStopSignals() {
  if (catcher.holds++ > 0) return;
  const sigset_t stops = StopSignalSet();
  sigprocmask(SIG_BLOCK, &stops, &catcher.maskBeforeHold);
}

void ReleaseStopSignals() {
  if (catcher.holds == 0 || --catcher.holds > 0) return;
  sigprocmask(SIG_SETMASK, &catcher.maskBeforeHold, nullptr);
}

bool JobControlAvailable() {
  return catcher.jobControl;
}

void StopProgram() {
  if (!catcher.jobControl) return;
  struct sigaction stopByDefault {
  }, ours;
  stopByDefault.sa_handler = SIG_DFL;
  sigemptyset(&stopByDefault.sa_mask);
  sigaction(SIGTSTP, &stopByDefault, &ours);
  sigset_t stops = StopSignalSet(), mask;
  sigprocmask(SIG_UNBLOCK, &stops, &mask);
  // Delivered before kill returns; the program stops here until continued.
  // In an orphaned process group the system discards it and nothing stops.
  kill(getpid(), SIGTSTP);
  sigprocmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace orvane
