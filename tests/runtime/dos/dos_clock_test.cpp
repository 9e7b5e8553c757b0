// The DOS clock, version and bell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "runtime/dos/dos.h"
#include "support/module_reset.h"

namespace orvane {
namespace {

// The source is a plain function without state of its own, so the time it hands out sits here; a
// test may change it between calls without installing the source again.
DosClock testClock;
DosClock TestClock() {
  return testClock;
}

class DosClockTest : public ::testing::Test {
 protected:
  // HostClockGivesLocalTime installs no source, so one set by an earlier test must not outlive it.
  void TearDown() override { test::ResetEveryModule(); }
};

TEST_F(DosClockTest, SecondsOfDayCountsFromMidnight) {
  SetDosClockSource(TestClock);
  struct Case {
    int hour, minute, second;
    int32_t seconds;
  } cases[] = {
      {0, 0, 0, 0}, {0, 0, 59, 59}, {1, 0, 0, 3600}, {12, 34, 56, 45296}, {23, 59, 59, 86399},
  };
  for (const Case& c : cases) {
    // The 99 hundredths must not round up: 23:59:59.99 stays 86399. 12:34:56 gives (12 * 60 + 34)
    // * 60 + 56 = 45296, already too large for a signed 16-bit result.
    testClock = {2024, 2, 29, 4, c.hour, c.minute, c.second, 99};
    EXPECT_EQ(SecondsOfDay(), c.seconds) << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST_F(DosClockTest, DateAndTimeComeThroughThePointersGiven) {
  SetDosClockSource(TestClock);
  testClock = {1999, 12, 31, 5, 7, 8, 9, 10};
  int16_t year = -1, month = -1, day = -1, weekday = -1;
  DosGetDate(&year, &month, &day, &weekday);
  EXPECT_EQ(year, 1999);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);
  EXPECT_EQ(weekday, 5);
  DosGetDate(&year, &month, &day, nullptr);

  int16_t hour = -1, minute = -1, second = -1, hundredths = -1;
  DosGetTime(&hour, &minute, &second, &hundredths);
  EXPECT_EQ(hour, 7);
  EXPECT_EQ(minute, 8);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(hundredths, 10);

  // A new time, so that values left from the call above cannot pass for fresh ones.
  testClock = {1999, 12, 31, 5, 21, 22, 23, 24};
  int16_t untouched[2] = {-7, -7};
  DosGetTime(&hour, &minute, nullptr, nullptr);
  EXPECT_EQ(hour, 21);
  EXPECT_EQ(minute, 22);
  DosGetTime(&hour, &minute, &untouched[0], nullptr);
  EXPECT_EQ(untouched[0], 23);
  EXPECT_EQ(untouched[1], -7);
}

TEST_F(DosClockTest, HostClockGivesLocalTime) {
  // The clock the DOS layer reads: time() comes from a coarser one that
  // can lag behind it by a tick at the turn of a second.
  auto realSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec;
  };
  time_t before = realSeconds();
  int16_t year, month, day, weekday, hour, minute, second, hundredths;
  DosGetDate(&year, &month, &day, &weekday);
  DosGetTime(&hour, &minute, &second, &hundredths);
  time_t after = realSeconds();
  struct tm first, last;
  localtime_r(&before, &first);
  localtime_r(&after, &last);
  auto seconds = [](const tm& t) { return (t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec; };
  // A run across midnight has a date that may match either end and seconds that start again at 0,
  // so only the hundredths are checked then.
  bool sameDay = first.tm_mday == last.tm_mday;
  if (sameDay) {
    EXPECT_EQ(year, first.tm_year + 1900);
    EXPECT_EQ(month, first.tm_mon + 1);
    EXPECT_EQ(day, first.tm_mday);
    EXPECT_EQ(weekday, first.tm_wday);
    int now = (hour * 60 + minute) * 60 + second;
    EXPECT_GE(now, seconds(first));
    EXPECT_LE(now, seconds(last));
  }
  EXPECT_GE(hundredths, 0);
  EXPECT_LE(hundredths, 99);
}

TEST(DosVersion, IsFiveZero) {
  EXPECT_EQ(DosGetVersion(), 0x0500);
  EXPECT_GT(DosGetVersion(), 0x2FF);  // callers ask "3.0 or later" this way
}

// --- Bell ------------------------------------------------------------------------

TEST(DosBeep, WritesBelToStandardOutput) {
  // Text still buffered would otherwise be flushed into the pipe and counted with the bell.
  std::fflush(stdout);
  int saved = dup(1);
  int ends[2];
  ASSERT_GE(saved, 0);
  ASSERT_EQ(pipe(ends), 0);
  dup2(ends[1], 1);
  Beep();
  // Putting descriptor 1 back drops one write end and the close below drops the other; with none
  // left, read returns 0 instead of blocking if no bell came. The bell must have left any buffer
  // by now, or it would miss the pipe.
  dup2(saved, 1);
  close(saved);
  close(ends[1]);
  char bytes[4] = {};
  EXPECT_EQ(read(ends[0], bytes, sizeof bytes), 1);
  EXPECT_EQ(bytes[0], 0x07);
  close(ends[0]);
}

}  // namespace
}  // namespace orvane
