// Every module as at process start, a fresh 25 x 80 memory screen,
// attribute sets whose bytes name their index, readable line characters,
// and no windows: the ground the window and frame tests stand on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/screen/screen.h"
#include "support/module_reset.h"
#include "windows/attributes.h"
#include "windows/frame.h"
#include "windows/window.h"

namespace orvane::test {

// Set k gives index i the byte 0x10 * (k + 1) + i.
inline const uint8_t kTestSets[1 + 2 * 6] = {2,    0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                                             0x20, 0x21, 0x22, 0x23, 0x24, 0x25};

// Line characters: the first frame set a b c d corners, - and | lines, < >
// separator ends; the second A B C D, = and !, [ ].
inline std::vector<uint8_t> TestLineChars() {
  std::vector<uint8_t> chars(45, '?');
  const char* first = "-=|!abcdABCD";  // positions 0 to 11
  for (int i = 0; first[i] != '\0'; ++i) chars[i] = static_cast<uint8_t>(first[i]);
  chars[14] = '>';
  chars[15] = '<';
  chars[26] = ']';
  chars[27] = '[';
  return chars;
}

// Every cell of the screen, characters and attributes.
inline std::vector<uint8_t> Snapshot() {
  std::vector<uint8_t> cells;
  for (int r = 0; r < ScreenRows(); ++r) {
    for (int c = 0; c < ScreenColumns(); ++c) {
      cells.push_back(ScreenCharacter(r, c));
      cells.push_back(ScreenAttribute(r, c));
    }
  }
  return cells;
}

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEveryModule();
    InstallAttributeSets(kTestSets);
    SetAnimationDelayPreset(8);
    InitWindows();
    lineChars_ = TestLineChars();
    BuildFrameSets(lineChars_.data());
  }
  void TearDown() override { ResetEveryModule(); }

  // The characters of a screen row from column, count cells long.
  static std::string Chars(int row, int column, int count) {
    std::string s;
    for (int c = column; c < column + count; ++c) s += static_cast<char>(ScreenCharacter(row, c));
    return s;
  }
  // Fills the screen with a pattern no window draws.
  static void Scribble() {
    for (int r = 0; r < ScreenRows(); ++r) {
      for (int c = 0; c < ScreenColumns(); ++c) {
        char ch = static_cast<char>('0' + (r * 7 + c) % 10);
        OvlPutText(static_cast<int16_t>(r), static_cast<int16_t>(c), &ch,
                   static_cast<uint8_t>(0x40 + (r + c) % 8), 1);
      }
    }
  }

  std::vector<uint8_t> lineChars_;
};

}  // namespace orvane::test
