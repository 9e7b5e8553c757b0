// The ground of the list box tests: the memory screen, the built overlay's
// line characters, reports recorded, and keys typed through the scripted
// input in steps with looks at the screen between them. A look runs when
// the box has drawn everything and waits for the next key.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/caller_words.h"
#include "dialogs/item_list.h"
#include "dialogs/list_box.h"
#include "dialogs/note.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "runtime/dos/dos.h"
#include "runtime/overlay/overlay.h"
#include "runtime/screen/overlay_loader.h"
#include "support/report_recorder.h"
#include "support/scripted_input.h"
#include "windows/window_fixture.h"

namespace orvane::test::lists {

// Typed characters as they stand; a key by its name in brackets: "ab[Down]".
inline std::string Keys(const std::string& notation) {
  return KeyBytes(notation);
}

// What the screen showed of the current window at a look: its outer cells
// (line characters as | ^ v < >), the attribute index of each cell, and the
// text cursor relative to the window's inner area (-1 when hidden).
struct View {
  std::vector<std::string> cells, attributes;
  std::vector<std::string> inner, innerAttributes;
  int cursorRow = -1, cursorColumn = -1;
};

inline char Readable(uint8_t c) {
  switch (c) {
    case 0xB3:
      return '|';
    case 0x18:
      return '^';
    case 0x19:
      return 'v';
    case 0x1B:
      return '<';
    case 0x1A:
      return '>';
    default:
      return static_cast<char>(c);
  }
}

// Set 0 of the window fixture gives index i the byte 0x10 + i.
inline char IndexOf(uint8_t attribute) {
  return attribute >= 0x10 && attribute <= 0x15 ? static_cast<char>('0' + attribute - 0x10) : '?';
}

inline View LookAtWindow() {
  View view;
  Window* w = nullptr;
  if (CurrentWindow(&w) == NoWindow) return view;
  auto rows = [](int top, int left, int height, int width, std::vector<std::string>* cells,
                 std::vector<std::string>* attributes) {
    for (int r = top; r < top + height; ++r) {
      std::string c, a;
      for (int col = left; col < left + width; ++col) {
        c += Readable(ScreenCharacter(r, col));
        a += IndexOf(ScreenAttribute(r, col));
      }
      cells->push_back(c);
      attributes->push_back(a);
    }
  };
  const WindowDescriptor& d = w->descriptor;
  rows(d.top, d.left, d.height, d.width, &view.cells, &view.attributes);
  rows(w->innerTop, w->innerLeft, w->innerHeight, w->innerWidth, &view.inner,
       &view.innerAttributes);
  ScreenCursor cursor = GetScreenCursor();
  if (cursor.visible) {
    view.cursorRow = cursor.row - w->innerTop;
    view.cursorColumn = cursor.column - w->innerLeft;
  }
  return view;
}

struct ListWorld {
  std::vector<View> views;
};
inline ListWorld world;

// The callback a test gives, behind the routine the box calls.
using Callback = std::function<int16_t(int16_t code, Item** current, int16_t* row)>;
inline Callback callback;
inline int16_t CallTestCallback(int16_t code, Item** current, int16_t* row, const CallerWords&) {
  return callback(code, current, row);
}

constexpr int16_t kAt = 0x80;  // an absolute place

class ListBoxFixture : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    world = ListWorld{};
    callback = nullptr;
    RecordReports();
    SetDosSearchDirectories(ORVANE_BUILD_DIR, "");
    ASSERT_EQ(LoadOverlay(nullptr), 0) << "the built $RUN.OVL beside the tests";
    StartScript({});
  }

  void TearDown() override {
    FreeItems();
    callback = nullptr;
    WindowFixture::TearDown();
  }

  static void Items(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) ASSERT_NE(AddItem(t.c_str(), nullptr), nullptr);
  }
  static Item* Find(const std::string& text) {
    for (Item* i = FirstItem(); i != nullptr; i = i->next) {
      if (text == i->text) return i;
    }
    return nullptr;
  }
  static std::string Text(const Item* item) { return item != nullptr ? item->text : "(none)"; }
  // The texts of the items with bit 0 set, and of those with bit 1 set.
  static std::string Flagged(uint8_t bit) {
    std::string s;
    for (Item* i = FirstItem(); i != nullptr; i = i->next) {
      if (i->flags & bit) s += std::string(s.empty() ? "" : " ") + i->text;
    }
    return s;
  }

  // Keys typed after those arranged so far; a look, or a routine of the
  // test's, once the box has taken them and waits for more.
  static void Type(const std::string& notation) { TypeAfter(Keys(notation)); }
  static void Look() {
    ThenAtWait([] { world.views.push_back(LookAtWindow()); });
  }
  static void Then(std::function<void()> look) { ThenAtWait(std::move(look)); }
  // No views, no reports, no keys, for the next case.
  static void Fresh() {
    world = ListWorld{};
    Reports().clear();
    ClearInput();
  }

  // A box of rows x width at row 2, column 10 of the screen.
  static int16_t Show(uint16_t flags, int16_t rows, int16_t width, Item** current = nullptr,
                      MessageNumber title = InvalidMessage, int16_t scrollWidth = 0,
                      ListLineRoutine line = nullptr, bool withCallback = false) {
    CallerWords words{};
    return ListBox(title, kAt | 2, kAt | 10, rows, width, flags, current, scrollWidth, line,
                   withCallback ? CallTestCallback : nullptr, words);
  }
};

}  // namespace orvane::test::lists
