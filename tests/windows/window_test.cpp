// The window table and its operations on the memory screen.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/screen/screen.h"
#include "window_fixture.h"

namespace orvane::test {
namespace {

using WindowTest = WindowFixture;

WindowHandle OpenPlain(int top, int left, int height, int width, int saveUnder = 0,
                       int direct = 0) {
  return OpenWindow(
      static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(height),
      static_cast<int16_t>(width), static_cast<int16_t>(height), static_cast<int16_t>(width),
      static_cast<int16_t>(saveUnder), nullptr, 0, 1, 1, 1, static_cast<int16_t>(direct));
}

TEST_F(WindowTest, TableHoldsFiftyAndReusesTheLowestFreeSlot) {
  for (int i = 0; i < WindowTableSize; ++i) ASSERT_EQ(OpenPlain(1, 1, 3, 10), i);
  EXPECT_EQ(OpenPlain(1, 1, 3, 10), -1);
  CloseWindow(7);
  CloseWindow(7);  // an empty slot: nothing happens
  for (WindowHandle stray : {-2, 50, 200}) CloseWindow(stray);
  EXPECT_EQ(OpenPlain(1, 1, 3, 10), 7);
}

TEST_F(WindowTest, FailedAllocationsLeaveNothingBehind) {
  // The record, then the virtual screen, then the save buffer.
  for (int succeed : {0, 1, 2}) {
    FailAllocationsAfter(succeed);
    EXPECT_EQ(OpenPlain(2, 2, 5, 20, 1), -2) << succeed;
    AllowAllocations();
  }
  EXPECT_EQ(OpenPlain(2, 2, 5, 20, 1), 0);
}

TEST_F(WindowTest, InnerAreaFollowsFrameAndTitle) {
  struct Case {
    int frameStyle;
    const char* title;
    int top, left, height, width;
  } cases[] = {
      {2, "Errors", 8, 6, 14, 68},
      {1, nullptr, 6, 6, 16, 68},
      {0, "Help", 7, 5, 16, 70},
      {0, nullptr, 5, 5, 18, 70},
  };
  for (const Case& c : cases) {
    WindowHandle h = OpenWindow(5, 5, 18, 70, 14, 68, 0, c.title, 2,
                                static_cast<int16_t>(c.frameStyle), 2, 0, 0);
    SelectWindow(h);
    Window* w = nullptr;
    ASSERT_EQ(CurrentWindow(&w), h);
    EXPECT_EQ(w->innerTop, c.top);
    EXPECT_EQ(w->innerLeft, c.left);
    EXPECT_EQ(w->innerHeight, c.height);
    EXPECT_EQ(w->innerWidth, c.width);
    if (c.title != nullptr) {
      EXPECT_STREQ(w->descriptor.title, c.title);
      EXPECT_NE(w->descriptor.title, c.title);  // the record keeps its own copy
    }
    CloseWindow(h);
  }
}

TEST_F(WindowTest, RefreshKeepsTheCursorInView) {
  // A 10-row inner area over a 40-row virtual screen.
  WindowHandle h = OpenWindow(2, 10, 12, 30, 40, 28, 0, nullptr, 0, 1, 1, 1, 0);
  SelectWindow(h);
  WriteText(25, 0, "row 25", 3, 6);
  Window* w = nullptr;
  CurrentWindow(&w);

  SetWindowCursor(25, 4);
  RefreshWindow();
  EXPECT_EQ(w->scrollRow, 16);
  EXPECT_EQ(Chars(3 + 9, 11, 6), "row 25");
  EXPECT_EQ(ScreenAttribute(12, 11), 0x13);
  ScreenCursor cursor = GetScreenCursor();
  EXPECT_EQ(cursor.row, 12);
  EXPECT_EQ(cursor.column, 15);
  EXPECT_TRUE(cursor.visible);

  SetWindowCursor(3, 0);
  RefreshWindow();
  EXPECT_EQ(w->scrollRow, 3);
  EXPECT_EQ(GetScreenCursor().row, 3);
}

TEST_F(WindowTest, PlaceWindow) {
  struct Case {
    int reserved, rowPlace, columnPlace, height, width;
    int result, top, left;
  } cases[] = {
      {0, 0x85, 0x8A, 3, 10, 0, 5, 10},  // absolute places, whatever the size
      {0, 0x85, 0x8A, 20, 60, 0, 5, 10},
      {0, 0, 0, 10, 40, 0, 7, 20},  // centred
      {0, 0, 0, 24, 80, 0, 0, 0},   // as tall as the usable screen less one row
      {0, 0, 0, 23, 78, 0, 1, 1},
      {0, 3, 0, 10, 40, 0, 1, 20},     // a centre row too high: one free row above
      {0, 22, 78, 10, 20, 0, 14, 59},  // too low, too far right: one free row and column
      {0, 0, 0, 26, 10, -1, 0, 0},
      {0, 0, 0, 10, 81, -1, 0, 0},
      {1, 0, 0, 24, 10, 0, 1, 35},  // the clock line's row stays free
      {1, 0, 0, 25, 10, -1, 0, 0},
      {1, 2, 0, 5, 10, 0, 2, 35},
  };
  for (const Case& c : cases) {
    SetReservedRows(static_cast<uint8_t>(c.reserved));
    uint8_t top = 0, left = 0;
    int result =
        PlaceWindow(static_cast<int16_t>(c.rowPlace), static_cast<int16_t>(c.columnPlace),
                    static_cast<int16_t>(c.height), static_cast<int16_t>(c.width), &top, &left);
    EXPECT_EQ(result, c.result) << c.rowPlace << " " << c.height << "x" << c.width;
    if (result == 0) {
      EXPECT_EQ(top, c.top) << c.rowPlace << " " << c.height << "x" << c.width;
      EXPECT_EQ(left, c.left) << c.columnPlace << " " << c.height << "x" << c.width;
    }
  }
}

TEST_F(WindowTest, SaveUnderPutsTheScreenBackExactly) {
  Scribble();
  OvlSetCursor(4, 4);
  std::vector<uint8_t> before = Snapshot();
  WindowHandle h = OpenWindow(3, 10, 7, 40, 5, 38, 1, "Popup", 2, 2, 1, 1, 0);
  SelectWindow(h);
  WriteText(0, 0, "inside", 4, 6);
  RefreshWindow();
  EXPECT_NE(Snapshot(), before);
  CloseWindow(h);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(GetScreenCursor().visible);
  EXPECT_EQ(CurrentWindow(nullptr), NoWindow);
}

TEST_F(WindowTest, NothingIsWrittenWithoutACurrentWindow) {
  WindowHandle h = OpenPlain(2, 2, 6, 20);
  Scribble();
  std::vector<uint8_t> before = Snapshot();
  WriteText(0, 0, "text", 1, 4);
  WriteChars(0, 0, "text", 4);
  FillArea(0, 0, 3, 3, 'x', 1);
  PaintArea(0, 0, 3, 3, 1);
  ScrollArea(0, 0, 3, 3, 1, 1, ScrollUp);
  ClearWindow();
  SetWindowCursor(1, 1);
  RefreshWindow();
  EXPECT_EQ(Snapshot(), before);
  // The window's own contents were not touched either.
  SelectWindow(h);
  RefreshWindow();
  EXPECT_EQ(Chars(3, 3, 18), std::string(18, ' '));
  for (WindowHandle stray : {-5, 50, 300}) {
    SelectWindow(stray);
    EXPECT_EQ(CurrentWindow(nullptr), NoWindow);
  }
}

TEST_F(WindowTest, DirectWritesLandInsideTheFrameAndAreClipped) {
  // Inner area rows 3 to 6, columns 11 to 20.
  WindowHandle h = OpenWindow(2, 10, 6, 12, 4, 10, 0, nullptr, 0, 1, 1, 1, 1);
  SelectWindow(h);
  RefreshWindow();
  Scribble();
  std::vector<uint8_t> outside = Snapshot();
  ClearWindow();
  WriteText(0, 0, "abc", 2, 3);
  WriteText(1, 7, "0123456789", 3, 10);  // only 3 fit
  WriteText(4, 0, "below", 3, 5);        // past the last row
  WriteChars(2, 9, "xy", 2);
  FillArea(3, 8, 5, 5, '#', 4);
  SetWindowCursor(2, 5);

  EXPECT_EQ(Chars(3, 11, 10), "abc       ");
  EXPECT_EQ(ScreenAttribute(3, 11), 0x12);
  EXPECT_EQ(Chars(4, 11, 10), "       012");
  EXPECT_EQ(Chars(5, 11, 10), "         x");
  EXPECT_EQ(ScreenAttribute(5, 20), 0x10);  // characters only: the blank's attribute stays
  EXPECT_EQ(Chars(6, 11, 10), "        ##");
  EXPECT_EQ(ScreenAttribute(6, 20), 0x14);
  // Every cell outside the inner area is as it was.
  std::vector<uint8_t> after = Snapshot();
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      if (r >= 3 && r <= 6 && c >= 11 && c <= 20) continue;
      size_t at = (r * 80 + c) * 2;
      ASSERT_EQ(after[at], outside[at]) << r << "," << c;
      ASSERT_EQ(after[at + 1], outside[at + 1]) << r << "," << c;
    }
  }
  ScreenCursor cursor = GetScreenCursor();
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.column, 16);
}

TEST_F(WindowTest, VirtualWritesStopAtTheVirtualScreen) {
  // A virtual screen of 3 x 5 cells; writes past it must not reach memory
  // beyond it (the sanitizer build watches) and are cut where it ends.
  WindowHandle h = OpenWindow(0, 0, 5, 7, 3, 5, 0, nullptr, 0, 1, 1, 0, 0);
  SelectWindow(h);
  WriteText(2, 3, "overflow", 1, 8);
  WriteText(3, 0, "gone", 1, 4);
  FillArea(1, 4, 10, 10, '*', 2);
  ScrollArea(0, 0, 9, 9, 0, 1, ScrollDown);
  RefreshWindow();
  // Scrolled down by one inside the virtual screen: its last row is gone.
  EXPECT_EQ(Chars(1, 1, 5), "     ");
  EXPECT_EQ(Chars(2, 1, 5), "     ");
  EXPECT_EQ(Chars(3, 1, 5), "    *");
  EXPECT_EQ(Chars(4, 0, 7), "c-----d");  // the frame's bottom line, not the text
}

TEST_F(WindowTest, SelectingActivatesTheWindowsSetAndPlacesTheCursor) {
  PushAttributeSet(1);
  WindowHandle inSetOne = OpenWindow(1, 1, 5, 12, 3, 10, 0, nullptr, 0, 1, 1, 1, 0);
  PopAttributeSet();
  WindowHandle inSetZero = OpenWindow(10, 1, 5, 12, 3, 10, 0, nullptr, 0, 1, 1, 1, 0);

  SelectWindow(inSetOne);
  EXPECT_FALSE(GetScreenCursor().visible);  // frame still pending
  RefreshWindow();
  EXPECT_EQ(ScreenAttribute(1, 1), 0x21);
  SelectWindow(inSetZero);
  RefreshWindow();
  EXPECT_EQ(ScreenAttribute(10, 1), 0x11);
  SetWindowCursor(1, 2);
  SelectWindow(inSetOne);
  SelectWindow(inSetZero);
  ScreenCursor cursor = GetScreenCursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, 12);
  EXPECT_EQ(cursor.column, 4);
  HideWindowCursor();
  RefreshWindow();
  EXPECT_FALSE(GetScreenCursor().visible);
}

TEST_F(WindowTest, DescriptorDecodesItsStoredLayout) {
  const uint8_t stored[WindowDescriptorSize] = {3, 4, 10, 40, 30, 38, 1, 2, 5, 1, 0, 4, 0x12, 0x34};
  WindowDescriptor d = DecodeWindowDescriptor(stored);
  EXPECT_EQ(d.top, 3);
  EXPECT_EQ(d.left, 4);
  EXPECT_EQ(d.height, 10);
  EXPECT_EQ(d.width, 40);
  EXPECT_EQ(d.virtualRows, 30);
  EXPECT_EQ(d.virtualColumns, 38);
  EXPECT_EQ(d.cursorVisible, 1);
  EXPECT_EQ(d.frameStyle, 2);
  EXPECT_EQ(d.frameAttribute, 5);
  EXPECT_EQ(d.saveUnder, 1);
  EXPECT_EQ(d.direct, 0);
  EXPECT_EQ(d.titleAttribute, 4);
  EXPECT_EQ(d.title, nullptr);
  WindowHandle h = OpenWindowFromDescriptor(&d);
  SelectWindow(h);
  Window* w = nullptr;
  CurrentWindow(&w);
  EXPECT_EQ(w->innerTop, 4);
  EXPECT_EQ(w->innerHeight, 8);
}

}  // namespace
}  // namespace orvane::test
