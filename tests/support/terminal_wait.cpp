#include "support/terminal_wait.h"

#include <poll.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <time.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace orvane::test {
namespace {

constexpr long kNoLimit = -1;

// Copies size bytes at address in process pid; false when they cannot be read.
bool ReadMemory(int pid, uint64_t address, void* into, size_t size) {
  if (address == 0) return false;
  iovec local{into, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  return process_vm_readv(pid, &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

// The device a descriptor of pid is open on; /dev/tty stands for the
// process's controlling terminal.
dev_t DeviceOf(int pid, long fd) {
  struct stat info;
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  if (stat(link.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return 0;
  if (info.st_rdev != makedev(5, 0)) return info.st_rdev;
  // /proc/PID/stat: pid (comm) state ppid pgrp session tty_nr ...
  std::string stat = FileBytes("/proc/" + std::to_string(pid) + "/stat");
  size_t end = stat.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(stat.substr(end + 1));
  std::string state;
  long parent = 0, group = 0, session = 0, tty = 0;
  fields >> state >> parent >> group >> session >> tty;
  // tty_nr packs the device as the kernel's old encoding does.
  return makedev((tty >> 8) & 0xfff, (tty & 0xff) | ((tty >> 12) & 0xfff00));
}

long MsOf(const timespec& t) {
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// The time limit a timespec argument gives: none for a null pointer.
bool TimespecLimit(int pid, uint64_t address, long* ms) {
  if (address == 0) {
    *ms = kNoLimit;
    return true;
  }
  timespec limit;
  if (!ReadMemory(pid, address, &limit, sizeof limit)) return false;
  *ms = MsOf(limit);
  return true;
}

// Whether one of the nfds pollfd records at address watches the terminal for input.
bool PollWatches(int pid, uint64_t address, uint64_t nfds, dev_t terminal) {
  if (nfds == 0 || nfds > 1024) return false;
  std::vector<pollfd> fds(nfds);
  if (!ReadMemory(pid, address, fds.data(), nfds * sizeof(pollfd))) return false;
  for (const pollfd& p : fds) {
    if (p.fd >= 0 && (p.events & POLLIN) != 0 && DeviceOf(pid, p.fd) == terminal) return true;
  }
  return false;
}

// Whether the read set of a select over nfds descriptors holds the terminal.
bool SelectWatches(int pid, uint64_t address, uint64_t nfds, dev_t terminal) {
  if (nfds == 0 || nfds > FD_SETSIZE) return false;
  fd_set readable;
  FD_ZERO(&readable);
  if (!ReadMemory(pid, address, &readable, (nfds + 7) / 8)) return false;
  for (int fd = 0; fd < static_cast<int>(nfds); ++fd) {
    if (FD_ISSET(fd, &readable) && DeviceOf(pid, fd) == terminal) return true;
  }
  return false;
}

// Whether the epoll instance on descriptor epoll watches the terminal: its
// fdinfo lists the descriptors it watches ("tfd: N events: MASK ...").
bool EpollWatches(int pid, uint64_t epoll, dev_t terminal) {
  std::istringstream info(
      FileBytes("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(epoll)));
  std::string line;
  while (std::getline(info, line)) {
    long fd = 0;
    unsigned events = 0;
    if (std::sscanf(line.c_str(), "tfd: %ld events: %x", &fd, &events) == 2 &&
        (events & POLLIN) != 0 && DeviceOf(pid, fd) == terminal) {
      return true;
    }
  }
  return false;
}

// Whether the system call a thread sleeps in, as /proc/PID/task/TID/syscall
// gives it (its number and six arguments), waits for input from the
// terminal without a limit or with a long one.
bool WaitsForInput(int pid, const std::string& call, dev_t terminal, const termios& modes) {
  std::istringstream fields(call);
  long number = -1;
  uint64_t a[6] = {};
  fields >> number;
  for (uint64_t& argument : a) fields >> std::hex >> argument;
  if (!fields) return false;
  long limit = kNoLimit;
  bool watches = false;
  switch (number) {
    case SYS_read:
    case SYS_readv:
      watches = DeviceOf(pid, static_cast<long>(a[0])) == terminal;
      // A raw read with VMIN 0 ends after VTIME tenths of a second.
      if (modes.c_cc[VMIN] == 0 && (modes.c_lflag & ICANON) == 0) limit = modes.c_cc[VTIME] * 100L;
      break;
#ifdef SYS_poll
    case SYS_poll:
      watches = PollWatches(pid, a[0], a[1], terminal);
      limit = static_cast<int>(a[2]) < 0 ? kNoLimit : static_cast<int>(a[2]);
      break;
#endif
    case SYS_ppoll:
      watches = PollWatches(pid, a[0], a[1], terminal) && TimespecLimit(pid, a[2], &limit);
      break;
#ifdef SYS_select
    case SYS_select: {
      watches = SelectWatches(pid, a[1], a[0], terminal);
      timeval t;
      if (a[4] != 0)
        limit = ReadMemory(pid, a[4], &t, sizeof t) ? t.tv_sec * 1000L + t.tv_usec / 1000 : 0;
      break;
    }
#endif
    case SYS_pselect6:
      watches = SelectWatches(pid, a[1], a[0], terminal) && TimespecLimit(pid, a[4], &limit);
      break;
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
    case SYS_epoll_pwait:
      watches = EpollWatches(pid, a[0], terminal);
      limit = static_cast<int>(a[3]) < 0 ? kNoLimit : static_cast<int>(a[3]);
      break;
#ifdef SYS_epoll_pwait2
    case SYS_epoll_pwait2:
      watches = EpollWatches(pid, a[0], terminal) && TimespecLimit(pid, a[3], &limit);
      break;
#endif
    default:
      return false;
  }
  return watches && (limit == kNoLimit || limit >= kLongWaitMs);
}

// How often a thread was switched out, on purpose or not, from its status.
long Switches(const std::string& status) {
  long total = 0;
  std::istringstream lines(status);
  std::string line;
  while (std::getline(lines, line)) {
    long n = 0;
    if (std::sscanf(line.c_str(), "voluntary_ctxt_switches: %ld", &n) == 1 ||
        std::sscanf(line.c_str(), "nonvoluntary_ctxt_switches: %ld", &n) == 1) {
      total += n;
    }
  }
  return total;
}

}  // namespace

TerminalWait WaitOfProcess(int pid, dev_t terminal, const termios& modes) {
  TerminalWait wait;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  bool allAsleep = true, oneWaits = false, any = false;
  for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
    const std::string task = entry.path().string();
    const std::string stat = FileBytes(task + "/stat");
    const size_t end = stat.rfind(')');
    if (end == std::string::npos || end + 2 >= stat.size()) return {};
    any = true;
    wait.sleeps += Switches(FileBytes(task + "/status"));
    if (stat[end + 2] != 'S') {
      allAsleep = false;
      continue;
    }
    // The file shows the call the thread sleeps in only while it does.
    if (!oneWaits) oneWaits = WaitsForInput(pid, FileBytes(task + "/syscall"), terminal, modes);
  }
  wait.waiting = any && allAsleep && oneWaits;
  return wait;
}

}  // namespace orvane::test
