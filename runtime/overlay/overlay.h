// The run-time overlay's 23 routines are linked into the program. The screen
// routines (slots 2-13 and 16-21) write the memory screen and are declared
// with it in runtime/screen.h; here are the others: the start and end of the
// terminal's use (slots 0, 1, 14, 15) and the input byte (slot 22), with the
// host's additions. A terminal back end, when started, shows the memory
// screen and supplies the input bytes.
#pragma once

#include <cstdint>

#include "runtime/screen/overlay_refusals.h"

namespace orvane {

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

OverlayInitResult OvlInit(const uint8_t* tableA, const uint8_t* tableB);  // slot 0
void OvlTerm();                                                           // slot 1
int16_t OvlInputOn();                                                     // slot 14
void OvlInputOff();                                                       // slot 15

// OvlInputOn starts the terminal (results below); with an input source
// installed it starts nothing and returns 0. OvlTerm or OvlInputOff, the
// first called, ends the terminal's use and restores it.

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

// Host addition: the line the terminal shows while it is smaller than the
// program's smallest screen (null or empty: a fixed English one).
void OvlSetTooSmallText(const char* text);

// When OvlInputOn refuses (runtime/overlay_refusals.h), nothing has been
// sent to the terminal; the start-up prints the refusal's text and ends.

// --- Seams ---------------------------------------------------------------------

// A source of input bytes in place of the terminal (tests script keys).
struct InputSource {
  int16_t (*poll)(uint8_t* byte);  // as OvlPollByte
  void (*wait)(int timeoutMs);     // as OvlWaitInput; may be null
};
void SetInputSource(const InputSource* source);  // null: the terminal

}  // namespace orvane
