#include "editor/edit_display.h"

#include <algorithm>

#include "editor/edit_buffer.h"
#include "windows/window.h"

namespace orvane {
namespace {

// Rows are built here before they are written; a window row is never wider
// than the screen.
constexpr int kLineBufferSize = 255;

struct DisplayState {
  int16_t normalAttribute = 0;
  int16_t blockAttribute = 2;
  // What the last redraw left on the screen: whether it showed a block, and
  // where its top line starts (-1: not known).
  bool blockShown = false;
  int top = -1;
};
DisplayState display;

bool IsTerminator(uint8_t ch) {
  return ch == kLineFeed || ch == kSoftBreak;
}

// The text as a sequence of positions 0 .. length, the gap left out.
class TextView {
 public:
  explicit TextView(const EditBuffer& b)
      : b_(b), before_(b.gapStart - b.bufferStart), length_(before_ + b.bufferEnd - b.gapEnd) {}

  int length() const { return length_; }
  int cursor() const { return before_; }
  uint8_t At(int i) const {
    return i < before_ ? b_.memory[b_.bufferStart + i] : b_.memory[b_.gapEnd + i - before_];
  }
  int IndexOf(uint16_t address, int16_t afterGap) const {
    return afterGap ? address - b_.gapEnd + before_ : address - b_.bufferStart;
  }

  // Where the display line after the cursor's starts, or -1 when the text
  // ends on the cursor's line.
  int NextLineStart() const {
    int room = b_.wrapWidth - b_.cursorColumn;
    int m = std::min(room, length_ - before_);
    for (int i = before_; i < before_ + m; ++i) {
      if (IsTerminator(At(i))) return i + 1;
    }
    return m == room ? before_ + m : -1;
  }

 private:
  const EditBuffer& b_;
  int before_;
  int length_;
};

void Unset(EditBuffer& b) {
  b.changedFrom = kNoPosition;
  b.refreshTo = kNoPosition;
}

// The start of the display line above the one starting at s (s lies before
// the gap and is not the text's start).
uint16_t LineAbove(const EditBuffer& b, uint16_t s) {
  uint16_t t = s - 1;
  if (!IsTerminator(b.memory[t])) {
    // The line above was cut at the width.
    return static_cast<uint16_t>(std::max<int>(s - b.wrapWidth, b.bufferStart));
  }
  uint16_t q = t;
  while (q > b.bufferStart && !IsTerminator(b.memory[q - 1])) --q;
  // Skip the full-width pieces of a run longer than the width.
  while (t - q >= b.wrapWidth) q = static_cast<uint16_t>(q + b.wrapWidth);
  return q;
}

// Where the window's top line starts: cursorRow lines above the cursor's,
// the row kept inside the window.
int TopLineStart(const EditBuffer& b) {
  auto s = static_cast<uint16_t>(b.gapStart - b.cursorColumn);
  int n = std::clamp<int>(b.cursorRow, 0, b.lastRow);
  for (int i = 0; i < n && s != b.bufferStart; ++i) s = LineAbove(b, s);
  return s - b.bufferStart;
}

void WriteRun(int row, int column, const char* line, int16_t attribute, int count) {
  if (count <= 0) return;
  WriteText(static_cast<int16_t>(row), static_cast<int16_t>(column), line + column, attribute,
            static_cast<int16_t>(count));
}

}  // namespace

void SetEditAttributes(int16_t normalAttribute, int16_t blockAttribute) {
  display.normalAttribute = normalAttribute;
  display.blockAttribute = blockAttribute;
}

uint16_t FindTopLine(int16_t* rows, int16_t* changedRow, int16_t* changedColumn,
                     int16_t* afterGap) {
  const EditBuffer& b = *CurrentEditBuffer();
  auto s = static_cast<uint16_t>(b.gapStart - b.cursorColumn);
  bool changed = b.changedFrom != kNoPosition;
  bool found = false;
  int foundAt = 0, column = 0;
  int i = 0;
  while (i < *rows) {
    if (!found && changed && (b.changedFromAfterGap || s <= b.changedFrom)) {
      found = true;
      foundAt = i;
      column = b.changedFrom - s - (b.changedFromAfterGap ? b.gapEnd - b.gapStart : 0);
    }
    if (s == b.bufferStart) break;
    ++i;
    s = LineAbove(b, s);
  }
  *rows = static_cast<int16_t>(i);
  if (found) {
    *changedRow = static_cast<int16_t>(i - foundAt);
    *changedColumn = static_cast<int16_t>(column);
    *afterGap = b.changedFromAfterGap;
    return b.changedFrom;
  }
  *changedRow = 0;
  *changedColumn = 0;
  *afterGap = 0;
  return s;
}

void DrawEditWindow(int16_t full) {
  EditBuffer* record = CurrentEditBuffer();
  if (record == nullptr) return;
  EditBuffer& b = *record;
  int breaks = b.breakChanges;
  b.breakChanges = 0;
  int previousLastTextRow = b.lastTextRow;

  // A plain move inside the window: only the cursor moves.
  if (!full && !b.markActive && !display.blockShown && b.cursorRow >= 0 &&
      b.cursorRow <= b.lastRow && breaks == 0) {
    SetWindowCursor(b.cursorRow, b.cursorColumn);
    Unset(b);
    return;
  }

  const TextView text(b);
  // Input typed ahead can combine edits with moves so that the rows on the
  // screen no longer match what changedFrom tells. Then the whole window is
  // drawn from its top line:
  // - a block is shown, or was: its colours reach above any edit;
  // - the changed position lies below the cursor's line, where it has no
  //   row or column;
  // - it lies above the last redraw's top line, or the top line no longer
  //   starts where that one did (a move to the top or the bottom of the
  //   text sets the cursor's row outright, not through rows beyond the
  //   window). Positions before changedFrom have not moved since.
  if (b.markActive || display.blockShown) Unset(b);
  display.blockShown = b.markActive != 0;
  if (b.changedFrom != kNoPosition) {
    int changed = text.IndexOf(b.changedFrom, b.changedFromAfterGap);
    int next = text.NextLineStart();
    if ((next >= 0 && changed >= next) || changed < display.top || TopLineStart(b) != display.top) {
      Unset(b);
    }
  }

  // Where drawing starts: a text position, a row and a column.
  int p, row, column = 0;
  if (b.cursorRow <= 0) {
    if (b.cursorRow < 0) Unset(b);  // scrolled: everything visible is drawn
    b.cursorRow = 0;
    row = 0;
    p = text.cursor() - b.cursorColumn;
    if (b.changedFrom != kNoPosition) {
      int changed = text.IndexOf(b.changedFrom, b.changedFromAfterGap);
      if (changed > p) {
        column = changed - p;
        p = changed;
      }
    }
  } else {
    if (b.cursorRow > b.lastRow) {
      Unset(b);
      b.cursorRow = b.lastRow;  // the cursor's line becomes the last row
    }
    int16_t rows = b.cursorRow, changedRow = 0, changedColumn = 0, afterGap = 0;
    uint16_t start = FindTopLine(&rows, &changedRow, &changedColumn, &afterGap);
    b.cursorRow = rows;
    row = changedRow;
    column = changedColumn;
    p = text.IndexOf(start, afterGap);
  }
  SetWindowCursor(b.cursorRow, b.cursorColumn);
  if (breaks != 0) {
    // Every row below the change moves: draw to the end.
    b.refreshTo = b.bufferEnd;
    b.refreshToAfterGap = 1;
  }

  const int width = std::min<int>(b.wrapWidth, kLineBufferSize);
  column = std::min(column, width);  // a start column past the row must not pass the line buffer
  const int end = text.length();
  const int refreshAt =
      b.refreshTo != kNoPosition ? text.IndexOf(b.refreshTo, b.refreshToAfterGap) : -1;
  int blockFrom = 0, blockTo = 0;  // the block: from the mark to the cursor, either way
  if (b.markActive) {
    int mark = text.IndexOf(b.markPosition, b.markAfterGap);
    blockFrom = std::min(mark, text.cursor());
    blockTo = std::max(mark, text.cursor());
  }
  const int16_t normal = display.normalAttribute, block = display.blockAttribute;

  char line[kLineBufferSize];
  bool textEnded = false, stoppedAtRefresh = false;
  int lastDrawn = -1;
  while (row <= b.lastRow && !textEnded && !stoppedAtRefresh) {
    int runStart = column;
    int16_t runAttribute = normal;
    while (column < width) {
      if (p >= end) {
        textEnded = true;
        break;
      }
      if (p == refreshAt) {
        stoppedAtRefresh = true;
        break;
      }
      int16_t attribute = p >= blockFrom && p < blockTo ? block : normal;
      if (attribute != runAttribute) {
        WriteRun(row, runStart, line, runAttribute, column - runStart);
        runStart = column;
        runAttribute = attribute;
      }
      uint8_t ch = text.At(p++);
      if (IsTerminator(ch)) break;
      line[column++] = static_cast<char>(ch);
    }
    if (runAttribute == block && block != normal) {
      WriteRun(row, runStart, line, block, column - runStart);
      runStart = column;
    }
    // A row that was blank and stays empty is not written.
    if (!stoppedAtRefresh && (row <= previousLastTextRow || column > 0)) {
      std::fill(line + column, line + width, ' ');
      column = width;
    }
    WriteRun(row, runStart, line, normal, column - runStart);
    lastDrawn = row;
    ++row;
    column = 0;
  }

  display.top = TopLineStart(b);
  if (!stoppedAtRefresh) {
    b.lastTextRow = static_cast<int16_t>(lastDrawn);
    if (textEnded) {
      std::fill(line, line + width, ' ');
      for (int r = lastDrawn + 1; r <= previousLastTextRow; ++r)
        WriteRun(r, 0, line, normal, width);
    }
  }
  Unset(b);
}

void ResetEditDisplayState() {
  display = DisplayState{};
}

}  // namespace orvane
