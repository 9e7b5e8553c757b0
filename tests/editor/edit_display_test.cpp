// The edit window's display against a from-scratch drawing of the text's
// display lines: random texts, random runs of edit-buffer primitives, with
// and without input typed ahead (several primitives between redraws). After
// every redraw the window's cells must equal the drawing, and the redraw
// must have written no more than the display promises.
#include "editor/edit_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "edit_operations.h"
#include "editor/edit_buffer.h"
#include "runtime/core/memory.h"
#include "runtime/screen/screen.h"
#include "support/module_reset.h"
#include "windows/attributes.h"
#include "windows/frame.h"
#include "windows/window.h"

namespace orvane::test {
namespace {

// Checks the edit window cell by cell against a drawing worked out afresh from the text, and
// checks which cells a redraw wrote. EditWindow opens a real window over a started buffer; Draw
// empties the screen's change record, redraws and returns the written rows, while Expected and
// Shown give the two pictures to compare. RandomRun applies batches of primitives between redraws
// and keeps its own mark and top line, so that the display is not judged by its own state. The
// named cases below it go through scrolling, joined lines, typed-ahead input and blocks. Windows
// and buffers use shared module state, so one EditWindow may exist at a time.
constexpr int16_t kNormal = 0;
constexpr int16_t kBlock = 2;
constexpr uint8_t kNormalByte = 0x07;
constexpr uint8_t kBlockByte = 0x70;
// kNormal and kBlock count from the byte after the first: 0 selects kNormalByte and 2 selects
// kBlockByte.
const uint8_t kSets[1 + 6] = {1, kNormalByte, 0x0F, kBlockByte, 0x1F, 0x4F, 0x2F};

bool IsTerminator(char c) {
  return c == '\n' || c == '\r';
}

// Where each display line starts: a line ends with its LF or CR, or after
// width positions; the last runs to the end of the text.
std::vector<int> LineStarts(const std::string& text, int width) {
  std::vector<int> starts{0};
  int k = 0;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    ++k;
    // A terminator in the last column meets both conditions but starts one new line, not two. At
    // width 5 both "abcd\r" and "abcde" give 0 and 5.
    if (IsTerminator(text[i]) || k == width) {
      starts.push_back(i + 1);
      k = 0;
    }
  }
  return starts;
}

int LineOf(const std::vector<int>& starts, int position) {
  return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), position) -
                          starts.begin()) -
         1;
}

// A line ends at the width when the position before the next line is not a terminator.
bool CutAtWidth(const std::string& text, const std::vector<int>& starts, int line) {
  return line + 1 < static_cast<int>(starts.size()) && !IsTerminator(text[starts[line + 1] - 1]);
}

struct Cell {
  uint8_t ch, attribute;
  bool operator==(const Cell&) const = default;
};

// An edit window over a started buffer, the way the key loop sets it up.
class EditWindow {
 public:
  EditWindow(const std::string& text, int size, int width, int rows) : width_(width), rows_(rows) {
    // Starting from reset modules keeps windows and cut blocks of an earlier test out of this one.
    ResetEveryModule();
    InstallAttributeSets(kSets);
    SetAnimationDelayPreset(8);
    InitWindows();
    // The outer size is two more than the inner one both ways, which leaves one cell of border on
    // each side.
    WindowHandle h = OpenWindow(1, 0, static_cast<int16_t>(rows + 2),
                                static_cast<int16_t>(width + 2), static_cast<int16_t>(rows),
                                static_cast<int16_t>(width), 1, nullptr, 1, 2, 1, 1, 1);
    SelectWindow(h);
    RefreshWindow();
    ClearWindow();
    FillArea(0, 0, static_cast<int16_t>(rows), static_cast<int16_t>(width), ' ', kNormal);
    Window* w = nullptr;
    CurrentWindow(&w);
    // Screen position of the window's first text cell; the helpers below use it to change between
    // screen and window coordinates.
    innerTop_ = w->innerTop;
    innerLeft_ = w->innerLeft;
    ok_ = StartEditBuffer(&record_, text.c_str(), size, width, rows - 1) == 0;
    // Reflow and MoveToTop take no buffer argument and work on the current one, so this has to
    // come before them. The record's address is handed over, so the object must stay where it is.
    SetCurrentEditBuffer(&record_);
    Reflow();
    MoveToTop();
    SetEditAttributes(kNormal, kBlock);
  }
  ~EditWindow() {
    // A buffer that did not start has nothing to free.
    if (ok_) FreeEditBuffer(&record_);
    ResetEveryModule();
  }

  bool ok() const { return ok_; }
  EditBuffer& record() { return record_; }
  int width() const { return width_; }
  int lastRow() const { return rows_ - 1; }

  std::string Text() const {
    // Joins the parts before and after the gap, so indexes into the result run on across the
    // cursor. Soft breaks appear in it as CRs.
    const EditBuffer& b = record_;
    std::string text(reinterpret_cast<const char*>(b.memory + b.bufferStart),
                     b.gapStart - b.bufferStart);
    text.append(reinterpret_cast<const char*>(b.memory + b.gapEnd), b.bufferEnd - b.gapEnd);
    return text;
  }
  int Cursor() const { return record_.gapStart - record_.bufferStart; }

  // Redraws and returns the window rows it wrote, with the first and last column written.
  struct Written {
    int row, first, last;
  };
  std::vector<Written> Draw(bool full) {
    int first, last;
    // Takes and drops the changes noted so far, so that what is read after the redraw comes from
    // the redraw alone.
    for (int r = 0; r < 25; ++r) TakeScreenChanges(r, &first, &last);
    DrawEditWindow(full ? 1 : 0);
    std::vector<Written> written;
    for (int r = 0; r < 25; ++r) {
      if (TakeScreenChanges(r, &first, &last)) {
        // The rows come out in ascending order. Only the first and last written columns are known,
        // not whether the cells between them were written.
        written.push_back({r - innerTop_, first - innerLeft_, last - innerLeft_});
      }
    }
    return written;
  }

  // The window as a fresh drawing of the lines from top shows it, the block
  // running from mark to the cursor (mark < 0: none).
  std::vector<Cell> Expected(int top, int mark) const {
    std::string text = Text();
    std::vector<int> starts = LineStarts(text, width_);
    // The block is half open in either direction: a mark at 3 and the cursor at 7, or the other
    // way round, cover 3 to 6. Without a mark these bounds go unused.
    int blockFrom = std::min(mark, Cursor()), blockTo = std::max(mark, Cursor());
    // Cells start as normal blanks, which is what must show after a line's text and below the last
    // line.
    std::vector<Cell> cells(static_cast<size_t>(rows_) * width_, Cell{' ', kNormalByte});
    for (int r = 0; r < rows_ && top + r < static_cast<int>(starts.size()); ++r) {
      int from = starts[top + r];
      int to = top + r + 1 < static_cast<int>(starts.size()) ? starts[top + r + 1]
                                                             : static_cast<int>(text.size());
      // Stopping at the terminator keeps it off the screen and leaves its cell in the normal
      // attribute even inside a block.
      for (int q = from; q < to && !IsTerminator(text[q]); ++q) {
        bool inBlock = mark >= 0 && q >= blockFrom && q < blockTo;
        cells[static_cast<size_t>(r) * width_ + (q - from)] = {static_cast<uint8_t>(text[q]),
                                                               inBlock ? kBlockByte : kNormalByte};
      }
    }
    return cells;
  }
  std::vector<Cell> Shown() const {
    std::vector<Cell> cells;
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; c < width_; ++c) {
        cells.push_back({ScreenCharacter(innerTop_ + r, innerLeft_ + c),
                         ScreenAttribute(innerTop_ + r, innerLeft_ + c)});
      }
    }
    return cells;
  }
  bool CursorShownAt(int row, int column) const {
    ScreenCursor c = GetScreenCursor();
    return c.row == innerTop_ + row && c.column == innerLeft_ + column;
  }

 private:
  EditBuffer record_{};
  bool ok_ = false;
  int width_, rows_;
  int innerTop_ = 0, innerLeft_ = 0;
};

std::string Rows(const std::vector<Cell>& cells, int width) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    out += static_cast<char>(cells[i].ch);
    // In the printed picture an apostrophe follows each character of the block.
    if (cells[i].attribute == kBlockByte) out += '\'';
    if ((i + 1) % width == 0) out += "|\n";
  }
  return out;
}

// --- Random runs --------------------------------------------------------------------

std::string RandomText(std::mt19937& rng, int length, int width) {
  std::string text;
  std::uniform_int_distribution<int> pick(0, 99);
  while (static_cast<int>(text.size()) < length) {
    // About 8 words in 100 may be longer, up to half a line more than the width: at width 12 that
    // is 1 to 19 letters. The others have 1 to 9.
    int n = pick(rng) < 8 ? 1 + pick(rng) % (width + width / 2 + 1) : 1 + pick(rng) % 9;
    for (int i = 0; i < n; ++i) text += static_cast<char>('a' + pick(rng) % 26);
    int s = pick(rng);
    // 70 of 100 separators are one blank, 10 two blanks, 12 an LF, 4 a double LF and 4 a lone CR.
    text += s < 70 ? " " : s < 80 ? "  " : s < 92 ? "\n" : s < 96 ? "\n\n" : "\r";
  }
  text.resize(length);
  return text;
}

struct RunCase {
  unsigned seed;
  int width, rows, length, room;  // room: free bytes in the work buffer
  int maxBatch;                   // primitives between redraws: 1, or up to this many
  int steps;
};

void RandomRun(const RunCase& run) {
  std::mt19937 rng(run.seed);
  std::string initial = RandomText(rng, run.length, run.width);
  // The extra byte is not free room: with a room of 3, three characters can be typed before the
  // buffer refuses.
  EditWindow window(initial, run.length + run.room + 1, run.width, run.rows);
  ASSERT_TRUE(window.ok());
  EditBuffer& b = window.record();
  const int lastRow = window.lastRow();
  std::uniform_int_distribution<int> pick(0, kEditOpWeights - 1), batchSize(1, run.maxBatch);
  std::uniform_int_distribution<int> letter(0, 99);

  // The index needs no shifting while it is set, since typing and pasting are refused during a
  // mark and a soft break replaces a blank one for one.
  int mark = -1;  // kept here, not read from the buffer
  int top = 0;
  window.Draw(true);
  for (int step = 0; step < run.steps; ++step) {
    std::string before = window.Text();
    int cursorBefore = window.Cursor();
    const bool markedBefore = b.markActive != 0;
    bool full = false, movesOnly = true, jumped = false;
    int batch = batchSize(rng);
    EditOp last = EditOp::Left;
    int edits = 0;
    std::string trace;
    for (int i = 0; i < batch; ++i) {
      const EditOp op = PickEditOp(pick(rng));
      last = op;
      trace += std::string(EditOpName(op)) + " ";
      int cursor = window.Cursor();
      uint8_t typed = 0;
      if (op == EditOp::Insert) {
        int l = letter(rng);
        typed = l < 15 ? ' ' : l < 20 ? '\n' : static_cast<uint8_t>('a' + l % 26);
      }
      const int result = RunEditOp(op, typed);
      if (op == EditOp::Top || op == EditOp::Bottom) jumped = true;
      if (op == EditOp::Mark) {
        // The mark is set at the cursor, or taken away if there was one. A change of mark can
        // alter attributes far from the cursor, so it asks for a full redraw.
        mark = mark < 0 ? cursor : -1;
        full = true;
      } else if ((op == EditOp::Top || op == EditOp::Bottom) && result == 0) {
        // A refused operation changes nothing and so does not ask for a full redraw.
        full = true;
      } else if (!IsMove(op) && result == 0) {
        full = true;
        ++edits;
        if (op == EditOp::Cut || (op == EditOp::Delete && mark >= 0)) mark = -1;
      }
      if (!IsMove(op)) movesOnly = false;
    }

    // Read before the redraw, which brings the row back into the window. Outside 0 to lastRow it
    // says how far the cursor has run past an edge.
    const int rowBefore = b.cursorRow;
    const bool marked = b.markActive != 0;
    auto written = window.Draw(full);
    SCOPED_TRACE("seed " + std::to_string(run.seed) + " step " + std::to_string(step) + " ops " +
                 trace);

    std::string text = window.Text();
    std::vector<int> starts = LineStarts(text, run.width);
    int cursorLine = LineOf(starts, window.Cursor());
    int expectedTop = std::max(0, cursorLine - std::clamp(rowBefore, 0, lastRow));
    if (movesOnly && !jumped) {
      // Moves scroll the window only as far as the cursor's line needs.
      int rule = cursorLine < top             ? cursorLine
                 : cursorLine > top + lastRow ? cursorLine - lastRow
                                              : top;
      ASSERT_EQ(expectedTop, rule);
    }
    ASSERT_EQ(b.cursorRow, cursorLine - expectedTop);
    ASSERT_EQ(b.cursorColumn, window.Cursor() - starts[cursorLine]);
    // The redraw has to use up the out-of-date region, or the next one would start from stale
    // positions.
    ASSERT_EQ(b.changedFrom, kNoPosition);
    ASSERT_EQ(b.refreshTo, kNoPosition);
    ASSERT_EQ(b.breakChanges, 0);
    // Whether there is a block comes from the buffer, but its place comes from the mark kept here,
    // so a misplaced mark shows up as a difference.
    ASSERT_EQ(window.Shown(), window.Expected(expectedTop, marked ? mark : -1))
        << Rows(window.Shown(), run.width) << "expected\n"
        << Rows(window.Expected(expectedTop, marked ? mark : -1), run.width);
    ASSERT_TRUE(window.CursorShownAt(b.cursorRow, b.cursorColumn));

    bool scrolled = rowBefore < 0 || rowBefore > lastRow;
    // With a block, a move changes the attribute of the cells it passes, so such moves are left
    // out here.
    if (movesOnly && !full && !marked && !scrolled) {
      ASSERT_TRUE(written.empty()) << "a move inside the window wrote row " << written[0].row;
    }
    // These limits hold although full was passed for the edit. They are checked for a single edit
    // without a block and with the same top line, where old and new rows can be compared directly.
    if (batch == 1 && edits == 1 && (last == EditOp::Insert || last == EditOp::Delete) &&
        !markedBefore && !scrolled && expectedTop == top) {
      // The first position whose character or place changed.
      std::vector<int> oldStarts = LineStarts(before, run.width);
      // The change can lie before the cursor: when a word moves down whole, the blank in front of
      // it becomes a CR. Positions before the cursor keep their index through the edit, so both
      // texts can be read at q.
      int changed = cursorBefore;
      for (int q = 0; q < cursorBefore; ++q) {
        if (before[q] != text[q] || LineOf(oldStarts, q) != LineOf(starts, q) ||
            q - oldStarts[LineOf(oldStarts, q)] != q - starts[LineOf(starts, q)]) {
          changed = q;
          break;
        }
      }
      // The rows count from the window's top, which is the same before and after the edit here.
      int changedRow = LineOf(starts, changed) - top;
      int changedColumn = changed - starts[LineOf(starts, changed)];
      if (changedRow <= 0) changedRow = changedColumn = 0;  // the top line is drawn whole
      for (const auto& w : written) {
        ASSERT_TRUE(w.row > changedRow || (w.row == changedRow && w.first >= changedColumn))
            << "wrote row " << w.row << " from " << w.first << " before the change at "
            << changedRow << "," << changedColumn;
      }
      // Unless line breaks changed, nothing below the paragraph is written.
      // The paragraph runs on to the first LF after the cursor.
      int paragraphEnd = static_cast<int>(text.find('\n', window.Cursor()));
      int endLine =
          paragraphEnd < 0 ? static_cast<int>(starts.size()) - 1 : LineOf(starts, paragraphEnd);
      int oldParagraphEnd = static_cast<int>(before.find('\n', cursorBefore));
      int oldEndLine = oldParagraphEnd < 0 ? static_cast<int>(oldStarts.size()) - 1
                                           : LineOf(oldStarts, oldParagraphEnd);
      // A line cut at the width has no break character, so breaks can move or vanish and shift
      // later rows without a count that shows it. Such edits are left out of the check below.
      bool cut = false;
      // Looks from one line earlier, because an edit can pull a word up into the line before the
      // change. The old text is searched as well, since the cut may be gone from the new one.
      for (int l = std::max(0, LineOf(starts, changed) - 1); l <= endLine; ++l) {
        cut = cut || CutAtWidth(text, starts, l);
      }
      for (int l = std::max(0, LineOf(oldStarts, changed) - 1); l <= oldEndLine; ++l) {
        cut = cut || CutAtWidth(before, oldStarts, l);
      }
      // A change above the window redraws all of it.
      bool aboveWindow = LineOf(starts, changed) < top;
      // With an equal number of lines and no cuts, the rows below the paragraph keep their place
      // and have no reason to be written.
      if (!cut && !aboveWindow && starts.size() == oldStarts.size()) {
        // The empty line after a final LF is where the text ends, and is
        // drawn again with the last paragraph.
        int lines = static_cast<int>(starts.size());
        // "a\n" has starts 0 and 2 and size 2, so of its two lines one counts. Rows past
        // lastTextRow may be written again.
        if (starts.back() == static_cast<int>(text.size())) --lines;
        int lastTextRow = lines - 1 - top;
        for (const auto& w : written) {
          ASSERT_FALSE(w.row > endLine - top && w.row <= lastTextRow)
              << "wrote row " << w.row << " below the paragraph ending on row " << endLine - top;
        }
      }
    }
    // The next step compares against the top that this redraw left.
    top = expectedTop;
  }
}

TEST(EditDisplayModel, RandomRunsMatchAFreshDrawing) {
  // The values follow the order of RunCase. Run 8 has only 3 free bytes, so typing is often
  // refused, and run 9 starts from an empty text.
  const RunCase runs[] = {
      {1, 78, 21, 1500, 200, 1, 2500}, {2, 78, 21, 6000, 2000, 1, 1500},
      {3, 78, 21, 3000, 50, 6, 2000},  {4, 12, 6, 300, 100, 1, 4000},
      {5, 12, 6, 300, 100, 5, 4000},   {6, 5, 4, 120, 40, 1, 4000},
      {7, 5, 4, 120, 40, 4, 4000},     {8, 20, 8, 600, 3, 3, 4000},
      {9, 30, 10, 0, 300, 2, 4000},
  };
  for (const RunCase& run : runs) {
    RandomRun(run);
    // A failed ASSERT leaves only RandomRun, so the loop has to stop here itself.
    if (HasFatalFailure()) return;
  }
}

// --- Cases from the window's everyday use -------------------------------------------

TEST(EditDisplay, ScrollsByOneLineAtTheWindowsEdges) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\n";
  EditWindow window(text, 200, 20, 4);
  window.Draw(true);
  // Three moves go from row 0 to row 3, the last of the window, and need no cell written.
  for (int i = 0; i < 3; ++i) MoveDown();
  EXPECT_TRUE(window.Draw(false).empty());
  MoveDown();  // from the last row
  auto written = window.Draw(false);
  EXPECT_EQ(window.record().cursorRow, 3);
  EXPECT_EQ(written.size(), 4u);  // the whole window
  EXPECT_EQ(window.Shown(), window.Expected(1, -1));
  MoveUp();
  MoveUp();
  MoveUp();
  EXPECT_TRUE(window.Draw(false).empty());
  MoveUp();  // from row 0: the cursor's line becomes the top row
  window.Draw(false);
  EXPECT_EQ(window.record().cursorRow, 0);
  EXPECT_EQ(window.Shown(), window.Expected(0, -1));
}

TEST(EditDisplay, BottomShowsTheLastLineOnTheLastRow) {
  struct Case {
    int lines, expectedTop;
  } cases[] = {{12, 8}, {3, 0}};
  for (const Case& c : cases) {
    std::string text;
    for (int i = 0; i < c.lines; ++i)
      text += "line " + std::to_string(i) + (i + 1 < c.lines ? "\n" : "");
    EditWindow window(text, 200, 20, 4);
    window.Draw(true);
    MoveToBottom();
    window.Draw(true);
    EXPECT_EQ(window.record().cursorRow, c.lines - 1 - c.expectedTop) << c.lines;
    EXPECT_EQ(window.Shown(), window.Expected(c.expectedTop, -1)) << c.lines;
  }
}

TEST(EditDisplay, JoiningLinesBlanksTheRowTheLastLineLeft) {
  EditWindow window("first\nsecond\nthird", 100, 20, 5);
  window.Draw(true);
  EXPECT_EQ(window.record().lastTextRow, 2);
  MoveToLineEnd();  // onto the first LF
  // Deleting the LF joins "first" and "second" into 11 characters, which fit the width of 20.
  // "third" moves up to row 1, and row 2 must be blanked.
  DeleteChar();
  auto written = window.Draw(true);
  EXPECT_EQ(window.Shown(), window.Expected(0, -1));
  EXPECT_EQ(window.record().lastTextRow, 1);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back().row, 2);  // the old last row, now blank
}

TEST(EditDisplay, TerminatorsAreNeverDrawnAndAFinalLineFeedCountsAsARow) {
  std::string full(78, 'x');
  // The lines start at 0, 78, 79 and 89: the full row, the LF alone, "word word", and the empty
  // line after the final LF. That last one is row 3.
  EditWindow window(full + "\nword word\n", 200, 78, 5);
  window.Draw(true);
  EXPECT_EQ(window.Shown(), window.Expected(0, -1));
  // 78 characters then the LF: two rows, the second holding only the LF.
  EXPECT_EQ(ScreenCharacter(2, 78), 'x');
  EXPECT_EQ(window.record().lastTextRow, 3);
  MoveToBottom();
  window.Draw(true);
  EXPECT_EQ(window.record().cursorRow, 3);
  EXPECT_TRUE(window.CursorShownAt(3, 0));
}

TEST(EditDisplay, MovesTypedAheadAboveTheChangedLineStillDrawItRight) {
  EditWindow window("one two three four five six seven eight nine ten eleven twelve", 200, 14, 6);
  window.Draw(true);
  for (int i = 0; i < 3; ++i) MoveDown();
  InsertChar('Z');
  InsertChar('Z');
  // By the time of the redraw the cursor is above the edit, so the changed region lies after the
  // gap instead of before it.
  MoveUp();
  MoveUp();
  window.Draw(true);
  EXPECT_EQ(window.Shown(), window.Expected(0, -1));
}

TEST(EditDisplay, TypedAheadJumpsAndBlockChangesRedrawTheWholeWindow) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\n";
  // Which line has to be at the top after the batch: the first of the text, the one above the
  // cursor's, or the same as before.
  enum class Top { First, OneAboveCursor, Unchanged };
  struct Case {
    const char* name;
    void (*before)();  // drawn on its own
    void (*batch)();   // typed ahead: drawn once
    Top top;
  } cases[] = {
      {"top, then typing", [] {},
       [] {
         MoveToTop();
         InsertChar('x');
       },
       Top::First},
      {"bottom, up again, then typing", [] {},
       [] {
         // No redraw comes between the jump and the typing, so the new top has to follow from the
         // cursor's row alone.
         MoveToBottom();
         MovePageUp();
         InsertChar('x');
       },
       Top::OneAboveCursor},
      {"block taken away, then typing",
       [] {
         ToggleMark();
         MoveDown();
       },
       [] {
         // Typing is refused during a mark, so the block goes first. Its cells must return to the
         // normal attribute, also where the typed character changes nothing.
         ToggleMark();
         InsertChar('x');
       },
       Top::Unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditWindow window(text, 400, 20, 5);
    window.Draw(true);
    for (int i = 0; i < 3; ++i) MovePageDown();  // scrolled well down
    window.Draw(false);
    c.before();
    window.Draw(true);
    // After a redraw the cursor's row lies inside the window, so its line less its row is the top
    // line.
    int topBefore =
        LineOf(LineStarts(window.Text(), 20), window.Cursor()) - window.record().cursorRow;
    c.batch();
    window.Draw(true);
    int cursorLine = LineOf(LineStarts(window.Text(), 20), window.Cursor());
    int top = c.top == Top::First ? 0 : c.top == Top::OneAboveCursor ? cursorLine - 1 : topBefore;
    EXPECT_EQ(window.record().cursorRow, cursorLine - top);
    EXPECT_EQ(window.Shown(), window.Expected(top, -1)) << Rows(window.Shown(), 20);
  }
}

TEST(EditDisplay, BlockInEitherDirection) {
  for (bool backwards : {false, true}) {
    EditWindow window("alpha beta\ngamma delta epsilon", 100, 20, 4);
    window.Draw(true);
    MoveRight();
    MoveRight();
    // Forwards the mark is at 2 and the cursor ends at 14. Backwards the mark is at 13, two
    // characters into the second line, and the cursor ends at 1.
    if (backwards) MoveDown();
    int mark = window.Cursor();
    ToggleMark();
    if (backwards) {
      MoveUp();
      MoveLeft();
    } else {
      MoveDown();
      MoveRight();
    }
    // Without the full flag, the moves alone must bring the block onto the screen.
    auto written = window.Draw(false);
    EXPECT_EQ(window.Shown(), window.Expected(0, mark)) << Rows(window.Shown(), 20);
    EXPECT_FALSE(written.empty());
    // The blanks after a line's text stay in the normal attribute.
    EXPECT_EQ(ScreenAttribute(2, 1 + 19), kNormalByte);
  }
}

}  // namespace
}  // namespace orvane::test
