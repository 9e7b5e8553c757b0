// The edit window's display: brings the current (direct) window up to date
// with the current edit buffer after commands have run. Each window row
// shows one display line without its terminator, padded with blanks. The
// top line is not stored: it is the line cursorRow lines above the
// cursor's, so scrolling is a change of cursorRow. The redraw is written for
// slow screens: a cursor move inside the window writes only the cursor, an
// edit rewrites from its first changed character to the end of its
// paragraph unless line breaks were added or removed.
#pragma once

#include <cstdint>

namespace orvane {

// The attribute indexes of ordinary text and of a marked block; the key loop
// chooses them (0 and 2 unless told otherwise).
void SetEditAttributes(int16_t normalAttribute, int16_t blockAttribute);

// full: the text or the block changed since the last redraw. Always leaves
// changedFrom and refreshTo unset and breakChanges 0.
void DrawEditWindow(int16_t full);

// Walks up to *rows display lines back from the cursor's line. *rows becomes
// the cursor's row in the window (fewer when the text starts sooner). Returns
// changedFrom when it lies on one of the walked lines (the top line counts
// only when it starts the text), with its window row and column and its
// side; otherwise the top line's start (side 0), row 0, column 0.
uint16_t FindTopLine(int16_t* rows, int16_t* changedRow, int16_t* changedColumn, int16_t* afterGap);

// The window was laid out anew: nothing the last redraw left is known, so
// the next one draws every row from the top line.
void ForgetEditDisplay();

// For tests: attributes 0 and 2, nothing known of the last redraw.
void ResetEditDisplayForTests();

}  // namespace orvane
