// The terminal back end's reset, in this process on a pseudo-terminal: the
// terminal is given back as it was found and the next start begins afresh.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime/dos/dos.h"
#include "runtime/overlay/overlay.h"
#include "runtime/terminal/terminal.h"

namespace orvane {
namespace {

class TerminalResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("LINES");
    unsetenv("COLUMNS");
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave_, &found_), 0);
  }
  void TearDown() override {
    ResetTerminalForTests();
    close(master_);
    close(slave_);
  }

  // What the terminal received since the last call.
  std::string Drain() {
    std::string got;
    char buffer[4096];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 50) > 0) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }

  int master_ = -1, slave_ = -1;
  termios found_{};
};

TEST_F(TerminalResetTest, GivesTheTerminalBackAndReturnsToStandardInputAndOutput) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    SetTerminalDevice(slave_, slave_);
    ASSERT_EQ(OvlInputOn(), 0);
    ASSERT_TRUE(TerminalActive());
    termios raw{};
    ASSERT_EQ(tcgetattr(slave_, &raw), 0);
    EXPECT_EQ(raw.c_lflag & ICANON, 0u);
    EXPECT_EQ(DosWrite(slave_, "held", 4), 4);
    Drain();

    ResetTerminalForTests();
    EXPECT_FALSE(TerminalActive());
    EXPECT_EQ(TerminalInputFd(), STDIN_FILENO);
    termios now{};
    ASSERT_EQ(tcgetattr(slave_, &now), 0);
    EXPECT_EQ(now.c_lflag, found_.c_lflag);
    EXPECT_EQ(now.c_iflag, found_.c_iflag);
    EXPECT_EQ(now.c_oflag, found_.c_oflag);
    EXPECT_NE(Drain().find("held"), std::string::npos);  // printed once restored
    ResetTerminalForTests();                             // a second reset has nothing to do
    EXPECT_EQ(Drain(), "");
  }
}

}  // namespace
}  // namespace orvane
