#include "fields/prompt_box.h"

#include <algorithm>
#include <cstring>

#include "dialogs/note.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/cp437.h"
#include "windows/popup.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr int16_t kAttribute = 1;
constexpr int16_t kFrameStyle = 2;

// A title or prompt text of our own: a library text lasts only until the
// next one is fetched, and both are needed at once.
struct PromptText {
  bool given = false;
  int length = 0;
  char chars[MessageBufferSize] = "";
};

PromptText Fetch(MessageNumber number) {
  PromptText t;
  if (number == InvalidMessage) return t;
  t.given = true;
  const char* text = GetMessage(number);
  if (text == nullptr) return t;  // an unfilled slot: an empty text
  t.length = static_cast<int>(strnlen(text, MessageBufferSize - 1));
  std::memcpy(t.chars, text, static_cast<std::size_t>(t.length));
  t.chars[t.length] = '\0';
  return t;
}

// Where the field window lies on the screen and what it holds.
struct FieldShape {
  int top, left;
  int rows, columns;                // visible
  int virtualRows, virtualColumns;  // room for the whole text
};

FieldShape ShapeField(int frameTop, int frameLeft, bool titled, const PromptText& prompt, int rows,
                      int width, int maxlen) {
  FieldShape f{};
  f.top = frameTop + (titled ? 3 : 1);
  f.left = frameLeft + 1;
  f.rows = rows;
  f.columns = width;
  if (rows == 1) {
    // The field follows the prompt on its row and scrolls sideways.
    if (prompt.given) {
      f.left += prompt.length;
      f.columns -= prompt.length;
    }
    f.virtualRows = 1;
    f.virtualColumns = std::max(maxlen, f.columns);
  } else {
    // The prompt has the first row to itself; the field wraps below it.
    if (prompt.given) {
      f.top += 1;
      f.rows -= 1;
    }
    f.virtualColumns = width;
    f.virtualRows = rows * width < maxlen ? (maxlen + width - 1) / width : rows;
  }
  return f;
}

// A prompt that cannot be shown is an error with its outer size.
constexpr PopupReport kPromptReport{};

}  // namespace

int16_t PromptBox(int16_t rowPlace, int16_t columnPlace, uint8_t rows, uint8_t width,
                  MessageNumber title, MessageNumber prompt, char* text, uint8_t maxlen,
                  uint16_t flags, FieldListRoutine list, PromptCheckRoutine check,
                  const CallerWords& context) {
  const PromptText titleText = Fetch(title);
  const PromptText promptText = Fetch(prompt);

  // A field needs a cell at least: with no rows or columns there would be
  // nothing to type into, and the rows of a wrapped field divide by width.
  int r = std::max<int>(rows, 1);
  int w = std::max<int>(width, 1);
  if (titleText.given && titleText.length + 2 > w) w = titleText.length + 2;
  if (promptText.given && promptText.length > w) w = promptText.length;
  if (r == 1 && promptText.given && promptText.length == w) r = 2;
  const int height = r + (titleText.given ? 4 : 2);
  const int outerWidth = w + 2;

  uint8_t top = 0, left = 0;
  if (!PlacePopup(rowPlace, columnPlace, height, outerWidth, &top, &left, kPromptReport)) {
    return PromptFailed;
  }

  CloseNote();
  const WindowHandle frame = OpenWindow(
      top, left, static_cast<int16_t>(height), static_cast<int16_t>(outerWidth),
      static_cast<int16_t>(r), static_cast<int16_t>(w), 1,
      titleText.given ? titleText.chars : nullptr, kAttribute, kFrameStyle, kAttribute, 0, 0);
  if (!PopupOpened(frame, height, outerWidth, kPromptReport)) return PromptFailed;

  const FieldShape f = ShapeField(top, left, titleText.given, promptText, r, w, maxlen);
  const WindowHandle field = OpenWindow(
      static_cast<int16_t>(f.top), static_cast<int16_t>(f.left), static_cast<int16_t>(f.rows),
      static_cast<int16_t>(f.columns), static_cast<int16_t>(f.virtualRows),
      static_cast<int16_t>(f.virtualColumns), 0, nullptr, 0, 0, 0, 0, 0);
  if (!PopupOpened(field, height, outerWidth, kPromptReport)) {
    CloseWindow(frame);
    return PromptFailed;
  }

  SelectWindow(frame);
  if (promptText.given) {
    WriteText(0, 0, promptText.chars, kAttribute, static_cast<int16_t>(promptText.length));
  }
  Explode(BlankCharacter, kAttribute);
  RefreshWindow();
  SelectWindow(field);

  int16_t result = 0;
  for (;;) {
    result = EditField(text, maxlen, flags, frame, list, context);
    if (result < 0) {
      ReportError(ErrorFieldFailed, result, SeverityError);
      result = PromptFailed;
    }
    if (check == nullptr) break;

    // The check routine may open boxes of its own over the prompt.
    SelectWindow(frame);
    SaveFocus();
    int16_t answer = check(result, text, context);
    CloseNote();
    if (answer != -1) {
      result = answer;
      break;
    }
    RestoreFocus(frame);
    SelectWindow(field);
    ClearWindow();  // the field shows text as it now stands
  }

  CloseWindow(field);
  CloseWindow(frame);
  return result;
}

}  // namespace orvane
