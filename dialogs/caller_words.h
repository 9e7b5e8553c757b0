// The caller's data that dialogs carry through to the routines they are
// given (menu and list box callbacks, check and list routines).
#pragma once

#include <cstdint>

namespace orvane {

// Sixteen words of the caller's that a dialog hands unchanged to the
// routines it is given.
struct CallerWords {
  uint16_t word[16];
};

}  // namespace orvane
