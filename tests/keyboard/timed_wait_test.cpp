// Timed waits on a scripted clock: their length, across midnight too, the
// leave key ending them early, and what they do to the input and the keys.
#include "keyboard/timed_wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard/keyboard.h"
#include "support/module_reset.h"
#include "support/scripted_input.h"

namespace orvane {
namespace {

using test::Bytes;

// The keyboard, its idle routine and the scripted clock are state shared between tests, so each
// test must end in a full reset or its keys and handlers would reach the next one.
class TimedWait : public ::testing::Test {
 protected:
  void TearDown() override { test::ResetEveryModule(); }
};

// Counts from midnight and does not wrap, so a wait that crosses midnight expects a small number:
// five seconds from 23:59:58 end at Seconds(0, 0, 3), which is 3.
constexpr int32_t Seconds(int hour, int minute, int second) {
  return (hour * 60 + minute) * 60 + second;
}

TEST_F(TimedWait, EndsAfterItsSecondsOrAtTheLeaveKey) {
  struct Case {
    const char* what;
    int hour, minute, second, hundredths;
    int16_t n;
    // An arrival wakes the sleep without moving the clock, while "" lets the time run out. Three
    // dropped chunks in a 3-second wait therefore cost 3 + 3 = 6 sleeps, and a leave key after one
    // empty sleep ends the wait at 12:00:01 on the second sleep.
    std::vector<std::string> arrivals;  // one per sleep; "" nothing came
    int32_t endsAt;
    std::size_t sleeps;
    // Only the last case sets this: x is dropped, the leave key is used up, and y and z stay
    // readable as c79 and c7A.
    const char* left = "";  // what the next reads give; "" nothing is left
  } cases[] = {
      {"whole seconds", 10, 0, 0, 0, 3, {}, Seconds(10, 0, 3), 3},
      {"from inside a second: counted from its start", 10, 0, 0, 50, 3, {}, Seconds(10, 0, 3), 3},
      {"across midnight", 23, 59, 58, 0, 5, {}, Seconds(0, 0, 3), 5},
      {"ending at midnight", 23, 59, 58, 0, 2, {}, 0, 2},
      {"nothing to wait", 12, 0, 0, 0, 0, {}, Seconds(12, 0, 0), 0},
      {"the leave key ends it", 12, 0, 0, 0, 5, {"", "\x1b"}, Seconds(12, 0, 1), 2},
      {"other input is dropped",
       12,
       0,
       0,
       0,
       3,
       {"ab", Bytes({0, 0x48}), "\r"},
       Seconds(12, 0, 3),
       6},
      {"input behind the leave key stays",
       23,
       59,
       59,
       0,
       9,
       {"", "",
        "x\x1b"
        "yz"},
       Seconds(0, 0, 1),
       3,
       "c79 c7A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::StartScript({});
    for (const std::string& chunk : c.arrivals) test::Arrive({chunk});
    test::SetClock(c.hour, c.minute, c.second, c.hundredths);
    Pause(c.n);
    EXPECT_EQ(test::ClockSeconds(), c.endsAt);
    EXPECT_EQ(test::script.waitTimeouts.size(), c.sleeps) << "one sleep per second, no spinning";
    for (int t : test::script.waitTimeouts) EXPECT_GT(t, 0);
    if (*c.left == '\0') {
      EXPECT_EQ(KeyPending(), 0);
    } else {
      EXPECT_EQ(test::ReadKeys(2), c.left);
    }
  }
}

TEST_F(TimedWait, LeavesTheKeysAsItFoundThem) {
  // Static because a lambda without captures can still reach it; cleared by hand since a static
  // keeps its value if the test is repeated in one process.
  static int leaves;
  leaves = 0;
  struct Case {
    const char* what;
    uint8_t leaveState;
  } cases[] = {{"off", KeyOff}, {"enabled", KeyEnabled}, {"hot", KeyHot}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::StartScript({});
    test::Arrive({"\x1b"});
    test::SetClock(8, 0, 0);
    const uint8_t keys[] = {KeyUp, KeyTab, EndOfKeyList};
    // The leave key is not in this list, so it starts out off; the two lines below then put it
    // into the state of the case.
    RestoreEnabledKeys(keys);
    if (c.leaveState == KeyEnabled) EnableKey(KeyLeave);
    if (c.leaveState == KeyHot) BindHotKey(KeyLeave, [] { ++leaves; });
    WaitSeconds(test::ClockSeconds(), 10);
    EXPECT_EQ(test::ClockSeconds(), Seconds(8, 0, 0)) << "the leave key ended it";
    EXPECT_EQ(KeyState(KeyLeave), c.leaveState);
    EXPECT_EQ(KeyState(KeyUp), KeyEnabled);
    EXPECT_EQ(KeyState(KeyDown), KeyOff);
  }
  EXPECT_EQ(leaves, 0) << "during the wait the leave key only ends it";
  // Outside a wait the same byte must run the handler and not count as a pending key.
  test::script.ready = "\x1b";  // the hot case ran last
  EXPECT_EQ(KeyPending(), 0);
  EXPECT_EQ(leaves, 1) << "the hot key's handler is back";
}

TEST_F(TimedWait, HotKeysAndTheIdleRoutineRunMeanwhile) {
  static int helps, idles;
  helps = idles = 0;
  test::StartScript({});
  test::Arrive({"", Bytes({0, 0x3B}), ""});
  test::SetClock(9, 30, 0);
  BindHotKey(KeyHelp, [] { ++helps; });
  SetIdleRoutine(
      [] {
        ++idles;
        return int16_t{0};
      },
      0);
  Pause(2);
  EXPECT_EQ(test::ClockSeconds(), Seconds(9, 30, 2));
  EXPECT_EQ(helps, 1);
  // Two seconds cut into turns of at most IdleTurnMs need at least 2000 / IdleTurnMs turns.
  EXPECT_GE(idles, 2 * 1000 / IdleTurnMs) << "a turn at every poll, every turn's time at most";
  for (int t : test::script.waitTimeouts) EXPECT_LE(t, IdleTurnMs);
}

TEST_F(TimedWait, AFailingIdleRoutineDoesNotStretchTheWait) {
  test::StartScript({});
  test::SetClock(9, 0, 0);
  // A negative result from the idle routine must neither end the wait early nor lengthen it: two
  // seconds from 9:00:00 still end at 9:00:02.
  SetIdleRoutine([] { return int16_t{-5}; }, 1);
  Pause(2);
  EXPECT_EQ(test::ClockSeconds(), Seconds(9, 0, 2));
}

}  // namespace
}  // namespace orvane
