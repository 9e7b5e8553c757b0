// The edit window's key loop: the user edits a copy of the caller's text in
// the current window with every editing key, answers the keep question on
// leaving and the restore question on KeyRestore, and sees the editor's
// complaints in message boxes. The window is redrawn only while no typed-
// ahead input waits, so a burst of keys costs one redraw.
#pragma once

#include <cstdint>

#include "help/help_file.h"
#include "messages/message_library.h"

namespace orvane {

// Flags of EditKeyLoop.
constexpr uint16_t EditStartsChanged = 0x001;     // the text counts as changed from the start
constexpr uint16_t EditKeepsSilently = 0x002;     // KeyLeave keeps a changed text without asking
constexpr uint16_t EditOverwrites = 0x004;        // start in overwrite mode (else insert mode)
constexpr uint16_t EditStartsEmpty = 0x008;       // start from the empty text, not the caller's
constexpr uint16_t EditOtherColours = 0x010;      // text in attribute 2, block in 5 (or 0)
constexpr uint16_t EditBlockColour = 0x020;       // block in 3 (in 5 with EditOtherColours)
constexpr uint16_t EditCursorAtEnd = 0x040;       // start with the cursor at the end of the text
constexpr uint16_t EditRestoresSilently = 0x080;  // KeyRestore restores without asking
constexpr uint16_t EditReadOnly = 0x100;  // keys that would change the text or mark are ignored
// Characters above 0x7F are refused with a beep as they are typed: the text
// is a file's bytes, and such a character would be another encoding's.
constexpr uint16_t EditTypesAsciiOnly = 0x200;

// Result bits of EditKeyLoop.
constexpr int16_t EditChanged = 0x01;  // the changes were kept: the caller's text holds them
constexpr int16_t EditEmpty = 0x08;    // the caller's text is empty on return

// Failures, before anything is shown.
constexpr int16_t EditNoMemory = -1;  // the work buffer cannot be had (reported)
constexpr int16_t EditTooLong = -2;   // the caller's text is longer than size - 1 (reported)
constexpr int16_t EditNoWindow = -3;  // there is no current window to edit in

// Edits a copy of text (zero-terminated, room for size bytes) in the current
// window, whose virtual rows and columns are the text area. rowPlace and
// columnPlace place the questions and message boxes as PlaceWindow takes
// them. Only kept changes reach text, soft breaks written as blanks.
// The result bits above, or a failure.
int16_t EditKeyLoop(int16_t rowPlace, int16_t columnPlace, char* text, int size, uint16_t flags);

// The current window's text area has a new size (the screen's changed).
// The key loop running in it wraps its text at the new width and draws it
// whole, the cursor on the same character and in view; with none running,
// the area is blanked for the next loop to fill.
void EditWindowResized();

// For tests: no key loop running.
void ResetEditKeyLoopForTests();

}  // namespace orvane
