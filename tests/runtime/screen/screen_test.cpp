// The overlay routines on the memory screen and on virtual screens.
#include "runtime/screen/screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/overlay/overlay.h"
#include "support/module_reset.h"

namespace orvane {
namespace {

// Goes by the present width, so after a resize the text is as long as the new row.
std::string RowText(int row) {
  std::string text;
  for (int c = 0; c < ScreenColumns(); ++c) text += static_cast<char>(ScreenCharacter(row, c));
  return text;
}

// Attributes of a row as hex digits of their low nibble, enough to tell
// the few attributes a test uses apart.
std::string RowAttributes(int row) {
  // The high nibble is lost: 0x1C and 0x0C both give 'C'. Tests that care about the background
  // compare ScreenAttribute directly.
  std::string text;
  for (int c = 0; c < ScreenColumns(); ++c)
    text += "0123456789ABCDEF"[ScreenAttribute(row, c) & 15];
  return text;
}

// A 6 x 8 screen whose row r reads "rrrrrrrr" as letters a, b, c ... in attribute r + 1.
class ScreenTest : public ::testing::Test {
 protected:
  // Filling the screen marks its rows as changed. Taking those changes here lets a test see only
  // its own. The scroll test also calls this directly to get a fresh screen.
  void SetUp() override {
    ResetScreen(6, 8);
    for (int r = 0; r < 6; ++r) {
      std::string line(8, static_cast<char>('a' + r));
      OvlPutText(static_cast<int16_t>(r), 0, line.c_str(), static_cast<uint8_t>(r + 1), 8);
    }
    int first, last;
    for (int r = 0; r < 6; ++r) TakeScreenChanges(r, &first, &last);
  }
  void TearDown() override { test::ResetEveryModule(); }

  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < ScreenRows(); ++r) rows.push_back(RowText(r));
    return rows;
  }
};

TEST_F(ScreenTest, WritesSetOrKeepAttributesAndStopAtTheRowEnd) {
  // No attribute is passed, so the cells keep theirs and row 1 stays at 2 throughout.
  OvlPutChars(1, 2, "XY", 2);
  OvlPutText(2, 6, "PQRS", 9, 4);         // two characters fit
  OvlPutText(0x103, 0x101, "Z", 0xC, 1);  // low bytes: row 3, column 1
  EXPECT_EQ(RowText(1), "bbXYbbbb");
  EXPECT_EQ(RowAttributes(1), "22222222");
  EXPECT_EQ(RowText(2), "ccccccPQ");
  EXPECT_EQ(RowAttributes(2), "33333399");
  EXPECT_EQ(RowText(3), "dZdddddd");
  EXPECT_EQ(RowAttributes(3), "4C444444");
  EXPECT_EQ(RowText(4), "eeeeeeee");  // nothing spilled into the next row
  OvlPutText(6, 0, "W", 1, 1);        // below the screen: ignored
  // Column 8 is the first one past the edge. The write is dropped, not carried over to the next
  // row.
  OvlPutText(0, 8, "W", 1, 1);
  EXPECT_EQ(RowText(5), "ffffffff");
  EXPECT_EQ(RowText(0), "aaaaaaaa");
}

TEST_F(ScreenTest, ScrollsMoveTheRectangleAndBlankTheFreedLines) {
  // The rectangle is given as row, column, height and width. Scrolling up by 1 gives row 1 the c's
  // of row 2 and blanks row 4. As many lines as the height, or more, blank it all; 0 lines or an
  // unknown direction change nothing.
  struct Case {
    int16_t lines, direction;
    std::vector<std::string> rows;
  };
  // Rectangle rows 1-4, columns 2-5; freed cells become blanks in attribute 0xE.
  const Case cases[] = {
      {1, ScrollUp, {"aaaaaaaa", "bbccccbb", "ccddddcc", "ddeeeedd", "ee    ee", "ffffffff"}},
      {3, ScrollUp, {"aaaaaaaa", "bbeeeebb", "cc    cc", "dd    dd", "ee    ee", "ffffffff"}},
      {1, ScrollDown, {"aaaaaaaa", "bb    bb", "ccbbbbcc", "ddccccdd", "eeddddee", "ffffffff"}},
      {2, ScrollDown, {"aaaaaaaa", "bb    bb", "cc    cc", "ddbbbbdd", "eeccccee", "ffffffff"}},
      {4, ScrollUp, {"aaaaaaaa", "bb    bb", "cc    cc", "dd    dd", "ee    ee", "ffffffff"}},
      {9, ScrollDown, {"aaaaaaaa", "bb    bb", "cc    cc", "dd    dd", "ee    ee", "ffffffff"}},
      {0, ScrollUp, {"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd", "eeeeeeee", "ffffffff"}},
      {1, 5, {"aaaaaaaa", "bbbbbbbb", "cccccccc", "dddddddd", "eeeeeeee", "ffffffff"}},
  };
  for (const Case& c : cases) {
    // Each case needs the letters back in place, as the scroll before has moved them.
    SetUp();
    OvlScroll({1, 2, 4, 4}, 0x0E, c.lines, c.direction);
    EXPECT_EQ(Rows(), c.rows) << "lines " << c.lines << " direction " << c.direction;
    for (int r = 1; r <= 4; ++r) {
      for (int col = 2; col < 6; ++col) {
        // The rows were filled with letters only, so a blank inside the rectangle can only be a
        // freed cell.
        if (ScreenCharacter(r, col) == ' ') {
          EXPECT_EQ(ScreenAttribute(r, col), 0x0E);
        }
      }
    }
    // Rows 0 and 5 lie outside the rectangle and must keep their attributes.
    EXPECT_EQ(RowAttributes(0), "11111111");
    EXPECT_EQ(RowAttributes(5), "66666666");
  }
}

TEST_F(ScreenTest, FillPaintAndRectanglesCutAtTheEdge) {
  // Covers rows 1 and 2, columns 1 to 3. The paint after it starts at row 2, column 2, and changes
  // attributes only, so row 2 still reads "c###cccc" but has 0x0A left in column 1 alone.
  OvlFill({1, 1, 2, 3}, '#', 0x0A);
  OvlPaint({2, 2, 9, 9}, 0x0B);  // runs off the screen: cut, nothing else touched
  EXPECT_EQ(RowText(1), "b###bbbb");
  EXPECT_EQ(RowAttributes(1), "2AAA2222");
  EXPECT_EQ(RowText(2), "c###cccc");
  EXPECT_EQ(RowAttributes(2), "3ABBBBBB");
  EXPECT_EQ(RowAttributes(5), "66BBBBBB");
  EXPECT_EQ(RowAttributes(0), "11111111");
}

TEST_F(ScreenTest, SavedRectangleComesBackWhole) {
  // Two bytes for each cell, character and then attribute, row by row: 3 rows of 4 cells take 24
  // bytes.
  std::vector<uint8_t> saved(3 * 4 * 2);
  OvlSaveRect({2, 3, 3, 4}, saved.data());
  EXPECT_EQ(saved[0], 'c');
  EXPECT_EQ(saved[1], 3);
  // Cell (2, 3) of the rectangle is at (2 * 4 + 3) * 2 = 22, the last character saved, and comes
  // from screen row 4.
  EXPECT_EQ(saved[(2 * 4 + 3) * 2], 'e');
  std::vector<std::string> before = Rows();
  // Overwrites the whole screen, so the letters seen below can only have come from the buffer.
  OvlFill({0, 0, 6, 8}, '.', 0x0F);
  OvlRestoreRect({2, 3, 3, 4}, saved.data());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"........", "........", "...cccc.", "...dddd.",
                                              "...eeee.", "........"}));
  EXPECT_EQ(RowAttributes(3), "FFF4444F");

  // A rectangle partly off the screen keeps the buffer's layout.
  std::vector<uint8_t> edge(3 * 4 * 2, 0xEE);
  // Of this rectangle only column 7 of rows 4 and 5 is on the screen. The other cells are saved as
  // blanks at their usual places, so a cell's position in the buffer does not depend on how much
  // was cut.
  OvlSaveRect({4, 7, 3, 4}, edge.data());
  EXPECT_EQ(edge[0], '.');
  EXPECT_EQ(edge[1 * 2], ' ');  // column 8 is off the screen
  EXPECT_EQ(edge[(1 * 4) * 2], '.');
  EXPECT_EQ(edge[(2 * 4) * 2], ' ');  // row 6 is off the screen
  // Byte 8 is the first cell of the second row, which belongs to screen row 5, column 7. The
  // restore must find it there and pass over the cells off the screen.
  edge[(1 * 4) * 2] = '!';
  OvlRestoreRect({4, 7, 3, 4}, edge.data());
  EXPECT_EQ(RowText(5), ".......!");
}

TEST_F(ScreenTest, CursorAndSize) {
  uint8_t rows = 0, columns = 0, row = 9, column = 9;
  OvlScreenSize(&rows, &columns);
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(columns, 8);
  // Only the low byte of the row counts: 0x104 means row 4.
  OvlSetCursor(0x104, 7);
  OvlGetCursor(&row, &column);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(column, 7);
  EXPECT_TRUE(GetScreenCursor().visible);
  OvlHideCursor();
  EXPECT_FALSE(GetScreenCursor().visible);
  OvlShowCursor();
  EXPECT_TRUE(GetScreenCursor().visible);
}

// A plain global, because the handler is a lambda without captures and has nowhere else to count.
int resizesSeen = 0;

// A resize keeps the cells that still fit, blanks the new ones, keeps the
// cursor inside, marks every cell changed and tells the handler.
TEST_F(ScreenTest, ResizeKeepsWhatFitsAndTellsTheHandler) {
  resizesSeen = 0;
  SetScreenResizeHandler([] { ++resizesSeen; });
  // The last cell of the 6 x 8 screen, so that each resize below has to pull the cursor in: to row
  // 3 when 4 rows are left, and to column 2 when 3 columns are left.
  OvlSetCursor(5, 7);
  ResizeScreen(4, 10);
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"aaaaaaaa  ", "bbbbbbbb  ", "cccccccc  ", "dddddddd  "}));
  EXPECT_EQ(ScreenAttribute(1, 7), 2);
  EXPECT_EQ(ScreenAttribute(1, 8), NormalAttribute);
  EXPECT_EQ(GetScreenCursor().row, 3);
  EXPECT_EQ(resizesSeen, 1);
  int first = -1, last = -1;
  for (int r = 0; r < 4; ++r) {
    ASSERT_TRUE(TakeScreenChanges(r, &first, &last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 9);
  }
  // Rows 4 and 5 come back blank: what the smaller screen cut off is not remembered.
  ResizeScreen(6, 3);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"aaa", "bbb", "ccc", "ddd", "   ", "   "}));
  EXPECT_EQ(GetScreenCursor().column, 2);
  EXPECT_EQ(resizesSeen, 2);
}

TEST_F(ScreenTest, ChangesAreReportedByRowOnceEach) {
  // Changes columns 5 and 6, and the paint below changes column 2. A row keeps one span, so it is
  // reported as 2 to 6 although columns 3 and 4 were not touched.
  OvlPutChars(1, 5, "xy", 2);
  OvlPaint({1, 2, 1, 1}, 0x0C);
  OvlScroll({3, 0, 2, 8}, 0, 1, ScrollUp);
  int first = -1, last = -1;
  ASSERT_TRUE(TakeScreenChanges(1, &first, &last));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 6);
  // Taking the changes clears them, so a second call for the same row finds none.
  EXPECT_FALSE(TakeScreenChanges(1, &first, &last));
  EXPECT_FALSE(TakeScreenChanges(2, &first, &last));
  for (int r : {3, 4}) {
    ASSERT_TRUE(TakeScreenChanges(r, &first, &last)) << r;
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 7);
  }
  std::vector<uint8_t> virt(4 * 3 * 2, 0);
  OvlVFill(virt.data(), 3, {0, 0, 4, 3}, 'v', 1);  // a virtual screen: not the screen's change
  EXPECT_FALSE(TakeScreenChanges(0, &first, &last));
}

TEST_F(ScreenTest, TheRowsWithChangesAreReportedAsOneSpan) {
  int first = -1, last = -1;
  // The result is ignored: this call only clears what SetUp's writes left recorded by rows.
  TakeChangedRows(&first, &last);
  EXPECT_FALSE(TakeChangedRows(&first, &last));
  // Rows 4 and 1 are changed in that order and reported as 1 to 4, with the unchanged rows 2 and 3
  // inside the span.
  OvlPutChars(4, 0, "x", 1);
  OvlPaint({1, 2, 1, 1}, 0x0C);
  ASSERT_TRUE(TakeChangedRows(&first, &last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 4);
  EXPECT_FALSE(TakeChangedRows(&first, &last));
  MarkScreenChanged();
  ASSERT_TRUE(TakeChangedRows(&first, &last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 5);
}

// Scrolls of the memory screen are recorded as moves for the terminal: one
// after another over the same rows in the same direction joins it; a scroll
// of all the rows or more is none; marking everything changed forgets them,
// and so does a run of more than fit.
TEST_F(ScreenTest, ScrollsAreRecordedAsMovesOfWholeRows) {
  // A move holds top, left, bottom, right, lines and attribute, with bottom and right one past the
  // end: rows 1 to 4 give 1 and 5. Lines are negative for a scroll down. Scrolls of 1 and 2 up
  // join to 3, but up and then down stay two moves and do not cancel out.
  struct Case {
    const char* name;
    std::vector<std::tuple<ScreenRect, int, int16_t>> scrolls;  // rect, lines, direction
    bool markAfter;
    std::vector<ScreenMove> expected;
  };
  const Case cases[] = {
      {"one up", {{{1, 0, 4, 8}, 1, ScrollUp}}, false, {{1, 0, 5, 8, 1, 0x17}}},
      {"down, inside the width", {{{0, 2, 6, 4}, 2, ScrollDown}}, false, {{0, 2, 6, 6, -2, 0x17}}},
      {"two up joined",
       {{{1, 0, 4, 8}, 1, ScrollUp}, {{1, 0, 4, 8}, 2, ScrollUp}},
       false,
       {{1, 0, 5, 8, 3, 0x17}}},
      {"up then down",
       {{{1, 0, 4, 8}, 1, ScrollUp}, {{1, 0, 4, 8}, 1, ScrollDown}},
       false,
       {{1, 0, 5, 8, 1, 0x17}, {1, 0, 5, 8, -1, 0x17}}},
      {"cut to the screen", {{{4, 0, 9, 8}, 1, ScrollUp}}, false, {{4, 0, 6, 8, 1, 0x17}}},
      {"all the rows", {{{1, 0, 4, 8}, 4, ScrollUp}}, false, {}},
      {"forgotten", {{{1, 0, 4, 8}, 1, ScrollUp}}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenMove moves[MaxScreenMoves];
    // Drops moves left over from before, so that the count below belongs to this case.
    TakeScreenMoves(moves);
    for (const auto& [rect, lines, direction] : c.scrolls) {
      OvlScroll(rect, 0x17, static_cast<int16_t>(lines), direction);
    }
    if (c.markAfter) MarkScreenChanged();
    const int n = TakeScreenMoves(moves);
    // Has to stop the case on a mismatch, since the loop below indexes expected with n.
    ASSERT_EQ(n, static_cast<int>(c.expected.size()));
    for (int i = 0; i < n; ++i) {
      const ScreenMove& want = c.expected[i];
      EXPECT_EQ(moves[i].top, want.top);
      EXPECT_EQ(moves[i].left, want.left);
      EXPECT_EQ(moves[i].bottom, want.bottom);
      EXPECT_EQ(moves[i].right, want.right);
      EXPECT_EQ(moves[i].lines, want.lines);
      EXPECT_EQ(moves[i].attribute, want.attribute);
    }
  }
  ScreenMove moves[MaxScreenMoves];
  // The <= makes one scroll more than the array holds. Directions alternate so that no two
  // neighbours join; otherwise the moves would stay few and the limit would not be reached.
  for (int i = 0; i <= MaxScreenMoves; ++i) {
    OvlScroll({0, 0, 6, 8}, 0x17, 1, i % 2 ? ScrollUp : ScrollDown);
  }
  EXPECT_EQ(TakeScreenMoves(moves), 0) << "more than fit";
}

// A virtual screen of 4 rows x 5 columns between guard cells.
class VirtualScreenTest : public ::testing::Test {
 protected:
  static constexpr int kRows = 4, kColumns = 5, kGuard = 8;
  // 20 cells and 8 guard cells on each side, 2 bytes each, make 72 bytes. A write past either end
  // of the virtual screen changes an 0xEE.
  std::vector<uint8_t> memory = std::vector<uint8_t>((kRows * kColumns + 2 * kGuard) * 2, 0xEE);
  // Must stay declared after memory: members are initialised in that order, and this points into
  // it, 16 bytes in.
  uint8_t* cells = memory.data() + kGuard * 2;

  // Rows read k, l, m and n in attributes 1 to 4, so a cell shows which row it came from.
  void SetUp() override {
    for (int r = 0; r < kRows; ++r) {
      std::string line(kColumns, static_cast<char>('k' + r));
      OvlVPutText(cells, kColumns, static_cast<int16_t>(r), 0, line.c_str(),
                  static_cast<uint8_t>(r + 1), kColumns);
    }
  }
  // There is no header in the cells: row r, column c is at (r * kColumns + c) * 2, and the
  // attribute is the byte after it.
  std::string Row(int r) {
    std::string text;
    for (int c = 0; c < kColumns; ++c) text += static_cast<char>(cells[(r * kColumns + c) * 2]);
    return text;
  }
  uint8_t Attribute(int r, int c) { return cells[(r * kColumns + c) * 2 + 1]; }
  // Walks both guards at once, the front one upwards and the rear one down from the last byte.
  void ExpectGuardsIntact() {
    for (int i = 0; i < kGuard * 2; ++i) {
      EXPECT_EQ(memory[i], 0xEE);
      EXPECT_EQ(memory[memory.size() - 1 - i], 0xEE);
    }
  }
};

TEST_F(VirtualScreenTest, RoutinesWorkOnTheVirtualScreenOnly) {
  // Gives the real screen known blanks, which the last check needs in order to show that none of
  // the calls wrote there.
  ResetScreen(6, 8);
  OvlVPutChars(cells, kColumns, 0, 3, "ABCD", 4);  // cut at the row length
  OvlVPutText(cells, kColumns, 1, 1, "Q", 9, 1);
  // Takes in rows 2 and 3 only: the m's move down to row 3 with attribute 3, the n's are lost and
  // row 2 is blank in attribute 7.
  OvlVScroll(cells, kColumns, {2, 0, 2, 5}, 7, 1, ScrollDown);
  OvlVFill(cells, kColumns, {0, 0, 1, 2}, '*', 5);
  // Width 9 from column 3 is cut to columns 3 and 4. The fill after it is cut to column 4 alone
  // and replaces the attribute there, so column 3 keeps 0xC and column 4 ends as 0xD.
  OvlVPaint(cells, kColumns, {3, 3, 1, 9}, 0xC);
  OvlVFill(cells, kColumns, {3, 4, 1, 0x7F}, '#', 0xD);
  EXPECT_EQ(Row(0), "**kAB");
  EXPECT_EQ(Row(1), "lQlll");
  EXPECT_EQ(Row(2), "     ");
  EXPECT_EQ(Row(3), "mmmm#");
  EXPECT_EQ(Attribute(0, 0), 5);
  EXPECT_EQ(Attribute(0, 3), 1);
  EXPECT_EQ(Attribute(1, 1), 9);
  EXPECT_EQ(Attribute(2, 0), 7);
  EXPECT_EQ(Attribute(3, 2), 3);
  EXPECT_EQ(Attribute(3, 3), 0xC);
  EXPECT_EQ(Attribute(3, 4), 0xD);
  ExpectGuardsIntact();
  EXPECT_EQ(RowText(0), "        ");  // the screen is untouched
}

TEST_F(VirtualScreenTest, ShowVirtualCopiesFromTheFirstRowAndColumn) {
  ResetScreen(6, 8);
  // Screen rows 1 to 3, columns 2 to 4, show the virtual screen from row 1, column 2 on, which is
  // why the first row shown is l and not k.
  OvlShowVirtual({1, 2, 3, 3}, cells, kColumns, 1, 2);
  EXPECT_EQ(RowText(0), "        ");
  EXPECT_EQ(RowText(1), "  lll   ");
  EXPECT_EQ(RowText(2), "  mmm   ");
  EXPECT_EQ(RowText(3), "  nnn   ");
  EXPECT_EQ(ScreenAttribute(3, 3), 4);
  EXPECT_EQ(ScreenAttribute(3, 5), NormalAttribute);
  // Columns past the row length and screen columns past the edge stay as they are.
  OvlShowVirtual({4, 5, 1, 9}, cells, kColumns, 0, 3);
  // From virtual column 3 only two cells are left in a row of 5. They land in columns 5 and 6, and
  // column 7 keeps its blank although the rectangle covers it.
  EXPECT_EQ(RowText(4), "     kk ");
  ExpectGuardsIntact();
}

TEST(OverlayTest, InitChoosesTheTableAndPresetsTheDelay) {
  const uint8_t tableA[] = {1, 1, 2, 3, 4, 5, 6};
  const uint8_t tableB[] = {1, 7, 7, 7, 7, 7, 7};
  // What the loader keeps of a table whose count is 0: that one byte.
  const uint8_t emptyA[] = {0};
  const uint8_t emptyB[] = {0};
  const char* saved = std::getenv("NO_COLOR");
  // A copy, because the loop changes the variable and the pointer from getenv may not outlast
  // that.
  std::string keep = saved ? saved : "";
  struct Case {
    const char* noColor;
    const uint8_t* a;
    const uint8_t* b;
    const uint8_t* expected;
  };
  // A non-empty NO_COLOR prefers table B; unset or empty prefers A. If the preferred table is null
  // or counts no sets, the other one is taken, without a second look: with both empty the result
  // is the one that was not preferred.
  const Case cases[] = {
      {nullptr, tableA, tableB, tableA},
      {"", tableA, tableB, tableA},
      {"1", tableA, tableB, tableB},
      {nullptr, nullptr, tableB, tableB},  // no colour table: the other one
      {nullptr, emptyA, tableB, tableB},   // a table without sets: the other one
      {"1", tableA, emptyB, tableA},
      {nullptr, emptyA, emptyB, emptyB},  // neither has a set: no set at all
      {"1", emptyA, emptyB, emptyA},
  };
  for (const Case& c : cases) {
    if (c.noColor) {
      setenv("NO_COLOR", c.noColor, 1);
    } else {
      unsetenv("NO_COLOR");
    }
    OverlayInitResult result = OvlInit(c.a, c.b);
    // Compares addresses, so the result has to be the table passed in and not a copy of it.
    EXPECT_EQ(result.attributeTable, c.expected) << (c.noColor ? c.noColor : "unset");
    EXPECT_NE(result.delayPreset, 0);
  }
  if (saved) {
    setenv("NO_COLOR", keep.c_str(), 1);
  } else {
    unsetenv("NO_COLOR");
  }
}

// What the input source plays back and what it was asked. It is one global object because the
// source's functions are lambdas without captures.
struct Script {
  std::string bytes;
  size_t next = 0;
  int waits = 0;
  int lastTimeout = 0;
};
Script script;

TEST(OverlayTest, InputComesFromTheInstalledSource) {
  static const InputSource source = {[](uint8_t* byte) -> int16_t {
                                       // 0 means that no byte is waiting, and it ends the polling
                                       // loop below.
                                       if (script.next >= script.bytes.size()) return 0;
                                       *byte = static_cast<uint8_t>(script.bytes[script.next++]);
                                       return 1;
                                     },
                                     [](int timeoutMs) {
                                       ++script.waits;
                                       script.lastTimeout = timeoutMs;
                                     }};
  // The length is needed because the first byte is NUL. The hex escape ends before the x, so the
  // bytes are 0x00, 0x48 and 'x'.
  script = {std::string("\x00\x48x", 3)};
  SetInputSource(&source);
  EXPECT_EQ(OvlInputOn(), 0);  // no terminal is started for a source
  std::string got;
  uint8_t byte;
  while (OvlPollByte(&byte)) got += static_cast<char>(byte);
  // The leading NUL has to come through as data: the loop goes by the return value, not by the
  // byte.
  EXPECT_EQ(got, std::string("\x00\x48x", 3));
  OvlWaitInput(40);
  EXPECT_EQ(script.waits, 1);
  EXPECT_EQ(script.lastTimeout, 40);
  OvlInputOff();
  // Takes the source out again so that later tests do not read from the script. With no source
  // installed, the poll reports no byte.
  SetInputSource(nullptr);
  EXPECT_EQ(OvlPollByte(&byte), 0);
}

}  // namespace
}  // namespace orvane
