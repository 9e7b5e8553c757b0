// The ground of the help viewer tests: the memory screen with six attribute
// sets and readable frames, the built message library and overlay, help
// files made by hand (or the built ones), reports recorded, and keys typed
// through the scripted input one chunk per wait. A spare hot key, [Look],
// takes a look at the screen and the keyboard wherever it is typed, inside
// help too, since help leaves other hot keys hot.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialogs/note.h"
#include "help/help_file.h"
#include "help/help_fixture.h"
#include "help/help_stack.h"
#include "helpviewer/help_viewer.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/message_library.h"
#include "runtime/dos/dos.h"
#include "runtime/screen/overlay_loader.h"
#include "support/bell_counter.h"
#include "support/data_files.h"
#include "support/files.h"
#include "support/report_recorder.h"
#include "support/scripted_input.h"
#include "support/temp_dir.h"
#include "windows/window_fixture.h"

namespace orvane::test::viewer {

constexpr LogicalKey kLookKey = 40;

// Set k gives index i the byte 0x10 * (k + 1) + i: help's attribute 2 of
// set 2 is 0x32.
inline std::vector<uint8_t> SixSets() {
  std::vector<uint8_t> table = {6};
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 6; ++i) table.push_back(static_cast<uint8_t>(0x10 * (k + 1) + i));
  return table;
}
constexpr uint8_t kHelpByte = 0x32;

// Typed characters as they stand; a logical key by its name in brackets.
inline std::string Keys(const std::string& notation) {
  return KeyBytes(notation, {{"Look", Bytes({0, 0xF0})}});
}

// What one [Look] saw.
struct Look {
  std::vector<uint8_t> cells;  // Snapshot()
  int16_t helpKeyState, quitKeyState;
  int16_t applicationMode;
  bool noteOpen;
};
inline std::vector<Look> looks;

inline void TakeLook() {
  looks.push_back({Snapshot(), KeyState(KeyHelp), KeyState(KeyQuit), InApplicationMode(),
                   NoteWindow() != NoWindow});
}
inline void QuitHandlerStandIn() {}

// The characters of a look's row from column, count cells long.
inline std::string RowOf(const Look& look, int row, int column, int count) {
  std::string s;
  for (int c = column; c < column + count; ++c) {
    s += static_cast<char>(look.cells[2 * static_cast<std::size_t>(row * 80 + c)]);
  }
  return s;
}
// The rows top .. top + height - 1 of a look, columns left .. left + width - 1.
inline std::vector<std::string> Area(const Look& look, int top, int left, int height, int width) {
  std::vector<std::string> rows;
  for (int r = top; r < top + height; ++r) rows.push_back(RowOf(look, r, left, width));
  return rows;
}
// Whether every cell of the area has the attribute byte.
inline bool AreaAttribute(const Look& look, int top, int left, int height, int width,
                          uint8_t attribute) {
  for (int r = top; r < top + height; ++r)
    for (int c = left; c < left + width; ++c)
      if (look.cells[2 * static_cast<std::size_t>(r * 80 + c) + 1] != attribute) return false;
  return true;
}
// Whether some row of the look holds text.
inline bool Shows(const Look& look, const std::string& text) {
  for (int r = 0; r < 25; ++r) {
    if (RowOf(look, r, 0, 80).find(text) != std::string::npos) return true;
  }
  return false;
}

class ViewerTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    InstallAttributeSets(SixSets().data());
    ASSERT_FALSE(dir_.Path().empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    // The built message library and overlay (its key labels); the frames
    // stay the readable ones of the window tests.
    UseBuiltDataFiles();
    ASSERT_EQ(OpenMessageLibrary(), 0);
    ASSERT_EQ(LoadOverlay(nullptr), 0);
    looks.clear();
    RecordReports();
  }
  void TearDown() override {
    fs::current_path(old_);
    WindowFixture::TearDown();
  }

  // Writes a help file of these topics as TEST.HLP and opens it.
  void OpenTopics(const HelpLayout& layout) {
    std::vector<uint8_t> bytes = HelpBytes(layout);
    ASSERT_TRUE(WriteFileBytes(dir_ / "TEST.HLP", bytes));
    ASSERT_EQ(OpenHelpFiles("TEST.HLP"), 0);
  }

  // Types the chunks one per wait, the first at once, with every key
  // enabled as after start-up, the clock running, [Look] hot and the help
  // key bound to the viewer.
  static void Type(std::vector<std::string> chunks) {
    std::vector<Sequence> table = HostKeys();
    table.push_back({kLookKey, Bytes({0, 0xF0})});
    for (std::string& chunk : chunks) chunk = Keys(chunk);
    StartScript(chunks, table);
    SetClock(10, 0, 0);
    BindHotKey(kLookKey, TakeLook);
    BindHotKey(KeyQuit, QuitHandlerStandIn);
    InstallHelpViewer();
  }

  // Reads one key as the dialog underneath would: "K7", "c61".
  static std::string DialogReads() { return ReadKeys(1); }

  TempDir dir_{"viewer"};
  fs::path old_;
};

// A page of the crafted files: a framed window of height x width with a
// virtual screen two smaller, frame style 1 in attribute 2, saved beneath.
inline PageLayout Page(const std::string& text, uint8_t height = 6, uint8_t width = 24) {
  PageLayout page;
  page.text = text;
  page.window = {
      0, 0, height, width, static_cast<uint8_t>(height - 2), static_cast<uint8_t>(width - 2), 0, 1,
      2, 1, 0,      0};
  return page;
}

}  // namespace orvane::test::viewer
