// Long texts written into the current window, one line per row, wrapped at
// blanks to the window's width and ended at newlines: the writer behind
// message boxes, the error box and help pages.
#pragma once

#include <cstdint>

namespace orvane {

// Writes text from row, column on in the attribute index. Gives the row
// after the last line; -1 when the rows ran out (what fitted stays
// written); -2, after a report, when there is no current window. An empty
// text writes nothing and gives row.
int16_t WriteLines(int16_t row, int16_t column, const char* text, int16_t attribute);

}  // namespace orvane
