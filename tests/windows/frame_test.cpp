// Frames, titles, dimmed frames and the opening animation, cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/dos/dos.h"
#include "window_fixture.h"

namespace orvane::test {
namespace {

using FrameTest = WindowFixture;

struct Expected {
  int row;
  const char* chars;
};

// Compares as many cells as the expected string is long, starting at column left; cells further
// right are not looked at.
void ExpectRows(int left, const std::vector<Expected>& rows) {
  for (const Expected& e : rows) {
    std::string want = e.chars;
    std::string got;
    for (size_t i = 0; i < want.size(); ++i) {
      got += static_cast<char>(ScreenCharacter(e.row, left + static_cast<int>(i)));
    }
    EXPECT_EQ(got, want) << "row " << e.row;
  }
}

TEST_F(FrameTest, FramesAndTitles) {
  // The expected letters are the frame characters: a to d are the corners of the first set and A
  // to D those of the second. The title is centred in the inner width and the odd blank goes
  // right: "Title" in 10 columns leaves 5 blanks, 2 before and 3 after.
  struct Case {
    const char* name;
    int frameStyle;
    const char* title;
    int height, width;
    std::vector<Expected> rows;  // from row 1, column 2
  } cases[] = {
      {"first set, titled",
       1,
       "Hi",
       5,
       12,
       {{1, "a----------b"},
        {2, "|    Hi    |"},
        {3, "<---------->"},
        {4, "|          |"},
        {5, "c----------d"}}},
      {"second set, titled",
       2,
       "Hi",
       5,
       12,
       {{1, "A==========B"},
        {2, "!    Hi    !"},
        {3, "[==========]"},
        {4, "!          !"},
        {5, "C==========D"}}},
      {"untitled: no separator",
       7,
       nullptr,
       4,
       6,
       {{1, "A====B"}, {2, "!    !"}, {3, "!    !"}, {4, "C====D"}}},
      {"unframed, titled",
       0,
       "Title",
       4,
       10,
       {{1, "  Title   "}, {2, "----------"}, {3, "          "}, {4, "          "}}},
      {"title cut to the inner width",
       1,
       "Much too long",
       4,
       8,
       {{1, "a------b"}, {2, "|Much t|"}, {3, "<------>"}, {4, "c------d"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The screen is reset for each case so that nothing drawn by the one before can stand in for a
    // missing cell.
    ResetScreen(25, 80);
    // The 3 after the title is the title attribute and the 1 after the frame style the frame
    // attribute, which show on the screen as 0x13 and 0x11.
    WindowHandle h = OpenWindow(1, 2, static_cast<int16_t>(c.height), static_cast<int16_t>(c.width),
                                10, 20, 0, c.title, 3, static_cast<int16_t>(c.frameStyle), 1, 0, 0);
    SelectWindow(h);
    RefreshWindow();
    ExpectRows(2, c.rows);
    if (c.title != nullptr) {
      // A frame takes the first row and column, so the title row starts one further down and in
      // than in an unframed window.
      int titleRow = c.frameStyle != 0 ? 2 : 1;
      int innerLeft = c.frameStyle != 0 ? 3 : 2;
      EXPECT_EQ(ScreenAttribute(titleRow, innerLeft), 0x13);  // title row in the title attribute
      // Column 2 is the window's left edge, so in a framed window this is the character joining
      // the separator to the frame.
      EXPECT_EQ(ScreenAttribute(titleRow + 1, 2), 0x11);      // separator in the frame attribute
    }
    if (c.frameStyle != 0) {
      EXPECT_EQ(ScreenAttribute(1, 2), 0x11);
    }
    CloseWindow(h);
  }
}

TEST_F(FrameTest, SaveFocusDimsTheFrameAndRestoreFocusBringsItBack) {
  // Indexes 2 and 5 dim to 2 and the other four to 0, so a frame in index 5 goes from 0x15 to
  // 0x12.
  const uint8_t dimmed[6] = {0, 0, 2, 0, 0, 2};
  for (int attribute = 0; attribute < 6; ++attribute) {
    // The same index is given for title and frame, so one expected value serves both the corner at
    // 2, 2 and the title row at 3, 5.
    WindowHandle h = OpenWindow(2, 2, 6, 20, 2, 18, 0, "Title", static_cast<int16_t>(attribute), 2,
                                static_cast<int16_t>(attribute), 0, 0);
    SelectWindow(h);
    RefreshWindow();
    EXPECT_EQ(SaveFocus(), h);
    EXPECT_EQ(ScreenAttribute(2, 2), 0x10 + dimmed[attribute]) << attribute;
    EXPECT_EQ(ScreenAttribute(3, 5), 0x10 + dimmed[attribute]) << attribute;
    // Nothing is selected at this point, so RestoreFocus has to select the window as well as
    // redraw its frame.
    SelectWindow(NoWindow);
    RestoreFocus(h);
    EXPECT_EQ(CurrentWindow(nullptr), h);
    EXPECT_EQ(ScreenAttribute(2, 2), 0x10 + attribute);
    EXPECT_EQ(ScreenAttribute(3, 5), 0x10 + attribute);
    CloseWindow(h);
  }
}

TEST_F(FrameTest, FocusLeavesTheErrorWindowAndPendingFramesAlone) {
  // With no window selected there is nothing to dim, and the caller gets NoWindow back.
  EXPECT_EQ(SaveFocus(), NoWindow);
  WindowHandle error = OpenWindow(5, 5, 18, 70, 14, 68, 0, "Error", 2, 2, 1, 0, 0);
  SetErrorWindow(error);
  SelectWindow(error);
  RefreshWindow();
  std::vector<uint8_t> shown = Snapshot();
  // The handle is returned as for any window, but the frame keeps its attribute.
  EXPECT_EQ(SaveFocus(), error);
  EXPECT_EQ(Snapshot(), shown);

  WindowHandle pending = OpenWindow(1, 1, 4, 10, 2, 8, 0, nullptr, 0, 1, 1, 0, 0);
  // This window is selected but not refreshed, so its frame is not on the screen yet; dimming or
  // restoring it would draw cells that are not shown.
  SelectWindow(pending);
  EXPECT_EQ(SaveFocus(), pending);
  RestoreFocus(pending);
  EXPECT_EQ(Snapshot(), shown);

  // The error window is redrawn by its reporter, not by RestoreFocus.
  OvlFill({5, 5, 18, 70}, ' ', 0x07);
  // Selecting still happens: the error window becomes current although its wiped corner stays
  // blank.
  RestoreFocus(error);
  EXPECT_EQ(ScreenCharacter(5, 5), ' ');
  EXPECT_EQ(CurrentWindow(nullptr), error);
}

// --- The opening animation --------------------------------------------------------

// A clock that advances `step` hundredths every `perReads` readings and can
// photograph the screen at each reading: the animation reads it once before
// its first step and once after each step.
struct FakeClock {
  // Times are in hundredths of a second. The defaults give a clock that stands still, so no step
  // appears slow unless a test sets step.
  int start = 0, step = 0, perReads = 1;
  int reads = 0;
  bool photograph = false;
  std::vector<std::vector<uint8_t>> photos;
};
// Shared by the tests because the clock source is a plain function without arguments; ExplodeTest
// puts it back to its defaults before each test.
FakeClock fake;

DosClock ReadFake() {
  // The photo is taken before the time is worked out, so it shows the screen as it was when the
  // animation asked.
  if (fake.photograph) fake.photos.push_back(Snapshot());
  // Whole-number division holds the time still for perReads readings. From 9050 with step 1 and 16
  // readings, reading 800 gives 9100, which is 31 seconds and 0 hundredths.
  int value = fake.start + fake.reads * fake.step / fake.perReads;
  ++fake.reads;
  return {2024, 1, 1, 1, 12, 0, (value / 100) % 60, value % 100};
}

// All four edges belong to the box, so a window at row 5 with height 14 ends at row 18.
struct Box {
  int top, bottom, left, right;
  bool operator==(const Box&) const = default;
};

// The screen as a from-scratch drawing of box over background.
std::vector<uint8_t> Drawn(std::vector<uint8_t> background, const Box& b, char fill,
                           uint8_t attribute) {
  for (int r = b.top; r <= b.bottom; ++r) {
    for (int c = b.left; c <= b.right; ++c) {
      char ch = fill;
      bool topEdge = r == b.top, bottomEdge = r == b.bottom;
      bool leftEdge = c == b.left, rightEdge = c == b.right;
      if (topEdge || bottomEdge) {
        ch = leftEdge ? (topEdge ? 'a' : 'c') : rightEdge ? (topEdge ? 'b' : 'd') : '-';
      } else if (leftEdge || rightEdge) {
        ch = '|';
      }
      // A cell is two bytes, character then attribute, in rows of 80: row 5, column 20 starts at
      // (400 + 20) * 2 = 840.
      size_t at = (static_cast<size_t>(r) * 80 + c) * 2;
      background[at] = static_cast<uint8_t>(ch);
      background[at + 1] = attribute;
    }
  }
  return background;
}

// The box a photo shows, found by its top-left and bottom-right corners.
Box BoxIn(const std::vector<uint8_t>& photo) {
  Box b{-1, -1, -1, -1};
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      uint8_t ch = photo[(static_cast<size_t>(r) * 80 + c) * 2];
      // The scan runs row by row, so the first 'a' is the top-left corner and the last 'd' the
      // bottom-right one. Background and fill must hold neither letter, and a photo without a box
      // leaves all edges at -1.
      if (ch == 'a' && b.top < 0) b.top = r, b.left = c;
      if (ch == 'd') b.bottom = r, b.right = c;
    }
  }
  return b;
}

class ExplodeTest : public WindowFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first and the fake clock installed after it, so the clock is in
    // place when the test body starts.
    WindowFixture::SetUp();
    fake = FakeClock{};
    SetDosClockSource(ReadFake);
  }
  void UseSteps(int16_t steps) {
    // The preset takes effect in PrepareAnimation, so both calls are needed, in this order. A
    // preset of 0 makes it measure the speed with the clock.
    SetAnimationDelayPreset(steps);
    PrepareAnimation();
  }
  // Opens and selects a popup over a scribbled screen and returns that screen.
  std::vector<uint8_t> OpenOver(int top, int left, int height, int width) {
    // The scribble makes cells outside the box recognisable, so drawing beyond the box shows up in
    // a comparison.
    Scribble();
    WindowHandle h = OpenWindow(static_cast<int16_t>(top), static_cast<int16_t>(left),
                                static_cast<int16_t>(height), static_cast<int16_t>(width),
                                static_cast<int16_t>(height), static_cast<int16_t>(width), 1,
                                nullptr, 0, 1, 1, 0, 0);
    SelectWindow(h);
    return Snapshot();
  }
};

TEST_F(ExplodeTest, GrowsFromTheCentreDrawingOnlyWhatEachBoxGained) {
  UseSteps(100);
  std::vector<uint8_t> background = OpenOver(5, 20, 14, 40);
  fake.photograph = true;
  Explode('.', 4);

  // One reading before the first step and one after each of the 99 steps.
  ASSERT_EQ(fake.photos.size(), 100u);
  EXPECT_EQ(fake.photos[0], background);
  // The first box is 3 by 3 cells about the centre of the window, which spans rows 5 to 18 and
  // columns 20 to 59.
  EXPECT_EQ(BoxIn(fake.photos[1]), (Box{11, 13, 39, 41}));
  Box previous{11, 13, 39, 41};
  for (size_t i = 1; i < fake.photos.size(); ++i) {
    Box b = BoxIn(fake.photos[i]);
    // Explode adds to what is already on the screen, and each photo must equal a box drawn whole
    // over the background. An old edge left inside the larger box would fail here.
    ASSERT_EQ(fake.photos[i], Drawn(background, b, '.', 0x14)) << "step " << i;
    EXPECT_TRUE(b.top <= previous.top && b.bottom >= previous.bottom && b.left <= previous.left &&
                b.right >= previous.right)
        << "step " << i;
    previous = b;
  }
  // The full box is drawn after the last clock reading, so no photo holds it and the screen itself
  // is compared.
  EXPECT_EQ(Snapshot(), Drawn(background, {5, 18, 20, 59}, '.', 0x14));
  EXPECT_EQ(AnimationStepCount(), 100);
}

TEST_F(ExplodeTest, StepCountOfThreeDrawsTwoBoxesThenTheFullOne) {
  UseSteps(3);
  std::vector<uint8_t> background = OpenOver(2, 10, 9, 30);
  fake.photograph = true;
  Explode(' ', 0);
  // Three is the lowest count seen to animate: one reading before the start, one after each of two
  // steps, then the full box.
  ASSERT_EQ(fake.photos.size(), 3u);
  Box first = BoxIn(fake.photos[1]), second = BoxIn(fake.photos[2]);
  EXPECT_EQ(fake.photos[2], Drawn(background, second, ' ', 0x10));
  EXPECT_NE(first, second);
  EXPECT_NE(second, (Box{2, 10, 10, 39}));
  EXPECT_EQ(Snapshot(), Drawn(background, {2, 10, 10, 39}, ' ', 0x10));
}

TEST_F(ExplodeTest, SmallWindowsAndLowStepCountsOpenWithoutAnimation) {
  // Each case has one cause: a height of 2, a width of 7, or a step count of 2 or 1. The window is
  // then left undrawn by Explode.
  struct Case {
    int16_t steps;
    int height, width;
  } cases[] = {{16, 2, 30}, {16, 10, 7}, {2, 10, 30}, {1, 10, 30}};
  for (const Case& c : cases) {
    UseSteps(c.steps);
    std::vector<uint8_t> background = OpenOver(3, 3, c.height, c.width);
    Explode('.', 1);
    EXPECT_EQ(Snapshot(), background) << c.steps << " " << c.height << "x" << c.width;
    // The count is not reset between cases, so zero means that no case, nor its preset, read the
    // clock.
    EXPECT_EQ(fake.reads, 0);
    CloseWindow(CurrentWindow(nullptr));
  }
}

TEST_F(ExplodeTest, ASlowStepShortensLaterAnimations) {
  UseSteps(20);
  fake.step = 30;  // every step takes 0.3 seconds
  std::vector<uint8_t> background = OpenOver(4, 4, 12, 40);
  Explode('.', 1);
  // The first step already takes too long, so the remaining ones are skipped, yet the window still
  // ends at its full size.
  EXPECT_EQ(fake.reads, 2);  // one step, then the full box
  EXPECT_EQ(Snapshot(), Drawn(background, {4, 15, 4, 43}, '.', 0x11));
  EXPECT_EQ(AnimationStepCount(), 1);

  CloseWindow(CurrentWindow(nullptr));
  background = OpenOver(4, 4, 12, 40);
  Explode('.', 1);
  // The count has dropped to 1, too low to animate, so the second call draws nothing.
  EXPECT_EQ(Snapshot(), background);
}

TEST_F(ExplodeTest, CalibrationCountsTheClockReadingsOfOneSecond) {
  // One hundredth every 16 readings, across the turn of a second: 1,600
  // readings in the second that is counted, 50 steps.
  fake.start = 9050;
  fake.step = 1;
  fake.perReads = 16;
  UseSteps(0);
  EXPECT_EQ(AnimationStepCount(), 50);

  // The readings used for measuring are cleared, so the zero below shows that a preset other than
  // 0 is taken as it is, without the clock.
  fake.reads = 0;
  UseSteps(7);
  EXPECT_EQ(AnimationStepCount(), 7);
  EXPECT_EQ(fake.reads, 0);
}

}  // namespace
}  // namespace orvane::test
