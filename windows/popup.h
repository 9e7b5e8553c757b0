// Opening a popup: its outer size checked against a byte and placed on the
// screen, and the reports of a popup that cannot be shown. Every dialog
// opens its box through these, so that the size limit, the error numbers
// and the form of their reports are written once.
#pragma once

#include <cstdint>

#include "messages/numbers.h"
#include "messages/report.h"
#include "windows/window_record.h"

namespace orvane {

// A window's outer size is a byte: a larger one must not pass for its low
// byte.
constexpr int MaxOuterSize = 255;

// How a popup that cannot be shown is reported: the severity, whether the
// report carries the outer height and width as its two arguments, and the
// error for a window that does not open.
struct PopupReport {
  int16_t severity = SeverityError;
  bool withSize = true;
  ErrorNumber notOpened = ErrorWindowNotOpened;
};

// Places a popup of height x width by its places (PlaceWindow); false when
// it is larger than a byte allows or does not fit, with nothing reported.
bool PlacePopup(int16_t rowPlace, int16_t columnPlace, int height, int width, uint8_t* top,
                uint8_t* left);

// The same, reporting ErrorWindowDoesNotFit (code -1) when it fails.
bool PlacePopup(int16_t rowPlace, int16_t columnPlace, int height, int width, uint8_t* top,
                uint8_t* left, const PopupReport& how);

// True when result (what OpenWindow gave) is a window; otherwise reports
// how.notOpened with result as its code, and gives false.
bool PopupOpened(WindowHandle result, int height, int width, const PopupReport& how);

}  // namespace orvane
