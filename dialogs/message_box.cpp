#include "dialogs/message_box.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "dialogs/line_breaking.h"
#include "dialogs/note.h"
#include "dialogs/window_text.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/cp437.h"
#include "runtime/dos/dos.h"
#include "windows/attributes.h"
#include "windows/popup.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr int kTextSize = 400;  // the formatted text, its newline and the NUL
constexpr int kCutCost = 200;   // what cutting a word costs a shape
constexpr int16_t kTextAttribute = 2;

const char* Text(MessageNumber number) {
  const char* text = GetMessage(number);
  return text != nullptr ? text : "";
}

// Wide shapes are cheap, tall ones dear: a narrower shape wins only when it
// saves lines or avoids cutting a word.
int Cost(const TextShape& shape) {
  return shape.widest * shape.lines * shape.lines + (shape.cut ? kCutCost : 0);
}

// The box's text lines as measured at limit, each moved right by shift.
void WriteShifted(std::string_view text, int limit, int shift) {
  int row = 0;
  for (int s = 0; s < static_cast<int>(text.size()); ++row) {
    TextLine line = BreakLine(text, s, limit);
    WriteText(static_cast<int16_t>(row), static_cast<int16_t>(1 + shift), text.data() + s,
              kTextAttribute, static_cast<int16_t>(line.length));
    s = line.next;
  }
}

// A box that cannot be shown is an error, reported without its size.
constexpr PopupReport kBoxReport{.withSize = false};

}  // namespace

int16_t MessageBox(MessageNumber title, int16_t wait, int16_t rowPlace, int16_t columnPlace,
                   int16_t attributeSet, MessageNumber message, std::span<const FormatArg> args) {
  const bool waits = wait != 0;
  const int n = waits ? static_cast<int>(std::strlen(Text(MessageContinueLine))) : 0;

  char text[kTextSize] = "";
  int width = n, textLines = 0;  // the text's shape; no text: the continue line alone
  int limit = 1, shift = 0;      // how the text is broken, and moved under the continue line
  bool centred = false;
  if (message == InvalidMessage) {
    if (!waits) return NoWindow;
  } else {
    // Room is kept for the newline that ends the text.
    std::size_t length =
        FormatText(text, kTextSize - 1, Text(message),
                   args.first(std::min<std::size_t>(args.size(), MaxMessageBoxArgs)));
    text[length++] = '\n';
    text[length] = '\0';
    std::string_view all(text, length);

    // The frame takes two rows, a title two more, the continue line one.
    int lineLimit =
        SharedScreenRows() - ReservedRows() - (waits ? 3 : 2) - (title != InvalidMessage ? 2 : 0);
    lineLimit = std::max(lineLimit, 0);
    limit = SharedScreenColumns() - 5;
    TextShape best;
    if (!MeasureText(all, limit, lineLimit, &best)) return NoWindow;

    const int minimum = waits ? n : 1;
    if (best.widest >= minimum) {
      int bestCost = Cost(best);
      for (int t = best.widest; t >= minimum; --t) {
        TextShape trial;
        if (!MeasureText(all, t, lineLimit, &trial)) break;
        if (Cost(trial) < bestCost) {
          bestCost = Cost(trial);
          best = trial;
          limit = t;
        }
      }
    }
    width = best.widest;
    textLines = best.lines;
    // A text narrower than the continue line is centred under it as a block.
    // The search can also end on such a shape, as its lines may stay well
    // below the trial width.
    if (width < minimum) {
      shift = (minimum - width) / 2;
      width = minimum;
      centred = true;
    }
  }
  const int rows = textLines + (waits ? 1 : 0);
  const int inner = width + 2;

  CloseNote();
  WindowHandle focus = SaveFocus();
  PushAttributeSet(attributeSet);

  int16_t result = NoWindow;
  const char* titleText = title != InvalidMessage ? GetMessage(title) : nullptr;
  const int height = rows + 2 + (titleText != nullptr ? 2 : 0);
  uint8_t top = 0, left = 0;
  if (PlacePopup(rowPlace, columnPlace, height, inner + 2, &top, &left, kBoxReport)) {
    WindowHandle box =
        OpenWindow(top, left, static_cast<int16_t>(height), static_cast<int16_t>(inner + 2),
                   static_cast<int16_t>(rows), static_cast<int16_t>(inner), 1, titleText,
                   kTextAttribute, 1, kTextAttribute, 0, 0);
    if (!PopupOpened(box, height, inner + 2, kBoxReport)) {
      result = box;
    } else {
      SelectWindow(box);
      PaintArea(0, 0, static_cast<int16_t>(rows), static_cast<int16_t>(inner), kTextAttribute);
      // A widened box holds exactly the lines measured; rebreaking them at
      // its own width could join them.
      if (centred) {
        WriteShifted(text, limit, shift);
      } else {
        WriteLines(0, 1, text, kTextAttribute);
      }
      if (waits) {
        const char* continueLine = Text(MessageContinueLine);
        WriteText(static_cast<int16_t>(textLines), static_cast<int16_t>((inner - n) / 2),
                  continueLine, kTextAttribute, static_cast<int16_t>(n));
      }
      Explode(BlankCharacter, kTextAttribute);
      RefreshWindow();
      if (waits) {
        bool switched = InApplicationMode() != 0;
        if (switched) EnterRunTimeMode();
        Beep();
        WaitLeaveKey();
        CloseWindow(box);
        if (switched) EnterApplicationMode();
      } else {
        result = box;
      }
    }
  }

  RestoreFocus(focus);
  if (result >= 0) {
    // Handing the focus back draws the frame beneath again, across the box
    // that stays open: put the box back on top, the focus left as given back.
    WindowHandle current = CurrentWindow(nullptr);
    SelectWindow(result);
    DrawFrame();
    RefreshWindow();
    SelectWindow(current);
  }
  PopAttributeSet();
  return result;
}

int16_t MessageBox(MessageNumber title, int16_t wait, int16_t rowPlace, int16_t columnPlace,
                   int16_t attributeSet, MessageNumber message,
                   std::initializer_list<FormatArg> args) {
  return MessageBox(title, wait, rowPlace, columnPlace, attributeSet, message,
                    std::span<const FormatArg>(args.begin(), args.size()));
}

int16_t AlertBox(MessageNumber message, int16_t rowPlace, int16_t columnPlace,
                 std::span<const FormatArg> args) {
  return MessageBox(InvalidMessage, 1, rowPlace, columnPlace, 4, message, args);
}
int16_t AlertBox(MessageNumber message, int16_t rowPlace, int16_t columnPlace,
                 std::initializer_list<FormatArg> args) {
  return AlertBox(message, rowPlace, columnPlace,
                  std::span<const FormatArg>(args.begin(), args.size()));
}

int16_t InfoBox(int16_t rowPlace, int16_t columnPlace, MessageNumber message,
                std::span<const FormatArg> args) {
  return MessageBox(InvalidMessage, 0, rowPlace, columnPlace, 2, message, args);
}
int16_t InfoBox(int16_t rowPlace, int16_t columnPlace, MessageNumber message,
                std::initializer_list<FormatArg> args) {
  return InfoBox(rowPlace, columnPlace, message,
                 std::span<const FormatArg>(args.begin(), args.size()));
}

int16_t TitledBox(MessageNumber title, MessageNumber message, std::span<const FormatArg> args) {
  return MessageBox(title, 1, 0, 0, 2, message, args);
}
int16_t TitledBox(MessageNumber title, MessageNumber message,
                  std::initializer_list<FormatArg> args) {
  return TitledBox(title, message, std::span<const FormatArg>(args.begin(), args.size()));
}

void CloseBox(int16_t handle) {
  if (handle >= 0) CloseWindow(handle);
}

}  // namespace orvane
