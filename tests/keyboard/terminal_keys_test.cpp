// Keys from a real terminal: the keyboard probe reads through the terminal
// back end and the built overlay's key table in a pseudo-terminal, while
// the test types what an xterm sends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "keyboard/keyboard.h"
#include "support/pty_screen.h"

namespace orvane {
namespace {

using test::PtyScreen;

const char* kProbe = ORVANE_KEYBOARD_PROBE;

struct TypedKey {
  const char* name;
  std::string typed;  // as an xterm sends it with the cursor keys in application mode
  LogicalKey key;
};

const TypedKey kKeys[] = {
    {"Esc", "\x1b", KeyLeave},
    {"Alt-X", "\x1bx", KeyQuit},
    {"F2", "\x1bOQ", KeyRestore},
    {"Backspace", "\x7f", KeyBackspace},
    {"Ctrl-H", "\x08", KeyBackspace},
    {"Ins", "\x1b[2~", KeyInsert},
    {"Del", "\x1b[3~", KeyDelete},
    {"F3", "\x1bOR", KeyEdit},
    {"Enter", "\r", KeyReturn},
    {"F1", "\x1bOP", KeyHelp},
    {"F4", "\x1bOS", KeyMark},
    {"Tab", "\t", KeyTab},
    {"F5", "\x1b[15~", KeyInsertMode},
    {"Up", "\x1bOA", KeyUp},
    {"Down", "\x1bOB", KeyDown},
    {"Left", "\x1bOD", KeyLeft},
    {"Right", "\x1bOC", KeyRight},
    {"Ctrl-Home", "\x1b[1;5H", KeyTop},
    {"Ctrl-End", "\x1b[1;5F", KeyBottom},
    {"Home", "\x1bOH", KeyLineStart},
    {"End", "\x1bOF", KeyLineEnd},
    {"PgUp", "\x1b[5~", KeyPageUp},
    {"PgDn", "\x1b[6~", KeyPageDown},
    {"Ctrl-Left", "\x1b[1;5D", KeyWordLeft},
    {"Ctrl-Right", "\x1b[1;5C", KeyWordRight},
};

std::string Key(LogicalKey key) {
  return "K" + std::to_string(key);
}

// User and system time a process used, in clock ticks.
long ProcessorTicks(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);
  }
  return ticks;
}

class TerminalKeys : public ::testing::Test {
 protected:
  void Start(const char* mode = nullptr) {
    std::vector<std::string> argv = {kProbe};
    if (mode != nullptr) argv.push_back(mode);
    ASSERT_TRUE(
        pty.Start(argv, {"LC_ALL=C.UTF-8", "TERM=xterm", "ESCDELAY", "NO_COLOR",
                         "ORVANE_OVERLAY_PREFIX", std::string("ORVANE_PATH=") + ORVANE_BUILD_DIR}));
    std::string line;
    ASSERT_TRUE(pty.ReadReport(&line));
    ASSERT_EQ(line, "ready");
    ASSERT_EQ(pty.UpKeyBytes(), "\x1bOA") << "the cursor keys are in application mode";
  }
  void TearDown() override {
    pty.Type("Q");
    std::string line;
    while (pty.ReadReport(&line) && line != "c51") {
    }
    int status = pty.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  PtyScreen pty{25, 80};
};

TEST_F(TerminalKeys, EveryKeyArrivesAsItsLogicalKey) {
  Start();
  for (const TypedKey& k : kKeys) {
    SCOPED_TRACE(k.name);
    pty.Type(k.typed);
    std::string line;
    ASSERT_TRUE(pty.ReadReport(&line));
    EXPECT_EQ(line, Key(k.key));
    // A marker shows that nothing more came of the key.
    pty.Type("z");
    ASSERT_TRUE(pty.ReadReport(&line));
    EXPECT_EQ(line, "c7A");
  }
}

TEST_F(TerminalKeys, TypedAheadInputIsMatchedInOrder) {
  Start();
  // One write: every key with characters between them (é is CP437 0x82),
  // the escape key last, since an escape with more behind it is another key.
  std::string typed = "a";
  std::vector<std::string> expected = {"c61"};
  for (const TypedKey& k : kKeys) {
    if (k.key == KeyLeave) continue;
    typed += k.typed + "\xc3\xa9";
    expected.push_back(Key(k.key));
    expected.push_back("c82");
  }
  typed += "\x1b";
  expected.push_back(Key(KeyLeave));
  pty.Type(typed);
  std::vector<std::string> got;
  std::string line;
  while (got.size() < expected.size() && pty.ReadReport(&line)) got.push_back(line);
  EXPECT_EQ(got, expected);
}

// A reader waiting for keys sleeps: over two seconds it takes no more than a
// few clock ticks (10 ms each on Linux) of processor time, also while an
// idle routine's turns wake it.
TEST_F(TerminalKeys, AWaitingReaderUsesNoMeasurableCpu) {
  Start();
  long before = ProcessorTicks(pty.Pid());
  std::string line;
  EXPECT_FALSE(pty.ReadReport(&line, 2000)) << "nothing was typed, yet came " << line;
  EXPECT_LE(ProcessorTicks(pty.Pid()) - before, 3);
}

TEST_F(TerminalKeys, AWaitingReaderWithAnIdleRoutineUsesNoMeasurableCpu) {
  Start("idle");
  long before = ProcessorTicks(pty.Pid());
  std::string line;
  EXPECT_FALSE(pty.ReadReport(&line, 2000)) << "nothing was typed, yet came " << line;
  EXPECT_LE(ProcessorTicks(pty.Pid()) - before, 3);
}

}  // namespace
}  // namespace orvane
