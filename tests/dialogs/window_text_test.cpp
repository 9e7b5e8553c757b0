// WriteLines: long texts wrapped into the current window.
#include "dialogs/window_text.h"

#include <string>
#include <vector>

#include "box_fixture.h"
#include "messages/numbers.h"

namespace orvane::test::boxes {
namespace {

using WindowTextTest = BoxFixture;

constexpr int16_t kWritten = 3;  // the attribute index the tests write in

// The current window's virtual rows: written cells as their characters,
// untouched ones as '.'.
std::vector<std::string> VirtualRows() {
  // Reads through the window that is current, so a test must have one selected before it calls
  // this.
  Window* w = nullptr;
  CurrentWindow(&w);
  std::vector<std::string> rows;
  const int columns = w->descriptor.virtualColumns;
  for (int r = 0; r < w->descriptor.virtualRows; ++r) {
    std::string row;
    for (int c = 0; c < columns; ++c) {
      // A cell is two bytes, character then attribute, stored row after row: with 8 columns, row 1
      // column 2 starts at byte 2 * (8 + 2) = 20.
      const uint8_t* cell = w->virtualScreen + 2 * (r * columns + c);
      // The attribute decides, not the character, so a blank that was written shows as ' ' and
      // differs from a cell never touched. The " ...." row below depends on this.
      row += cell[1] == AttributeByte(kWritten) ? static_cast<char>(cell[0]) : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST_F(WindowTextTest, LinesBreakAtBlanksAndNewlines) {
  struct Case {
    const char* what;
    const char* text;
    int rows, columns;  // of the window's virtual screen
    int16_t row, column;
    // The row after the last one written, or -1 when the text needs more rows than there are.
    // "ab\n\ncd\n" from row 0 fills rows 0 to 2 and gives 3: the newline at its end adds no row.
    int16_t result;
    std::vector<std::string> shown;
  } cases[] = {
      {"empty text", "", 2, 6, 1, 0, 1, {"......", "......"}},
      {"break before the last blank",
       "abc def ghi",
       3,
       8,
       0,
       0,
       2,
       {"abc def.", "ghi.....", "........"}},
      {"a full row only when a word is cut", "abcdefghij", 3, 4, 0, 0, 3, {"abcd", "efgh", "ij.."}},
      {"newlines end lines, empty ones too",
       "ab\n\ncd\n",
       4,
       5,
       0,
       0,
       3,
       {"ab...", ".....", "cd...", "....."}},
      {"blanks after a newline stay", "ab\n  cd", 2, 6, 0, 0, 2, {"ab....", "  cd.."}},
      {"only the blanks up to the break go",
       "aaaa   bbb",
       3,
       5,
       0,
       0,
       3,
       {"aaaa.", " ....", "bbb.."}},
      {"the column narrows the width",
       "abc def",
       3,
       10,
       1,
       3,
       3,
       {"..........", "...abc....", "...def...."}},
      {"a text that fills the rows", "a b c", 3, 2, 0, 0, 3, {"a.", "b.", "c."}},
      {"rows run out: what fits stays", "a b c d", 3, 2, 0, 0, -1, {"a.", "b.", "c."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two more rows and columns than the virtual screen leave room for the frame, so the whole
    // virtual screen fits inside it.
    WindowHandle h = OpenWindow(0, 0, static_cast<int16_t>(c.rows + 2),
                                static_cast<int16_t>(c.columns + 2), static_cast<int16_t>(c.rows),
                                static_cast<int16_t>(c.columns), 0, nullptr, 0, 1, 1, 0, 0);
    SelectWindow(h);
    EXPECT_EQ(WriteLines(c.row, c.column, c.text, kWritten), c.result);
    // Must come before CloseWindow, since the cells are read from the open window.
    EXPECT_EQ(VirtualRows(), c.shown);
    CloseWindow(h);
  }
  // Running out of rows shows only in the result; it adds no report.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(WindowTextTest, DirectWindowWrapsAtItsInnerWidth) {
  // Inner area 3 x 6 at screen row 11, column 21.
  WindowHandle h = OpenWindow(10, 20, 5, 8, 0, 0, 0, nullptr, 0, 1, 1, 0, 1);
  SelectWindow(h);
  // Starting at column 1 leaves 5 of the 6 columns. "one two" needs 7, so each word gets its own
  // row, and "three" fills its row to the edge.
  EXPECT_EQ(WriteLines(0, 1, "one two three", kWritten), 3);
  EXPECT_EQ(Chars(11, 21, 6), " one  ");
  EXPECT_EQ(Chars(12, 21, 6), " two  ");
  EXPECT_EQ(Chars(13, 21, 6), " three");
  // The last letter of "three": 21 + 1 + 4 = 26.
  EXPECT_EQ(ScreenAttribute(13, 26), AttributeByte(kWritten));
}

TEST_F(WindowTextTest, NoCurrentWindowIsReport) {
  std::vector<uint8_t> before = Snapshot();
  // -2 sets a missing window apart from the -1 for too few rows.
  EXPECT_EQ(WriteLines(0, 0, "text", kWritten), -2);
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorNoWindow, -1, 2, {}}}));
  EXPECT_EQ(Snapshot(), before);
  // An empty text needs no window.
  EXPECT_EQ(WriteLines(4, 0, "", kWritten), 4);
  // Still the one report from the first call.
  EXPECT_EQ(Reports().size(), 1u);
}

}  // namespace
}  // namespace orvane::test::boxes
