// The start-up on a real terminal: the probe in a pseudo-terminal read
// through an emulated terminal. It comes up, the quit key asks the quit
// question, a confirmed quit ends with 0 and the terminal as it was; a
// terminal that cannot serve is refused before anything is sent to it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "startup/startup.h"
#include "support/pty_screen.h"
#include "support/temp_dir.h"
#include "support/terminal_checks.h"
#include "support/xterm_keys.h"

namespace orvane::test {
namespace {

// The probe's environment on a terminal of this type. The probe finds the
// data files of its current directory: the build directory unless a test
// chooses others.
std::vector<std::string> ProbeEnvironment(const std::string& type) {
  return TestEnvironment({"LC_ALL=C.UTF-8", type});
}

void StartProbe(PtyScreen& pty) {
  ASSERT_TRUE(
      pty.Start({ORVANE_STARTUP_PROBE}, ProbeEnvironment("TERM=xterm-256color"), ORVANE_BUILD_DIR));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_EQ(line, "started");
  ASSERT_TRUE(pty.AwaitText("The probe is reading keys."));
}

TEST(TerminalStartUp, QuitKeyAsksAndConfirmingEndsWithTheTerminalRestored) {
  PtyScreen pty(25, 80);
  StartProbe(pty);
  EXPECT_TRUE(pty.AlternateScreen());
  pty.Type(Xterm("Alt-X"));
  ASSERT_TRUE(pty.AwaitText("Do you want to quit Edit?"));
  EXPECT_TRUE(pty.WaitUntil([&] { return pty.Shows("Yes") && pty.Shows("No"); }));
  pty.Type(Xterm("Enter"));  // the yes item is current
  ASSERT_TRUE(ExitedWith(pty.WaitExit(), 0));
  EXPECT_TRUE(TerminalRestored(pty));
}

TEST(TerminalStartUp, QuitNotConfirmedGoesBackToTheScreenAndTheRead) {
  PtyScreen pty(25, 80);
  StartProbe(pty);
  ASSERT_TRUE(pty.AwaitIdle());
  const std::vector<std::string> before = pty.RowTexts();
  pty.Type(Xterm("Alt-X"));
  ASSERT_TRUE(pty.AwaitText("Do you want to quit Edit?"));
  pty.Type("N" + Xterm("Enter"));
  EXPECT_TRUE(pty.WaitUntil([&] { return pty.RowTexts() == before; }));
  pty.Type("a");
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  EXPECT_EQ(line, "char a");
  pty.Signal(SIGTERM);
  pty.WaitExit();
}

// Refused terminals: the reason and the common line reach the user's
// screen, nothing of the program's own screen is sent, and the exit code
// is 1.
TEST(TerminalStartUp, TerminalsThatCannotServeAreRefused) {
  struct Case {
    int rows, columns;
    std::string term;
    std::string reason;
  };
  const Case cases[] = {
      {23, 80, "TERM=xterm-256color", "The terminal is smaller than 80 columns by 24 rows."},
      {24, 79, "TERM=xterm-256color", "The terminal is smaller than 80 columns by 24 rows."},
      {25, 80, "TERM=no-such-terminal",
       "The terminal type \"no-such-terminal\" is not known on this system."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    PtyScreen pty(c.rows, c.columns);
    ASSERT_TRUE(pty.Start({ORVANE_STARTUP_PROBE}, ProbeEnvironment(c.term), ORVANE_BUILD_DIR));
    const int status = pty.WaitExit();
    ASSERT_TRUE(ExitedWith(status, 1));
    EXPECT_NE(pty.Output().find(c.reason), std::string::npos) << pty.Output();
    EXPECT_NE(pty.Output().find("Program Initialization Failure - Execution Terminated."),
              std::string::npos);
    EXPECT_FALSE(pty.AlternateScreen());
    EXPECT_EQ(pty.Output().find("\x1b[?1049h"), std::string::npos);
  }
}

// A failure once the terminal is in use: its text waits until the terminal
// is given back, so that it stands on the user's own screen.
TEST(TerminalStartUp, ErrorFileFailureIsPrintedAfterTheTerminalIsRestored) {
  namespace fs = std::filesystem;
  const TempDir dir("startup");
  ASSERT_FALSE(dir.Path().empty());
  for (const char* name : {"SYS$MSG.DAT", "$RUN.OVL"}) {
    fs::copy_file(fs::path(ORVANE_BUILD_DIR) / name, dir / name);
  }
  PtyScreen pty(25, 80);
  // The probe starts in that directory, where the error file is missing too.
  ASSERT_TRUE(pty.Start({ORVANE_STARTUP_PROBE}, ProbeEnvironment("TERM=xterm-256color"),
                        dir.Path().string()));
  const int status = pty.WaitExit();
  ASSERT_TRUE(ExitedWith(status, 1));
  const std::string& output = pty.Output();
  std::size_t restored = output.rfind("\x1b[?1049l");
  std::size_t reason = output.find("The system error file \"SYS$ERR.DAT\" could not be opened,");
  std::size_t line = output.find("Program Initialization Failure - Execution Terminated.");
  ASSERT_NE(restored, std::string::npos);
  ASSERT_NE(reason, std::string::npos) << output;
  ASSERT_NE(line, std::string::npos);
  EXPECT_LT(restored, reason);
  EXPECT_LT(reason, line);
  EXPECT_FALSE(pty.AlternateScreen());
}

}  // namespace
}  // namespace orvane::test
