// The idle wait of the pseudo-terminal fixture: a program is idle only once
// it sleeps in a wait for input from its terminal, whichever system call it
// waits in, and not while it is quiet for a while, sleeps in short timed
// waits, or has a thread at work. Once it has ended, everything it wrote has
// been read.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_screen.h"
#include "support/terminal_checks.h"

namespace orvane::test {
namespace {

TEST(AwaitIdle, ReturnsOnceTheProgramSleepsWaitingForInput) {
  struct Case {
    const char* how;
    const char* idleShows;  // what the screen holds by the time it is idle
  };
  const Case cases[] = {
      {"read", "waiting"},       {"poll", "waiting"},    {"ppoll", "waiting"},
      {"select", "waiting"},     {"pselect", "waiting"}, {"epoll", "waiting"},
      {"long", "waiting"},       {"late", "waiting"},    {"short", "waiting"},
      {"thread", "thread done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    PtyScreen pty(25, 80);
    ASSERT_TRUE(pty.Start({ORVANE_WAIT_PROBE, c.how}, TestEnvironment({"LC_ALL=C.UTF-8"})));
    ASSERT_TRUE(pty.AwaitIdle()) << pty.ScreenText();
    EXPECT_TRUE(pty.Shows(c.idleShows)) << pty.ScreenText();
    pty.Type("x\n");
    ASSERT_TRUE(pty.AwaitIdle()) << pty.ScreenText();
    EXPECT_TRUE(pty.Shows("got x waiting")) << pty.ScreenText();
    pty.HangUp();
    EXPECT_NE(pty.WaitExit(), -1);
  }
}

TEST(AwaitIdle, AProgramThatEndedHasWrittenEverything) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({"/bin/sh", "-c", "seq 1 20000; exit 3"}, TestEnvironment()));
  EXPECT_TRUE(ExitedWith(pty.WaitExit(), 3));
  EXPECT_TRUE(pty.AwaitIdle(0));
  const std::string last = "\n20000\r\n";
  ASSERT_GE(pty.Output().size(), last.size());
  EXPECT_EQ(pty.Output().substr(pty.Output().size() - last.size()), last);
}

}  // namespace
}  // namespace orvane::test
