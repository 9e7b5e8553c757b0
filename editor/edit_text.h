// The editor as the rest of the program sees it: EditText opens a framed
// window, runs the key loop on the caller's text, and each time the user
// leaves the window hands the result to the caller's save routine, which
// may send the user back in.
#pragma once

#include <cstdint>

#include "messages/message_library.h"

namespace orvane {

// Called with the key loop's result (its bits, or a failure; changes kept
// on an earlier round come as kept even when the loop cannot start again),
// the caller's text as the user left it, and the context given to EditText.
// -1 sends the user back into the window; any other value ends EditText
// with it.
using SaveRoutine = int16_t (*)(int16_t result, char* text, void* context);

// A text area's rows or columns given as this take what the screen has
// (below the reserved rows, inside the frame and title), and follow the
// screen when it changes size.
constexpr int16_t EditFillsScreen = 0;

// Edits text (zero-terminated, room for size bytes; size - 1 characters at
// most) in a window whose text area is rows x columns, placed as PlaceWindow
// takes places, titled with title (InvalidMessage: none). The questions and
// message boxes take the same places. After the screen changes size the
// window is placed again on it (and sized again where it fills it), the
// text wrapped at the new width: at once while the window is current, else
// when it is current again. Gives the save routine's last result, without
// one the key loop's, or 2 when the window cannot be placed or opened
// (after a report).
int16_t EditText(int16_t rowPlace, int16_t columnPlace, int16_t rows, int16_t columns,
                 MessageNumber title, char* text, int size, SaveRoutine save, void* context);

// Flags that every key loop of the next EditText call gets besides its own
// (see edit_key_loop.h); EditText sets them back to 0 when it returns.
void SetEditModified();  // the text counts as changed from the start
void SetEditOptions(uint16_t options);
uint16_t EditOptions();

// For tests: no options.
void ResetEditTextForTests();

}  // namespace orvane
