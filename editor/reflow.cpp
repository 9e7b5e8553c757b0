// Reflow: re-wrapping the text around the cursor. A line that fills up
// (wrapWidth positions without an LF) breaks at its last blank or CR, which
// becomes or stays a CR, or is cut after wrapWidth characters when it has
// none; every other CR becomes a blank again.
#include "editor/edit_buffer.h"
#include "editor/gap.h"
#include "runtime/core/cp437.h"

namespace orvane {
namespace {

constexpr int kNoCandidate = -1;

// The working values of one Reflow.
struct Wrap {
  EditBuffer& b;
  int row = 0;                   // row of the display line being wrapped
  int column = 0;                // positions of that line seen so far
  int candidate = kNoCandidate;  // its last blank or CR
};

// Text positions counted across the gap.
int TextIndex(const EditBuffer& b, int address) {
  return address < b.gapStart ? address - b.bufferStart : address - GapSize(b) - b.bufferStart;
}
int AddressOf(const EditBuffer& b, int index) {
  const int address = b.bufferStart + index;
  return address < b.gapStart ? address : address + GapSize(b);
}

// The candidate did not become the break of a full line: it is a blank.
void Unbreak(Wrap& wrap) {
  EditBuffer& b = wrap.b;
  if (wrap.candidate == kNoCandidate || b.memory[wrap.candidate] != kSoftBreak) return;
  b.memory[wrap.candidate] = BlankCharacter;
  --b.breakChanges;
  LowerChangedFrom(b, wrap.candidate);
}

// Breaks the full line that ends at p at the candidate. False: the candidate
// was already the break and lies after the cursor, so from there on the
// layout is as it was.
bool Break(Wrap& wrap, int p) {
  EditBuffer& b = wrap.b;
  const int c = wrap.candidate;
  wrap.column = TextIndex(b, p) - TextIndex(b, c);
  if (p >= b.gapEnd && c < b.gapStart) {  // the cursor goes down with the broken-off words
    ++b.cursorRow;
    b.cursorColumn = static_cast<int16_t>(b.gapStart - c - 1);
  }
  wrap.candidate = kNoCandidate;
  if (b.memory[c] == BlankCharacter) {
    b.memory[c] = kSoftBreak;
    ++b.breakChanges;
    LowerChangedFrom(b, c);
    return true;
  }
  if (c < b.gapStart) return true;
  RaiseRefreshTo(b, c + 1);
  return false;
}

// Skips, from p up to end, the characters that only take a position of their
// line (most do); returns the first one that does more, or end.
int SkipPlain(Wrap& wrap, int p, int end) {
  const uint8_t* memory = wrap.b.memory;
  const int room = wrap.b.wrapWidth - 1 - wrap.column;  // positions before the line is full
  const int limit = room < end - p ? p + room : end;
  const int from = p;
  for (; p < limit; ++p) {
    const uint8_t c = memory[p];
    if (c == BlankCharacter || IsTerminator(c)) break;
  }
  wrap.column += p - from;
  return p;
}

// One character other than an LF. False: stop, the rest is as it was.
bool ReflowStep(Wrap& wrap, int p) {
  EditBuffer& b = wrap.b;
  const uint8_t c = b.memory[p];
  if (c == BlankCharacter || c == kSoftBreak) {
    Unbreak(wrap);
    wrap.candidate = p;
  }
  if (++wrap.column < b.wrapWidth) return true;
  ++wrap.row;
  const int start = AddressOf(b, TextIndex(b, p) - wrap.column + 1);
  if (start < b.gapStart) b.lineAboveStart = static_cast<uint16_t>(start);
  if (wrap.candidate != kNoCandidate) return Break(wrap, p);
  wrap.column = 0;  // a word longer than the line is split, and every later line moves
  RefreshToEnd(b);
  return true;
}

// The walk itself, from `from` (before the gap) with wrap holding the values
// the walk from lineAboveStart would have had on reaching it.
void ReflowFrom(Wrap& wrap, int from) {
  EditBuffer& b = wrap.b;

  // Up to the cursor.
  for (int p = from; p < b.gapStart; ++p) {
    p = SkipPlain(wrap, p, b.gapStart);
    if (p == b.gapStart) break;
    if (b.memory[p] == kLineFeed) {
      b.lineAboveStart = static_cast<uint16_t>(p - wrap.column);
      ++wrap.row;
      Unbreak(wrap);
      wrap.candidate = kNoCandidate;
      wrap.column = 0;
    } else {
      ReflowStep(wrap, p);
    }
  }
  b.cursorRow = static_cast<int16_t>(wrap.row);
  b.cursorColumn = static_cast<int16_t>(wrap.column);

  // From the cursor to the first LF, or to a break that stays where it was.
  int p = b.gapEnd;
  for (; p < b.bufferEnd; ++p) {
    p = SkipPlain(wrap, p, b.bufferEnd);
    if (p == b.bufferEnd) break;
    if (b.memory[p] == kLineFeed) {
      RaiseRefreshTo(b, p + 1);
      break;
    }
    if (!ReflowStep(wrap, p)) break;
  }
  if (p == b.bufferEnd) RefreshToEnd(b);
  Unbreak(wrap);

  if (b.lineAboveStart + b.cursorColumn == b.gapStart) FindLineAbove();
}

void MarkWholeChangeUnlessSet(EditBuffer& b) {
  if (b.changedFrom == kNoPosition) SetChangedFromTextStart(b);
  if (b.refreshTo == kNoPosition) SetRefreshTo(b, b.gapEnd, 1);
}

}  // namespace

void Reflow() {
  EditBuffer& b = *CurrentEditBuffer();
  MarkWholeChangeUnlessSet(b);
  Wrap wrap{b};
  const bool firstLine = b.gapStart - b.cursorColumn == b.bufferStart;
  wrap.row = firstLine ? b.cursorRow : b.cursorRow - 1;  // the row of lineAboveStart's line
  ReflowFrom(wrap, b.lineAboveStart);
}

// The text was wrapped before the typed character t (not a terminator) went
// in. The line above ends with an LF, a CR or the text start (a line cut at
// the width is left to Reflow). If it ends with an LF or the text start,
// nothing before t can change. If it ends with a CR, that CR stays because
// the first wrapWidth - (its line's length) positions after it hold no blank,
// terminator or text end; a t that is not a blank, or lies past those
// positions, keeps it so, and the walk from lineAboveStart only reaches the
// state below once it breaks there again, changing nothing on the way. Either way the walk reaches
// t on the cursor's row, at t's column, with the last blank before t on that line as its candidate.
void ReflowTyped() {
  EditBuffer& b = *CurrentEditBuffer();
  const int typed = b.gapStart - 1;
  const int lineStart = b.gapStart - b.cursorColumn;
  if (b.cursorColumn < 1 || typed < b.bufferStart) return Reflow();
  const uint8_t t = b.memory[typed];
  if (IsTerminator(t)) return Reflow();
  const uint8_t above = lineStart == b.bufferStart ? kLineFeed : b.memory[lineStart - 1];
  if (!IsTerminator(above)) return Reflow();
  // A blank may free the CR above only if it comes early enough to end a
  // word that then fits on that line.
  if (t == BlankCharacter && above == kSoftBreak &&
      typed - lineStart < b.wrapWidth - (lineStart - b.lineAboveStart)) {
    return Reflow();
  }

  MarkWholeChangeUnlessSet(b);
  Wrap wrap{b};
  wrap.row = b.cursorRow;
  wrap.column = typed - lineStart;
  for (int p = typed - 1; p >= lineStart; --p) {
    if (b.memory[p] == BlankCharacter || b.memory[p] == kSoftBreak) {
      wrap.candidate = p;
      break;
    }
  }
  ReflowFrom(wrap, typed);
}

}  // namespace orvane
