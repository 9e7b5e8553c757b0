// The ground of the menu tests: the memory screen with the built overlay's
// line characters, menu texts in the registered message slots, keys typed
// through the scripted input one chunk per wait, a look at the screen while
// the menu waits for each chunk, reports recorded and bells counted.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "dialogs/item_list.h"
#include "dialogs/menu.h"
#include "dialogs/note.h"
#include "help/help_file.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "messages/message_library.h"
#include "runtime/dos/dos.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/screen/screen.h"
#include "support/bell_counter.h"
#include "support/data_files.h"
#include "support/report_recorder.h"
#include "support/scripted_input.h"
#include "windows/window_fixture.h"

namespace orvane::test::menus {

// Typed characters as they stand; a logical key by its name in brackets.
inline std::string Keys(const std::string& notation) {
  return KeyBytes(notation);
}

// A screen cell as a test reads it: line characters as ASCII, each
// attribute of the test sets as its index digit, the normal one as '.'.
inline char Readable(uint8_t ch) {
  switch (ch) {
    case 0xC4:
      return '-';
    case 0xCD:
      return '=';
    case 0xB3:
      return '|';
    case 0xBA:
      return '#';
    case 0xC9:
    case 0xBB:
    case 0xC8:
    case 0xBC:
    case 0xDA:
    case 0xBF:
    case 0xC0:
    case 0xD9:
    case 0xB9:
    case 0xCC:
    case 0xB4:
    case 0xC3:
      return '+';
    default:
      return static_cast<char>(ch);
  }
}
inline char AttributeDigit(uint8_t attribute) {
  if (attribute >= 0x10 && attribute <= 0x15) return static_cast<char>('0' + attribute - 0x10);
  return attribute == NormalAttribute ? '.' : '?';
}

struct ScreenLook {
  std::vector<std::string> chars, attributes;
  ScreenCursor cursor;
};

// The rows top .. top + height - 1, columns left .. left + width - 1.
inline ScreenLook Look(int top, int left, int height, int width) {
  ScreenLook look;
  for (int r = top; r < top + height; ++r) {
    std::string chars, attributes;
    for (int c = left; c < left + width; ++c) {
      chars += Readable(ScreenCharacter(r, c));
      attributes += AttributeDigit(ScreenAttribute(r, c));
    }
    look.chars.push_back(chars);
    look.attributes.push_back(attributes);
  }
  look.cursor = GetScreenCursor();
  return look;
}

struct MenuWorld {
  int top = 0, left = 0, height = 0, width = 0;  // the area the looks take in
  std::map<std::size_t, ScreenLook> waiting;     // by the number of chunks typed before
  std::size_t chunks = 0;
};
inline MenuWorld world;

// Runs whenever the keyboard finds no byte: the menu is waiting for the
// next chunk.
inline int16_t LookWhileWaiting() {
  world.waiting[world.chunks - script.arrivals.size() - 1] =
      Look(world.top, world.left, world.height, world.width);
  return 0;
}

class MenuTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // The built overlay's line characters draw frames, separators and margins.
    UseBuiltDataFiles();
    ASSERT_EQ(LoadOverlay(nullptr), 0);
    BuildFrameSets(LineCharTable());
    world = MenuWorld{};
    RecordReports();
  }
  void TearDown() override {
    FreeItems();
    WindowFixture::TearDown();
  }

  // Items with these texts (at most ten, through the registered message
  // slots), valued 1, 2, ... in turn.
  std::vector<Item*> Items(std::initializer_list<const char*> texts) {
    std::vector<Item*> items;
    for (const char* text : texts) {
      auto number = static_cast<MessageNumber>(FirstRegisteredMessage + items.size());
      RegisterMessage(number, text);
      items.push_back(AddMenuItem(number, static_cast<int16_t>(items.size() + 1), NoHelpTopic));
      EXPECT_NE(items.back(), nullptr);
    }
    return items;
  }

  // Types the chunks one per wait, looking at the area while the menu waits.
  void Type(std::vector<std::string> chunks, int top = 0, int left = 0, int height = 25,
            int width = 80) {
    world.top = top;
    world.left = left;
    world.height = height;
    world.width = width;
    chunks.insert(chunks.begin(), "");
    world.chunks = chunks.size();
    StartScript(chunks);
    SetIdleRoutine(LookWhileWaiting, 0);
  }

  static MenuEntry* Entry(Item* item) { return static_cast<MenuEntry*>(item->data); }
  static int16_t Value(const Item* item) {
    return item != nullptr ? static_cast<MenuEntry*>(item->data)->value : -99;
  }

  CallerWords words_{};
};

}  // namespace orvane::test::menus
