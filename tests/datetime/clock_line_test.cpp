// The clock line on the memory screen with a settable clock: the band's
// cells, what each tick writes, the day and country changing under it, the
// idle routine that drives it, and the rows it takes from the windows.
#include "datetime/clock_line.h"

#include <string>
#include <vector>

#include "date_time_fixture.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/numbers.h"
#include "runtime/overlay/overlay.h"
#include "runtime/screen/screen.h"
#include "support/scripted_input.h"
#include "windows/attributes.h"
#include "windows/frame.h"
#include "windows/window.h"

namespace orvane::test {
namespace {

// Index i gives the byte 0x10 + i, so that a cell tells its attribute index.
const uint8_t kSets[1 + 6] = {1, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
constexpr uint8_t kBand = 0x12;

constexpr MessageNumber kFirst = 0xFFF5;
constexpr MessageNumber kSecond = 0xFFF6;

std::string Row(int row) {
  std::string s;
  for (int c = 0; c < ScreenColumns(); ++c) s += static_cast<char>(ScreenCharacter(row, c));
  return s;
}

// The right-hand end of row 1: the band's line ends at column 77, one
// before the blank column and the frame.
std::string LineEnd(const std::string& line) {
  return std::string(78 - line.size(), ' ') + line + " |";
}

// Columns written since the last call, "first-last", or "" for none.
std::string Written(int row) {
  int first = 0, last = 0;
  if (!TakeScreenChanges(row, &first, &last)) return "";
  return std::to_string(first) + "-" + std::to_string(last);
}
void ForgetWrites() {
  for (int r = 0; r < ScreenRows(); ++r) Written(r);
}

class ClockLineTest : public DateTimeTest {
 protected:
  void SetUp() override {
    DateTimeTest::SetUp();
    InstallAttributeSets(kSets);
    SetAnimationDelayPreset(8);  // the clock stands still: no calibrating against it
    InitWindows();
    std::vector<uint8_t> chars(45, '?');
    const char* frame = "-=|!abcd";  // lines, then the corners of the first set
    for (int i = 0; frame[i] != '\0'; ++i) chars[i] = static_cast<uint8_t>(frame[i]);
    BuildFrameSets(chars.data());
    RegisterMessage(kFirst, "Orvane");
    RegisterMessage(kSecond, "Run-time");
  }

  static void SetTime(int hour, int minute, int second = 0) {
    world.clock.hour = hour;
    world.clock.minute = minute;
    world.clock.second = second;
  }
  static IdleRoutine Idle() {
    IdleRoutine routine = nullptr;
    int16_t beforePolling = 1;
    GetIdleRoutine(&routine, &beforePolling);
    EXPECT_EQ(beforePolling, 0);
    return routine;
  }
};

TEST_F(ClockLineTest, OpensTheBandWithTheTextsAndTheClock) {
  WindowHandle dialog = OpenWindow(10, 10, 5, 20, 3, 18, 0, nullptr, 0, 1, 1, 1, 0);
  SelectWindow(dialog);
  ASSERT_EQ(OpenClockLine(kFirst, kSecond, 1), 0);

  EXPECT_EQ(CurrentWindow(nullptr), dialog);
  EXPECT_EQ(ReservedRows(), 4);
  EXPECT_EQ(Row(0), "a" + std::string(78, '-') + "b");
  EXPECT_EQ(Row(1), "| Orvane  Run-time  " + LineEnd("Friday  March 15, 2024  14:07").substr(20));
  EXPECT_EQ(Row(2), "|" + std::string(78, ' ') + "|");
  EXPECT_EQ(Row(3), "c" + std::string(78, '-') + "d");
  EXPECT_EQ(Row(4), std::string(80, ' '));
  for (int r = 1; r <= 2; ++r) {
    for (int c = 1; c <= 78; ++c) ASSERT_EQ(ScreenAttribute(r, c), kBand) << r << "," << c;
  }
  EXPECT_EQ(ScreenAttribute(0, 0), kBand);  // the frame in attribute 2 too
  EXPECT_EQ(ScreenAttribute(4, 0), NormalAttribute);
  EXPECT_EQ(Idle(), ClockTick);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ClockLineTest, KindChoosesTheHeight) {
  struct Case {
    int16_t kind;
    int height;
  } cases[] = {{0, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 5}, {5, 6}, {6, 4}, {-1, 4}};
  for (const Case& c : cases) {
    ResetScreen(25, 80);
    ASSERT_EQ(OpenClockLine(kFirst, kSecond, c.kind), 0);
    EXPECT_EQ(ReservedRows(), c.height) << c.kind;
    EXPECT_EQ(Row(c.height - 1), "c" + std::string(78, '-') + "d") << c.kind;
    EXPECT_EQ(Row(c.height), std::string(80, ' ')) << c.kind;
    EXPECT_EQ(Row(1).substr(2, 6), "Orvane") << c.kind;  // kind 0: the one inner row
    CloseClockLine();
  }
}

TEST_F(ClockLineTest, TicksWriteOnlyWhenTheMinuteChanges) {
  ASSERT_EQ(OpenClockLine(kFirst, kSecond, 0), 0);
  ForgetWrites();

  SetTime(14, 7, 59);
  EXPECT_EQ(ClockTick(), 0);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(Written(r), "") << r;

  SetTime(14, 8, 0);
  EXPECT_EQ(ClockTick(), 0);
  EXPECT_EQ(Written(1), "49-77");  // the line, nothing else
  for (int r = 0; r < 25; ++r) EXPECT_EQ(Written(r), "") << r;
  EXPECT_EQ(Row(1).substr(20), LineEnd("Friday  March 15, 2024  14:08").substr(20));

  // The same minute of another hour is another minute.
  SetTime(15, 8, 0);
  ClockTick();
  EXPECT_EQ(Row(1).substr(73, 5), "15:08");

  ForgetWrites();
  EXPECT_EQ(ClockTick(), 0);
  EXPECT_EQ(Written(1), "");
  EXPECT_EQ(ClockRefresh(), 0);  // within the same minute
  EXPECT_EQ(Written(1), "49-77");
}

TEST_F(ClockLineTest, TheLineFollowsTheDayAndBlanksWhatAShorterLineLeaves) {
  struct Case {
    int year, month, day, hour, minute;
    const char* line;
    const char* written;  // on row 1
  } cases[] = {
      {2024, 3, 15, 23, 59, "Friday  March 15, 2024  23:59", "49-77"},
      {2024, 3, 16, 0, 0, "Saturday  March 16, 2024  0:00", "48-77"},   // longer
      {2024, 3, 31, 23, 59, "Sunday  March 31, 2024  23:59", "48-77"},  // shorter by one
      {2024, 4, 1, 0, 0, "Monday  April 1, 2024  0:00", "49-77"},
      {2024, 4, 1, 9, 59, "Monday  April 1, 2024  9:59", "51-77"},
      {2024, 4, 1, 10, 0, "Monday  April 1, 2024  10:00", "50-77"},
      // The clock set to the same day of another month.
      {2024, 5, 1, 10, 1, "Wednesday  May 1, 2024  10:01", "49-77"},
  };
  ASSERT_EQ(OpenClockLine(kFirst, kSecond, 1), 0);
  for (const Case& c : cases) {
    SetToday(c.year, c.month, c.day);
    SetTime(c.hour, c.minute);
    ForgetWrites();
    EXPECT_EQ(ClockTick(), 0);
    EXPECT_EQ(Row(1).substr(20), LineEnd(c.line).substr(20)) << c.line;
    EXPECT_EQ(Written(1), c.written) << c.line;
    for (int c2 = 20; c2 < 79; ++c2) ASSERT_EQ(ScreenAttribute(1, c2), kBand) << c.line;
  }
}

TEST_F(ClockLineTest, ACountryChangeShowsAtTheNextMinuteAndTheDateAtTheNextDay) {
  ASSERT_EQ(OpenClockLine(kFirst, kSecond, 1), 0);
  SetCountry(1, '.', '.', false);

  ClockTick();  // the same minute: nothing changes
  EXPECT_EQ(Row(1).substr(20), LineEnd("Friday  March 15, 2024  14:07").substr(20));

  SetTime(14, 8);
  ClockTick();
  EXPECT_EQ(Row(1).substr(20), LineEnd("Friday  March 15, 2024  2.08 pm").substr(20));

  ClockRefresh();
  EXPECT_EQ(Row(1).substr(20), LineEnd("Friday  15 March 2024  2.08 pm").substr(20));

  SetCountry(0, '/', ':', true);
  SetToday(2024, 3, 16);
  SetTime(14, 9);
  ClockTick();
  EXPECT_EQ(Row(1).substr(20), LineEnd("Saturday  March 16, 2024  14:09").substr(20));
}

// Each wait moves the fixture's clock on by a minute.
void WaitAMinute(int) {
  if (++world.clock.minute == 60) {
    world.clock.minute = 0;
    ++world.clock.hour;
  }
}

TEST_F(ClockLineTest, TheIdleRoutineKeepsTheClockWhileAReadWaits) {
  // Input that arrives after three waits, on the fixture's clock.
  StartScript({"", "", "", "x"});
  SetDosClockSource(FixedClock);
  script.onWait = WaitAMinute;
  ASSERT_EQ(OpenClockLine(kFirst, kSecond, 1), 0);
  uint8_t byte = 0;
  EXPECT_EQ(ReadKey(&byte), 0);  // the ticks never end the read
  EXPECT_EQ(byte, 'x');
  // The last wait took the clock to 14:10, but the byte came before the
  // idle routine's next turn.
  EXPECT_EQ(Row(1).substr(73, 5), "14:09");

  // The run-time mode brings the clock back after the application's mode.
  EnterApplicationMode();
  EXPECT_EQ(Idle(), nullptr);
  EnterRunTimeMode();
  EXPECT_EQ(Idle(), ClockTick);
}

TEST_F(ClockLineTest, TextsTooLongForTheLeftPartAreWarnedOfAndStillWritten) {
  struct Case {
    const char* first;
    const char* second;
    bool warned;
  } cases[] = {
      {"Seventeen letters", "Seventeen letters", false},  // 36 with the blanks
      {"Seventeen letters", "Eighteen letters!!", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    Reports().clear();
    ResetScreen(25, 80);
    RegisterMessage(kFirst, c.first);
    RegisterMessage(kSecond, c.second);
    ASSERT_EQ(OpenClockLine(kFirst, kSecond, 1), 0);
    const std::vector<Report> warning = {{'M', MessageClockTextsTooLong, 0, 3, {}}};
    EXPECT_EQ(Reports(), c.warned ? warning : std::vector<Report>{});
    const std::string texts = std::string(c.first) + "  " + c.second;
    EXPECT_EQ(Row(1).substr(2, texts.size()), texts);
    CloseClockLine();
  }
}

TEST_F(ClockLineTest, TextsPastTheBandOrMissingAreLeftOut) {
  const std::string wide(254, 'x');
  RegisterMessage(kFirst, wide.c_str());
  RegisterMessage(kSecond, "Second");
  ASSERT_EQ(OpenClockLine(kFirst, kSecond, 1), 0);
  EXPECT_EQ(Row(1).substr(0, 49), "| " + wide.substr(0, 47));  // the clock from column 49
  CloseClockLine();

  // A registered slot that holds no text.
  ASSERT_EQ(OpenClockLine(kFirst + 2, kSecond, 1), 0);
  EXPECT_EQ(Row(1).substr(0, 12), "|   Second  ");
}

TEST_F(ClockLineTest, ABandThatCannotOpenLeavesTheRowsAndTheIdleRoutineAlone) {
  SetReservedRows(1);
  FailAllocationsAfter(0);
  EXPECT_EQ(OpenClockLine(kFirst, kSecond, 1), -2);
  AllowAllocations();
  for (int i = 0; i < WindowTableSize; ++i)
    OpenWindow(5, 5, 3, 10, 1, 8, 0, nullptr, 0, 1, 1, 0, 0);
  EXPECT_EQ(OpenClockLine(kFirst, kSecond, 1), -1);
  EXPECT_EQ(ReservedRows(), 1);
  EXPECT_EQ(Idle(), nullptr);
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(ClockLineTest, ClosingGivesTheRowsBackAndOpeningAgainReplacesTheBand) {
  ASSERT_EQ(OpenClockLine(kFirst, kSecond, 5), 0);
  ASSERT_EQ(OpenClockLine(kFirst, kSecond, 0), 0);  // the first band's slot is reused
  EXPECT_EQ(ReservedRows(), 3);
  EXPECT_EQ(Row(3), std::string(80, ' '));  // the taller band is gone
  WindowHandle next = OpenWindow(5, 5, 3, 10, 1, 8, 0, nullptr, 0, 1, 1, 0, 0);
  EXPECT_EQ(next, 1);
  CloseWindow(next);

  CloseClockLine();
  EXPECT_EQ(ReservedRows(), 0);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(Row(r), std::string(80, ' ')) << r;
    EXPECT_EQ(ScreenAttribute(r, 40), 0x10) << r;
  }
  EXPECT_EQ(Idle(), nullptr);
  EnterRunTimeMode();
  EXPECT_EQ(Idle(), nullptr);

  ForgetWrites();
  SetTime(14, 30);
  EXPECT_EQ(ClockTick(), 0);  // no band: nothing written
  EXPECT_EQ(Written(1), "");
  CloseClockLine();  // closed already: nothing happens
  EXPECT_EQ(OpenWindow(5, 5, 3, 10, 1, 8, 0, nullptr, 0, 1, 1, 0, 0), 0);
}

TEST_F(ClockLineTest, WindowsAreCentredAndPlacedBelowTheBand) {
  int16_t row = 0, column = 0;
  ScreenCentre(&row, &column);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(column, 39);

  ASSERT_EQ(OpenClockLine(kFirst, kSecond, 0), 0);
  ScreenCentre(&row, &column);
  EXPECT_EQ(row, 13);
  EXPECT_EQ(column, 39);

  struct Case {
    int height, result, top;
  } cases[] = {
      {10, 0, 9},   // centred below the band
      {21, 0, 3},   // too tall for a free row: right under the band
      {20, 0, 4},   // one free row under the band
      {22, 0, 3},   // every row the band leaves
      {23, -1, 0},  // more than the band leaves
  };
  for (const Case& c : cases) {
    uint8_t top = 0, left = 0;
    EXPECT_EQ(PlaceWindow(0, 0, static_cast<int16_t>(c.height), 40, &top, &left), c.result)
        << c.height;
    if (c.result == 0) {
      EXPECT_EQ(top, c.top) << c.height;
    }
  }
  CloseClockLine();
  uint8_t top = 0, left = 0;
  EXPECT_EQ(PlaceWindow(0, 0, 23, 40, &top, &left), 0);
  EXPECT_EQ(top, 1);
}

}  // namespace
}  // namespace orvane::test
