// RewrapEditBuffer, the edit buffer's part of a resize, against the plain
// wrap of text_model.h: random texts, cursors, marks and window rows, wrapped
// at one width and then at another.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "buffer_probe.h"
#include "editor/edit_buffer.h"
#include "text_model.h"

namespace orvane::test {
namespace {

// Words, words longer than a line, runs of blanks, LFs and lone CRs (a
// loaded file may hold them).
std::string RandomText(std::mt19937& rng, int length, int width) {
  std::string text;
  while (static_cast<int>(text.size()) < length) {
    const int r = static_cast<int>(rng() % 100);
    if (r < 60) {
      text.append(1 + rng() % 9, static_cast<char>('a' + rng() % 26));
    } else if (r < 65) {
      text.append(width + rng() % (2 * width + 2), static_cast<char>('A' + rng() % 26));
    } else if (r < 82) {
      text += ' ';
    } else if (r < 87) {
      text.append(2 + rng() % (width + 2), ' ');
    } else if (r < 96) {
      text.append(1 + rng() % 2, '\n');
    } else {
      text += '\r';
    }
  }
  text.resize(length);
  return text;
}

// What a save writes: soft breaks as the blanks they stand for.
std::string Saved(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

struct Case {
  unsigned seed;
  int length;
  int fromWidth, fromLastRow;
  int toWidth, toLastRow;
};

void RewrapAndCheck(const Case& c, std::mt19937& rng) {
  const std::string text = RandomText(rng, c.length, std::max(c.fromWidth, c.toWidth));
  BufferUnderTest buffer(text, c.length + 1 + 50, c.fromWidth, c.fromLastRow);
  ASSERT_TRUE(buffer.ok());
  EditBuffer& b = buffer.record();
  const std::string saved = Saved(buffer.Text());

  // A mark (or none), the cursor, and the cursor's window row as a redraw
  // leaves it: inside the window, never above the text's first line.
  const int length = static_cast<int>(text.size());
  const bool marked = rng() % 2 == 0;
  const int mark = static_cast<int>(rng() % (length + 1));
  const int cursor = static_cast<int>(rng() % (length + 1));
  if (marked) {
    buffer.PlaceCursor(mark);
    ToggleMark();
  }
  buffer.PlaceCursor(cursor);
  const Layout before = WrapText(buffer.Text(), c.fromWidth);
  const int lineBefore = before.LineOf(cursor);
  const int row = std::min<int>(static_cast<int>(rng() % (c.fromLastRow + 1)), lineBefore);
  b.cursorRow = static_cast<int16_t>(row);
  const int top = before.starts[lineBefore - row];

  ASSERT_EQ(RewrapEditBuffer(c.toWidth, c.toLastRow), 0);

  const Layout after = WrapText(saved, c.toWidth);
  const int line = after.LineOf(cursor);
  EXPECT_EQ(buffer.Text(), after.text) << "the text is not wrapped as at the new width";
  EXPECT_EQ(Saved(buffer.Text()), saved) << "a saved byte changed";
  EXPECT_EQ(buffer.Cursor(), cursor);
  EXPECT_EQ(b.cursorColumn, after.ColumnOf(cursor));
  EXPECT_EQ(b.lineAboveStart, line == 0 ? 0 : after.starts[line - 1]);
  EXPECT_EQ(b.cursorRow, std::clamp(line - after.LineOf(top), 0, c.toLastRow))
      << "the window does not start with the character it started with";
  EXPECT_EQ(b.wrapWidth, c.toWidth);
  EXPECT_EQ(b.lastRow, c.toLastRow);
  EXPECT_EQ(b.lastTextRow, c.toLastRow);
  ASSERT_EQ(b.markActive != 0, marked);
  if (marked) {
    EXPECT_EQ(buffer.IndexOf(b.markPosition, b.markAfterGap), mark);
    EXPECT_EQ(b.markColumn, after.ColumnOf(mark));
    EXPECT_EQ(b.markRow, b.cursorRow - (line - after.LineOf(mark)));

    // The block cuts as one marked at the new width does.
    BufferUnderTest fresh(saved, c.length + 1 + 50, c.toWidth, c.toLastRow);
    ASSERT_TRUE(fresh.ok());
    fresh.PlaceCursor(mark);
    ToggleMark();
    fresh.PlaceCursor(cursor);
    const int16_t expected = CutBlock();
    const std::string cutText = fresh.Text();
    const int cutColumn = fresh.record().cursorColumn;
    SetCurrentEditBuffer(&b);
    EXPECT_EQ(CutBlock(), expected);
    EXPECT_EQ(buffer.Text(), cutText);
    EXPECT_EQ(b.cursorColumn, cutColumn);
    FreeCutBuffer();
  }
}

TEST(RewrapEditBuffer, WrapsAtTheNewWidthWithTheCursorAndTheMarkOnTheirCharacters) {
  const Case cases[] = {
      {1, 600, 78, 20, 98, 25},                               // 80 x 25 to 100 x 30
      {2, 600, 78, 20, 78, 19},                               // 80 x 25 to 80 x 24
      {3, 900, 130, 45, 78, 20},                              // 132 x 50 to 80 x 25
      {4, 8190, 78, 20, 253, 250}, {5, 300, 98, 25, 98, 25},  // the same size
      {6, 0, 78, 20, 130, 45},                                // no text
      {7, 120, 5, 3, 9, 6},        {8, 120, 9, 6, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    std::mt19937 rng(c.seed);
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      RewrapAndCheck(c, rng);
      if (HasFatalFailure() || HasNonfatalFailure()) return;
    }
  }
}

TEST(RewrapEditBuffer, RefusesAWidthTheBufferCannotTake) {
  BufferUnderTest buffer("some words", 20, 78);
  ASSERT_TRUE(buffer.ok());
  const EditBuffer before = buffer.record();
  EXPECT_EQ(RewrapEditBuffer(0, 20), -2);
  EXPECT_EQ(RewrapEditBuffer(78, -1), -2);
  EXPECT_TRUE(buffer.record() == before);
}

}  // namespace
}  // namespace orvane::test
