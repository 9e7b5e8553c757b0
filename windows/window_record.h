// What a window is: its descriptor as help pages store it, and the record
// the window table keeps for an open window. The window operations are in
// windows/window.h; frames are drawn from the record (windows/frame.h).
#pragma once

#include <cstdint>

namespace orvane {

using WindowHandle = int16_t;
constexpr WindowHandle NoWindow = -1;
constexpr int WindowTableSize = 50;

// What describes a window. Help pages store it in this order: the twelve
// bytes, then a 16-bit title word.
struct WindowDescriptor {
  uint8_t top;  // outer top-left corner
  uint8_t left;
  uint8_t height;  // outer size, frame and title rows included
  uint8_t width;
  uint8_t virtualRows;     // size of the virtual screen
  uint8_t virtualColumns;  // its row length
  uint8_t cursorVisible;   // 1: the text cursor shows while the window is current
  uint8_t frameStyle;      // 0 none, 1 the first frame set, other the second
  uint8_t frameAttribute;  // attribute index of frame and title separator
  uint8_t saveUnder;       // 1: save the screen beneath from opening to closing
  uint8_t direct;          // nonzero: no virtual screen
  uint8_t titleAttribute;  // attribute index of the title row
  const char* title;       // NUL-terminated, or null
};
constexpr int WindowDescriptorSize = 14;

struct Window {
  WindowDescriptor descriptor;  // title points at titleText
  uint8_t* virtualScreen;       // virtualRows x virtualColumns cells; null when direct
  uint8_t* saveBuffer;          // height x width cells; null without save-under
  int16_t innerTop;             // the area that shows the virtual screen
  int16_t innerLeft;
  int16_t innerHeight;
  int16_t innerWidth;
  int16_t scrollRow;  // first virtual row and column shown
  int16_t scrollColumn;
  int16_t cursorRow;  // virtual coordinates (inner-area ones when direct)
  int16_t cursorColumn;
  uint8_t attributeSet;  // the set current when the window opened
  uint8_t framePending;  // 1: frame and title are drawn at the next refresh
  char* titleText;       // the record's own copy of the title
};

}  // namespace orvane
