// The line breaking of the window text writer, so that the tool can prove
// that a text fits a window exactly as the program will write it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace orvane::datafiles {

struct BrokenLine {
  std::size_t start;   // offset of the line's first character in the text
  std::size_t length;  // characters written on the row
};

// Cuts text into the rows that the writer fills in a window of line width
// `width` (at least 1): a line ends at a newline, or before the last blank
// that leaves it shorter than width, or hard after width characters when
// there is no such blank. An empty text gives no rows.
std::vector<BrokenLine> BreakLines(std::string_view text, std::size_t width);

}  // namespace orvane::datafiles
