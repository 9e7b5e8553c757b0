// The note: a small framed box with one text ("Please wait..." or the
// like) that stays on the screen while the program works, until the next
// dialog opens. There is at most one; every dialog that opens a window
// closes it first.
#pragma once

#include <cstdint>

namespace orvane {

// Shows the note at the places of PlaceWindow, with the style as frame
// attribute (style 2 also fills it in attribute 2) and its text in the
// attribute index. Nothing happens while a note is open.
void ShowNote(int16_t rowPlace, int16_t columnPlace, int16_t style, int16_t attribute);
void ShowPlainNote(int16_t rowPlace, int16_t columnPlace);   // style 1, attribute 4
void ShowFilledNote(int16_t rowPlace, int16_t columnPlace);  // style 2, attribute 5

// Closes the note window if one is open.
void CloseNote();

// For tests: the note's window, or -1; and forgetting it without closing
// (after the windows were reset beneath it).
int16_t NoteWindow();
void ResetNoteForTests();

}  // namespace orvane
