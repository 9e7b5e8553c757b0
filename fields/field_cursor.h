// Where the cursor of a field goes. The text lies in the field window's
// virtual screen row after row, so the cursor's row and column name a text
// position: row x columns + column. The moves never take it past the
// position just after the text, and never out of the virtual screen.
#pragma once

#include <cstdint>

#include "keyboard/keyboard.h"

namespace orvane {

struct FieldCursor {
  int columns;   // W: virtual columns, at least 1
  int rows;      // R: virtual rows, at least 1
  int pageRows;  // P: visible rows, at least 1 (the page keys)
  int row;       // y
  int column;    // x

  int Position() const { return row * columns + column; }
};

// After the text, or back on its last character when the text fills maxlen.
void PlaceAfterText(FieldCursor& cursor, int length, int maxlen);

// One position left; false at the start of the field.
bool StepLeft(FieldCursor& cursor);

// One position right, as far as the position just after the text.
void StepRight(FieldCursor& cursor, int length);

// Past a character just inserted: at the end of a row on to the next one,
// at the end of the last row the cursor stays on the last column.
void StepAfterInsert(FieldCursor& cursor);

// KeyUp to KeyWordRight on a text of length characters; other keys do
// nothing. text is needed only by the word moves.
void MoveFieldCursor(FieldCursor& cursor, LogicalKey key, const char* text, int length);

}  // namespace orvane
