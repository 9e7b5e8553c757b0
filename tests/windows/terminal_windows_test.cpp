// The editor's window and a popup over it, through the real terminal back
// end in a pseudo-terminal read by an emulated terminal: the frames in the
// overlay's line characters, the title, and the screen exactly as it was
// once the popup is gone.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/terminal_checks.h"

namespace orvane::test {
namespace {

const std::vector<std::string> kEnvironment =
    TestEnvironment({"LC_ALL=C.UTF-8", "TERM=xterm-256color"});

std::vector<EmulatedCell> Cells(const PtyScreen& pty) {
  std::vector<EmulatedCell> cells;
  for (int r = 0; r < pty.Rows(); ++r) {
    for (int c = 0; c < pty.Columns(); ++c) cells.push_back(pty.Cell(r, c));
  }
  return cells;
}

bool SameCells(const std::vector<EmulatedCell>& a, const std::vector<EmulatedCell>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const EmulatedCell &x = a[i], &y = b[i];
    if (x.character != y.character || x.foreground != y.foreground ||
        x.background != y.background || x.bold != y.bold || x.reverse != y.reverse) {
      return false;
    }
  }
  return true;
}

TEST(TerminalWindows, PopupOverTheEditWindowLeavesNoTrace) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({ORVANE_WINDOWS_PROBE}, kEnvironment));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_EQ(line, "edit");
  ASSERT_TRUE(pty.WaitUntil([&] { return pty.Cell(3, 1).character == U'W'; }));
  EXPECT_EQ(pty.RowText(3).find("Windows are drawn"), 3u);  // after the 3-byte frame line
  // The second frame set, the title centred on row 1, its rule on row 2.
  EXPECT_EQ(pty.Cell(0, 0).character, U'╔');
  EXPECT_EQ(pty.Cell(0, 40).character, U'═');
  EXPECT_EQ(pty.Cell(0, 79).character, U'╗');
  EXPECT_EQ(pty.Cell(1, 0).character, U'║');
  EXPECT_EQ(pty.Cell(1, 37).character, U'N');  // "Notes" at 1 + (78 - 5) / 2
  EXPECT_NE(pty.RowText(1).find("Notes"), std::string::npos);
  EXPECT_EQ(pty.Cell(2, 0).character, U'╠');
  EXPECT_EQ(pty.Cell(2, 79).character, U'╣');
  EXPECT_EQ(pty.Cell(24, 0).character, U'╚');
  ASSERT_TRUE(pty.AwaitIdle());
  const std::vector<EmulatedCell> before = Cells(pty);

  pty.Type("p");
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_EQ(line, "popup");
  // 7 x 40, centred: rows 9 to 15, columns 20 to 59; its text from row 13.
  ASSERT_TRUE(pty.WaitUntil([&] { return pty.Cell(13, 23).character == U'H'; }));
  EXPECT_EQ(pty.Cell(9, 20).character, U'┌');
  EXPECT_EQ(pty.Cell(9, 59).character, U'┐');
  EXPECT_EQ(pty.Cell(11, 20).character, U'├');
  EXPECT_EQ(pty.Cell(11, 59).character, U'┤');
  EXPECT_EQ(pty.Cell(15, 20).character, U'└');
  EXPECT_NE(pty.RowText(10).find("Popup"), std::string::npos);
  EXPECT_NE(pty.RowText(13).find("Hello from a popup"), std::string::npos);
  // The edit window's frame is dimmed behind the popup.
  EXPECT_NE(pty.Cell(0, 0).foreground, before[0].foreground);

  pty.Type("c");
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_EQ(line, "closed");
  EXPECT_TRUE(pty.WaitUntil([&] { return SameCells(Cells(pty), before); }));
  pty.Type("q");
  EXPECT_EQ(pty.WaitExit(), 0);
}

// A note stands on the terminal while a long job runs, although the program
// reads no keys until the job is done: the job lasts until the test has seen
// the note and tells it to end.
TEST(TerminalWindows, NoteShowsDuringAJobThatReadsNoKeys) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.Start({ORVANE_WINDOWS_PROBE}, kEnvironment));
  std::string line;
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_EQ(line, "edit");
  pty.Type("n");
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_EQ(line, "note");
  EXPECT_TRUE(pty.AwaitText("Please wait")) << pty.ScreenText();
  pty.Signal(SIGUSR1);
  ASSERT_TRUE(pty.ReadReport(&line));
  ASSERT_EQ(line, "job done");
  pty.Type("q");
  EXPECT_EQ(pty.WaitExit(), 0);
}

}  // namespace
}  // namespace orvane::test
