#include "editor/edit_text.h"

#include <algorithm>
#include <cstring>

#include "dialogs/note.h"
#include "editor/edit_key_loop.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/files/rescue.h"
#include "windows/popup.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr int16_t kNoWindowResult = 2;

// What EditText was asked for, from which the window is placed and sized
// again when the screen changes size.
struct EditLayout {
  int16_t rowPlace = 0, columnPlace = 0;
  int16_t rows = 0, columns = 0;  // as given: EditFillsScreen follows the screen
  int titleColumns = 0;           // the title and a column each side; 0 without
  bool titled = false;
};

// The text area and the outer size a layout gives on the screen as it is.
struct EditShape {
  int rows, columns, height, width;
};

struct EditTextState {
  uint16_t options = 0;
  WindowHandle window = NoWindow;
  EditLayout layout;
};
EditTextState state;

EditShape ShapeOf(const EditLayout& layout) {
  const int frameRows = layout.titled ? 4 : 2;
  int rows = layout.rows, columns = layout.columns;
  if (rows == EditFillsScreen) {
    rows = std::max(SharedScreenRows() - ReservedRows() - frameRows, 1);
  }
  if (columns == EditFillsScreen) columns = std::max(SharedScreenColumns() - 2, 1);
  columns = std::max(columns, layout.titleColumns);
  return {rows, columns, rows + frameRows, columns + 2};
}

// The screen changed size: the window is placed (and sized) again, its
// frame drawn, and its text wrapped and drawn at the new width. A window
// that no longer fits, or that memory cannot size, stays as it was.
void FollowTheScreen(WindowHandle window) {
  if (window != state.window) return;
  const EditShape shape = ShapeOf(state.layout);
  uint8_t top = 0, left = 0;
  if (!PlacePopup(state.layout.rowPlace, state.layout.columnPlace, shape.height, shape.width, &top,
                  &left) ||
      ResizeWindow(window, top, left, static_cast<int16_t>(shape.height),
                   static_cast<int16_t>(shape.width), static_cast<int16_t>(shape.rows),
                   static_cast<int16_t>(shape.columns)) != 0) {
    return;
  }
  RefreshWindow();
  EditWindowResized();
}

// Changes kept but not yet saved, in the caller's text while the save
// routine asks where to save them.
struct KeptText {
  const char* text;
  int size;
};

bool UnsavedKeptText(const void* owner, RescueText* text) {
  const KeptText& kept = *static_cast<const KeptText*>(owner);
  int length = 0;
  while (length < kept.size && kept.text[length] != '\0') ++length;
  text->runs[0] = reinterpret_cast<const uint8_t*>(kept.text);
  text->lengths[0] = length;
  text->runs[1] = nullptr;
  text->lengths[1] = 0;
  return true;
}

// The window could not be shown (reported): the options end with the call.
int16_t NoWindowResult() {
  state.options = 0;
  return kNoWindowResult;
}

}  // namespace

int16_t EditText(int16_t rowPlace, int16_t columnPlace, int16_t rows, int16_t columns,
                 MessageNumber title, char* text, int size, SaveRoutine save, void* context) {
  // The title is copied: a library text lives only until the next lookup.
  char titleText[MessageBufferSize] = "";
  const char* shown = title != InvalidMessage ? GetMessage(title) : nullptr;
  EditLayout layout{rowPlace, columnPlace, rows, columns, 0, shown != nullptr};
  if (layout.titled) {
    std::strncpy(titleText, shown, sizeof titleText - 1);
    layout.titleColumns = static_cast<int>(std::strlen(titleText)) + 2;
  }
  const EditShape shape = ShapeOf(layout);

  uint8_t top = 0, left = 0;
  if (!PlacePopup(rowPlace, columnPlace, shape.height, shape.width, &top, &left, {})) {
    return NoWindowResult();
  }
  CloseNote();
  WindowHandle window =
      OpenWindow(top, left, static_cast<int16_t>(shape.height), static_cast<int16_t>(shape.width),
                 static_cast<int16_t>(shape.rows), static_cast<int16_t>(shape.columns), 1,
                 layout.titled ? titleText : nullptr, 1, 2, 1, 1, 1);
  if (!PopupOpened(window, shape.height, shape.width, {})) return NoWindowResult();
  // One edit window follows the screen at a time; an outer one's layout
  // comes back when this one closes.
  const WindowHandle outerWindow = state.window;
  const EditLayout outerLayout = state.layout;
  state.window = window;
  state.layout = layout;
  FollowScreen(window, FollowTheScreen);
  SelectWindow(window);
  RefreshWindow();
  ClearWindow();

  int16_t carried = 0;
  int16_t result = 0;
  for (;;) {
    result = EditKeyLoop(rowPlace, columnPlace, text, size,
                         static_cast<uint16_t>(carried | state.options));
    const bool failed = result < 0;
    // Changes kept on an earlier round are in text, unsaved: a loop that
    // cannot start again must not drop them, so the save routine gets
    // them as kept.
    if (failed && carried != 0) result = carried;
    // A changed text stays changed when the user is sent back in; a failed
    // loop carries nothing.
    carried = failed ? 0 : static_cast<int16_t>(result & EditChanged);
    if (save == nullptr) break;
    SaveFocus();
    const KeptText kept{text, size};
    const RescueSource rescue{UnsavedKeptText, &kept};
    const bool unsaved = result > 0 && (result & EditChanged) != 0;
    const RescueSource* callerRescue = unsaved ? SetRescueSource(&rescue) : nullptr;
    result = save(result, text, context);
    if (unsaved) SetRescueSource(callerRescue);
    CloseNote();
    // A loop that failed cannot take the user back: it would fail again.
    if (result != -1 || failed) break;
    RestoreFocus(window);
  }

  CloseWindow(window);
  state.window = outerWindow;
  state.layout = outerLayout;
  state.options = 0;
  return result;
}

void SetEditModified() {
  state.options |= EditStartsChanged;
}
void SetEditOptions(uint16_t options) {
  state.options = options;
}
uint16_t EditOptions() {
  return state.options;
}

void ResetEditTextForTests() {
  state = EditTextState{};
}

}  // namespace orvane
