// Signal handling for the terminal's time in curses. A handler for an ending
// signal only records it and writes to a pipe; the input side acts on it at
// its next read. A crash handler can do little safely: it writes the unsaved
// text away (runtime/rescue.h), writes the reset strings computed at start
// and puts the saved modes back, says where the text went, then lets the
// signal take its course.
#include "runtime/terminal/terminal_guard.h"

#include <curses.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "runtime/files/rescue.h"

namespace orvane {
namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0] +
                             sizeof kCrashSignals / sizeof kCrashSignals[0];

struct Saved {
  int signal;
  bool installed;
  struct sigaction previous;
};

struct GuardState {
  bool installed = false;
  int terminalFd = -1, outputFd = -1;
  termios modes{};
  bool haveModes = false;
  int wake[2] = {-1, -1};
  // Taken with one exchange, so that a signal arriving while it is taken
  // is either taken or left for the next time.
  std::atomic<int> caught = 0;
  std::atomic<int> crashDepth = 0;
  Saved saved[kSignalCount];
  char reset[512];
  size_t resetLength = 0;
  // Curses' SIGWINCH handler, called first by ours.
  Saved resize{SIGWINCH, false, {}};
};
GuardState guard;

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler sets the caught signal");

// Appends a terminfo string without its padding marks ($<5>).
void AppendReset(const char* capability) {
  char* value = tigetstr(capability);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    if (guard.resetLength < sizeof guard.reset) guard.reset[guard.resetLength++] = *p;
  }
}

void Wake() {
  char byte = 1;
  if (guard.wake[1] >= 0) (void)!write(guard.wake[1], &byte, 1);
}

void OnEndingSignal(int signal) {
  int saved = errno;
  guard.caught = signal;
  Wake();
  errno = saved;
}

void OnResize(int signal) {
  int saved = errno;
  const struct sigaction& before = guard.resize.previous;
  if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler != SIG_DFL &&
      before.sa_handler != SIG_IGN) {
    before.sa_handler(signal);
  }
  Wake();
  errno = saved;
}

void RestoreTerminalNow() {
  if (guard.outputFd >= 0) (void)!write(guard.outputFd, guard.reset, guard.resetLength);
  if (guard.haveModes) tcsetattr(guard.terminalFd, TCSANOW, &guard.modes);
}

// Runs with the signal unblocked (SA_NODEFER), so that a fault during the
// rescue comes back here at once: the terminal is then put back and the
// program ends without another try.
void OnCrashSignal(int signal) {
  const int depth = guard.crashDepth.fetch_add(1) + 1;
  if (depth == 1) RescueUnsavedText();
  if (depth <= 2) {
    RestoreTerminalNow();
    const char* line = RescueLine();
    if (line != nullptr && guard.outputFd >= 0) {
      (void)!write(guard.outputFd, line, std::strlen(line));
    }
  }
  for (Saved& s : guard.saved) {
    if (s.signal == signal && s.installed) sigaction(signal, &s.previous, nullptr);
  }
  raise(signal);
}

void Install(Saved& slot, int signal, void (*handler)(int), int flags = 0) {
  slot.signal = signal;
  slot.installed = false;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  if (sigaction(signal, nullptr, &slot.previous) != 0) return;
  // A signal ignored from the start (nohup) stays ignored.
  if (slot.previous.sa_handler == SIG_IGN) return;
  slot.installed = sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

bool InstallTerminalGuard(int terminalFd, int outputFd) {
  if (guard.installed) return true;
  if (pipe2(guard.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    guard.wake[0] = guard.wake[1] = -1;
    return false;
  }
  guard.terminalFd = terminalFd;
  guard.outputFd = outputFd;
  guard.haveModes = tcgetattr(terminalFd, &guard.modes) == 0;
  guard.caught = 0;
  guard.crashDepth = 0;
  guard.resetLength = 0;
  for (const char* capability : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) AppendReset(capability);
  int n = 0;
  for (int signal : kEndingSignals) Install(guard.saved[n++], signal, OnEndingSignal);
  for (int signal : kCrashSignals) Install(guard.saved[n++], signal, OnCrashSignal, SA_NODEFER);
  guard.installed = true;
  return true;
}

void WakeOnResize() {
  Saved& slot = guard.resize;
  if (!guard.installed || slot.installed) return;
  if (sigaction(SIGWINCH, nullptr, &slot.previous) != 0) return;
  // An ignored resize stays ignored; a handler that takes the signal's
  // details is not curses' and is left alone.
  if (slot.previous.sa_handler == SIG_IGN || (slot.previous.sa_flags & SA_SIGINFO) != 0) return;
  struct sigaction action = slot.previous;
  action.sa_handler = OnResize;
  slot.installed = sigaction(SIGWINCH, &action, nullptr) == 0;
}

void RemoveTerminalGuard() {
  if (!guard.installed) return;
  if (guard.resize.installed) sigaction(SIGWINCH, &guard.resize.previous, nullptr);
  guard.resize.installed = false;
  for (Saved& s : guard.saved) {
    if (s.installed) sigaction(s.signal, &s.previous, nullptr);
    s.installed = false;
  }
  close(guard.wake[0]);
  close(guard.wake[1]);
  guard.wake[0] = guard.wake[1] = -1;
  guard.installed = false;
}

int TerminalWakeFd() {
  return guard.wake[0];
}

bool SignalCaught() {
  return guard.caught.load() != 0;
}

int TakeCaughtSignal() {
  if (guard.wake[0] >= 0) {
    char bytes[16];
    while (read(guard.wake[0], bytes, sizeof bytes) > 0) {
    }
  }
  return guard.caught.exchange(0);
}

}  // namespace orvane
