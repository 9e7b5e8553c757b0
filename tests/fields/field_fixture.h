// Fields on the memory screen with scripted keys: a key notation for tables
// ("ab[Left][Ret]"), a field window opened where the test says, and readers
// of its virtual screen and cursor.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fields/field_editor.h"
#include "help/help_stack.h"
#include "support/scripted_input.h"
#include "windows/window_fixture.h"

namespace orvane::test {

// Typed characters as they stand; a logical key by its name in brackets.
inline std::string Keys(const std::string& notation) {
  return KeyBytes(notation);
}

class FieldTest : public WindowFixture {
 protected:
  // A frameless field window showing visibleRows x visibleColumns of a
  // virtual screen of rows x columns, made current.
  WindowHandle OpenField(int top, int left, int visibleRows, int visibleColumns, int rows,
                         int columns) {
    WindowHandle h = OpenWindow(static_cast<int16_t>(top), static_cast<int16_t>(left),
                                static_cast<int16_t>(visibleRows),
                                static_cast<int16_t>(visibleColumns), static_cast<int16_t>(rows),
                                static_cast<int16_t>(columns), 0, nullptr, 0, 0, 0, 0, 0);
    EXPECT_GE(h, 0);
    SelectWindow(h);
    return h;
  }

  // The virtual screen's characters, row after row.
  static std::string VirtualText() {
    Window* w = nullptr;
    CurrentWindow(&w);
    std::string s;
    int cells = w->descriptor.virtualRows * w->descriptor.virtualColumns;
    for (int i = 0; i < cells; ++i) s += static_cast<char>(w->virtualScreen[2 * i]);
    return s;
  }
  // The current window's cursor as "row,column".
  static std::string Cursor() {
    Window* w = nullptr;
    CurrentWindow(&w);
    return std::to_string(w->cursorRow) + "," + std::to_string(w->cursorColumn);
  }
  // text padded with blanks to count cells.
  static std::string Padded(std::string text, std::size_t count) {
    text.resize(std::max(text.size(), count), ' ');
    return text;
  }

  CallerWords words_{};
};

}  // namespace orvane::test
