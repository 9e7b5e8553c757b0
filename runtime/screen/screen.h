// The in-memory screen and the overlay routines that write it or a virtual
// screen (slots 2-13 and 16-21; the others are in runtime/overlay.h). The
// screen is rows of cells, each a CP437 character byte and a PC attribute
// byte, and the text cursor. The terminal back end shows it; tests read it
// directly.
#pragma once

#include <cstdint>

#include "runtime/core/cp437.h"

namespace orvane {

constexpr int MaxScreenRows = 255;
constexpr int MaxScreenColumns = 255;
// The smallest terminal the program works on: a usual terminal window.
constexpr int MinScreenRows = 24;
constexpr int MinScreenColumns = 80;
constexpr uint8_t NormalAttribute = 0x07;  // light grey on black

// A rectangle on a screen: (top, left, height, width).
struct ScreenRect {
  int16_t top, left, height, width;
};

constexpr int16_t ScrollUp = 6;
constexpr int16_t ScrollDown = 7;

// --- The routines on the memory screen -------------------------------------------

void OvlScreenSize(uint8_t* rows, uint8_t* columns);                             // slot 2
void OvlShowCursor();                                                            // slot 3
void OvlHideCursor();                                                            // slot 4
void OvlGetCursor(uint8_t* row, uint8_t* column);                                // slot 5
void OvlSetCursor(int16_t row, int16_t column);                                  // slot 6
void OvlPutChars(int16_t row, int16_t column, const char* text, int16_t count);  // slot 7
void OvlPutText(int16_t row, int16_t column, const char* text, uint8_t attribute,
                int16_t count);                                                        // slot 8
void OvlScroll(ScreenRect rect, uint8_t attribute, int16_t lines, int16_t direction);  // slot 9
void OvlFill(ScreenRect rect, uint8_t character, uint8_t attribute);                   // slot 10
void OvlPaint(ScreenRect rect, uint8_t attribute);                                     // slot 11
void OvlSaveRect(ScreenRect rect, uint8_t* buffer);                                    // slot 12
void OvlRestoreRect(ScreenRect rect, const uint8_t* buffer);                           // slot 13

// Slots 16-20: the same on a virtual screen of rows x rowLength cells.
void OvlVPutChars(uint8_t* screen, int16_t rowLength, int16_t row, int16_t column, const char* text,
                  int16_t count);
void OvlVPutText(uint8_t* screen, int16_t rowLength, int16_t row, int16_t column, const char* text,
                 uint8_t attribute, int16_t count);
void OvlVScroll(uint8_t* screen, int16_t rowLength, ScreenRect rect, uint8_t attribute,
                int16_t lines, int16_t direction);
void OvlVFill(uint8_t* screen, int16_t rowLength, ScreenRect rect, uint8_t character,
              uint8_t attribute);
void OvlVPaint(uint8_t* screen, int16_t rowLength, ScreenRect rect, uint8_t attribute);

// Slot 21: copies the part of a virtual screen starting at (firstRow,
// firstColumn) into the screen rectangle.
void OvlShowVirtual(ScreenRect rect, const uint8_t* screen, int16_t rowLength, int16_t firstRow,
                    int16_t firstColumn);

// --- Reading the memory screen -------------------------------------------------

struct ScreenCursor {
  int row, column;
  bool visible;
};

// Makes the screen rows x columns (each kept within 1 .. 255) of blanks in
// the normal attribute, the cursor visible at the top left, every cell
// marked changed. The screen starts as 25 x 80.
void ResetScreen(int rows = 25, int columns = 80);

// Makes the screen rows x columns (each kept within 1 .. 255) when the
// terminal changes size: the cells that still fit stay where they are, new
// ones are blank in the normal attribute, the cursor stays inside, every
// cell is marked changed; then the resize handler, if one is installed, is
// called, so that the layers above lay out and draw their windows again.
void ResizeScreen(int rows, int columns);
using ScreenResizeHandler = void (*)();
void SetScreenResizeHandler(ScreenResizeHandler handler);  // null: none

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

// The rows that have changes, first .. last, since the last call; false
// when none has. Their changes are still to be taken row by row.
bool TakeChangedRows(int* first, int* last);

// Marks every cell changed, so that the next update paints it all again.
void MarkScreenChanged();

// The rows of a rectangle (rows top .. bottom - 1, columns left .. right - 1)
// moved by whole rows: up when lines > 0, down when < 0; the rows freed are
// blank in attribute. The cells moved are marked changed as well.
struct ScreenMove {
  int top, left, bottom, right;
  int lines;
  uint8_t attribute;
};
constexpr int MaxScreenMoves = 8;

// The moves since the last call, oldest first, into moves (MaxScreenMoves
// of them); 0 when there were none, or more than fit, or the whole screen
// was marked changed since (the changed cells then tell it all).
int TakeScreenMoves(ScreenMove* moves);

// A row's cells, 2 bytes each (character, attribute).
const uint8_t* ScreenRowCells(int row);

}  // namespace orvane
