// The program on terminals of every size from the smallest it takes: the
// menu and the boxes centred on the real screen, the edit window filling
// it with its text wrapped at its width, and resizes while it runs (larger,
// smaller, below the smallest and back) that lose nothing typed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"

namespace orvane::test {
namespace {

const std::string kEsc = Xterm("Esc");
const std::string kEnter = Xterm("Enter");
const std::string kF1 = Xterm("F1");
const std::string kF2 = Xterm("F2");
const std::string kAltX = Xterm("Alt-X");
// The library's line, not the terminal's own English one.
const std::string kTooSmall = "Terminal too small: the editor needs 80 x 24 or more.";

// Words of several lengths, each followed by one blank but the last.
std::string Words(int count) {
  static const char* const kWords[] = {
      "terminal",       "a",  "window", "wraps", "its",      "text", "at", "the",
      "width",          "it", "finds",  "there", "whatever", "size", "of", "screen",
      "extraordinarily"};
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ' ';
    text += kWords[(i * 7) % std::size(kWords)];
  }
  return text;
}

// The lines of one paragraph of words as the editor wraps it: a line holds
// at most width - 1 characters, its soft break taking the last position.
std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> lines{""};
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t blank = text.find(' ', from);
    if (blank == std::string::npos) blank = text.size();
    const std::string word = text.substr(from, blank - from);
    std::string& line = lines.back();
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width - 1) {
      lines.push_back(word);
    } else {
      line += (line.empty() ? "" : " ") + word;
    }
    from = blank + 1;
  }
  return lines;
}

// A box on the screen: the cells of its frame.
struct Box {
  int top = -1, left = -1, bottom = -1, right = -1;
  int Height() const { return bottom - top + 1; }
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "rows " << b.top << "-" << b.bottom << ", columns " << b.left << "-" << b.right;
}

class Size : public EditorFixture {
 protected:
  // The program on a terminal of rows x columns, at its menu.
  void Start(int rows, int columns) {
    term_ = std::make_unique<PtyScreen>(rows, columns);
    ASSERT_TRUE(Launch(*term_, {"LC_ALL=C.UTF-8"}));
    ASSERT_TRUE(term_->WaitUntil([&] { return MenuShownOn(); })) << term_->ScreenText();
  }

  bool MenuShownOn() const {
    const int create = term_->RowOf("Create New File");
    return term_->Shows(kMenuTitle) && create >= 0 &&
           term_->RowOf("Edit Existing File") == create + 1 && !term_->Shows(kEditTitle);
  }

  // The characters of a row from column, count cells long; '?' for any
  // other than ASCII.
  std::string Cells(int row, int column, int count) const {
    std::string s;
    for (int c = column; c < column + count; ++c) {
      const char32_t ch = term_->Cell(row, c).character;
      s += ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return s;
  }

  // The framed box around the first place where text shows.
  Box BoxAround(const std::string& text) const {
    Box b;
    const int row = term_->RowOf(text);
    if (row < 0) return b;
    const std::string line = term_->RowText(row);
    // The text's column: count the characters before it.
    const std::string before = line.substr(0, line.find(text));
    int column = 0;
    for (unsigned char ch : before) column += (ch & 0xC0) != 0x80 ? 1 : 0;
    auto at = [&](int r, int c) { return term_->Cell(r, c).character; };
    for (b.left = column; b.left >= 0 && at(row, b.left) != U'║'; --b.left) {
    }
    for (b.right = column; b.right < term_->Columns() && at(row, b.right) != U'║'; ++b.right) {
    }
    for (b.top = row; b.top >= 0 && at(b.top, b.left) != U'╔'; --b.top) {
    }
    for (b.bottom = row; b.bottom < term_->Rows() && at(b.bottom, b.left) != U'╚'; ++b.bottom) {
    }
    return b;
  }

  // A box centred as the window manager centres: as much free on each
  // side, the odd one below or to the right; or, given a centre row, only
  // across, with its middle row there.
  ::testing::AssertionResult Centred(const Box& b, int centreRow = -1) const {
    const int above = b.top, below = term_->Rows() - 1 - b.bottom;
    const int leftOf = b.left, rightOf = term_->Columns() - 1 - b.right;
    const bool down = centreRow < 0 ? above >= 0 && below - above >= 0 && below - above <= 1
                                    : b.top == (2 * centreRow - b.Height() + 1) / 2;
    if (down && leftOf >= 0 && rightOf - leftOf >= 0 && rightOf - leftOf <= 1) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << b << " is not centred on " << term_->Rows() << " x " << term_->Columns() << "\n"
           << term_->ScreenText();
  }

  // The edit window fills the screen: frame, title row, text area.
  bool EditWindowFills() const {
    const Box expected{0, 0, term_->Rows() - 1, term_->Columns() - 1};
    return term_->RowOf(kEditTitle) == 1 && BoxAround(kEditTitle) == expected;
  }

  // The text area's rows, trailing blanks dropped.
  std::vector<std::string> TextRows() const {
    std::vector<std::string> rows;
    for (int r = 3; r < term_->Rows() - 1; ++r) {
      std::string row = Cells(r, 1, term_->Columns() - 2);
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

  // The window fills the screen and shows text wrapped at its width, the
  // cursor after its last character.
  bool ShowsWrapped(const std::string& text) const {
    if (!EditWindowFills()) return false;
    const std::vector<std::string> lines = Wrapped(text, term_->Columns() - 2);
    return TextRows() == lines && term_->CursorRow() == 3 + static_cast<int>(lines.size()) - 1 &&
           term_->CursorColumn() == 1 + static_cast<int>(lines.back().size());
  }
  bool AwaitWrapped(const std::string& text) {
    return term_->WaitUntil([&] { return ShowsWrapped(text); });
  }

  // Typed while the terminal is idle, so that each key reaches the program
  // whole.
  void Type(const std::string& bytes) {
    term_->Type(bytes);
    EXPECT_TRUE(term_->AwaitIdle()) << term_->ScreenText();
  }

  void QuitAndExpectCleanExit() {
    Type(kAltX);
    ASSERT_TRUE(term_->AwaitText("Do you want to quit Edit?")) << term_->ScreenText();
    EXPECT_TRUE(Centred(BoxAround("Do you want to quit Edit?")));
    term_->Type("Y" + kEnter);
    ASSERT_TRUE(ExitedWith(term_->WaitExit(), 0)) << term_->ScreenText();
    EXPECT_TRUE(TerminalRestored(*term_));
  }

  std::unique_ptr<PtyScreen> term_;
};

// From the smallest terminal up: the menu and every box centred on the
// screen as it is, the edit window filling it and wrapping at its width.
TEST_F(Size, EachSizeHasTheMenuAndBoxesCentredAndTheEditWindowFillingIt) {
  struct Case {
    int rows, columns;
  } cases[] = {{24, 80}, {25, 80}, {30, 100}, {50, 132}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    Start(c.rows, c.columns);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(term_->AwaitIdle()) << term_->ScreenText();
    // The menu is centred across and has its centre row at row 9.
    const Box menu = BoxAround(kMenuTitle);
    EXPECT_EQ(menu, (Box{6, (c.columns - 28) / 2, 11, (c.columns - 28) / 2 + 27}))
        << term_->ScreenText();
    Type(kF1);
    ASSERT_TRUE(term_->AwaitText("The main menu")) << term_->ScreenText();
    EXPECT_TRUE(Centred(BoxAround("The main menu")));
    Type(kEsc);
    // The Read File prompt has its centre row at row 18.
    Type(Xterm("Down") + kEnter);
    ASSERT_TRUE(term_->AwaitText("Read File:")) << term_->ScreenText();
    EXPECT_TRUE(Centred(BoxAround("Read File:"), 18));
    Type(kEsc);
    ASSERT_TRUE(term_->WaitUntil([&] { return MenuShownOn(); })) << term_->ScreenText();
    Type(Xterm("Up"));

    Type(kEnter);
    ASSERT_TRUE(term_->WaitUntil([&] { return EditWindowFills(); })) << term_->ScreenText();
    const std::string text = Words(c.rows * c.columns / 12);
    Type(text);
    ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();

    Type(kF1);
    ASSERT_TRUE(term_->AwaitText("The edit window (page 1 of 4)")) << term_->ScreenText();
    EXPECT_TRUE(Centred(BoxAround("The edit window (page 1 of 4)")));
    Type(kEsc);
    ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();

    Type(kEsc);
    ASSERT_TRUE(term_->AwaitText("Keep the changes you made to the text?")) << term_->ScreenText();
    EXPECT_TRUE(Centred(BoxAround("Keep the changes you made to the text?")));
    Type("N" + kEnter);
    ASSERT_TRUE(term_->WaitUntil([&] { return MenuShownOn(); })) << term_->ScreenText();
    EXPECT_EQ(BoxAround(kMenuTitle), menu);
    QuitAndExpectCleanExit();
  }
}

// Larger, smaller, below the smallest and back, with text typed between:
// the edit window takes each size at once with the text wrapped again, the
// terminal too small shows the one line, and the text saved is the one
// typed, whatever widths it was wrapped at.
TEST_F(Size, ResizesBothWaysAndBelowTheSmallestLoseNothingTyped) {
  Start(25, 80);
  ASSERT_FALSE(HasFatalFailure());
  Type(kEnter);
  std::string text = Words(60);
  Type(text);
  ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();

  const struct {
    int rows, columns;
    int words;                    // typed at that size
    int smallRows, smallColumns;  // then a size below the smallest
  } steps[] = {
      {50, 132, 40, 23, 132}, {24, 80, 30, 24, 79}, {30, 100, 20, 10, 70}, {25, 80, 10, 23, 80}};
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.rows) + " x " + std::to_string(step.columns));
    term_->Resize(step.rows, step.columns);
    ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();
    const std::string more = " " + Words(step.words);
    Type(more);
    text += more;
    ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();

    // Below the smallest, one line says so; what is typed then still goes in.
    term_->Resize(step.smallRows, step.smallColumns);
    const std::string line = kTooSmall.substr(0, step.smallColumns);
    ASSERT_TRUE(term_->WaitUntil([&] { return term_->RowText(0).find(line) == 0; }))
        << term_->ScreenText();
    Type(" small");
    text += " small";
    term_->Resize(step.rows, step.columns);
    ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();
  }

  Type(kEsc);
  ASSERT_TRUE(term_->AwaitText("Keep the changes you made to the text?")) << term_->ScreenText();
  Type("Y" + kEnter);
  ASSERT_TRUE(term_->AwaitText("Save File To:")) << term_->ScreenText();
  EXPECT_TRUE(Centred(BoxAround("Save File To:"), 10));
  Type("NOTES.TXT" + kEnter);
  ASSERT_TRUE(term_->WaitUntil([&] { return MenuShownOn(); })) << term_->ScreenText();
  std::ifstream file(dir_.Path() / "notes.txt", std::ios::binary);
  const std::string saved{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(saved, text) << "a width the text was wrapped at changed what is saved";
  QuitAndExpectCleanExit();
}

// A box open at the resize keeps its place and size, the window beneath
// as it was; the edit window takes the new size when the box is gone. The
// menu, a box too, keeps its place; windows opened after it take the new
// size.
TEST_F(Size, ABoxOpenAtAResizeKeepsItsPlaceAndTheEditWindowFollowsWhenItCloses) {
  Start(25, 80);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(term_->AwaitIdle()) << term_->ScreenText();
  const Box menu = BoxAround(kMenuTitle);
  term_->Resize(30, 100);
  ASSERT_TRUE(term_->AwaitIdle()) << term_->ScreenText();
  EXPECT_EQ(BoxAround(kMenuTitle), menu) << term_->ScreenText();

  Type(kEnter);
  ASSERT_TRUE(term_->WaitUntil([&] { return EditWindowFills(); })) << term_->ScreenText();
  const std::string text = Words(100);
  Type(text);
  ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();

  // Each box stays whole on the screen it is left on.
  const struct {
    std::string key, shows;
    int rows, columns;  // the screen's size while the box is open
  } boxes[] = {
      {kF1, "The edit window (page 1 of 4)", 50, 132},
      {kF2, "Restore the text as it was before your changes?", 30, 100},
      {kEsc, "Keep the changes you made to the text?", 25, 80},
  };
  int rows = 30;
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.shows);
    Type(b.key);
    ASSERT_TRUE(term_->AwaitText(b.shows)) << term_->ScreenText();
    const Box box = BoxAround(b.shows);
    term_->Resize(b.rows, b.columns);
    ASSERT_TRUE(term_->AwaitIdle()) << term_->ScreenText();
    EXPECT_EQ(BoxAround(b.shows), box) << term_->ScreenText();
    // Beneath it the edit window as it was, where the screen still has it.
    EXPECT_EQ(BoxAround(kEditTitle).top, 0) << term_->ScreenText();
    if (b.rows > rows) {
      EXPECT_EQ(term_->Cell(rows - 1, 0).character, U'╚') << term_->ScreenText();
    }
    rows = b.rows;
    Type(kEsc);  // the box is left, and editing goes on
    ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();
  }

  Type(kEsc);
  Type("N" + kEnter);
  ASSERT_TRUE(term_->WaitUntil([&] { return MenuShownOn(); })) << term_->ScreenText();
  EXPECT_EQ(BoxAround(kMenuTitle), menu) << term_->ScreenText();
  QuitAndExpectCleanExit();
}

// A terminal larger than the screen's largest (255 x 255) is used at that
// size, whether it is so at the start, says so through LINES and COLUMNS
// or grows to it: up to the most a terminal can say, 65535 either way, and
// past the 32767 that a signed count of rows holds; the program goes on at
// an everyday size after it. The emulated screen has the program's size;
// the terminal says the larger one.
TEST_F(Size, ATerminalLargerThanTheLargestScreenIsUsedAtTheLargest) {
  const struct {
    int rows, columns;              // the terminal's size at the start; 0: it says none
    std::vector<std::string> env;   // LINES and COLUMNS
    int grownRows, grownColumns;    // then; 0: no resize
    int screenRows, screenColumns;  // the program's
  } cases[] = {
      {25, 80, {}, 40000, 80, 255, 80},
      {40000, 300, {}, 65535, 65535, 255, 255},
      {32768, 80, {}, 0, 0, 255, 80},
      {0, 0, {"LINES=40000", "COLUMNS=300"}, 0, 0, 255, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns) + ", then " +
                 std::to_string(c.grownRows) + " x " + std::to_string(c.grownColumns));
    term_ = std::make_unique<PtyScreen>(c.screenRows, c.screenColumns);
    term_->SetWindowSize(c.rows, c.columns);
    std::vector<std::string> env = TestEnvironment({"TERM=xterm-256color", "LC_ALL=C.UTF-8"});
    env.insert(env.end(), c.env.begin(), c.env.end());
    ASSERT_TRUE(term_->Start({ORVANE_PROGRAM}, env, dir_.Path().string()));
    ASSERT_TRUE(term_->WaitUntil([&] { return MenuShownOn(); })) << term_->Output();
    Type(kEnter);
    std::string text = Words(40);
    Type(text);
    if (c.grownRows > 0) term_->SetWindowSize(c.grownRows, c.grownColumns);
    ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();
    const std::string more = " " + Words(30);
    Type(more);
    text += more;
    ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();
    // And back to an everyday size.
    term_->Resize(25, 80);
    ASSERT_TRUE(AwaitWrapped(text)) << term_->ScreenText();
    Type(kEsc);
    ASSERT_TRUE(term_->AwaitText("Keep the changes you made to the text?")) << term_->ScreenText();
    Type("N" + kEnter);
    // The menu keeps the place it had on the large screen, maybe off this one.
    ASSERT_TRUE(term_->AwaitGone(kEditTitle)) << term_->ScreenText();
    QuitAndExpectCleanExit();
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace orvane::test
