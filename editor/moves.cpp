// Cursor moves. Each shifts text across the gap, keeps cursorColumn,
// cursorRow and lineAboveStart in step, and ends with KeepPositions.
#include "editor/edit_buffer.h"
#include "editor/gap.h"

namespace orvane {
namespace {

EditBuffer& Current() {
  return *CurrentEditBuffer();
}

// The character under the cursor is the first one after the gap. At the end of the text there is
// none and the answer is false, which also ends the loops of the word moves.
bool SeparatorUnderCursor(const EditBuffer& b) {
  return b.gapEnd != b.bufferEnd && IsSeparator(b.memory[b.gapEnd]);
}

}  // namespace

int16_t MoveLeft() {
  EditBuffer& b = Current();
  if (b.gapStart == b.bufferStart) return -1;
  ShiftBack(b, 1);
  // ShiftBack has put the character just crossed at gapEnd. The new column must be taken before
  // FindLineAbove runs, while lineAboveStart is still the start of the line being entered: start
  // 10 and terminator at 13 give column 3.
  if (IsTerminator(b.memory[b.gapEnd])) {  // now on the terminator of the line above
    b.cursorColumn = static_cast<int16_t>(b.gapStart - b.lineAboveStart);
    --b.cursorRow;
    FindLineAbove();
  } else if (--b.cursorColumn < 0) {  // the line above was cut at the width
    b.cursorColumn = static_cast<int16_t>(b.wrapWidth - 1);
    --b.cursorRow;
    FindLineAbove();
  }
  b.goalColumn = b.cursorColumn;
  KeepPositions();
  return 0;
}

int16_t MoveRight() {
  EditBuffer& b = Current();
  if (b.gapEnd == b.bufferEnd) return -1;
  ShiftForward(b, 1);
  // A line ends at its terminator or at the width. With wrapWidth 10, a step from column 9 lands
  // in column 0 of the next row even without a terminator.
  if (IsTerminator(b.memory[b.gapStart - 1]) || b.cursorColumn + 1 >= b.wrapWidth) {
    b.cursorColumn = 0;
    ++b.cursorRow;
    FindLineAbove();
  } else {
    ++b.cursorColumn;
  }
  b.goalColumn = b.cursorColumn;
  KeepPositions();
  return 0;
}

int16_t MoveUp() {
  EditBuffer& b = Current();
  // Equal when the cursor's line is the first of the text, so there is no line above.
  if (b.bufferStart + b.cursorColumn == b.gapStart) return -1;
  // The last column of the line above: its terminator's, or wrapWidth - 1.
  const int last = b.gapStart - b.lineAboveStart - b.cursorColumn - 1;
  // goalColumn is left alone, so a short line does not lose the wanted column for later vertical
  // moves. With lineAboveStart 20, gapStart 33 and cursorColumn 5, last is 7; a goal of 12 gives k
  // = 7 and a shift of 6, to address 27.
  const int k = last < b.goalColumn ? last : b.goalColumn;
  ShiftBack(b, b.gapStart - b.lineAboveStart - k);
  b.cursorColumn = static_cast<int16_t>(k);
  --b.cursorRow;
  FindLineAbove();
  KeepPositions();
  return 0;
}

int16_t MoveDown() {
  EditBuffer& b = Current();
  const int w = b.wrapWidth;
  const int after = CharsAfterCursor(b);
  const int rest = w - b.cursorColumn;  // positions left on the cursor's line
  const int m = rest < after ? rest : after;
  const int terminator = FindTerminator(b, b.gapEnd, m);
  // When the text exactly fills the line (after == rest), an empty line follows and the move goes
  // on to its column 0.
  if (terminator < 0 && after < rest) return -1;               // the text ends on this line
  const int nextStart = terminator >= 0 ? terminator + 1 : m;  // from the cursor

  // The last column of the next line: its terminator's, the end of the text,
  // or wrapWidth - 1 when it is cut at the width.
  const int tail = after - nextStart;
  const int n = tail < w ? tail : w;
  int last = FindTerminator(b, b.gapEnd + nextStart, n);
  if (last < 0) last = n == tail ? n : n - 1;
  const int k = b.goalColumn < last ? b.goalColumn : last;

  ++b.cursorRow;
  // The line being left becomes the line above. Its start must be worked out before ShiftForward
  // changes gapStart.
  b.lineAboveStart = static_cast<uint16_t>(b.gapStart - b.cursorColumn);
  ShiftForward(b, nextStart + k);
  b.cursorColumn = static_cast<int16_t>(k);
  KeepPositions();
  return 0;
}

int16_t MovePageUp() {
  EditBuffer& b = Current();
  // From inside the window the first press goes to the top row, the next a page further: with
  // lastRow 9, row 4 gives 4 steps and row 0 gives 9. The count is fixed first because MoveUp
  // changes cursorRow.
  const int count = (b.cursorRow >= 1 && b.cursorRow <= b.lastRow) ? b.cursorRow : b.lastRow;
  int moved = 0;
  while (moved < count && MoveUp() == 0) ++moved;
  return moved > 0 ? 0 : -1;
}

int16_t MovePageDown() {
  EditBuffer& b = Current();
  // The mirror of MovePageUp: with lastRow 9, row 4 gives 5 steps down to the last row, and row 9
  // gives 9.
  const int count =
      (b.cursorRow > 0 && b.cursorRow < b.lastRow) ? b.lastRow - b.cursorRow : b.lastRow;
  int moved = 0;
  while (moved < count && MoveDown() == 0) ++moved;
  return moved > 0 ? 0 : -1;
}

int16_t MoveToTop() {
  EditBuffer& b = Current();
  if (b.gapStart == b.bufferStart) return -1;
  ShiftBack(b, b.gapStart - b.bufferStart);
  b.lineAboveStart = b.bufferStart;
  b.cursorColumn = b.goalColumn = b.cursorRow = 0;
  KeepPositions();
  return 0;
}

int16_t MoveToBottom() {
  EditBuffer& b = Current();
  if (b.gapEnd == b.bufferEnd) return -1;
  ShiftForward(b, CharsAfterCursor(b));
  b.cursorRow = static_cast<int16_t>(b.lastRow + 1);  // the display shows it on the last row
  // Finds the start of the last display line: back to the last terminator, then forward by whole
  // widths. With wrapWidth 10, 25 unbroken characters give column 5, and 20 give column 0 of a new
  // line, as MoveRight would.
  int start = b.gapStart;
  while (start > b.bufferStart && !IsTerminator(b.memory[start - 1])) --start;
  while (b.gapStart - start >= b.wrapWidth) start += b.wrapWidth;
  b.cursorColumn = b.goalColumn = static_cast<int16_t>(b.gapStart - start);
  FindLineAbove();
  KeepPositions();
  return 0;
}

int16_t MoveToLineStart() {
  EditBuffer& b = Current();
  if (b.cursorColumn == 0) return -1;
  // The cursor stays on its display line, so cursorRow and lineAboveStart remain right.
  ShiftBack(b, b.cursorColumn);
  b.cursorColumn = b.goalColumn = 0;
  KeepPositions();
  return 0;
}

int16_t MoveToLineEnd() {
  EditBuffer& b = Current();
  const int after = CharsAfterCursor(b);
  const int rest = b.wrapWidth - b.cursorColumn;
  const int m = rest < after ? rest : after;
  if (m == 0) return -1;
  int distance = FindTerminator(b, b.gapEnd, m);
  if (distance < 0) {
    // Without a terminator the cursor goes behind the last character only if that is still inside
    // the width; otherwise it stops on the last column, since one more step would belong to the
    // next line. With wrapWidth 10 and column 4, 3 characters left lead to column 7, 6 to column
    // 9.
    distance = (m == after && b.cursorColumn + m < b.wrapWidth) ? m : m - 1;
  }
  ShiftForward(b, distance);
  b.cursorColumn = static_cast<int16_t>(b.cursorColumn + distance);
  b.goalColumn = b.cursorColumn;
  KeepPositions();
  return 0;
}

int16_t MoveWordLeft() {
  EditBuffer& b = Current();
  if (b.gapStart == b.bufferStart) return -1;
  // At a word's first character or on a separator, the move goes to the previous word; inside a
  // word it only goes back to that word's start. In "one  two" the cursor on "t" steps to the "e",
  // then to the "o" of "one".
  if (IsSeparator(b.memory[b.gapStart - 1]) || SeparatorUnderCursor(b)) {
    do {
      // Text that begins with separators would keep the loop condition true forever without this
      // exit.
      if (MoveLeft() != 0) break;
    } while (SeparatorUnderCursor(b));
  }
  while (b.gapStart != b.bufferStart && !IsSeparator(b.memory[b.gapStart - 1])) MoveLeft();
  return 0;
}

// Leaves the rest of the word, then the separators after it. Line breaks count as separators, so
// the move crosses lines and stops at the next word or the end of the text.
int16_t MoveWordRight() {
  EditBuffer& b = Current();
  if (b.gapEnd == b.bufferEnd) return -1;
  while (b.gapEnd != b.bufferEnd && !IsSeparator(b.memory[b.gapEnd])) MoveRight();
  while (SeparatorUnderCursor(b)) MoveRight();
  return 0;
}

}  // namespace orvane
