// The edit window on the memory screen with scripted keys, the built message
// library and system help file: a key notation whose '|' starts a chunk that
// arrives only once the editor waits, a probe on F1 that records what the
// user would see at that moment, and reports recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "editor/edit_buffer.h"
#include "editor/edit_text.h"
#include "help/help_file.h"
#include "help/help_stack.h"
#include "messages/message_library.h"
#include "runtime/dos/dos.h"
#include "runtime/screen/screen.h"
#include "support/data_files.h"
#include "support/report_recorder.h"
#include "support/scripted_input.h"
#include "windows/window_fixture.h"

namespace orvane::test::editing {

// Typed characters as they stand; a logical key by its name in brackets;
// '|' ends a chunk of input.
inline std::vector<std::string> Chunks(const std::string& notation) {
  std::vector<std::string> chunks;
  std::size_t from = 0;
  for (std::size_t bar; (bar = notation.find('|', from)) != std::string::npos; from = bar + 1) {
    chunks.push_back(KeyBytes(notation.substr(from, bar - from)));
  }
  chunks.push_back(KeyBytes(notation.substr(from)));
  return chunks;
}

// What the user saw when F1 was pressed.
struct Sight {
  HelpTopic topic;                  // top of the help context stack
  WindowHandle current;             // the current window
  std::vector<std::string> rows;    // the screen's characters, row by row
  std::vector<uint8_t> attributes;  // the screen's attribute bytes, row after row
  ScreenCursor cursor;
  std::vector<uint8_t> keys;  // the enabled keys
};

struct EditWorld {
  std::vector<Sight> sights;
};
inline EditWorld world;

inline std::vector<uint8_t> EnabledKeys() {
  uint8_t list[EnabledKeyListSize];
  SaveEnabledKeys(list);
  std::vector<uint8_t> keys;
  for (const uint8_t* k = list; *k != EndOfKeyList; ++k) keys.push_back(*k);
  return keys;
}

inline void Look() {
  Sight s{CurrentHelpContext(), CurrentWindow(nullptr), {}, {}, GetScreenCursor(), EnabledKeys()};
  for (int r = 0; r < ScreenRows(); ++r) {
    std::string row;
    for (int c = 0; c < ScreenColumns(); ++c) {
      row += static_cast<char>(ScreenCharacter(r, c));
      s.attributes.push_back(ScreenAttribute(r, c));
    }
    s.rows.push_back(row);
  }
  world.sights.push_back(s);
}

// F3 turns failing allocations on, and off again.
inline bool failing = false;
inline void ToggleFailures() {
  failing = !failing;
  if (failing) {
    FailAllocationsAfter(0);
  } else {
    AllowAllocations();
  }
}

// The program's edit window: 21 rows of 78 columns under a title, filling
// the screen, so that its text area starts at screen row 3, column 1.
constexpr int kTextTop = 3;
constexpr int kTextLeft = 1;
constexpr int kTextRows = 21;
constexpr int kTextColumns = 78;
constexpr int kSize = 8191;
constexpr MessageNumber kTitle = MessageEditTitle;

class EditTextTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    world = EditWorld{};
    failing = false;
    RecordReports();
    UseBuiltDataFiles();
    ASSERT_EQ(OpenMessageLibrary(), 0);
    EnableSystemHelp();
    ASSERT_EQ(OpenHelpFiles(nullptr), 0);
    text_.assign(kSize, '\0');
  }
  void TearDown() override { WindowFixture::TearDown(); }

  // Scripted keys with F1 as the probe and F3 as the allocation switch.
  static void Type(const std::string& notation) {
    StartScript(Chunks(notation));
    BindHotKey(KeyHelp, Look);
    BindHotKey(KeyEdit, ToggleFailures);
  }

  // EditText as the program calls it, on text_ holding initial.
  int16_t Edit(const std::string& initial, const std::string& notation, SaveRoutine save = nullptr,
               void* context = nullptr) {
    std::memcpy(text_.data(), initial.c_str(), initial.size() + 1);
    Type(notation);
    return EditText(0, 0, kTextRows, kTextColumns, kTitle, text_.data(), kSize, save, context);
  }

  std::string Text() const { return text_.data(); }

  // A text-area row as a sight shows it, without trailing blanks.
  static std::string Line(const Sight& s, int row) {
    std::string line = s.rows[kTextTop + row].substr(kTextLeft, kTextColumns);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }
  // Whether some screen row holds text.
  static bool Shows(const Sight& s, const std::string& text) {
    for (const std::string& row : s.rows) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The cursor as "row,column" of the text area.
  static std::string CursorAt(const Sight& s) {
    return std::to_string(s.cursor.row - kTextTop) + "," +
           std::to_string(s.cursor.column - kTextLeft);
  }
  // The attribute byte of a text-area cell.
  static uint8_t AttributeAt(const Sight& s, int row, int column) {
    return s.attributes[(kTextTop + row) * 80 + kTextLeft + column];
  }

  std::vector<char> text_;
};

}  // namespace orvane::test::editing
