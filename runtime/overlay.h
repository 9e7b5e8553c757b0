// The 23 screen and keyboard routines of the run-time overlay. They are
// linked into the program and work on an in-memory screen of cells (CP437
// character byte, PC attribute byte); a terminal back end, when started,
// shows that screen and supplies the input bytes.
#pragma once

#include <cstdint>

namespace orvane {

// A rectangle on a screen: (top, left, height, width).
struct ScreenRect {
  int16_t top, left, height, width;
};

constexpr int16_t ScrollUp = 6;
constexpr int16_t ScrollDown = 7;

// What OvlInit hands back: the attribute-set table chosen (count byte,
// then 6-byte sets) and the animation's delay preset (0 = calibrate).
// OvlInit takes table A (colour) unless NO_COLOR is set and not empty or the
// terminal has fewer than 8 colours, then table B (monochrome); a table
// that is null or holds no sets gives the other, and with no sets in either
// every attribute is 0x07. Its delay preset is never 0.
struct OverlayInitResult {
  const uint8_t* attributeTable;
  int16_t delayPreset;
};

OverlayInitResult OvlInit(const uint8_t* tableA, const uint8_t* tableB);         // slot 0
void OvlTerm();                                                                  // slot 1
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
int16_t OvlInputOn();                                                                  // slot 14
void OvlInputOff();                                                                    // slot 15

// OvlInputOn starts the terminal (results below); with an input source
// installed it starts nothing and returns 0. OvlTerm or OvlInputOff, the
// first called, ends the terminal's use and restores it.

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

// Slot 22: nonzero when an input byte was stored; never blocks (after an Esc
// the terminal waits its escape delay, about 25 ms, for a key's sequence).
int16_t OvlPollByte(uint8_t* byte);

// Host addition: sleeps until an input byte may be waiting or timeoutMs
// passes (negative: no limit). Returns at once when a byte is waiting;
// before it sleeps, the terminal is brought up to date.
void OvlWaitInput(int timeoutMs);

// Host addition: brings the terminal up to date with the memory screen now
// (the routines only change the memory screen).
void OvlFlush();

// Host addition: true while the memory screen is shown on a terminal (started,
// no input source in its place), so that a picture handed to it is seen.
bool OvlOnTerminal();

// What OvlInputOn returns when the terminal cannot be used; the program then
// prints the library message OvlRefusalMessage names (formatted with the
// value of TERM as its one argument) and ends with exit code 1. Nothing has
// been sent to the terminal.
constexpr int16_t OvlNotATerminal = -1;        // standard input or output is not a terminal
constexpr int16_t OvlTerminalTooSmall = -2;    // smaller than 80 x 25
constexpr int16_t OvlUnknownTerminal = -3;     // TERM names no terminal terminfo knows
constexpr int16_t OvlCursorNotPlaceable = -4;  // the terminal cannot address the cursor
uint16_t OvlRefusalMessage(int16_t result);    // 0 for a result that is no refusal

// --- Seams ---------------------------------------------------------------------

// A source of input bytes in place of the terminal (tests script keys).
struct InputSource {
  int16_t (*poll)(uint8_t* byte);  // as OvlPollByte
  void (*wait)(int timeoutMs);     // as OvlWaitInput; may be null
};
void SetInputSource(const InputSource* source);  // null: the terminal

// The memory screen's cells and cursor are read (and reset) through
// runtime/screen.h.

}  // namespace orvane
