// The clock line: a framed band across the top of the screen with two texts
// of the application at its left and today's date and the time at its right,
// kept up to date from the keyboard's idle routine while the program waits
// for keys. The band takes its rows from the top of the screen, so that the
// windows placed by PlaceWindow stay below it.
#pragma once

#include <cstdint>

#include "messages/message_library.h"

namespace orvane {

// Band heights by kind: 0 gives 3 rows, 4 gives 5, 5 gives 6, any other 4.
int16_t ClockLineHeight(int16_t kind);

// Reserves the band's rows, opens the band with the two texts in it, shows
// the date and time and makes ClockTick the idle routine (and the run-time
// mode's clock). 0, or the failure of OpenWindow, with the reserved rows as
// they were and no idle routine installed. Opening it again replaces the
// band. The current window stays current.
int16_t OpenClockLine(MessageNumber first, MessageNumber second, int16_t kind);

// The idle routine: rewrites the date and time when the minute shown is no
// longer the clock's. Always 0, so it never ends a keyboard read.
int16_t ClockTick();

// ClockTick with the date and time formatted and written again now.
int16_t ClockRefresh();

// Closes the band, blanks its rows and gives them back, and takes ClockTick
// out of the idle routine. Nothing happens while no band is open.
void CloseClockLine();

// The centre of the screen below the reserved rows; always 0.
int16_t ScreenCentre(int16_t* row, int16_t* column);

// For tests: closed and everything forgotten, without touching the windows.
void ResetClockLineForTests();

}  // namespace orvane
