// The DOS clock, version, country block and bell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "runtime/dos.h"
#include "support/module_reset.h"

namespace orvane {
namespace {

// Checks the clock, country and bell calls by controlling what each one reads from or writes to.
// The clock tests with fixed times install TestClock as the source and then assign the shared
// testClock. TestClock copies it out on every call, so a new assignment takes effect without
// installing the source again. The country tests either set the process locale, pass locale texts
// straight to the block builder, or swap the source. The bell test redirects descriptor 1 into a
// pipe and reads back what arrives.
DosClock testClock;
DosClock TestClock() {
  return testClock;
}

class DosClockTest : public ::testing::Test {
 protected:
  // HostClockGivesLocalTime installs no source of its own, so a TestClock left behind by an
  // earlier test would make it compare fixed values with the host's time.
  void TearDown() override { test::ResetEveryModule(); }
};

TEST_F(DosClockTest, SecondsOfDayCountsFromMidnight) {
  SetDosClockSource(TestClock);
  struct Case {
    int hour, minute, second;
    // Wider than 16 bits because the later cases exceed 32767: 12:34:56 is 43200 + 2040 + 56 =
    // 45296.
    int32_t seconds;
  } cases[] = {
      {0, 0, 0, 0}, {0, 0, 59, 59}, {1, 0, 0, 3600}, {12, 34, 56, 45296}, {23, 59, 59, 86399},
  };
  for (const Case& c : cases) {
    // The hundredths stay at 99 so that rounding up to the next second would fail each case.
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
  // A null weekday must be accepted; returning from the call is the whole check.
  DosGetDate(&year, &month, &day, nullptr);

  int16_t hour = -1, minute = -1, second = -1, hundredths = -1;
  DosGetTime(&hour, &minute, &second, &hundredths);
  EXPECT_EQ(hour, 7);
  EXPECT_EQ(minute, 8);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(hundredths, 10);

  // Every time field differs from the first reading, so values left over from that call cannot
  // pass.
  testClock = {1999, 12, 31, 5, 21, 22, 23, 24};
  int16_t untouched[2] = {-7, -7};
  DosGetTime(&hour, &minute, nullptr, nullptr);
  EXPECT_EQ(hour, 21);
  EXPECT_EQ(minute, 22);
  // With hundredths null, the 24 must go nowhere. The neighbouring element would show a write
  // wider than 16 bits.
  DosGetTime(&hour, &minute, &untouched[0], nullptr);
  EXPECT_EQ(untouched[0], 23);
  EXPECT_EQ(untouched[1], -7);
}

TEST_F(DosClockTest, HostClockGivesLocalTime) {
  time_t before = time(nullptr);
  int16_t year, month, day, weekday, hour, minute, second, hundredths;
  DosGetDate(&year, &month, &day, &weekday);
  DosGetTime(&hour, &minute, &second, &hundredths);
  time_t after = time(nullptr);
  struct tm first, last;
  localtime_r(&before, &first);
  localtime_r(&after, &last);
  auto seconds = [](const tm& t) { return (t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec; };
  // When midnight falls between the two readings, the date may belong to either day and the
  // seconds no longer lie between the bounds, so those checks are skipped.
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
  // The major version is in the high byte, so 0x2FF is the highest possible 2.x.
  EXPECT_GT(DosGetVersion(), 0x2FF);  // callers ask "3.0 or later" this way
}

// --- Country -------------------------------------------------------------------

std::string Text(const uint8_t* block, int offset) {
  // Reads up to the first zero, so each field passed here must be terminated within the block.
  return reinterpret_cast<const char*>(block + offset);
}

TEST(DosCountry, CLocaleGivesMonthDayYearWithSlashAndA24HourClock) {
  // Copied into a string because a later setlocale call may overwrite the text the pointer refers
  // to.
  std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  // The extra bytes are a guard area behind the block.
  uint8_t block[CountryBlockSize + 4];
  std::memset(block, 0xEE, sizeof block);
  EXPECT_NE(DosGetCountry(block), -1);
  std::setlocale(LC_ALL, saved.c_str());

  EXPECT_EQ(block[0] | block[1] << 8, 0);
  EXPECT_EQ(Text(block, CountryDateSeparatorOffset), "/");
  EXPECT_EQ(Text(block, CountryTimeSeparatorOffset), ":");
  EXPECT_EQ(block[CountryTimeFormatOffset] & 1, 1);
  EXPECT_EQ(Text(block, CountryDecimalOffset), ".");
  EXPECT_EQ(Text(block, CountryListSeparatorOffset), ",");
  for (int i = 18; i < 22; ++i) EXPECT_EQ(block[i], 0) << i;  // no case-map routine
  for (int i = 24; i < CountryBlockSize; ++i) EXPECT_EQ(block[i], 0) << i;
  EXPECT_EQ(block[CountryBlockSize], 0xEE);  // 34 bytes and no more
}

TEST(DosCountry, BlockFollowsTheLocalesFormats) {
  // A separator of three UTF-8 bytes; the cases that use it expect a single plain blank.
  const char* nbsp = "\xe2\x80\xaf";
  struct Case {
    // CHAR_MAX is the C library's mark for a numeric locale value that is not available; the first
    // case expects format 0 and 2 digits from it.
    DosLocaleTexts texts;
    // 0 is month first, 1 day first, 2 year first. Modifiers do not hide the order: "%-d.%-m.%Y"
    // gives 1 and "%Ey/%Om/%Od" gives 2.
    int dateFormat;
    const char* dateSeparator;
    const char* timeSeparator;
    bool hours24;
    const char* decimal;
    const char* thousands;
    // A semicolon where the decimal separator is a comma, otherwise a comma, so that lists and
    // decimals stay distinct.
    const char* list;
    // "$" and "kr" are kept, while the euro and pound signs give way to "EUR" and "GBP", without
    // the trailing blank.
    const char* currency;
    int currencyFormat;
    int digits;
  } cases[] = {
      {{"%m/%d/%y", "%H:%M:%S", ".", "", "", "", CHAR_MAX, CHAR_MAX, CHAR_MAX},
       0,
       "/",
       ":",
       true,
       ".",
       "",
       ",",
       "",
       0,
       2},
      {{"%m/%d/%Y", "%r", ".", ",", "$", "USD ", 1, 0, 2},
       0,
       "/",
       ":",
       false,
       ".",
       ",",
       ",",
       "$",
       0,
       2},
      {{"%d.%m.%Y", "%T", ",", ".", "\xe2\x82\xac", "EUR ", 0, 1, 2},
       1,
       ".",
       ":",
       true,
       ",",
       ".",
       ";",
       "EUR",
       3,
       2},
      {{"%Y-%m-%d", "%H:%M:%S", ",", nbsp, "kr", "SEK ", 0, 1, 2},
       2,
       "-",
       ":",
       true,
       ",",
       " ",
       ";",
       "kr",
       3,
       2},
      {{"%d/%m/%y", "%H:%M:%S", ".", ",", "\xc2\xa3", "GBP ", 1, 0, 2},
       1,
       "/",
       ":",
       true,
       ".",
       ",",
       ",",
       "GBP",
       0,
       2},
      {{"%d.%m.%Y", "%H.%M.%S", ",", nbsp, "", "", 0, 1, 2},
       1,
       ".",
       ".",
       true,
       ",",
       " ",
       ";",
       "",
       3,
       2},
      {{"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "%H\xe6\x99\x82%M", ".", ",", "", "", 1, 0,
        0},
       2,
       "-",
       ":",
       true,
       ".",
       ",",
       ",",
       "",
       0,
       0},
      {{"%e/%m/%y", "%l:%M:%S %p", ".", ",", "$", "AUD ", 1, 0, 2},
       1,
       "/",
       ":",
       false,
       ".",
       ",",
       ",",
       "$",
       0,
       2},
      {{"%-d.%-m.%Y", "%I:%M %p", ".", ",", "", "", 1, 0, 2},
       1,
       ".",
       ":",
       false,
       ".",
       ",",
       ",",
       "",
       0,
       2},
      {{"%D", "%R", ".", ",", "", "", 1, 0, 2}, 0, "/", ":", true, ".", ",", ",", "", 0, 2},
      {{"%F", "%k:%M", ".", ",", "", "", 1, 0, 2}, 2, "-", ":", true, ".", ",", ",", "", 0, 2},
      {{"%Ey/%Om/%Od", "%OH:%OM", ".", ",", "", "", 1, 0, 2},
       2,
       "/",
       ":",
       true,
       ".",
       ",",
       ",",
       "",
       0,
       2},
      {{"", "", "", "", "", "", 1, 0, 2}, 0, "/", ":", true, ".", "", ",", "", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.texts.dateFormat) + " " + c.texts.timeFormat);
    uint8_t block[CountryBlockSize];
    // Filled with a nonzero value so that a byte the builder leaves unwritten shows up.
    std::memset(block, 0xEE, sizeof block);
    BuildDosCountryBlock(c.texts, block);
    EXPECT_EQ(block[0] | block[1] << 8, c.dateFormat);
    EXPECT_EQ(Text(block, CountryDateSeparatorOffset), c.dateSeparator);
    EXPECT_EQ(Text(block, CountryTimeSeparatorOffset), c.timeSeparator);
    EXPECT_EQ(block[CountryTimeFormatOffset] & 1, c.hours24 ? 1 : 0);
    EXPECT_EQ(Text(block, CountryDecimalOffset), c.decimal);
    EXPECT_EQ(Text(block, CountryThousandsOffset), c.thousands);
    EXPECT_EQ(Text(block, CountryListSeparatorOffset), c.list);
    EXPECT_EQ(Text(block, CountryCurrencyOffset), c.currency);
    EXPECT_EQ(block[CountryCurrencyFormatOffset], c.currencyFormat);
    EXPECT_EQ(block[CountryCurrencyDigitsOffset], c.digits);
    // Text stops at the first zero, so it would miss a stale byte behind an empty separator; these
    // are checked directly.
    for (int offset : {8, 10, 12, 14, 23}) EXPECT_EQ(block[offset], 0) << offset;
  }
}

// Its result, date format and separator differ from what the C locale gives, so the test can tell
// which source answered.
int16_t MarkedCountry(uint8_t* block) {
  std::memset(block, 0, CountryBlockSize);
  block[0] = 1;
  block[CountryDateSeparatorOffset] = '.';
  return 7;
}

TEST(DosCountry, SourceCanBeReplacedAndRestored) {
  uint8_t block[CountryBlockSize];
  SetDosCountrySource(MarkedCountry);
  EXPECT_EQ(DosGetCountry(block), 7);
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(block[CountryDateSeparatorOffset], '.');
  // Null brings back the locale source. The block still holds the marked values, so the last two
  // checks prove it was rewritten.
  SetDosCountrySource(nullptr);
  std::string saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  EXPECT_NE(DosGetCountry(block), -1);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(block[0], 0);
  EXPECT_EQ(block[CountryDateSeparatorOffset], '/');
}

// --- Bell ------------------------------------------------------------------------

TEST(DosBeep, WritesBelToStandardOutput) {
  // Text still buffered in stdout could otherwise be flushed into the pipe and counted with the
  // bell.
  std::fflush(stdout);
  int saved = dup(1);
  int ends[2];
  ASSERT_GE(saved, 0);
  ASSERT_EQ(pipe(ends), 0);
  dup2(ends[1], 1);
  Beep();
  // Descriptor 1 is restored before the expectations, so a failure message does not go into the
  // pipe.
  dup2(saved, 1);
  close(saved);
  // With the last write end closed, read returns 0 instead of blocking if nothing was written.
  close(ends[1]);
  // Room for more than one byte, so extra output makes the count differ from 1.
  char bytes[4] = {};
  EXPECT_EQ(read(ends[0], bytes, sizeof bytes), 1);
  EXPECT_EQ(bytes[0], 0x07);
  close(ends[0]);
}

}  // namespace
}  // namespace orvane
