// The ground of the message box, note and window text tests: the memory
// screen with six attribute sets, a message library of our own texts for
// the continue line and the note, message formats in the registered slots,
// reports recorded instead of shown, and keys typed through the scripted
// input, with a look at the screen as the box takes them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialogs/note.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/message_library.h"
#include "runtime/dos/dos.h"
#include "runtime/overlay/overlay.h"
#include "support/data_files.h"
#include "support/files.h"
#include "support/report_recorder.h"
#include "support/scripted_input.h"
#include "support/temp_dir.h"
#include "windows/window_fixture.h"

namespace orvane::test::boxes {

inline constexpr const char* kContinueText = "Press Esc to continue";  // 21 characters
inline constexpr const char* kNoteText = "Working...";                 // 10 characters

// Set k gives index i the byte 0x10 * (k + 1) + i.
inline std::vector<uint8_t> SixSets() {
  std::vector<uint8_t> table = {6};
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 6; ++i) table.push_back(static_cast<uint8_t>(0x10 * (k + 1) + i));
  return table;
}

// A message library laid out by hand: header, index of offsets, texts.
inline std::vector<uint8_t> MessageLibrary(const std::map<uint16_t, std::string>& texts) {
  std::vector<uint8_t> bytes = {'t', '\r', '\n', 0x1A, 0x01, 0x23, 0xFA, 2, 1, 0};
  std::size_t base = bytes.size();
  uint32_t entries = (texts.rbegin()->first & 0x7FFF) + 1;
  bytes.resize(base + 4 * entries, 0);
  for (const auto& [number, text] : texts) {
    auto offset = static_cast<uint32_t>(bytes.size() - base);
    for (int i = 0; i < 4; ++i)
      bytes[base + 4 * (number & 0x7FFF) + i] = static_cast<uint8_t>(offset >> (8 * i));
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
  }
  return bytes;
}

// The characters of a screen row from column, count cells long.
inline std::string ScreenChars(int row, int column, int count) {
  std::string s;
  for (int c = column; c < column + count; ++c) s += static_cast<char>(ScreenCharacter(row, c));
  return s;
}

class BoxFixture : public orvane::test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    InstallAttributeSets(SixSets().data());
    RecordReports();

    ASSERT_FALSE(dir_.Path().empty());
    std::vector<uint8_t> library = MessageLibrary({{0x800D, kNoteText}, {0x801B, kContinueText}});
    ASSERT_TRUE(WriteFileBytes(dir_ / "SYS$MSG.DAT", library));
    // The library is looked for in the current directory first.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    UseNoDataFiles();
    ASSERT_EQ(OpenMessageLibrary(), 0);

    // Esc is KeyLeave; every key is enabled, as after the start-up.
    StartScript({}, {{KeyLeave, "\x1b"}});
  }

  void TearDown() override {
    std::filesystem::current_path(old_);
    WindowFixture::TearDown();
  }

  // Registers a message format in the next free slot and gives its number.
  MessageNumber Message(const char* format) {
    auto number = static_cast<MessageNumber>(FirstRegisteredMessage + slots_++);
    RegisterMessage(number, format);
    return number;
  }

  // The screen rows top .. top + count - 1 from column left, width cells each.
  static std::vector<std::string> Rows(int top, int left, int count, int width) {
    std::vector<std::string> rows;
    for (int r = top; r < top + count; ++r) rows.push_back(ScreenChars(r, left, width));
    return rows;
  }

  // Every cell outside the rectangle is as in before.
  static void ExpectOutsideUnchanged(const std::vector<uint8_t>& before, int top, int left,
                                     int height, int width) {
    std::vector<uint8_t> now = Snapshot();
    for (int r = 0; r < ScreenRows(); ++r) {
      for (int c = 0; c < ScreenColumns(); ++c) {
        if (r >= top && r < top + height && c >= left && c < left + width) continue;
        std::size_t i = 2 * static_cast<std::size_t>(r * ScreenColumns() + c);
        ASSERT_TRUE(now[i] == before[i] && now[i + 1] == before[i + 1])
            << "cell " << r << "," << c << " changed";
      }
    }
  }

  TempDir dir_{"box"};
  std::filesystem::path old_;
  int slots_ = 0;
};

}  // namespace orvane::test::boxes
