/*
 * Turns what a pseudo-terminal test observes into verdicts and numbers. The terminal and exit
 * checks return gtest assertion results that carry their own explanation. The process queries
 * share one reader of /proc/PID/stat, which gives empty text for a process that is gone, so each
 * of them falls back to a fixed value instead of failing.
 */
#include "support/terminal_checks.h"

#include <sys/wait.h>
#include <termios.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/files.h"

namespace orvane::test {

std::vector<std::string> TestEnvironment(std::initializer_list<std::string> settings) {
  // A bare name without "=" stands for removal. These come first, so a caller can still set one of
  // them: "LINES=40" in settings follows the bare "LINES" and wins.
  std::vector<std::string> env = {"NO_COLOR",
                                  "ESCDELAY",
                                  "LINES",
                                  "COLUMNS",
                                  "ORVANE_PATH",
                                  "ORVANE_OVERLAY_PREFIX",
                                  "ORVANE_FILE_ENCODING",
                                  "ORVANE_LINE_ENDS"};
  env.insert(env.end(), settings.begin(), settings.end());
  return env;
}

::testing::AssertionResult TerminalRestored(PtyScreen& pty) {
  std::string wrong;
  // Idleness comes first, so that the checks below see a settled screen; faults are gathered, not
  // returned at once, so one failure names them all.
  if (!pty.AwaitIdle()) wrong += " the program is not idle;";
  if (pty.AlternateScreen()) wrong += " the alternate screen is still shown;";
  if (!pty.CursorVisible()) wrong += " the cursor is hidden;";
  const termios modes = pty.Modes();
  if ((modes.c_lflag & ICANON) == 0) wrong += " input is not canonical;";
  if ((modes.c_lflag & ECHO) == 0) wrong += " input is not echoed;";
  if (pty.UpKeyBytes() != "\x1b[A") wrong += " the cursor keys are in application mode;";
  if (wrong.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the terminal was not restored:" << wrong << "\n"
                                       << pty.ScreenText();
}

::testing::AssertionResult ExitedWith(int status, int code) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == code) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (status == -1) return failure << "the program did not end";
  if (WIFSIGNALED(status)) return failure << "the program ended by signal " << WTERMSIG(status);
  if (WIFEXITED(status)) return failure << "the program exited with " << WEXITSTATUS(status);
  // A stopped process's status, for one, ends up here.
  return failure << "wait status " << status;
}

namespace {

// The fields of /proc/PID/stat after the command name (which may hold
// blanks, in brackets), from the state on; empty when there is no such process.
std::string StatusFields(int pid) {
  // The last bracket is the one that counts, since the name may hold some itself: "7 (a) b) S 1"
  // gives "S 1".
  const std::string text = FileBytes("/proc/" + std::to_string(pid) + "/stat");
  size_t end = text.rfind(')');
  return end == std::string::npos || end + 2 > text.size() ? "" : text.substr(end + 2);
}

}  // namespace

char ProcessState(int pid) {
  std::string fields = StatusFields(pid);
  return fields.empty() ? '?' : fields[0];
}

int ChildProcess(int pid) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only the all-digit entries of /proc are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::istringstream fields(StatusFields(std::stoi(name)));
    std::string state;
    int parent = 0;
    // A process that ended since the listing yields no fields and is passed over.
    if (fields >> state >> parent && parent == pid) return std::stoi(name);
  }
  return -1;
}

long ProcessorTicks(int pid) {
  std::istringstream fields(StatusFields(pid));
  std::string field;
  long ticks = 0;
  // Counting starts at 3 because the state is the third field of the whole line; with no process
  // the loop stops at once and the sum stays 0.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);  // utime and stime
  }
  return ticks;
}

}  // namespace orvane::test
