#include "tools/datafiles/text_layout.h"

namespace orvane::datafiles {

std::vector<BrokenLine> BreakLines(std::string_view text, std::size_t width) {
  std::vector<BrokenLine> lines;
  if (width == 0) width = 1;
  const std::size_t n = text.size();
  std::size_t s = 0;
  while (s < n) {
    // end: where the line's range stops; a blank or newline found there
    // is consumed below.
    std::size_t end;
    if (s + width > n) {
      end = n;
    } else {
      std::size_t p = s + width - 1;
      while (p > s && text[p] != ' ' && text[p] != '\n') --p;
      end = p == s ? s + width : p;
    }
    std::size_t stop = s;
    while (stop < end && text[stop] != '\n') ++stop;
    lines.push_back({s, stop - s});
    // The next line starts after the blanks up to and including the end,
    // and after one newline within that range; blanks after a newline are
    // the next line's own.
    std::size_t next = stop;
    while (next <= end && next < n && text[next] == ' ') ++next;
    if (next <= end && next < n && text[next] == '\n') ++next;
    s = next;
  }
  return lines;
}

}  // namespace orvane::datafiles
