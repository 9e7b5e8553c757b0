// The whole program on a terminal: the locales it draws in, resizes,
// signals that end it, the monochrome table, terminals it refuses, and the
// edit window's keys as an xterm sends them.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace orvane::test {
namespace {

const std::string kEsc = Xterm("Esc");
const std::string kEnter = Xterm("Enter");
const std::string kAltX = Xterm("Alt-X");
const std::string kHome = Xterm("Home");
const std::string kEnd = Xterm("End");
const std::string kCtrlLeft = Xterm("Ctrl-Left");
const std::string kCtrlRight = Xterm("Ctrl-Right");
const std::string kCtrlHome = Xterm("Ctrl-Home");
const std::string kCtrlEnd = Xterm("Ctrl-End");
const std::string kPageUp = Xterm("PgUp");
const std::string kPageDown = Xterm("PgDn");
const std::string kDelete = Xterm("Del");
const std::string kInsert = Xterm("Ins");
const std::string kBackspace = Xterm("Backspace");
const std::string kF4 = Xterm("F4");
const std::string kRight = Xterm("Right");
const std::string kF2 = Xterm("F2");
const std::string kF5 = Xterm("F5");
const std::string kTab = Xterm("Tab");

class Terminal : public EditorFixture {
 protected:
  void Start(std::initializer_list<std::string> env = {"LC_ALL=C.UTF-8"}) {
    ASSERT_TRUE(Launch(pty_, env));
    ASSERT_TRUE(AwaitMenu()) << Screen();
  }

  int RowOf(const std::string& text) const { return pty_.RowOf(text); }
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
    std::vector<std::u32string> expected;
    for (int r = 0; r < rows; ++r) {
      expected.push_back(r < 25 ? before[r].substr(0, columns) : std::u32string());
      expected.back().resize(columns, U' ');
    }
    pty_.WaitUntil([&] { return Chars() == expected; });
    std::vector<std::u32string> now = Chars();
    for (int r = 0; r < rows; ++r) {
      ASSERT_EQ(now[r], expected[r]) << "row " << r << " at " << rows << "x" << columns << "\n"
                                     << Screen();
    }
  }
  // Below the smallest size the terminal shows one line saying so.
  void ResizeAndExpectTooSmall(int rows, int columns) {
    pty_.Resize(rows, columns);
    ASSERT_TRUE(pty_.WaitUntil([&] {
      return pty_.RowText(0).find("too small") != std::string::npos;
    })) << "no line at "
        << rows << "x" << columns << "\n"
        << Screen();
  }
  void QuitAndExpectCleanExit() {
    pty_.Type(kAltX);
    ASSERT_TRUE(Await("Do you want to quit Edit?")) << Screen();
    pty_.Type("Y" + kEnter);
    ExpectCleanExit();
  }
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
  ASSERT_TRUE(pty_.AwaitIdle()) << Screen();
  const std::vector<std::u32string> menu = Chars();
  ResizeAndExpectTooSmall(20, 60);
  ResizeAndExpectRepaint(menu, 25, 80, "Create New File");
  ResizeAndExpectRepaint(menu, 30, 100, "Create New File");
  ResizeAndExpectRepaint(menu, 25, 80, "Create New File");

  OpenEditWindow();
  pty_.Type("Some words.");
  ASSERT_TRUE(Await("Some words.")) << Screen();
  ASSERT_TRUE(pty_.AwaitIdle()) << Screen();
  const std::vector<std::u32string> edit = Chars();
  ResizeAndExpectTooSmall(25, 70);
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
    ASSERT_NE(pty.WaitExit(), -1);
    EXPECT_TRUE(TerminalRestored(pty));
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
    ASSERT_TRUE(pty.AwaitIdle()) << pty.ScreenText();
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
    pty.Type("Y" + kEnter);
    EXPECT_NE(pty.WaitExit(), -1);
  }
}

// Terminals the program cannot use: the reason, the common last line and
// exit code 1, and nothing of the program's screen sent.
TEST_F(Terminal, TerminalsItCannotUseAreRefusedBeforeTheScreenIsTouched) {
  const std::string small = "The terminal is smaller than 80 columns by 24 rows.";
  const std::string notTerminal = "The Orvane Editor runs only on a terminal";
  struct Case {
    int rows, columns;
    std::string shell;  // how the program is started; $0 is the program
    std::string reason;
  };
  const Case cases[] = {
      {23, 80, "exec \"$0\"", small},
      {24, 79, "exec \"$0\"", small},
      {25, 80, "exec \"$0\" </dev/null", notTerminal},
      {25, 80, "\"$0\" | cat; exit ${PIPESTATUS[0]}", notTerminal},
      // Standard output closed, or taking nothing: the reason comes on
      // standard error (here the terminal).
      {25, 80, "exec \"$0\" 2>&1 1>&-", notTerminal},
      {25, 80, "exec \"$0\" 2>&1 >/dev/full", notTerminal},
      // Known, but without cursor addressing a full screen cannot be kept.
      {25, 80, "TERM=dumb exec \"$0\"", "The terminal type \"dumb\" cannot place the cursor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell + " at " + std::to_string(c.rows) + "x" + std::to_string(c.columns));
    PtyScreen pty(c.rows, c.columns);
    ASSERT_TRUE(Launch(pty, {"LC_ALL=C.UTF-8"}, {"/bin/bash", "-c", c.shell, ORVANE_PROGRAM}));
    const int status = pty.WaitExit();
    ASSERT_TRUE(ExitedWith(status, 1));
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
  pty_.Type("alpha beta gamma" + kEnter + "second line");
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(1) == "second line"; })) << Screen();
  ASSERT_TRUE(AwaitCursor(1, 11)) << Screen();
  const struct {
    std::string key;
    int row, column;
  } moves[] = {
      {kHome, 1, 0},       {kEnd, 1, 11},     {kCtrlHome, 0, 0}, {kCtrlRight, 0, 6},
      {kCtrlRight, 0, 11}, {kCtrlLeft, 0, 6}, {kCtrlLeft, 0, 0}, {kCtrlEnd, 1, 11},
  };
  for (const auto& move : moves) {
    pty_.Type(move.key);
    ASSERT_TRUE(AwaitCursor(move.row, move.column)) << move.key.substr(1) << "\n" << Screen();
  }

  // Del takes the character under the cursor, Backspace the one before.
  pty_.Type(kCtrlHome);
  pty_.Type(kDelete);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "lpha beta gamma"; })) << Screen();
  pty_.Type(kRight + kBackspace);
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
  pty_.Type(kCtrlHome + kF5 + "X" + kF5 + "Y" + kTab);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == "XY   eta gammapha pha"; })) << Screen();
  ASSERT_TRUE(AwaitCursor(0, 5)) << Screen();

  // F2 brings back the text as it was when the window opened: empty.
  pty_.Type(kF2);
  ASSERT_TRUE(Await("Restore the text as it was before your changes?")) << Screen();
  pty_.Type("Y" + kEnter);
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
  ASSERT_TRUE(pty_.AwaitIdle()) << Screen();
  for (char c : std::string("-more")) {
    const std::size_t sent = pty_.Output().size();
    const std::string before = TextRow(0);
    pty_.Type(std::string(1, c));
    ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == before + c; })) << Screen();
    ASSERT_TRUE(pty_.AwaitIdle()) << Screen();
    EXPECT_LE(pty_.Output().size() - sent, 16u) << pty_.Output().substr(sent);
  }
  QuitAndExpectCleanExit();
}

}  // namespace
}  // namespace orvane::test
