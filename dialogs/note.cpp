#include "dialogs/note.h"

#include <cstring>

#include "messages/message_library.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/cp437.h"
#include "runtime/overlay/overlay.h"
#include "windows/popup.h"
#include "windows/window.h"

namespace orvane {
namespace {

struct NoteState {
  WindowHandle window = NoWindow;
};
NoteState note;

const char* NoteText() {
  const char* text = GetMessage(MessagePleaseWait);
  return text != nullptr ? text : "";
}

// A note that cannot be shown is only a warning, reported without its size.
constexpr PopupReport kNoteReport{.severity = SeverityWarning, .withSize = false};

}  // namespace

void ShowNote(int16_t rowPlace, int16_t columnPlace, int16_t style, int16_t attribute) {
  if (note.window != NoWindow) return;
  const auto k = static_cast<int16_t>(std::strlen(NoteText()));
  const int16_t height = 5;
  const auto width = static_cast<int16_t>(k + 4);
  uint8_t top = 0, left = 0;
  if (!PlacePopup(rowPlace, columnPlace, height, width, &top, &left, kNoteReport)) return;
  WindowHandle handle = OpenWindow(top, left, height, width, 3, static_cast<int16_t>(k + 2), 1,
                                   nullptr, style, 1, style, 0, 0);
  if (!PopupOpened(handle, height, width, kNoteReport)) {
    note.window = NoWindow;
    return;
  }
  note.window = handle;

  // The note is drawn without taking the focus from the window under it.
  WindowHandle previous = CurrentWindow(nullptr);
  SelectWindow(handle);
  if (style == 2) FillArea(0, 0, 3, static_cast<int16_t>(k + 2), BlankCharacter, 2);
  WriteText(1, 1, NoteText(), attribute, k);
  Explode(BlankCharacter, style);
  RefreshWindow();
  SelectWindow(previous);
  // A note stands while a long job runs without reading keys, and the screen
  // otherwise reaches the terminal only when input is awaited.
  OvlFlush();
}

void ShowPlainNote(int16_t rowPlace, int16_t columnPlace) {
  ShowNote(rowPlace, columnPlace, 1, 4);
}

void ShowFilledNote(int16_t rowPlace, int16_t columnPlace) {
  ShowNote(rowPlace, columnPlace, 2, 5);
}

void CloseNote() {
  if (note.window == NoWindow) return;
  CloseWindow(note.window);
  note.window = NoWindow;
}

int16_t NoteWindow() {
  return note.window;
}

void ResetNoteForTests() {
  note = NoteState{};
}

}  // namespace orvane
