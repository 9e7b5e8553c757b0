// Job control around the terminal's start and end: a probe sends itself
// SIGTSTP while the terminal is being started or ended, run by a shell with
// job control in a pseudo-terminal. The stop waits until the terminal is
// started or given back, the program stops with the terminal as the shell
// had it, and once continued it goes on and ends with exit code 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "support/pty_screen.h"
#include "support/terminal_checks.h"

namespace orvane {
namespace {

using test::ChildProcess;
using test::ExitedWith;
using test::ProcessState;
using test::PtyScreen;
using test::TerminalRestored;

const char* kProbe = ORVANE_TERMINAL_PROBE;

std::vector<std::string> Environment() {
  return test::TestEnvironment({"LC_ALL=C.UTF-8", "TERM=xterm-256color"});
}

// The probe, run by the shell, once it has stopped and the shell has gone on.
::testing::AssertionResult Stopped(PtyScreen& pty, int* program) {
  bool stopped = pty.WaitUntil([&] {
    *program = ChildProcess(pty.Pid());
    return *program > 0 && ProcessState(*program) == 'T' && pty.Shows("Job stopped.");
  });
  if (stopped) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the probe did not stop\n" << pty.ScreenText();
}

TEST(TerminalStopTest, AStopWhileTheTerminalIsStartedWaitsUntilItIsStarted) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({"/bin/bash", "-c", test::kJobControlShell, kProbe, "stop", "start"},
                        Environment()));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_EQ(line.rfind("ready", 0), 0u) << line;
  // The stop is acted on at the first wait for a key, before the probe's
  // screen was ever shown.
  int program = -1;
  ASSERT_TRUE(Stopped(pty, &program));
  EXPECT_TRUE(TerminalRestored(pty));
  pty.Type("\n");
  ASSERT_TRUE(pty.AwaitText("The probe's screen")) << pty.ScreenText();
  EXPECT_TRUE(pty.AlternateScreen());
  EXPECT_EQ(pty.Modes().c_lflag & (ICANON | ECHO), 0u) << "the program's modes are not back";
  pty.Type("q");
  ASSERT_TRUE(pty.ReadReport(&line));
  EXPECT_EQ(line, "bye");
  EXPECT_TRUE(ExitedWith(pty.WaitExit(), 0));
  EXPECT_TRUE(TerminalRestored(pty));
}

TEST(TerminalStopTest, AStopWhileTheTerminalIsEndedWaitsUntilItIsGivenBack) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(
      pty.Start({"/bin/bash", "-c", test::kJobControlShell, kProbe, "stop", "end"}, Environment()));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_TRUE(pty.AwaitText("The probe's screen")) << pty.ScreenText();
  pty.Type("q");
  int program = -1;
  ASSERT_TRUE(Stopped(pty, &program));
  EXPECT_TRUE(TerminalRestored(pty));
  EXPECT_FALSE(pty.ReadReport(&line, 0)) << "the end went on while stopped: " << line;
  pty.Type("\n");
  ASSERT_TRUE(pty.ReadReport(&line));
  EXPECT_EQ(line, "bye");
  EXPECT_TRUE(ExitedWith(pty.WaitExit(), 0));
  EXPECT_TRUE(TerminalRestored(pty));
}

// A shell without job control starts the program with SIGTSTP ignored: then
// Ctrl-Z neither stops it nor gives the terminal back, and types nothing.
TEST(TerminalStopTest, WithoutJobControlCtrlZDoesNothing) {
  PtyScreen pty(25, 80);
  struct sigaction ignore {
  }, previous;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTSTP, &ignore, &previous);
  const bool started = pty.Start({kProbe, "keys"}, Environment());
  sigaction(SIGTSTP, &previous, nullptr);
  ASSERT_TRUE(started);
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_TRUE(pty.AwaitIdle());
  const size_t sent = pty.Output().size();
  pty.Type(
      "\x1a"
      "z");
  ASSERT_TRUE(pty.ReadReport(&line));
  EXPECT_EQ(line, "7A");
  ASSERT_TRUE(pty.AwaitIdle());
  EXPECT_EQ(pty.Output().substr(sent), "") << "the terminal was given back";
  pty.Signal(SIGTERM);
  pty.WaitExit();
}

}  // namespace
}  // namespace orvane
