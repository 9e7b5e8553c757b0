#include "dialogs/window_text.h"

#include <string_view>

#include "dialogs/line_breaking.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "windows/window.h"

namespace orvane {
namespace {}  // namespace

int16_t WriteLines(int16_t row, int16_t column, const char* text, int16_t attribute) {
  if (text == nullptr || text[0] == '\0') return row;
  WindowHandle current = CurrentWindow(nullptr);
  if (current == NoWindow) {
    ReportError(ErrorNoWindow, current, SeverityError);
    return -2;
  }
  // Lines run to the right edge of what the window can hold: its virtual
  // screen, or a direct window's inner area.
  const WindowArea area = WritableArea(current);
  int rowLength = area.columns;
  int width = rowLength - column;
  int lastRow = area.shownRows - 1;

  std::string_view all(text);
  const int n = static_cast<int>(all.size());
  int r = row;
  for (int s = 0; s < n;) {
    TextLine line = BreakLine(all, s, width);
    if (r > lastRow) return -1;
    WriteText(static_cast<int16_t>(r), column, text + line.start, attribute,
              static_cast<int16_t>(line.length));
    ++r;
    s = line.next;
  }
  return static_cast<int16_t>(r);
}

}  // namespace orvane
