// The in-memory screen that the overlay routines write: rows of cells, each
// a CP437 character byte and a PC attribute byte, and the text cursor. The
// terminal back end shows it; tests read it directly.
#pragma once

#include <cstdint>

namespace orvane {

constexpr int MaxScreenRows = 255;
constexpr int MaxScreenColumns = 255;
constexpr uint8_t BlankCharacter = 0x20;
constexpr uint8_t NormalAttribute = 0x07;  // light grey on black

struct ScreenCursor {
  int row, column;
  bool visible;
};

// Makes the screen rows x columns (each kept within 1 .. 255) of blanks in
// the normal attribute, the cursor visible at the top left, every cell
// marked changed. The screen starts as 25 x 80.
void ResetScreen(int rows = 25, int columns = 80);

int ScreenRows();
int ScreenColumns();

// A cell's bytes; 0 outside the screen.
uint8_t ScreenCharacter(int row, int column);
uint8_t ScreenAttribute(int row, int column);
ScreenCursor GetScreenCursor();

// --- For the terminal back end ------------------------------------------------

// The changed columns first .. last of a row since the last call for it;
// false when none changed. The row counts as unchanged afterwards.
bool TakeScreenChanges(int row, int* first, int* last);

// Marks every cell changed, so that the next update paints it all again.
void MarkScreenChanged();

// A row's cells, 2 bytes each (character, attribute).
const uint8_t* ScreenRowCells(int row);

}  // namespace orvane
