// Counts the bells rung on standard output while it lives: the output goes
// into a pipe, and Count gives standard output back.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace orvane::test {

class BellCounter {
 public:
  BellCounter() {
    std::fflush(stdout);
    saved_ = dup(1);
    if (pipe(ends_) != 0) std::abort();
    fcntl(ends_[0], F_SETFL, O_NONBLOCK);
    dup2(ends_[1], 1);
  }
  ~BellCounter() {
    Restore();
    if (ends_[0] >= 0) close(ends_[0]);
  }
  int Count() {
    Restore();
    char bytes[256];
    ssize_t n;
    while ((n = read(ends_[0], bytes, sizeof bytes)) > 0) {
      for (ssize_t i = 0; i < n; ++i) bells_ += bytes[i] == 0x07 ? 1 : 0;
    }
    close(ends_[0]);
    ends_[0] = -1;
    return bells_;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    dup2(saved_, 1);
    close(saved_);
    close(ends_[1]);
    saved_ = -1;
  }
  int saved_ = -1;
  int ends_[2] = {-1, -1};
  int bells_ = 0;
};

}  // namespace orvane::test
