#include "editor/edit_display.h"

#include <algorithm>
#include <climits>

#include "editor/edit_buffer.h"
#include "windows/window.h"

namespace orvane {
namespace {

// Rows are built here before they are written; a window row is never wider
// than the screen.
constexpr int kLineBufferSize = 255;

// A window has at most this many rows: it fits on the screen.
constexpr int kMaxRows = 256;

struct DisplayState {
  int16_t normalAttribute = 0;
  int16_t blockAttribute = 2;
  // What the last redraw left on the screen: whether it showed a block, and
  // where its top line starts (-1: not known).
  bool blockShown = false;
  int top = -1;
  // Where the display lines of rows 0 .. mappedRows - 1 started then (text
  // positions, the gap left out), in the text as it was then, of length
  // `length`. The text before changedFrom has not changed since, and so
  // neither have the line starts up to it: those are still known, and the
  // lines above the cursor's are found here instead of by walking the text.
  // A buffer starts with all of its text changed, so nothing of a map left
  // by another buffer at the same address is taken for it.
  const EditBuffer* mappedBuffer = nullptr;
  int rowStart[kMaxRows];
  int mappedRows = 0;
  int length = 0;
};
DisplayState display;

// The text as a sequence of positions 0 .. length, the gap left out.
class TextView {
 public:
  explicit TextView(const EditBuffer& b)
      : b_(b), before_(b.gapStart - b.bufferStart), length_(before_ + b.bufferEnd - b.gapEnd) {}

  int length() const { return length_; }
  int cursor() const { return before_; }
  uint8_t At(int i) const { return *Address(i); }
  const uint8_t* Address(int i) const {
    return i < before_ ? b_.memory + b_.bufferStart + i : b_.memory + b_.gapEnd + i - before_;
  }
  // How many positions from i on lie side by side in memory: up to the gap
  // or the text's end.
  int Contiguous(int i) const { return (i < before_ ? before_ : length_) - i; }
  int IndexOf(uint16_t address, int16_t afterGap) const {
    return afterGap ? address - b_.gapEnd + before_ : address - b_.bufferStart;
  }

  // Where the display line after the cursor's starts, or -1 when the text
  // ends on the cursor's line.
  int NextLineStart() const {
    int room = b_.wrapWidth - b_.cursorColumn;
    int m = std::min(room, length_ - before_);
    const uint8_t* after = Address(before_);  // the text after the cursor is one stretch
    for (int i = 0; i < m; ++i) {
      if (IsTerminator(after[i])) return before_ + i + 1;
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

// The text position up to which the map's line starts still hold.
int MapLimit(const EditBuffer& b) {
  if (display.mappedBuffer != &b) return -1;
  if (b.changedFrom == kNoPosition) return INT_MAX;
  return TextView(b).IndexOf(b.changedFrom, b.changedFromAfterGap);
}

// The mapped row whose line starts at text position start, or -1.
int MappedRow(int start, int limit) {
  if (start > limit) return -1;
  const int* first = display.rowStart;
  const int* last = display.rowStart + display.mappedRows;
  const int* at = std::lower_bound(first, last, start);
  return at != last && *at == start ? static_cast<int>(at - first) : -1;
}

constexpr int kAboveMap = -2;

// Display lines walked up from the cursor's: starts[i] is the start of the
// line i above it (addresses before the gap).
struct Walk {
  int lines = 0;  // lines walked; starts[lines] is the last one reached
  uint16_t starts[kMaxRows];
  bool found = false;  // changedFrom lies on one of the lines walked before the last
  int foundAt = 0;     // that line
};

// Walks up to n lines up from the cursor's line, stopping at the text's
// start. Each step takes the line above from the map, from lineAboveStart
// for the cursor's own line, or else from the text.
void WalkUp(const EditBuffer& b, int n, bool lookForChange, Walk* walk) {
  const int limit = MapLimit(b);
  const bool changed = lookForChange && b.changedFrom != kNoPosition;
  auto s = static_cast<uint16_t>(b.gapStart - b.cursorColumn);
  int row = MappedRow(s - b.bufferStart, limit);
  n = std::min(n, kMaxRows - 1);
  int i = 0;
  walk->found = false;
  while (i < n) {
    walk->starts[i] = s;
    if (!walk->found && changed && (b.changedFromAfterGap || s <= b.changedFrom)) {
      walk->found = true;
      walk->foundAt = i;
    }
    if (s == b.bufferStart) break;
    if (row > 0) {
      s = static_cast<uint16_t>(b.bufferStart + display.rowStart[--row]);
    } else {
      s = i == 0 ? b.lineAboveStart : LineStartAbove(b, s);
      // Nothing above the map's first row is mapped.
      row = row == 0 ? kAboveMap : row == kAboveMap ? row : MappedRow(s - b.bufferStart, limit);
    }
    ++i;
  }
  walk->starts[i] = s;
  walk->lines = i;
}

// Where the window's top line starts: cursorRow lines above the cursor's,
// the row kept inside the window.
int TopLineStart(const EditBuffer& b) {
  const int n = std::clamp<int>(b.cursorRow, 0, b.lastRow);
  // The rows of the map are consecutive lines: n rows up is n entries back.
  const int row = MappedRow(b.gapStart - b.cursorColumn - b.bufferStart, MapLimit(b));
  if (row >= n) return display.rowStart[row - n];
  Walk walk;
  WalkUp(b, n, false, &walk);
  return walk.starts[walk.lines] - b.bufferStart;
}

uint16_t FindTop(int16_t* rows, int16_t* changedRow, int16_t* changedColumn, int16_t* afterGap,
                 Walk* walk) {
  const EditBuffer& b = *CurrentEditBuffer();
  WalkUp(b, *rows, true, walk);
  const int i = walk->lines;
  *rows = static_cast<int16_t>(i);
  if (walk->found) {
    const uint16_t s = walk->starts[walk->foundAt];
    *changedRow = static_cast<int16_t>(i - walk->foundAt);
    *changedColumn = static_cast<int16_t>(b.changedFrom - s -
                                          (b.changedFromAfterGap ? b.gapEnd - b.gapStart : 0));
    *afterGap = b.changedFromAfterGap;
    return b.changedFrom;
  }
  *changedRow = 0;
  *changedColumn = 0;
  *afterGap = 0;
  return walk->starts[i];
}

// The map keeps only the rows whose line starts still hold: those up to
// changedFrom. It belongs to one buffer.
void TrimMap(const EditBuffer& b) {
  if (display.mappedBuffer != &b) {
    display.mappedBuffer = &b;
    display.mappedRows = 0;
    return;
  }
  const int limit = MapLimit(b);
  const int* first = display.rowStart;
  display.mappedRows =
      static_cast<int>(std::upper_bound(first, first + display.mappedRows, limit) - first);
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
  Walk walk;
  return FindTop(rows, changedRow, changedColumn, afterGap, &walk);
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
    TrimMap(b);
    display.length = TextView(b).length();
    Unset(b);
    return;
  }

  const TextView text(b);
  // Rows below where drawing stops keep their lines, moved along the text.
  const int rowsKnownBefore = display.mappedBuffer == &b ? display.mappedRows : 0;
  TrimMap(b);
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

  // Where drawing starts: a text position, a row and a column; where the
  // top line and the start row's line start.
  int p, row, column = 0;
  int top, rowStart;
  Walk walk;
  if (b.cursorRow <= 0) {
    if (b.cursorRow < 0) Unset(b);  // scrolled: everything visible is drawn
    b.cursorRow = 0;
    row = 0;
    p = text.cursor() - b.cursorColumn;
    top = rowStart = p;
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
    uint16_t start = FindTop(&rows, &changedRow, &changedColumn, &afterGap, &walk);
    b.cursorRow = rows;
    row = changedRow;
    column = changedColumn;
    p = text.IndexOf(start, afterGap);
    top = walk.starts[rows] - b.bufferStart;
    rowStart = walk.starts[rows - row] - b.bufferStart;
    for (int r = 0; r < row; ++r) display.rowStart[r] = walk.starts[rows - r] - b.bufferStart;
  }
  SetWindowCursor(b.cursorRow, b.cursorColumn);
  if (breaks != 0) {
    // Every row below the change moves: draw to the end.
    b.refreshTo = b.bufferEnd;
    b.refreshToAfterGap = 1;
  }

  const int width = std::min<int>(b.wrapWidth, kLineBufferSize);
  // A start column past the row must not pass the line buffer; the rows
  // drawn then are not taken as the text's lines.
  const bool mapDrawnRows = column <= width;
  column = std::min(column, width);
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
    display.rowStart[row] = rowStart;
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
      // The characters up to the first of the row's end, the text's end, the
      // refresh point, an edge of the block and the gap are taken together.
      int limit = std::min(end, p + (width - column));
      limit = std::min(limit, p + text.Contiguous(p));
      for (int edge : {refreshAt, blockFrom, blockTo}) {
        if (edge > p) limit = std::min(limit, edge);
      }
      const uint8_t* from = text.Address(p);
      const int n = limit - p;
      int i = 0;
      while (i < n && !IsTerminator(from[i])) {
        line[column + i] = static_cast<char>(from[i]);
        ++i;
      }
      p += i;
      column += i;
      if (i < n) {  // a line's end: the row ends after it
        ++p;
        break;
      }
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
    rowStart = p;
  }

  display.top = top;
  int mapped = mapDrawnRows ? lastDrawn + 1 : 0;
  if (stoppedAtRefresh && mapDrawnRows && rowsKnownBefore > mapped) {
    const int moved = text.length() - display.length;
    for (int r = mapped; r < rowsKnownBefore; ++r) display.rowStart[r] += moved;
    mapped = rowsKnownBefore;
  }
  display.mappedRows = mapped;
  display.length = text.length();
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

void ForgetEditDisplay() {
  display.blockShown = false;
  display.top = -1;
  display.mappedBuffer = nullptr;
  display.mappedRows = 0;
  display.length = 0;
}

void ResetEditDisplayForTests() {
  display = DisplayState{};
}

}  // namespace orvane
