// The whole program on a terminal: the locales it draws in, resizes,
// signals that end it, the monochrome table, terminals it refuses, and the
// edit window's keys as an xterm sends them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/temp_dir.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

// Keys as an xterm sends them, the cursor keys in application mode.
constexpr const char* kEsc = "\x1b";
constexpr const char* kEnter = "\r";
constexpr const char* kAltX = "\x1bx";
constexpr const char* kHome = "\x1bOH";
constexpr const char* kEnd = "\x1bOF";
constexpr const char* kCtrlLeft = "\x1b[1;5D";
constexpr const char* kCtrlRight = "\x1b[1;5C";
constexpr const char* kCtrlHome = "\x1b[1;5H";
constexpr const char* kCtrlEnd = "\x1b[1;5F";
constexpr const char* kPageUp = "\x1b[5~";
constexpr const char* kPageDown = "\x1b[6~";
constexpr const char* kDelete = "\x1b[3~";
constexpr const char* kInsert = "\x1b[2~";
constexpr const char* kBackspace = "\x7f";
constexpr const char* kF4 = "\x1bOS";
constexpr const char* kRight = "\x1bOC";
constexpr const char* kF2 = "\x1bOQ";
constexpr const char* kF5 = "\x1b[15~";
constexpr const char* kTab = "\t";

constexpr const char* kMenuTitle = "Orvane Editor  F1 - Help";
constexpr const char* kEditTitle = "Orvane Editor  -  Press F1 for Help";

const std::vector<std::string> kClearedEnv = {
    "TERM=xterm-256color",  "NO_COLOR", "ESCDELAY", "LINES", "COLUMNS", "ORVANE_PATH",
    "ORVANE_OVERLAY_PREFIX"};

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.Path().empty()); }

  bool Launch(PtyScreen& pty, const std::vector<std::string>& extra) {
    std::vector<std::string> env = kClearedEnv;
    env.insert(env.end(), extra.begin(), extra.end());
    const fs::path home = fs::current_path();
    fs::current_path(dir_);
    bool started = pty.Start({ORVANE_PROGRAM}, env);
    fs::current_path(home);
    return started;
  }
  void Start(const std::vector<std::string>& env = {"LC_ALL=C.UTF-8"}) {
    ASSERT_TRUE(Launch(pty_, env));
    ASSERT_TRUE(AwaitMenu()) << Screen();
  }

  int RowOf(const std::string& text) const {
    for (int r = 0; r < pty_.Rows(); ++r) {
      if (pty_.RowText(r).find(text) != std::string::npos) return r;
    }
    return -1;
  }
  bool Shows(const std::string& text) const { return RowOf(text) >= 0; }
  bool Await(const std::string& text) {
    return pty_.WaitUntil([&] { return Shows(text); });
  }
  std::string Screen() const {
    std::string all;
    for (int r = 0; r < pty_.Rows(); ++r) all += pty_.RowText(r) + "\n";
    return all;
  }
  bool AwaitMenu() {
    return pty_.WaitUntil([&] {
      int create = RowOf("Create New File");
      return Shows(kMenuTitle) && create >= 0 && RowOf("Edit Existing File") == create + 1;
    });
  }
  void OpenEditWindow() {
    pty_.Type(kEnter);
    ASSERT_TRUE(Await(kEditTitle)) << Screen();
  }
  // The text area's row r (0 the first), inside the frame, trailing blanks
  // dropped.
  std::string TextRow(int r) const {
    const std::string frame = "║";
    std::string text = pty_.RowText(RowOf(kEditTitle) + 2 + r);
    if (text.find(frame) != 0) return "<no frame>";
    text = text.substr(frame.size(), text.size() - 2 * frame.size());
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The cursor in text-area coordinates.
  std::pair<int, int> Cursor() const {
    return {pty_.CursorRow() - RowOf(kEditTitle) - 2, pty_.CursorColumn() - 1};
  }
  bool AwaitCursor(int row, int column) {
    return pty_.WaitUntil([&] { return Cursor() == std::pair{row, column}; });
  }
  // The screen's characters, row by row.
  std::vector<std::u32string> Chars() const {
    std::vector<std::u32string> rows;
    for (int r = 0; r < pty_.Rows(); ++r) {
      std::u32string row;
      for (int c = 0; c < pty_.Columns(); ++c) row += pty_.Cell(r, c).character;
      rows.push_back(row);
    }
    return rows;
  }
  // The screen at 25 x 80 is written again after the resize (text shows up
  // in what is sent afterwards), cut to the new size; cells outside it stay
  // blank.
  void ResizeAndExpectRepaint(const std::vector<std::u32string>& before, int rows, int columns,
                              const std::string& text) {
    const std::size_t sent = pty_.Output().size();
    pty_.Resize(rows, columns);
    ASSERT_TRUE(pty_.WaitUntil([&] { return pty_.Output().find(text, sent) != std::string::npos; }))
        << "no repaint at " << rows << "x" << columns;
    pty_.Pump(50);
    std::vector<std::u32string> now = Chars();
    for (int r = 0; r < rows; ++r) {
      std::u32string expected = r < 25 ? before[r].substr(0, columns) : std::u32string();
      expected.resize(columns, U' ');
      ASSERT_EQ(now[r], expected) << "row " << r << " at " << rows << "x" << columns << "\n"
                                  << Screen();
    }
  }
  void QuitAndExpectCleanExit() {
    pty_.Type(kAltX);
    ASSERT_TRUE(Await("Do you want to quit Edit?")) << Screen();
    pty_.Type(std::string("Y") + kEnter);
    int status = pty_.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << Screen();
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectTerminalRestored();
  }
  void ExpectTerminalRestored() {
    pty_.Pump(50);
    EXPECT_FALSE(pty_.AlternateScreen());
    EXPECT_TRUE(pty_.CursorVisible());
    EXPECT_NE(pty_.Modes().c_lflag & ICANON, 0u);
    EXPECT_NE(pty_.Modes().c_lflag & ECHO, 0u);
    EXPECT_EQ(pty_.UpKeyBytes(), "\x1b[A");
  }

  TempDir dir_{"term"};
  PtyScreen pty_{25, 80};
};

// Without UTF-8 the frames come through the terminal's line-drawing set,
// and nothing is sent that a C-locale terminal could not show.
TEST_F(Terminal, CLocaleDrawsFramesThroughTheLineDrawingSet) {
  Start({"LC_ALL=C"});
  for (unsigned char c : pty_.Output()) ASSERT_LT(c, 0x80) << "byte above 0x7F sent";
  const int title = RowOf(kMenuTitle);
  EXPECT_NE(pty_.RowText(title - 1).find("┌──"), std::string::npos) << Screen();
  EXPECT_NE(pty_.RowText(title).find("│ Orvane Editor  F1 - Help │"), std::string::npos)
      << Screen();
  EXPECT_NE(pty_.RowText(title + 1).find("├──"), std::string::npos) << Screen();
  QuitAndExpectCleanExit();
}

// A resize paints the whole screen again, cut to the new size; going back
// to the old size shows the screen as it was, and the program goes on.
TEST_F(Terminal, ResizeRepaintsTheWholeScreenAndTheProgramGoesOn) {
  Start();
  pty_.Pump(50);
  const std::vector<std::u32string> menu = Chars();
  ResizeAndExpectRepaint(menu, 20, 60, "Create New File");
  ResizeAndExpectRepaint(menu, 30, 100, "Create New File");
  ResizeAndExpectRepaint(menu, 25, 80, "Create New File");

  OpenEditWindow();
  pty_.Type("Some words.");
  ASSERT_TRUE(Await("Some words.")) << Screen();
  pty_.Pump(50);
  const std::vector<std::u32string> edit = Chars();
  ResizeAndExpectRepaint(edit, 25, 70, "Some words.");
  ResizeAndExpectRepaint(edit, 25, 80, "Some words.");
  pty_.Type(" More.");
  ASSERT_TRUE(Await("Some words. More.")) << Screen();
  QuitAndExpectCleanExit();
}

// The signals that end a process, while the edit window is open: the
// terminal is given back as it was and the program ends.
TEST_F(Terminal, EndingSignalsWhileEditingRestoreTheTerminal) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    PtyScreen pty(25, 80);
    ASSERT_TRUE(Launch(pty, {"LC_ALL=C.UTF-8"}));
    ASSERT_TRUE(
        pty.WaitUntil([&] { return pty.Output().find("Create New File") != std::string::npos; }));
    pty.Type(kEnter);
    pty.Type("Unsaved.");
    ASSERT_TRUE(
        pty.WaitUntil([&] { return pty.RowText(3).find("Unsaved.") != std::string::npos; }));
    ASSERT_TRUE(pty.AlternateScreen());
    pty.Signal(signal);
    int status = pty.WaitExit();
    ASSERT_NE(status, -1);
    pty.Pump(50);
    EXPECT_FALSE(pty.AlternateScreen());
    EXPECT_TRUE(pty.CursorVisible());
    EXPECT_NE(pty.Modes().c_lflag & ICANON, 0u);
    EXPECT_NE(pty.Modes().c_lflag & ECHO, 0u);
    EXPECT_EQ(pty.UpKeyBytes(), "\x1b[A");
  }
}

// NO_COLOR set and not empty: no cell in colour, the menu bar shown in
// reverse. Set but empty, the colours stay.
TEST_F(Terminal, NoColorShowsTheMonochromeTable) {
  for (const bool monochrome : {true, false}) {
    SCOPED_TRACE(monochrome ? "NO_COLOR=1" : "NO_COLOR=");
    PtyScreen pty(25, 80);
    ASSERT_TRUE(Launch(pty, {"LC_ALL=C.UTF-8", monochrome ? "NO_COLOR=1" : "NO_COLOR="}));
    ASSERT_TRUE(pty.WaitUntil([&] {
      return pty.RowText(9).find("Create New File") != std::string::npos;
    })) << pty.Output();
    pty.Pump(50);
    bool coloured = false, reverse = false;
    for (int r = 0; r < pty.Rows(); ++r) {
      for (int c = 0; c < pty.Columns(); ++c) {
        EmulatedCell cell = pty.Cell(r, c);
        coloured = coloured || cell.foreground != -1 || cell.background != -1;
        reverse = reverse || cell.reverse;
      }
    }
    EXPECT_EQ(coloured, !monochrome);
    if (monochrome) {
      EXPECT_TRUE(reverse) << "the menu bar does not show";
    }
    pty.Type(kAltX);
    pty.Type(std::string("Y") + kEnter);
    EXPECT_NE(pty.WaitExit(), -1);
  }
}

// Terminals the program cannot use: the reason, the common last line and
// exit code 1, and nothing of the program's screen sent.
TEST_F(Terminal, TerminalsItCannotUseAreRefusedBeforeTheScreenIsTouched) {
  const std::string small = "The terminal is smaller than 80 columns by 25 rows.";
  const std::string notTerminal = "The Orvane Editor runs only on a terminal";
  struct Case {
    int rows, columns;
    std::string shell;  // how the program is started; $0 is the program
    std::string reason;
  };
  const Case cases[] = {
      {24, 80, "exec \"$0\"", small},
      {25, 79, "exec \"$0\"", small},
      {25, 80, "exec \"$0\" </dev/null", notTerminal},
      {25, 80, "\"$0\" | cat; exit ${PIPESTATUS[0]}", notTerminal},
      // Known, but without cursor addressing a full screen cannot be kept.
      {25, 80, "TERM=dumb exec \"$0\"", "The terminal type \"dumb\" cannot place the cursor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell + " at " + std::to_string(c.rows) + "x" + std::to_string(c.columns));
    PtyScreen pty(c.rows, c.columns);
    std::vector<std::string> env = kClearedEnv;
    env.push_back("LC_ALL=C.UTF-8");
    const fs::path home = fs::current_path();
    fs::current_path(dir_);
    bool started = pty.Start({"/bin/bash", "-c", c.shell, ORVANE_PROGRAM}, env);
    fs::current_path(home);
    ASSERT_TRUE(started);
    int status = pty.WaitExit();
    pty.Pump(50);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(pty.Output().find(c.reason), std::string::npos) << pty.Output();
    EXPECT_NE(pty.Output().find("Program Initialization Failure - Execution Terminated."),
              std::string::npos);
    EXPECT_EQ(pty.Output().find("\x1b["), std::string::npos) << pty.Output();
    EXPECT_FALSE(pty.AlternateScreen());
  }
}

// The edit window's keys as an xterm sends them.
TEST_F(Terminal, EditKeysAsAnXtermSendsThem) {
  Start();
  OpenEditWindow();
  pty_.Type(std::string("alpha beta gamma") + kEnter + "second line");
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(1) == "second line"; })) << Screen();
  ASSERT_TRUE(AwaitCursor(1, 11)) << Screen();
  const struct {
    const char* key;
    int row, column;
  } moves[] = {
      {kHome, 1, 0},       {kEnd, 1, 11},     {kCtrlHome, 0, 0}, {kCtrlRight, 0, 6},
      {kCtrlRight, 0, 11}, {kCtrlLeft, 0, 6}, {kCtrlLeft, 0, 0}, {kCtrlEnd, 1, 11},
  };
  for (const auto& move : moves) {
    pty_.Type(move.key);
    ASSERT_TRUE(AwaitCursor(move.row, move.column)) << move.key + 1 << "\n" << Screen();
  }

  // Del takes the character under the cursor, Backspace the one before.
  pty_.Type(kCtrlHome);
  pty_.Type(kDelete);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "lpha beta gamma"; })) << Screen();
  pty_.Type(std::string(kRight) + kBackspace);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "pha beta gamma"; })) << Screen();
  ASSERT_TRUE(AwaitCursor(0, 0)) << Screen();

  // F4 marks, Del cuts the block, Ins puts it back at the cursor.
  pty_.Type(kF4);
  for (int i = 0; i < 4; ++i) pty_.Type(kRight);
  pty_.Type(kDelete);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "beta gamma"; })) << Screen();
  pty_.Type(kEnd);
  pty_.Type(kInsert);
  pty_.Type(kInsert);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "beta gammapha pha"; })) << Screen();

  // F5 turns overwrite on and off; Tab inserts up to the next stop of 5.
  pty_.Type(std::string(kCtrlHome) + kF5 + "X" + kF5 + "Y" + kTab);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "XY   eta gammapha pha"; })) << Screen();
  ASSERT_TRUE(AwaitCursor(0, 5)) << Screen();

  // F2 brings back the text as it was when the window opened: empty.
  pty_.Type(kF2);
  ASSERT_TRUE(Await("Restore the text as it was before your changes?")) << Screen();
  pty_.Type(std::string("Y") + kEnter);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0).empty() && TextRow(1).empty(); })) << Screen();
  QuitAndExpectCleanExit();
}

TEST_F(Terminal, PageKeysMoveAWindowAtATime) {
  Start();
  OpenEditWindow();
  std::string text = "line 1";
  for (int i = 2; i <= 40; ++i) text += kEnter + std::string("line ") + std::to_string(i);
  pty_.Type(text);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(20) == "line 40"; })) << Screen();
  pty_.Type(kCtrlHome);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "line 1"; })) << Screen();
  pty_.Type(kPageDown);
  ASSERT_TRUE(AwaitCursor(20, 0)) << Screen();
  EXPECT_EQ(TextRow(20), "line 21");
  pty_.Type(kPageDown);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(20) == "line 40" && TextRow(0) == "line 20"; }))
      << Screen();
  ASSERT_TRUE(AwaitCursor(20, 0)) << Screen();
  pty_.Type(kPageUp);
  ASSERT_TRUE(AwaitCursor(0, 0)) << Screen();
  EXPECT_EQ(TextRow(0), "line 20");
  QuitAndExpectCleanExit();
}

// A character typed at the end of a line costs a few bytes on the line,
// not a repaint.
TEST_F(Terminal, TypingIsAnsweredWithLittleOutput) {
  Start();
  OpenEditWindow();
  pty_.Type("Some words");
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "Some words"; })) << Screen();
  pty_.Pump(50);
  for (char c : std::string("-more")) {
    const std::size_t sent = pty_.Output().size();
    const std::string before = TextRow(0);
    pty_.Type(std::string(1, c));
    ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == before + c; })) << Screen();
    pty_.Pump(50);
    EXPECT_LE(pty_.Output().size() - sent, 16u) << pty_.Output().substr(sent);
  }
  QuitAndExpectCleanExit();
}

}  // namespace
}  // namespace orvane::test
