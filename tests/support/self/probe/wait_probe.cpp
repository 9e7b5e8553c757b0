// A program for the tests of the idle wait (support/terminal_wait.h): it
// writes "waiting", waits for input from its terminal in the way its
// argument names, reads a line and writes "got LINE", and so on until the
// terminal ends. Some ways keep it busy before the first "waiting":
//   late    quiet for 300 ms first, then as poll
//   short   polls of 20 ms for 300 ms first (a short timed wait is not idle)
//   thread  a second thread busy for 300 ms while the first waits
//   long    polls of a second each, as an idle turn would
#include <poll.h>
#include <sys/epoll.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void Say(const std::string& text) {
  (void)!write(1, text.data(), text.size());
}

// Sleeps until the terminal has input, the way named.
void Wait(const std::string& how) {
  pollfd in{0, POLLIN, 0};
  if (how == "read") return;  // the read itself waits
  if (how == "ppoll") {
    ppoll(&in, 1, nullptr, nullptr);
  } else if (how == "select" || how == "pselect") {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(0, &readable);
    if (how == "select") {
      select(1, &readable, nullptr, nullptr, nullptr);
    } else {
      pselect(1, &readable, nullptr, nullptr, nullptr, nullptr);
    }
  } else if (how == "epoll") {
    int epoll = epoll_create1(0);
    epoll_event event{};
    event.events = EPOLLIN;
    epoll_ctl(epoll, EPOLL_CTL_ADD, 0, &event);
    epoll_wait(epoll, &event, 1, -1);
    close(epoll);
  } else if (how == "long") {
    while (poll(&in, 1, 1000) == 0) {
    }
  } else {
    poll(&in, 1, -1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string how = argc > 1 ? argv[1] : "poll";
  std::thread busy;
  if (how == "late") usleep(300 * 1000);
  if (how == "short") {
    pollfd in{0, POLLIN, 0};
    for (long end = NowMs() + 300; NowMs() < end;) poll(&in, 1, 20);
  }
  if (how == "thread") {
    busy = std::thread([] {
      for (long end = NowMs() + 300; NowMs() < end;) {
      }
      Say("thread done ");
    });
  }
  for (;;) {
    Say("waiting ");
    Wait(how);
    char line[256];
    ssize_t n = read(0, line, sizeof line - 1);
    if (n <= 0) break;
    line[n] = '\0';
    line[std::strcspn(line, "\r\n")] = '\0';
    Say(std::string("got ") + line + " ");
  }
  if (busy.joinable()) busy.join();
  return 0;
}
