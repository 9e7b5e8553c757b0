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

#include "runtime/startup/startup.h"
#include "support/pty_screen.h"
#include "support/temp_dir.h"

namespace orvane::test {
namespace {

const std::vector<std::string> kEnv = {"LC_ALL=C.UTF-8",
                                       "NO_COLOR",
                                       "ESCDELAY",
                                       "LINES",
                                       "COLUMNS",
                                       "ORVANE_OVERLAY_PREFIX",
                                       std::string("ORVANE_PATH=") + ORVANE_BUILD_DIR};

bool Shows(const PtyScreen& pty, const std::string& text) {
  for (int r = 0; r < pty.Rows(); ++r) {
    if (pty.RowText(r).find(text) != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> Rows(const PtyScreen& pty) {
  std::vector<std::string> rows;
  for (int r = 0; r < pty.Rows(); ++r) rows.push_back(pty.RowText(r));
  return rows;
}

void StartProbe(PtyScreen& pty) {
  std::vector<std::string> env = kEnv;
  env.push_back("TERM=xterm-256color");
  ASSERT_TRUE(pty.Start({ORVANE_STARTUP_PROBE}, env));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_EQ(line, "started");
  ASSERT_TRUE(pty.WaitUntil([&] { return Shows(pty, "The probe is reading keys."); }));
}

TEST(TerminalStartUp, QuitKeyAsksAndConfirmingEndsWithTheTerminalRestored) {
  PtyScreen pty(25, 80);
  StartProbe(pty);
  EXPECT_TRUE(pty.AlternateScreen());
  pty.Type("\x1bx");  // Alt-X
  ASSERT_TRUE(pty.WaitUntil([&] { return Shows(pty, "Do you want to quit Edit?"); }));
  EXPECT_TRUE(pty.WaitUntil([&] { return Shows(pty, "Yes") && Shows(pty, "No"); }));
  pty.Type("\r");  // the yes item is current
  int status = pty.WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  pty.Pump(50);
  EXPECT_FALSE(pty.AlternateScreen());
  EXPECT_TRUE(pty.CursorVisible());
  EXPECT_NE(pty.Modes().c_lflag & ICANON, 0u);
  EXPECT_NE(pty.Modes().c_lflag & ECHO, 0u);
  EXPECT_EQ(pty.UpKeyBytes(), "\x1b[A");  // keypad mode is off again
}

TEST(TerminalStartUp, QuitNotConfirmedGoesBackToTheScreenAndTheRead) {
  PtyScreen pty(25, 80);
  StartProbe(pty);
  pty.Pump(50);
  const std::vector<std::string> before = Rows(pty);
  pty.Type("\x1bx");
  ASSERT_TRUE(pty.WaitUntil([&] { return Shows(pty, "Do you want to quit Edit?"); }));
  pty.Type("N\r");
  EXPECT_TRUE(pty.WaitUntil([&] { return Rows(pty) == before; }));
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
      {24, 80, "TERM=xterm-256color", "The terminal is smaller than 80 columns by 25 rows."},
      {25, 79, "TERM=xterm-256color", "The terminal is smaller than 80 columns by 25 rows."},
      {25, 80, "TERM=no-such-terminal",
       "The terminal type \"no-such-terminal\" is not known on this system."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    PtyScreen pty(c.rows, c.columns);
    std::vector<std::string> env = kEnv;
    env.push_back(c.term);
    ASSERT_TRUE(pty.Start({ORVANE_STARTUP_PROBE}, env));
    int status = pty.WaitExit();
    pty.Pump(50);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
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
  std::vector<std::string> env = kEnv;
  env.back() = "ORVANE_PATH=" + dir.Path().string();
  env.push_back("TERM=xterm-256color");
  // The probe starts in that directory, where the error file is missing too.
  const fs::path home = fs::current_path();
  fs::current_path(dir);
  bool started = pty.Start({ORVANE_STARTUP_PROBE}, env);
  fs::current_path(home);
  ASSERT_TRUE(started);
  int status = pty.WaitExit();
  pty.Pump(50);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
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
