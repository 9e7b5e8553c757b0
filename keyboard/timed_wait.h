// Waits of a number of seconds that KeyLeave ends early, used to leave a
// note on the screen for a while.
#pragma once

#include <cstdint>

namespace orvane {

// Returns when n seconds have passed since start (seconds since midnight),
// across midnight too, or when KeyLeave is typed. Other input typed
// meanwhile is taken and dropped; hot keys and the idle routine run.
void WaitSeconds(int32_t start, int16_t n);

// WaitSeconds from now.
void Pause(int16_t n);

}  // namespace orvane
