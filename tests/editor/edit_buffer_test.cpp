// The edit buffer's edge cases, case by case; the random runs against the
// model are in edit_buffer_model_test.cpp.
#include "editor/edit_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "buffer_probe.h"
#include "runtime/core/memory.h"
#include "support/module_reset.h"

namespace orvane::test {
namespace {

// Every module as at process start (no cut block), and again afterwards.
struct FreshModules {
  FreshModules() { ResetEveryModule(); }
  ~FreshModules() { ResetEveryModule(); }
};

std::string CutText() {
  const uint8_t* block = CutBuffer();
  if (block == nullptr) return "<none>";
  return std::string(reinterpret_cast<const char*>(block + 2), block[0] | (block[1] << 8));
}

TEST(EditBuffer, EmptyTextHasNothingToMoveOrDelete) {
  BufferUnderTest buffer("", 100, 78);
  ASSERT_TRUE(buffer.ok());
  const EditBuffer start = buffer.record();
  int16_t (*const primitives[])() = {
      MoveLeft,     MoveRight,     MoveUp,       MoveDown,        MovePageUp,
      MovePageDown, MoveToTop,     MoveToBottom, MoveToLineStart, MoveToLineEnd,
      MoveWordLeft, MoveWordRight, DeleteChar,
  };
  for (auto primitive : primitives) {
    EXPECT_EQ(primitive(), -1);
    EXPECT_EQ(buffer.record(), start);
  }
}

// Typing and deleting: the text with its soft breaks afterwards, and where
// the cursor ends.
TEST(EditBuffer, WrapsWhileTypingAndDeleting) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    int cursor;
    int deletes;  // DeleteChar this many times first
    const char* typed;
    const char* expected;
    int column;
    int row;
  };
  const Case cases[] = {
      {"a word typed past the edge moves down whole", "hello wor", 10, 9, 0, "ld", "hello\rworld",
       5, 1},
      {"a word longer than the line is split", "", 5, 0, 0, "abcdefg", "abcdefg", 2, 1},
      {"the character after a full line starts the next", "", 5, 0, 0, "abcde", "abcde", 0, 1},
      {"a blank in the last column is the break itself", "abcd", 5, 4, 0, " ", "abcd\r", 0, 1},
      {"...and the next character starts the next line", "abcd", 5, 4, 0, " x", "abcd\rx", 1, 1},
      {"deleting pulls a word up across the line start", "aaaa bbbb cc", 8, 5, 2, "", "aaaa bb\rcc",
       5, 0},
      {"a loaded CR that breaks no full line is a blank", "ab\rcd", 10, 0, 0, "", "ab cd", 0, 0},
      {"a loaded blank that breaks a full line is a CR", "ab cd", 5, 0, 0, "", "ab\rcd", 0, 0},
      {"an LF ends the line", "ab cd", 5, 2, 0, "\n", "ab\n cd", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BufferUnderTest buffer(c.text, 100, c.width);
    ASSERT_TRUE(buffer.ok());
    buffer.PlaceCursor(c.cursor);
    for (int i = 0; i < c.deletes; ++i) ASSERT_EQ(DeleteChar(), 0);
    for (const char* p = c.typed; *p != '\0'; ++p) ASSERT_EQ(InsertChar(*p), 0);
    EXPECT_EQ(buffer.Text(), c.expected);
    EXPECT_EQ(buffer.record().cursorColumn, c.column);
    EXPECT_EQ(buffer.record().cursorRow, c.row);
    EXPECT_EQ(buffer.record().goalColumn, c.column);
  }
}

TEST(EditBuffer, VerticalMovesComeBackToTheGoalColumn) {
  const std::string longLine(40, 'a');
  BufferUnderTest buffer(longLine + "\n" + std::string(10, 'b') + "\n" + longLine, 200, 78);
  ASSERT_TRUE(buffer.ok());
  buffer.PlaceCursor(30);
  const EditBuffer& b = buffer.record();
  ASSERT_EQ(MoveDown(), 0);
  EXPECT_EQ(b.cursorColumn, 10);  // on the short line's LF
  EXPECT_EQ(buffer.Cursor(), 51);
  ASSERT_EQ(MoveDown(), 0);
  EXPECT_EQ(b.cursorColumn, 30);
  EXPECT_EQ(b.cursorRow, 2);
  ASSERT_EQ(MoveUp(), 0);
  ASSERT_EQ(MoveUp(), 0);
  EXPECT_EQ(buffer.Cursor(), 30);
  EXPECT_EQ(MoveUp(), -1);
}

TEST(EditBuffer, HorizontalMovesCrossALineCutAtTheWidth) {
  BufferUnderTest buffer(std::string(12, 'a'), 100, 5);
  ASSERT_TRUE(buffer.ok());
  buffer.PlaceCursor(4);
  const EditBuffer& b = buffer.record();
  ASSERT_EQ(b.cursorColumn, 4);
  ASSERT_EQ(MoveRight(), 0);
  EXPECT_EQ(b.cursorColumn, 0);
  EXPECT_EQ(b.cursorRow, 1);
  EXPECT_EQ(b.lineAboveStart, 0);
  ASSERT_EQ(MoveLeft(), 0);
  EXPECT_EQ(b.cursorColumn, 4);
  EXPECT_EQ(b.cursorRow, 0);
}

TEST(EditBuffer, WordMovesAtTheEndsOfTheText) {
  BufferUnderTest buffer("one   two", 100, 78);
  ASSERT_TRUE(buffer.ok());
  EXPECT_EQ(MoveWordLeft(), -1);
  buffer.PlaceCursor(7);  // inside the last word
  EXPECT_EQ(MoveWordRight(), 0);
  EXPECT_EQ(buffer.Cursor(), 9);
  EXPECT_EQ(MoveWordRight(), -1);
  buffer.PlaceCursor(4);  // among the blanks
  EXPECT_EQ(MoveWordLeft(), 0);
  EXPECT_EQ(buffer.Cursor(), 0);
}

TEST(EditBuffer, FullBufferRefusesTypingUntilADelete) {
  BufferUnderTest buffer("abc", 4, 78);
  ASSERT_TRUE(buffer.ok());
  const EditBuffer full = buffer.record();
  EXPECT_EQ(InsertChar('x'), -2);
  EXPECT_EQ(buffer.record(), full);
  EXPECT_EQ(buffer.Text(), "abc");
  ASSERT_EQ(DeleteChar(), 0);
  EXPECT_EQ(InsertChar('x'), 0);
  EXPECT_EQ(buffer.Text(), "xbc");
  EXPECT_EQ(InsertChar('y'), -2);
}

TEST(EditBuffer, StartRefusesATooLongTextAndReportsNoMemory) {
  EditBuffer record{};
  EXPECT_EQ(StartEditBuffer(&record, "abcd", 4, 78, 20), -2);
  FailAllocationsAfter(0);
  EXPECT_EQ(StartEditBuffer(&record, "abc", 4, 78, 20), -1);
  AllowAllocations();
}

TEST(EditBuffer, CutBlockOutlivesItsBufferAndPastesAgain) {
  FreshModules fresh;
  {
    BufferUnderTest first("alpha beta", 100, 78);
    ASSERT_TRUE(first.ok());
    ToggleMark();
    ASSERT_EQ(MoveWordRight(), 0);
    EXPECT_EQ(InsertChar('x'), -1);  // refused while a block is marked
    EXPECT_EQ(PasteBlock(), -3);
    ASSERT_EQ(DeleteChar(), 0);  // cuts the block
    EXPECT_EQ(first.Text(), "beta");
    EXPECT_EQ(first.record().markActive, 0);
  }
  BufferUnderTest second("x", 100, 78);
  ASSERT_TRUE(second.ok());
  ASSERT_EQ(MoveToBottom(), 0);
  ASSERT_EQ(PasteBlock(), 0);
  ASSERT_EQ(PasteBlock(), 0);
  EXPECT_EQ(second.Text(), "xalpha alpha ");
  EXPECT_EQ(second.record().cursorColumn, 13);
  EXPECT_EQ(CutText(), "alpha ");
}

TEST(EditBuffer, CutBlockFailures) {
  FreshModules fresh;
  BufferUnderTest buffer("one two", 100, 78);
  ASSERT_TRUE(buffer.ok());
  EXPECT_EQ(PasteBlock(), -1);  // nothing cut yet
  ToggleMark();
  EXPECT_EQ(CutBlock(), -3);  // the cursor has not moved: empty block
  EXPECT_EQ(buffer.record().markActive, 1);

  ASSERT_EQ(MoveWordRight(), 0);
  ASSERT_EQ(CutBlock(), 0);
  ASSERT_EQ(CutText(), "one ");
  ToggleMark();
  ASSERT_EQ(MoveRight(), 0);
  const EditBuffer before = buffer.record();
  FailAllocationsAfter(0);
  EXPECT_EQ(CutBlock(), -2);
  AllowAllocations();
  EXPECT_EQ(CutBuffer(), nullptr);  // the previous block is gone
  EXPECT_EQ(buffer.record(), before);
  EXPECT_EQ(buffer.Text(), "two");

  BufferUnderTest small("abc", 8, 78);
  ASSERT_TRUE(small.ok());
  ToggleMark();
  ASSERT_EQ(MoveWordRight(), 0);
  ASSERT_EQ(CutBlock(), 0);
  ASSERT_EQ(PasteBlock(), 0);
  ASSERT_EQ(PasteBlock(), 0);
  EXPECT_EQ(PasteBlock(), -2);  // 3 characters do not fit in the 1 left
  EXPECT_EQ(small.Text(), "abcabc");
}

// Stored positions keep their side rule where the obvious reading of the
// design would put them in the gap.
TEST(EditBuffer, StoredPositionsStayOnTheirSide) {
  {
    BufferUnderTest empty("", 10, 78);
    ASSERT_TRUE(empty.ok());
    const EditBuffer& b = empty.record();
    EXPECT_EQ(empty.IndexOf(b.changedFrom, b.changedFromAfterGap), 0);
  }
  {
    // The mark at the start of the text: the cut leaves the cursor there,
    // with nothing before the gap.
    BufferUnderTest buffer("abc def", 100, 78);
    ASSERT_TRUE(buffer.ok());
    ToggleMark();
    ASSERT_EQ(MoveWordRight(), 0);
    ASSERT_EQ(CutBlock(), 0);
    const EditBuffer& b = buffer.record();
    EXPECT_EQ(buffer.IndexOf(b.changedFrom, b.changedFromAfterGap), 0);
  }
  {
    // An edit, then a block cut forward over the changed position: that
    // position is dropped with the block.
    BufferUnderTest buffer("abcdef", 100, 78);
    ASSERT_TRUE(buffer.ok());
    buffer.Redrawn();
    buffer.PlaceCursor(3);
    ASSERT_EQ(InsertChar('x'), 0);  // changedFrom at 3
    ASSERT_EQ(MoveRight(), 0);
    ToggleMark();  // at 5
    for (int i = 0; i < 3; ++i) ASSERT_EQ(MoveLeft(), 0);
    ASSERT_EQ(CutBlock(), 0);
    EXPECT_EQ(buffer.Text(), "abef");
    const EditBuffer& b = buffer.record();
    EXPECT_EQ(buffer.IndexOf(b.changedFrom, b.changedFromAfterGap), 2);
  }
}

// Rows below an edit move only when breakChanges says so or refreshTo runs
// to the end of the text.
TEST(EditBuffer, EditsThatMoveLaterRowsSayThatTheyDo) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    int cursor;
    char typed;
    const char* expected;
    int breakChanges;
    bool refreshToEnd;
  };
  const Case cases[] = {
      // "abcd\n" then "xy": a CR typed before the LF ends a full line, and
      // the LF and "xy" move down a row.
      {"a typed CR that becomes a break", "abcd\nxy", 5, 4, '\r', "abcd\r\nxy", 1, false},
      {"a typed CR that breaks nothing", "ab\nxy", 5, 2, '\r', "ab \nxy", 0, false},
      // "ab", "cdefg" cut at the width, a line of a CR alone, "hijk", "zz":
      // the blank pulls "c" up, the cut goes and the breaks only move, so
      // "hijk" and "zz" move up a row.
      {"a blank typed into a line cut at the width", "ab cdefg hijk\nzz", 5, 4, ' ',
       "ab c\rdefg\rhijk\nzz", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BufferUnderTest buffer(c.text, 100, c.width);
    ASSERT_TRUE(buffer.ok());
    buffer.PlaceCursor(c.cursor);
    buffer.Redrawn();
    ASSERT_EQ(InsertChar(static_cast<uint8_t>(c.typed)), 0);
    EXPECT_EQ(buffer.Text(), c.expected);
    const EditBuffer& b = buffer.record();
    EXPECT_EQ(b.breakChanges, c.breakChanges);
    const int refreshTo = buffer.IndexOf(b.refreshTo, b.refreshToAfterGap);
    EXPECT_EQ(refreshTo == static_cast<int>(buffer.Text().size()), c.refreshToEnd);
  }
}

}  // namespace
}  // namespace orvane::test
