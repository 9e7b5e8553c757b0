/*
 * Keeps a popup's height and width as full integers until they have passed the byte limit, then
 * hands them to the window code, which works in bytes. A box that cannot be placed and a window
 * that did not open both end in Report, which decides whether the two sizes go along.
 */
#include "windows/popup.h"

#include "messages/format.h"
#include "windows/window.h"

namespace orvane {
namespace {

void Report(ErrorNumber error, int16_t code, int height, int width, const PopupReport& how) {
  if (!how.withSize) {
    ReportError(error, code, how.severity);
    return;
  }
  ReportError(error, code, how.severity,
              {FormatArg::Word(static_cast<int16_t>(height)),
               FormatArg::Word(static_cast<int16_t>(width))});
}

}  // namespace

bool PlacePopup(int16_t rowPlace, int16_t columnPlace, int height, int width, uint8_t* top,
                uint8_t* left) {
  // This test must come before the casts: PlaceWindow looks at the low byte, so a height of 258
  // would be placed as 2.
  if (height > MaxOuterSize || width > MaxOuterSize) return false;
  return PlaceWindow(rowPlace, columnPlace, static_cast<int16_t>(height),
                     static_cast<int16_t>(width), top, left) == 0;
}

bool PlacePopup(int16_t rowPlace, int16_t columnPlace, int height, int width, uint8_t* top,
                uint8_t* left, const PopupReport& how) {
  if (PlacePopup(rowPlace, columnPlace, height, width, top, left)) return true;
  Report(ErrorWindowDoesNotFit, -1, height, width, how);
  return false;
}

bool PopupOpened(WindowHandle result, int height, int width, const PopupReport& how) {
  if (result >= 0) return true;
  Report(how.notOpened, result, height, width, how);
  return false;
}

}  // namespace orvane
