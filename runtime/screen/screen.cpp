// The memory screen and the overlay routines that write it or a virtual
// screen. Rows, columns and counts count by their low byte, as the callers
// pass them. Every write is clipped: on the memory screen to its size, on a
// virtual screen to its row length (its row count is the caller's to keep),
// so that a stray rectangle never reaches memory outside the cells.
#include "runtime/screen/screen.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace orvane {
namespace {

constexpr int kCellBytes = 2;

struct ScreenState {
  int rows = 0, columns = 0;
  uint8_t cells[MaxScreenRows * MaxScreenColumns * kCellBytes];
  // Changed columns of each row, first > last when none.
  int changedFirst[MaxScreenRows];
  int changedLast[MaxScreenRows];
  int firstChangedRow = 0, lastChangedRow = -1;  // rows with changes, none when first > last
  ScreenCursor cursor;
  ScreenMove moves[MaxScreenMoves];
  int moveCount = 0;  // MaxScreenMoves + 1: more came than fit
  ScreenResizeHandler resizeHandler = nullptr;

  ScreenState() { ResetScreen(); }
};
ScreenState screen;

// Cells addressed by row and column: the memory screen, or a virtual screen
// of unknown row count.
struct Grid {
  uint8_t* cells;
  int rowLength;
  int rows;
  bool tracked;  // the memory screen: changes are recorded for the terminal
};

Grid MemoryGrid() {
  return {screen.cells, screen.columns, screen.rows, true};
}

Grid VirtualGrid(uint8_t* cells, int16_t rowLength) {
  return {cells, cells == nullptr ? 0 : std::max<int>(rowLength, 0), INT_MAX, false};
}

int Low(int16_t value) {
  return value & 0xFF;
}

// Sets n cells to one character and attribute: four cells to a 64-bit
// word (the pairs in memory order), then the rest one by one.
void FillCells(uint8_t* cells, int n, uint8_t character, uint8_t attribute) {
  uint8_t four[4 * kCellBytes];
  for (int i = 0; i < 4; ++i) {
    four[i * kCellBytes] = character;
    four[i * kCellBytes + 1] = attribute;
  }
  uint64_t word;
  std::memcpy(&word, four, sizeof word);
  int i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(cells + i * kCellBytes, &word, sizeof word);
  for (; i < n; ++i) {
    cells[i * kCellBytes] = character;
    cells[i * kCellBytes + 1] = attribute;
  }
}

uint8_t* Cell(const Grid& grid, int row, int column) {
  return grid.cells + (static_cast<long>(row) * grid.rowLength + column) * kCellBytes;
}

void NoteChange(const Grid& grid, int row, int first, int last) {
  if (!grid.tracked || first > last) return;
  screen.changedFirst[row] = std::min(screen.changedFirst[row], first);
  screen.changedLast[row] = std::max(screen.changedLast[row], last);
  screen.firstChangedRow = std::min(screen.firstChangedRow, row);
  screen.lastChangedRow = std::max(screen.lastChangedRow, row);
}

// A rectangle cut to the grid: rows top .. bottom - 1, columns left .. right - 1.
struct Span {
  int top, left, bottom, right;
  bool Empty() const { return top >= bottom || left >= right; }
};

Span Clip(const Grid& grid, ScreenRect rect) {
  int top = Low(rect.top), left = Low(rect.left);
  return {top, left, std::min(top + Low(rect.height), grid.rows),
          std::min(left + Low(rect.width), grid.rowLength)};
}

// Writes count characters from (row, column) along the row; attribute < 0
// keeps each cell's attribute.
void PutCells(const Grid& grid, int16_t row, int16_t column, const char* text, int16_t count,
              int attribute) {
  int r = Low(row), c = Low(column);
  if (text == nullptr || r >= grid.rows || c >= grid.rowLength) return;
  int n = std::min(Low(count), grid.rowLength - c);
  for (int i = 0; i < n; ++i) {
    uint8_t* cell = Cell(grid, r, c + i);
    cell[0] = static_cast<uint8_t>(text[i]);
    if (attribute >= 0) cell[1] = static_cast<uint8_t>(attribute);
  }
  NoteChange(grid, r, c, c + n - 1);
}

// Sets the cells of a span; character < 0 keeps characters.
void SetCells(const Grid& grid, const Span& span, int character, uint8_t attribute) {
  if (span.Empty()) return;
  const int n = span.right - span.left;
  for (int r = span.top; r < span.bottom; ++r) {
    uint8_t* cells = Cell(grid, r, span.left);
    if (character >= 0) {
      FillCells(cells, n, static_cast<uint8_t>(character), attribute);
    } else {
      for (int i = 0; i < n; ++i) cells[i * kCellBytes + 1] = attribute;
    }
    NoteChange(grid, r, span.left, span.right - 1);
  }
}

// Records a move for the terminal, which can move the rows itself; one
// in the same direction right after another over the same rows joins it.
void NoteMove(const Span& span, int lines, uint8_t attribute) {
  if (screen.moveCount > 0 && screen.moveCount <= MaxScreenMoves) {
    ScreenMove& last = screen.moves[screen.moveCount - 1];
    const int joined = last.lines + lines;
    if (last.top == span.top && last.left == span.left && last.bottom == span.bottom &&
        last.right == span.right && last.attribute == attribute &&
        (last.lines > 0) == (lines > 0) && std::abs(joined) < span.bottom - span.top) {
      last.lines = joined;
      return;
    }
  }
  if (screen.moveCount < MaxScreenMoves) {
    screen.moves[screen.moveCount] = {span.top,   span.left, span.bottom,
                                      span.right, lines,     attribute};
  }
  if (screen.moveCount <= MaxScreenMoves) ++screen.moveCount;
}

void ScrollCells(const Grid& grid, ScreenRect rect, uint8_t attribute, int16_t lines,
                 int16_t direction) {
  Span span = Clip(grid, rect);
  int n = Low(lines);
  if (span.Empty() || n == 0 || (direction != ScrollUp && direction != ScrollDown)) return;
  int height = span.bottom - span.top;
  int bytes = (span.right - span.left) * kCellBytes;
  if (n < height) {
    // Rows move towards the freed side; walk so that no source is overwritten first.
    for (int i = 0; i < height - n; ++i) {
      int to = direction == ScrollUp ? span.top + i : span.bottom - 1 - i;
      int from = direction == ScrollUp ? to + n : to - n;
      std::memmove(Cell(grid, to, span.left), Cell(grid, from, span.left), bytes);
      NoteChange(grid, to, span.left, span.right - 1);
    }
  }
  Span freed = span;
  if (direction == ScrollUp) {
    freed.top = std::max(span.top, span.bottom - n);
  } else {
    freed.bottom = std::min(span.bottom, span.top + n);
  }
  SetCells(grid, freed, BlankCharacter, attribute);
  if (grid.tracked && n < height) NoteMove(span, direction == ScrollUp ? n : -n, attribute);
}

}  // namespace

void ResetScreen(int rows, int columns) {
  screen.rows = std::clamp(rows, 1, MaxScreenRows);
  screen.columns = std::clamp(columns, 1, MaxScreenColumns);
  FillCells(screen.cells, screen.rows * screen.columns, BlankCharacter, NormalAttribute);
  screen.cursor = {0, 0, true};
  MarkScreenChanged();
}

void ResizeScreen(int rows, int columns) {
  rows = std::clamp(rows, 1, MaxScreenRows);
  columns = std::clamp(columns, 1, MaxScreenColumns);
  if (rows != screen.rows || columns != screen.columns) {
    static uint8_t before[sizeof screen.cells];
    const int oldRows = screen.rows, oldColumns = screen.columns;
    std::memcpy(before, screen.cells, static_cast<size_t>(oldRows * oldColumns * kCellBytes));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        uint8_t* cell = screen.cells + (r * columns + c) * kCellBytes;
        if (r < oldRows && c < oldColumns) {
          std::memcpy(cell, before + (r * oldColumns + c) * kCellBytes, kCellBytes);
        } else {
          cell[0] = BlankCharacter;
          cell[1] = NormalAttribute;
        }
      }
    }
    screen.rows = rows;
    screen.columns = columns;
    screen.cursor.row = std::min(screen.cursor.row, rows - 1);
    screen.cursor.column = std::min(screen.cursor.column, columns - 1);
  }
  MarkScreenChanged();
  if (screen.resizeHandler != nullptr) screen.resizeHandler();
}

void SetScreenResizeHandler(ScreenResizeHandler handler) {
  screen.resizeHandler = handler;
}

int ScreenRows() {
  return screen.rows;
}
int ScreenColumns() {
  return screen.columns;
}

uint8_t ScreenCharacter(int row, int column) {
  if (row < 0 || row >= screen.rows || column < 0 || column >= screen.columns) return 0;
  return Cell(MemoryGrid(), row, column)[0];
}

uint8_t ScreenAttribute(int row, int column) {
  if (row < 0 || row >= screen.rows || column < 0 || column >= screen.columns) return 0;
  return Cell(MemoryGrid(), row, column)[1];
}

ScreenCursor GetScreenCursor() {
  return screen.cursor;
}

bool TakeScreenChanges(int row, int* first, int* last) {
  if (row < 0 || row >= screen.rows || screen.changedFirst[row] > screen.changedLast[row]) {
    return false;
  }
  *first = screen.changedFirst[row];
  *last = screen.changedLast[row];
  screen.changedFirst[row] = INT_MAX;
  screen.changedLast[row] = -1;
  return true;
}

int TakeScreenMoves(ScreenMove* moves) {
  const int count = screen.moveCount <= MaxScreenMoves ? screen.moveCount : 0;
  for (int i = 0; i < count; ++i) moves[i] = screen.moves[i];
  screen.moveCount = 0;
  return count;
}

bool TakeChangedRows(int* first, int* last) {
  *first = std::max(screen.firstChangedRow, 0);
  *last = std::min(screen.lastChangedRow, screen.rows - 1);
  screen.firstChangedRow = MaxScreenRows;
  screen.lastChangedRow = -1;
  return *first <= *last;
}

void MarkScreenChanged() {
  screen.moveCount = 0;
  screen.firstChangedRow = 0;
  screen.lastChangedRow = MaxScreenRows - 1;
  for (int r = 0; r < MaxScreenRows; ++r) {
    screen.changedFirst[r] = 0;
    screen.changedLast[r] = screen.columns - 1;
  }
}

const uint8_t* ScreenRowCells(int row) {
  return Cell(MemoryGrid(), row, 0);
}

// --- The routines ---------------------------------------------------------------

void OvlScreenSize(uint8_t* rows, uint8_t* columns) {
  if (rows != nullptr) *rows = static_cast<uint8_t>(screen.rows);
  if (columns != nullptr) *columns = static_cast<uint8_t>(screen.columns);
}

void OvlShowCursor() {
  screen.cursor.visible = true;
}
void OvlHideCursor() {
  screen.cursor.visible = false;
}

void OvlGetCursor(uint8_t* row, uint8_t* column) {
  if (row != nullptr) *row = static_cast<uint8_t>(screen.cursor.row);
  if (column != nullptr) *column = static_cast<uint8_t>(screen.cursor.column);
}

void OvlSetCursor(int16_t row, int16_t column) {
  screen.cursor.row = Low(row);
  screen.cursor.column = Low(column);
}

void OvlPutChars(int16_t row, int16_t column, const char* text, int16_t count) {
  PutCells(MemoryGrid(), row, column, text, count, -1);
}

void OvlPutText(int16_t row, int16_t column, const char* text, uint8_t attribute, int16_t count) {
  PutCells(MemoryGrid(), row, column, text, count, attribute);
}

void OvlScroll(ScreenRect rect, uint8_t attribute, int16_t lines, int16_t direction) {
  ScrollCells(MemoryGrid(), rect, attribute, lines, direction);
}

void OvlFill(ScreenRect rect, uint8_t character, uint8_t attribute) {
  Grid grid = MemoryGrid();
  SetCells(grid, Clip(grid, rect), character, attribute);
}

void OvlPaint(ScreenRect rect, uint8_t attribute) {
  Grid grid = MemoryGrid();
  SetCells(grid, Clip(grid, rect), -1, attribute);
}

// The buffer holds height x width cells row after row; cells off the screen
// are saved as blanks and not restored.
void OvlSaveRect(ScreenRect rect, uint8_t* buffer) {
  if (buffer == nullptr) return;
  Grid grid = MemoryGrid();
  int top = Low(rect.top), left = Low(rect.left), height = Low(rect.height);
  int width = Low(rect.width);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      uint8_t* out = buffer + (r * width + c) * kCellBytes;
      if (top + r < grid.rows && left + c < grid.rowLength) {
        std::memcpy(out, Cell(grid, top + r, left + c), kCellBytes);
      } else {
        out[0] = BlankCharacter;
        out[1] = NormalAttribute;
      }
    }
  }
}

void OvlRestoreRect(ScreenRect rect, const uint8_t* buffer) {
  if (buffer == nullptr) return;
  Grid grid = MemoryGrid();
  Span span = Clip(grid, rect);
  if (span.Empty()) return;
  int width = Low(rect.width);
  for (int r = span.top; r < span.bottom; ++r) {
    const uint8_t* in = buffer + ((r - span.top) * width) * kCellBytes;
    std::memcpy(Cell(grid, r, span.left), in, (span.right - span.left) * kCellBytes);
    NoteChange(grid, r, span.left, span.right - 1);
  }
}

void OvlVPutChars(uint8_t* cells, int16_t rowLength, int16_t row, int16_t column, const char* text,
                  int16_t count) {
  PutCells(VirtualGrid(cells, rowLength), row, column, text, count, -1);
}

void OvlVPutText(uint8_t* cells, int16_t rowLength, int16_t row, int16_t column, const char* text,
                 uint8_t attribute, int16_t count) {
  PutCells(VirtualGrid(cells, rowLength), row, column, text, count, attribute);
}

void OvlVScroll(uint8_t* cells, int16_t rowLength, ScreenRect rect, uint8_t attribute,
                int16_t lines, int16_t direction) {
  ScrollCells(VirtualGrid(cells, rowLength), rect, attribute, lines, direction);
}

void OvlVFill(uint8_t* cells, int16_t rowLength, ScreenRect rect, uint8_t character,
              uint8_t attribute) {
  Grid grid = VirtualGrid(cells, rowLength);
  SetCells(grid, Clip(grid, rect), character, attribute);
}

void OvlVPaint(uint8_t* cells, int16_t rowLength, ScreenRect rect, uint8_t attribute) {
  Grid grid = VirtualGrid(cells, rowLength);
  SetCells(grid, Clip(grid, rect), -1, attribute);
}

// Screen cell (top + r, left + c) takes virtual cell (firstRow + r,
// firstColumn + c); virtual columns past the row length leave the screen as it is.
void OvlShowVirtual(ScreenRect rect, const uint8_t* cells, int16_t rowLength, int16_t firstRow,
                    int16_t firstColumn) {
  if (cells == nullptr || rowLength <= 0) return;
  Grid grid = MemoryGrid();
  Span span = Clip(grid, rect);
  int fromRow = Low(firstRow), fromColumn = Low(firstColumn);
  int n = std::min(span.right - span.left, rowLength - fromColumn);
  if (span.Empty() || n <= 0) return;
  for (int r = span.top; r < span.bottom; ++r) {
    const uint8_t* in =
        cells + (static_cast<long>(fromRow + r - span.top) * rowLength + fromColumn) * kCellBytes;
    std::memcpy(Cell(grid, r, span.left), in, n * kCellBytes);
    NoteChange(grid, r, span.left, span.left + n - 1);
  }
}

}  // namespace orvane
