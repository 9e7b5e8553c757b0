// The signal catcher's caught signals, taken while a signal arrives: a child
// process takes them under a tracer that delivers a signal after each
// instruction in turn, so that every point of the take is raced, not a
// lucky few. And a resize: it wakes a wait and ends nothing.
#include "runtime/terminal/terminal_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

namespace orvane {
namespace {

// The child: stops, takes the caught signal, stops again with SIGUSR1 (the
// tracer's mark that the take is over), takes it once more. Exits with 0
// when one of the takes gave the signal the tracer sent.
constexpr int kUntraceable = 3;

[[noreturn]] void TakeUnderTracer() {
  if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kUntraceable);
  if (!InstallSignalCatcher()) _exit(1);
  // Once first, so that the steps raced are the take's, not the binding of
  // the calls it makes.
  TakeCaughtSignals();
  raise(SIGSTOP);
  const int first = TakeCaughtSignals().ending;
  raise(SIGUSR1);
  const int second = TakeCaughtSignals().ending;
  _exit(first == SIGTERM || second == SIGTERM ? 0 : 1);
}

struct Traced {
  bool pastTheTake;  // the steps ran beyond the first take: nothing was sent
  int status;        // the child's wait status otherwise
};

// Steps the child steps instructions from its first stop, then sends SIGTERM
// right there and lets it run to its end.
Traced SendAfterSteps(int steps) {
  const pid_t child = fork();
  if (child == 0) TakeUnderTracer();
  int status = 0;
  waitpid(child, &status, 0);  // its SIGSTOP
  if (!WIFSTOPPED(status)) return {false, status};
  for (int i = 0; i < steps; ++i) {
    ptrace(PTRACE_SINGLESTEP, child, nullptr, nullptr);
    waitpid(child, &status, 0);
    if (!WIFSTOPPED(status) || WSTOPSIG(status) == SIGUSR1) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return {true, 0};
    }
  }
  // The stop after a step is a signal's delivery: another signal given on
  // restarting is delivered in its place, at that very instruction.
  ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(SIGTERM));
  for (;;) {
    waitpid(child, &status, 0);
    if (!WIFSTOPPED(status)) return {false, status};
    ptrace(PTRACE_CONT, child, nullptr, nullptr);  // the mark is not passed on
  }
}

TEST(TerminalSignals, ASignalArrivingAtAnyPointOfTheTakeIsTakenThenOrNextTime) {
  int steps = 0;
  for (;; ++steps) {
    const Traced run = SendAfterSteps(steps);
    if (run.pastTheTake) break;
    if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == kUntraceable) {
      GTEST_SKIP() << "this process may not trace its children";
    }
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
        << "the signal sent after " << steps << " steps was lost (status " << run.status << ")";
  }
  // The take was stepped through: a read of the wake-up pipe at least.
  EXPECT_GT(steps, 5);
}

// A resize wakes a wait and is taken as a resize, not as an end; removing
// the catcher puts the handler that was there before back. Run in a child,
// as the handlers are the process's.
std::atomic<int> earlierResizes{0};
void EarlierResizeHandler(int) {
  ++earlierResizes;
}

[[noreturn]] void ResizeUnderCatcher() {
  struct sigaction earlier {};
  earlier.sa_handler = EarlierResizeHandler;
  sigemptyset(&earlier.sa_mask);
  sigaction(SIGWINCH, &earlier, nullptr);
  if (!InstallSignalCatcher()) _exit(1);
  pollfd wake{SignalWakeFd(), POLLIN, 0};
  if (poll(&wake, 1, 0) != 0 || SignalsCaught()) _exit(2);  // nothing yet
  raise(SIGWINCH);
  if (poll(&wake, 1, 0) != 1 || !SignalsCaught()) _exit(3);  // the wait would wake
  const CaughtSignals caught = TakeCaughtSignals();
  if (!caught.resized || caught.ending != 0 || caught.stop || caught.continued) _exit(4);
  if (poll(&wake, 1, 0) != 0 || SignalsCaught()) _exit(5);  // taken once
  RemoveSignalCatcher();
  struct sigaction now {};
  sigaction(SIGWINCH, nullptr, &now);
  if (now.sa_handler != EarlierResizeHandler) _exit(6);
  raise(SIGWINCH);
  _exit(earlierResizes == 1 ? 0 : 7);
}

TEST(TerminalSignals, AResizeWakesTheWaitAndEndsNothing) {
  const pid_t child = fork();
  if (child == 0) ResizeUnderCatcher();
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed at check " << WEXITSTATUS(status);
}

}  // namespace
}  // namespace orvane
