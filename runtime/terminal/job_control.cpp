// Stop and continue signals for the terminal's time in curses. The handlers
// only record what came and write to a pipe, so curses is never entered
// from a handler; the stop itself is SIGTSTP's default action, taken once
// the terminal has been given back.
#include "runtime/terminal/job_control.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace orvane {
namespace {

struct Handler {
  int signal;
  bool installed;
  struct sigaction previous;
};

struct JobControlState {
  bool installed = false;
  bool available = true;
  int wake[2] = {-1, -1};
  Handler stop{SIGTSTP, false, {}};
  Handler resume{SIGCONT, false, {}};
  int holds = 0;
  sigset_t maskBeforeHold;
};
JobControlState jobs;

// Flags the handlers set; lock-free, so that a handler may touch them.
std::atomic<bool> stopArrived{false};
std::atomic<bool> continueArrived{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void Wake() {
  char byte = 1;
  if (jobs.wake[1] >= 0) (void)!write(jobs.wake[1], &byte, 1);
}

void OnStop(int) {
  int saved = errno;
  stopArrived = true;
  Wake();
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  continueArrived = true;
  Wake();
  errno = saved;
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  return set;
}

// Installs handler unless the signal is ignored; true when it was ignored.
bool Install(Handler& slot, void (*handler)(int)) {
  slot.installed = false;
  if (sigaction(slot.signal, nullptr, &slot.previous) != 0) return false;
  if (slot.previous.sa_handler == SIG_IGN) return true;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  slot.installed = sigaction(slot.signal, &action, nullptr) == 0;
  return false;
}

void Remove(Handler& slot) {
  if (slot.installed) sigaction(slot.signal, &slot.previous, nullptr);
  slot.installed = false;
}

}  // namespace

void HoldStopSignals() {
  if (jobs.holds++ > 0) return;
  sigset_t stops = StopSignalSet();
  sigprocmask(SIG_BLOCK, &stops, &jobs.maskBeforeHold);
}

void ReleaseStopSignals() {
  if (jobs.holds == 0 || --jobs.holds > 0) return;
  sigprocmask(SIG_SETMASK, &jobs.maskBeforeHold, nullptr);
}

bool InstallJobControl() {
  if (jobs.installed) return true;
  if (pipe2(jobs.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    jobs.wake[0] = jobs.wake[1] = -1;
    return false;
  }
  stopArrived = false;
  continueArrived = false;
  jobs.available = !Install(jobs.stop, OnStop);
  Install(jobs.resume, OnContinue);
  jobs.installed = true;
  return true;
}

void RemoveJobControl() {
  if (!jobs.installed) return;
  Remove(jobs.stop);
  Remove(jobs.resume);
  // A stop that came but was not acted on yet takes its course now that the
  // previous handler is back (once stop signals are no longer held).
  if (stopArrived.exchange(false) && jobs.available) raise(SIGTSTP);
  close(jobs.wake[0]);
  close(jobs.wake[1]);
  jobs.wake[0] = jobs.wake[1] = -1;
  jobs.installed = false;
}

bool JobControlAvailable() {
  return jobs.available;
}

int JobControlWakeFd() {
  return jobs.wake[0];
}

bool JobRequestsPending() {
  return stopArrived.load() || continueArrived.load();
}

JobRequests TakeJobRequests() {
  if (jobs.wake[0] >= 0) {
    char bytes[16];
    while (read(jobs.wake[0], bytes, sizeof bytes) > 0) {
    }
  }
  // After the pipe is emptied: a signal that comes now leaves its flag and a
  // byte for the next wait.
  return {stopArrived.exchange(false), continueArrived.exchange(false)};
}

void StopProgram() {
  if (!jobs.available) return;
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
