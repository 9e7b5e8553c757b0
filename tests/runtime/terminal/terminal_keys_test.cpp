// Keys from a real terminal: the keyboard probe reads through the terminal
// back end and the built overlay's key table in a pseudo-terminal, while
// the test types what an xterm sends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "keyboard/keyboard.h"
#include "support/pty_screen.h"
#include "support/terminal_checks.h"
#include "support/xterm_keys.h"

namespace orvane {
namespace {

using test::ExitedWith;
using test::ProcessorTicks;
using test::PtyScreen;
using test::TestEnvironment;
using test::Xterm;

const char* kProbe = ORVANE_KEYBOARD_PROBE;

struct TypedKey {
  const char* name;  // in the xterm table
  LogicalKey key;
};

const TypedKey kKeys[] = {
    {"Esc", KeyLeave},
    {"Alt-X", KeyQuit},
    {"F2", KeyRestore},
    {"Backspace", KeyBackspace},
    {"Ctrl-H", KeyBackspace},
    {"Ins", KeyInsert},
    {"Del", KeyDelete},
    {"F3", KeyEdit},
    {"Enter", KeyReturn},
    {"F1", KeyHelp},
    {"F4", KeyMark},
    {"Tab", KeyTab},
    {"F5", KeyInsertMode},
    {"Up", KeyUp},
    {"Down", KeyDown},
    {"Left", KeyLeft},
    {"Right", KeyRight},
    {"Ctrl-Home", KeyTop},
    {"Ctrl-End", KeyBottom},
    {"Home", KeyLineStart},
    {"End", KeyLineEnd},
    {"PgUp", KeyPageUp},
    {"PgDn", KeyPageDown},
    {"Ctrl-Left", KeyWordLeft},
    {"Ctrl-Right", KeyWordRight},
};

std::string Key(LogicalKey key) {
  return "K" + std::to_string(key);
}

class TerminalKeys : public ::testing::Test {
 protected:
  void Start(const char* mode = nullptr) {
    std::vector<std::string> argv = {kProbe};
    if (mode != nullptr) argv.push_back(mode);
    ASSERT_TRUE(pty.Start(argv, TestEnvironment({"LC_ALL=C.UTF-8", "TERM=xterm"})));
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
    EXPECT_TRUE(ExitedWith(pty.WaitExit(), 0));
  }
  PtyScreen pty{25, 80};
};

TEST_F(TerminalKeys, EveryKeyArrivesAsItsLogicalKey) {
  Start();
  for (const TypedKey& k : kKeys) {
    SCOPED_TRACE(k.name);
    pty.Type(Xterm(k.name));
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
    typed += Xterm(k.name) + "\xc3\xa9";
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
