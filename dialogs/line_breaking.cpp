#include "dialogs/line_breaking.h"

#include <algorithm>

namespace orvane {

TextLine BreakLine(std::string_view text, int start, int width) {
  const int n = static_cast<int>(text.size());
  const int s = start;
  const int w = std::max(width, 1);
  auto breaksAt = [&](int i) { return text[i] == ' ' || text[i] == '\n'; };

  // end: where the line's range stops. Past the text's end the line may run
  // to it; otherwise it ends before the last blank or newline after s that
  // keeps it under w characters, or hard after w characters.
  int end = n;
  bool hard = false;
  if (s + w <= n) {
    int p = s + w - 1;
    while (p > s && !breaksAt(p)) --p;
    hard = p == s;
    end = hard ? s + w : p;
  }
  int stop = s;
  while (stop < end && text[stop] != '\n') ++stop;

  // The next line starts after the blanks up to and including end, and
  // after one newline in that range; blanks after a newline belong to the
  // next line.
  int next = stop;
  while (next <= end && next < n && text[next] == ' ') ++next;
  if (next <= end && next < n && text[next] == '\n') ++next;

  return {s, stop - s, next, hard};
}

bool MeasureText(std::string_view text, int width, int lineLimit, TextShape* shape) {
  *shape = {0, 0, false};
  const int n = static_cast<int>(text.size());
  for (int s = 0; s < n;) {
    TextLine line = BreakLine(text, s, width);
    shape->widest = std::max(shape->widest, line.length);
    shape->cut = shape->cut || line.cut;
    ++shape->lines;
    if (lineLimit >= 0 && shape->lines > lineLimit) return false;
    s = line.next;
  }
  return true;
}

}  // namespace orvane
