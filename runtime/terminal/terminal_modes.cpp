// Terminal modes and their restoration. The state is plain data set before
// any handler may read it; the flag that makes the restore happen once is
// a lock-free atomic, since a crash handler may run it.
#include "runtime/terminal/terminal_modes.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace orvane {
namespace {

struct ModesState {
  int inFd = -1, outFd = -1;
  termios found{};
  char reset[512];
  size_t resetLength = 0;
};
ModesState modes;
std::atomic<bool> taken{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler restores the terminal");

}  // namespace

bool WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t put = write(fd, bytes, count);
    if (put > 0) {
      bytes += put;
      count -= static_cast<size_t>(put);
    } else if (put < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      if (poll(&out, 1, 1000) < 0 && errno != EINTR) return false;
    } else if (!(put < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

bool SaveTerminalModes(int inFd, int outFd, const char* reset, size_t length) {
  if (tcgetattr(inFd, &modes.found) != 0) return false;
  modes.inFd = inFd;
  modes.outFd = outFd;
  modes.resetLength = length < sizeof modes.reset ? length : sizeof modes.reset;
  std::memcpy(modes.reset, reset, modes.resetLength);
  taken = false;
  return true;
}

void TakeTerminal(const char* start, size_t length) {
  termios raw = modes.found;
  // Every byte as typed: no line editing, echo, signals from keys (Ctrl-C,
  // Ctrl-Z come as bytes), flow control, CR to LF or 8th bit stripped.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // Output as sent: a line feed only moves down.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(modes.inFd, TCSADRAIN, &raw);
  WriteAll(modes.outFd, start, length);
  taken = true;
}

void RestoreTerminal() {
  if (!taken.exchange(false)) return;
  const int saved = errno;
  WriteAll(modes.outFd, modes.reset, modes.resetLength);
  tcsetattr(modes.inFd, TCSANOW, &modes.found);
  errno = saved;
}

int TerminalOutputFd() {
  return modes.outFd;
}

}  // namespace orvane
