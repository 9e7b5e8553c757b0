// How a text is cut into the lines of a window: at newlines, and before
// the last blank that keeps a line shorter than the width. A line holds at
// most width - 1 characters, and width characters only when no blank ended
// it sooner and a word had to be cut. Message boxes measure their shapes
// with it and WriteLines writes with it.
#pragma once

#include <string_view>

namespace orvane {

struct TextLine {
  int start;   // offset of the line's first character
  int length;  // characters on the row (blanks before the break included)
  int next;    // where the following line starts
  bool cut;    // cut hard after width characters: no blank or newline ended it
};

// The line that starts at start (< the text's length) for width (below 1
// counts as 1).
TextLine BreakLine(std::string_view text, int start, int width);

struct TextShape {
  int widest;  // length of the longest line
  int lines;
  bool cut;  // some line was cut hard
};

// Breaks the whole text at width. False when it takes more than lineLimit
// lines (a negative limit: no limit); shape then holds what was counted.
bool MeasureText(std::string_view text, int width, int lineLimit, TextShape* shape);

}  // namespace orvane
