// The window table when the screen changes size: the shared size and the
// places of new windows follow it, a window is given a new place and size
// with its contents and what it saved, and the windows that follow the
// screen are laid out again, at once or when the focus comes back to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/screen/screen.h"
#include "window_fixture.h"

namespace orvane::test {
namespace {

using WindowResizeTest = WindowFixture;

// The handles a relayout routine was called with, in order.
std::vector<WindowHandle> laidOut;
void NoteLayout(WindowHandle handle) {
  laidOut.push_back(handle);
}

TEST_F(WindowResizeTest, TheSharedSizeAndNewPlacesFollowTheScreen) {
  struct Case {
    int rows, columns;
    int top, left;  // of a 10 x 40 window centred
  } cases[] = {{25, 80, 7, 20}, {24, 80, 7, 20}, {30, 100, 10, 30}, {50, 132, 20, 46}};
  for (const Case& c : cases) {
    ResizeScreen(c.rows, c.columns);
    EXPECT_EQ(SharedScreenRows(), c.rows);
    EXPECT_EQ(SharedScreenColumns(), c.columns);
    uint8_t top = 0, left = 0;
    ASSERT_EQ(PlaceWindow(0, 0, 10, 40, &top, &left), 0);
    EXPECT_EQ(top, c.top) << c.rows << "x" << c.columns;
    EXPECT_EQ(left, c.left) << c.rows << "x" << c.columns;
    // A window that fills the screen fits it exactly.
    EXPECT_EQ(PlaceWindow(0, 0, static_cast<int16_t>(c.rows), static_cast<int16_t>(c.columns), &top,
                          &left),
              0);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(left, 0);
  }
}

// What the window saved stays where it stood; beneath its new cells is
// what the screen showed there. Closing it puts back the screen as it was.
TEST_F(WindowResizeTest, AResizedWindowPutsBackWhatWasBeneathItsOldAndNewCells) {
  struct Case {
    int top, left, height, width;
  } cases[] = {{2, 4, 12, 50}, {6, 12, 3, 10}, {0, 0, 25, 80}, {20, 70, 10, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + "," + std::to_string(c.left));
    Scribble();
    const std::vector<uint8_t> before = Snapshot();
    WindowHandle h = OpenWindow(5, 10, 7, 30, 5, 28, 1, "Popup", 2, 2, 1, 1, 0);
    SelectWindow(h);
    RefreshWindow();
    ASSERT_EQ(ResizeWindow(h, static_cast<int16_t>(c.top), static_cast<int16_t>(c.left),
                           static_cast<int16_t>(c.height), static_cast<int16_t>(c.width), 3, 8),
              0);
    RefreshWindow();
    Window* w = nullptr;
    CurrentWindow(&w);
    EXPECT_EQ(w->innerTop, c.top + 3);
    EXPECT_EQ(w->innerLeft, c.left + 1);
    EXPECT_EQ(w->innerHeight, c.height - 4);
    EXPECT_EQ(w->innerWidth, c.width - 2);
    EXPECT_EQ(ScreenCharacter(c.top, c.left), 'A') << "the frame is not drawn at the new place";
    // The cells it left show what it saved beneath them.
    const std::vector<uint8_t> now = Snapshot();
    for (int r = 5; r < 12; ++r) {
      for (int col = 10; col < 40; ++col) {
        const bool covered =
            r >= c.top && r < c.top + c.height && col >= c.left && col < c.left + c.width;
        const std::size_t at = static_cast<std::size_t>(r * 80 + col) * 2;
        if (!covered) {
          EXPECT_EQ(now[at], before[at]) << "row " << r << " column " << col;
        }
      }
    }
    CloseWindow(h);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(WindowResizeTest, AResizedWindowKeepsItsVirtualScreenWhereBothSizesHoldIt) {
  WindowHandle h = OpenWindow(2, 2, 6, 12, 4, 10, 0, nullptr, 0, 1, 1, 0, 0);
  SelectWindow(h);
  WriteText(0, 0, "abcdefghij", 3, 10);
  WriteText(3, 0, "klmnopqrst", 3, 10);
  ASSERT_EQ(ResizeWindow(h, 1, 1, 8, 16, 6, 14), 0);
  RefreshWindow();
  // Set 0 gives index i the byte 0x10 + i.
  EXPECT_EQ(Chars(2, 2, 14), "abcdefghij    ");
  EXPECT_EQ(Chars(5, 2, 14), "klmnopqrst    ");
  EXPECT_EQ(Chars(6, 2, 14), std::string(14, ' '));
  EXPECT_EQ(ScreenAttribute(2, 2), 0x13);
  EXPECT_EQ(ScreenAttribute(2, 12), 0x10);
  ASSERT_EQ(ResizeWindow(h, 1, 1, 4, 7, 2, 5), 0);
  RefreshWindow();
  EXPECT_EQ(Chars(2, 2, 5), "abcde");
}

TEST_F(WindowResizeTest, AResizeThatCannotBeHadLeavesTheWindowAsItWas) {
  Scribble();
  const std::vector<uint8_t> before = Snapshot();
  WindowHandle h = OpenWindow(5, 10, 7, 30, 5, 28, 1, nullptr, 2, 2, 1, 1, 0);
  SelectWindow(h);
  RefreshWindow();
  for (int succeed : {0, 1}) {
    FailAllocationsAfter(succeed);
    EXPECT_EQ(ResizeWindow(h, 0, 0, 20, 60, 18, 58), -2);
    AllowAllocations();
  }
  EXPECT_EQ(ResizeWindow(NoWindow, 0, 0, 20, 60, 18, 58), -1);
  EXPECT_EQ(ResizeWindow(h + 1, 0, 0, 20, 60, 18, 58), -1);
  Window* w = nullptr;
  CurrentWindow(&w);
  EXPECT_EQ(w->descriptor.height, 7);
  EXPECT_EQ(w->descriptor.virtualColumns, 28);
  CloseWindow(h);
  EXPECT_EQ(Snapshot(), before);
}

// The current window that follows the screen is laid out inside the resize;
// one under a popup when the popup hands the focus back; a size that did
// not change lays out nothing, and a closed window follows no more.
TEST_F(WindowResizeTest, WindowsThatFollowTheScreenAreLaidOutWhenCurrent) {
  laidOut.clear();
  WindowHandle edit = OpenWindow(0, 0, 25, 80, 21, 78, 1, nullptr, 1, 2, 1, 1, 1);
  WindowHandle other = OpenWindow(3, 3, 5, 20, 3, 18, 1, nullptr, 1, 2, 1, 0, 0);
  FollowScreen(edit, NoteLayout);
  SelectWindow(edit);
  ResizeScreen(30, 100);
  EXPECT_EQ(laidOut, std::vector<WindowHandle>{edit});
  ResizeScreen(30, 100);
  EXPECT_EQ(laidOut, std::vector<WindowHandle>{edit}) << "laid out without a new size";

  // A popup over it: the window waits for the focus to come back.
  WindowHandle focus = SaveFocus();
  WindowHandle popup = OpenWindow(10, 10, 5, 30, 3, 28, 1, nullptr, 1, 2, 1, 0, 0);
  SelectWindow(popup);
  ResizeScreen(24, 80);
  ResizeScreen(40, 120);
  EXPECT_EQ(laidOut.size(), 1u);
  SelectWindow(other);
  SelectWindow(edit);
  SelectWindow(popup);
  EXPECT_EQ(laidOut.size(), 1u) << "a plain selection lays out";
  CloseWindow(popup);
  RestoreFocus(focus);
  EXPECT_EQ(laidOut, (std::vector<WindowHandle>{edit, edit}));
  RestoreFocus(focus);
  EXPECT_EQ(laidOut.size(), 2u) << "laid out twice for one size";

  // Closed, it follows no more, and neither does a new window in its slot.
  CloseWindow(edit);
  WindowHandle again = OpenWindow(0, 0, 25, 80, 21, 78, 1, nullptr, 1, 2, 1, 1, 1);
  EXPECT_EQ(again, edit);
  SelectWindow(again);
  ResizeScreen(25, 80);
  EXPECT_EQ(laidOut.size(), 2u);
  FollowScreen(again, NoteLayout);
  FollowScreen(again, nullptr);
  ResizeScreen(30, 100);
  EXPECT_EQ(laidOut.size(), 2u);
}

}  // namespace
}  // namespace orvane::test
