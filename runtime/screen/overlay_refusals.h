// What OvlInputOn returns when the terminal cannot be used: the terminal back
// end refuses with these before anything is sent to the terminal, and the
// overlay hands them on.
#pragma once

#include <cstdint>

namespace orvane {

constexpr int16_t OvlNotATerminal = -1;        // standard input or output is not a terminal
constexpr int16_t OvlTerminalTooSmall = -2;    // smaller than 80 x 25
constexpr int16_t OvlUnknownTerminal = -3;     // TERM names no terminal terminfo knows
constexpr int16_t OvlCursorNotPlaceable = -4;  // the terminal cannot address the cursor

}  // namespace orvane
