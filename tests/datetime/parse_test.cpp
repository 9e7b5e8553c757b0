/*
 * Checks how typed dates and times become numbers, with the fixture's clock filling in what the
 * text lacks. Each case is a text and the value expected, held in a small struct that can be
 * compared and printed, and a row of -9 stands for failure. The tests of ParseDate and ParseTime
 * take missing fields from today or now. Those of ParseDateWith and ParseTimeWith put a default or
 * a demand into the output fields before the call.
 */
#include "date_time_fixture.h"
#include "datetime/date_time_format.h"
#include "datetime/date_time_parse.h"

namespace orvane::test {
namespace {

struct Ymd {
  int16_t year, month, day;
  bool operator==(const Ymd&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Ymd& d) {
  return out << d.year << "-" << d.month << "-" << d.day;
}

constexpr Ymd kFails = {-9, -9, -9};  // what the caller had: left alone on failure

// Any failure gives kFails here, whatever the parser left in d. That the caller's fields stay
// unchanged is checked in CallersDefaultsAndRequiredFields.
Ymd Parse(const char* text) {
  Ymd d = kFails;
  return ParseDate(text, &d.year, &d.month, &d.day) == 0 ? d : kFails;
}

using ParseDateTest = DateTimeTest;

// Today is 15 March 2024.
TEST_F(ParseDateTest, MonthDayYear) {
  struct Case {
    const char* text;
    Ymd expected;
  };
  // A lone number is the day, two are month and day. Two-digit years below 80 belong to 2000, the
  // others to 1900, and this is settled before the day is checked: 2/29/00 is in 2000, a leap
  // year. Digits without separators are cut as 12, 25, 1989. A month name takes the place of one
  // number, so a third number after it fails.
  const Case cases[] = {
      {"12/25/89", {1989, 12, 25}},
      {"1/5/79", {2079, 1, 5}},
      {"1/5/80", {1980, 1, 5}},
      {"1/5/1990", {1990, 1, 5}},
      {"12251989", {1989, 12, 25}},
      {" 12 - 25 - 1989 ", {1989, 12, 25}},
      {"7", {2024, 3, 7}},
      {"", {2024, 3, 15}},
      {"6/7", {2024, 6, 7}},
      {"Jan5", {2024, 1, 5}},
      {"jan 5", {2024, 1, 5}},
      {"JANUARY 5, 1990", {1990, 1, 5}},
      {"J 5", {2024, 1, 5}},   // the first month that a letter begins
      {"ma 5", {2024, 3, 5}},  // March before May
      {"May", {2024, 5, 15}},
      {"5 Dec 1990", {1990, 12, 5}},
      {"13/5/1990", {1990, 3, 5}},   // no month 13: this month
      {"1/5/3000", {2024, 1, 5}},    // year out of range: this year
      {"2/30/1990", {1990, 2, 15}},  // no such day: today's
      {"2/29/1990", {1990, 2, 15}},
      {"2/29/1992", {1992, 2, 29}},
      {"2/29/1900", {1900, 2, 15}},
      {"2/29/2000", {2000, 2, 29}},
      {"2/29/00", {2000, 2, 29}},
      {"4/31/1990", {1990, 4, 15}},
      {"0/0/0", {2000, 3, 15}},
      {"1/2/3/4", kFails},
      {"Jan 5 1990 x", kFails},
      {"Jan Feb", kFails},
      {"Foo 5", kFails},
      {"Janx 5", kFails},
      {"Jan 5 1990 7", kFails},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(ParseDateTest, DayMonthYearAndYearMonthDay) {
  struct Case {
    int16_t format;
    const char* text;
    Ymd expected;
  };
  // The texts use ".", "-" and spaces while the country has "/", so the separator need not match.
  // In order 2 a lone number is still the day, but two are year and month: 1990-6 takes its day,
  // 15, from today.
  const Case cases[] = {
      {1, "25.12.1989", {1989, 12, 25}},
      {1, "5 Jan 90", {1990, 1, 5}},
      {1, "7", {2024, 3, 7}},
      {1, "7.6", {2024, 6, 7}},
      {1, "1.2.3.4", kFails},
      {2, "1989-12-25", {1989, 12, 25}},
      {2, "90 Dec 5", {1990, 12, 5}},
      {2, "7", {2024, 3, 7}},
      {2, "1990-6", {1990, 6, 15}},
      {2, "1.2.3.4", kFails},
      {3, "", {2024, 3, 15}},  // an order the program does not know reads no number
      {3, "Jan", {2024, 1, 15}},
      {3, "5", kFails},
  };
  for (const Case& c : cases) {
    SetCountry(c.format, '/', ':', true);
    EXPECT_EQ(Parse(c.text), c.expected) << c.format << " \"" << c.text << '"';
  }
}

TEST_F(ParseDateTest, TodaysDayStandsInOnlyAsFarAsTheMonthHasDays) {
  SetToday(2023, 3, 31);
  EXPECT_EQ(Parse("2/30/1990"), (Ymd{1990, 2, 28}));
  // The year typed decides the cut: 31 becomes 29 in 1992, where the line above gives 28 for 1990.
  EXPECT_EQ(Parse("Feb 30 1992"), (Ymd{1992, 2, 29}));
  EXPECT_EQ(Parse("Feb"), (Ymd{2023, 2, 28}));
  EXPECT_EQ(Parse("Apr"), (Ymd{2023, 4, 30}));
  EXPECT_EQ(Parse("May"), (Ymd{2023, 5, 31}));
}

TEST_F(ParseDateTest, CallersDefaultsAndRequiredFields) {
  struct Case {
    const char* text;
    Ymd in;
    int16_t pivot;
    Ymd expected;
  };
  // On entry -1 lets today fill a missing field, -2 makes the call fail without it, and another
  // value is the default if it is in range. A default year passes the pivot too: 50 with pivot 80
  // becomes 2050. Pivot -1 leaves 79 as it is, 0 gives 1979 and 100 gives 2079.
  const Case cases[] = {
      {"2/30/1990", {-1, -1, -2}, 80, kFails},
      {"2/30/1990", {-1, -1, 3}, 80, {1990, 2, 3}},
      {"2/30/1990", {-1, -1, 30}, 80, {1990, 2, 15}},  // a default the month lacks
      {"7", {-2, -1, -1}, 80, kFails},
      {"7", {-1, -2, -1}, 80, kFails},
      {"7", {1990, 6, -2}, 80, {1990, 6, 7}},
      {"7", {50, -1, -1}, 80, {2050, 3, 7}},
      {"7", {3000, 13, -1}, 80, {2024, 3, 7}},
      {"1/5/79", {-1, -1, -1}, -1, {79, 1, 5}},
      {"1/5/79", {-1, -1, -1}, 0, {1979, 1, 5}},
      {"1/5/79", {-1, -1, -1}, 100, {2079, 1, 5}},
      // Year 0 is a leap year, 1900 is not: the century decides the day.
      {"2/29/00", {-1, -1, -2}, 0, kFails},
      {"2/29/00", {-1, -1, -2}, -1, {0, 2, 29}},
  };
  for (const Case& c : cases) {
    Ymd d = c.in;
    const int16_t result = ParseDateWith(c.text, &d.year, &d.month, &d.day, c.pivot);
    if (c.expected == kFails) {
      EXPECT_EQ(result, -1) << '"' << c.text << '"';
      EXPECT_EQ(d, c.in) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(result, 0) << '"' << c.text << '"';
      EXPECT_EQ(d, c.expected) << '"' << c.text << '"';
    }
  }
}

TEST_F(ParseDateTest, MonthNamesThatCouldNotBeCopiedMatchNothing) {
  FailAllocationsAfter(3);  // January to March only
  // The names that were copied still match here, although writing a date gives up on all of them
  // after the same failure.
  EXPECT_EQ(Parse("Mar 5"), (Ymd{2024, 3, 5}));
  EXPECT_EQ(Parse("Apr 5"), kFails);
  EXPECT_EQ(Reports().size(), 1u);
}

struct Hms {
  int16_t hour, minute, second;
  bool operator==(const Hms&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Hms& t) {
  return out << t.hour << ":" << t.minute << ":" << t.second;
}
constexpr Hms kNoTime = {-9, -9, -9};

using ParseTimeTest = DateTimeTest;

// Now is 14:07:33.
TEST_F(ParseTimeTest, HoursMinutesSecondsAndTimeOfDay) {
  struct Case {
    const char* text;
    Hms expected;  // second -9: not read
  };
  // The time of day may stand before or after the numbers. It moves only hours that need it: 2 pm
  // becomes 14, 12 am becomes 0, and 14 pm stays 14. Fields that are missing or out of range come
  // from now, so 9:60:75 gives 9:07:33. Six digits are cut in pairs.
  const Case cases[] = {
      {"2:30 pm", {14, 30, 33}},  {"2:30pm", {14, 30, 33}}, {"2:30 P", {14, 30, 33}},
      {"2:30 PM", {14, 30, 33}},  {"12:00 am", {0, 0, 33}}, {"12:00 pm", {12, 0, 33}},
      {"14:30 pm", {14, 30, 33}}, {"am 9.05", {9, 5, 33}},  {"9:05:07", {9, 5, 7}},
      {"090507", {9, 5, 7}},      {"12:30", {12, 30, 33}},  // no name: the 24-hour clock
      {"12", {12, 7, 33}},        {"", {14, 7, 33}},        {"pm", {14, 7, 33}},
      {"am", {14, 7, 33}},  // the hour now is already from noon
      {"25:00", {14, 0, 33}},     {"9:60:75", {9, 7, 33}},  {"1:2:3:4", kNoTime},
      {"2:30 x", kNoTime},        {"2:30 pm am", kNoTime},  {"2:30 pmx", kNoTime},
  };
  for (const Case& c : cases) {
    Hms t = kNoTime;
    const int16_t result = ParseTime(c.text, &t.hour, &t.minute, &t.second);
    EXPECT_EQ(result, c.expected == kNoTime ? -1 : 0) << '"' << c.text << '"';
    EXPECT_EQ(t, c.expected) << '"' << c.text << '"';
  }
}

TEST_F(ParseTimeTest, WithoutASecondAskedForNoneIsRead) {
  Hms t = kNoTime;
  // The 75 is passed over unchecked, but a fourth number still fails. Style 0 has the same effect
  // as a null second: the 40 below stays.
  EXPECT_EQ(ParseTime("9:05:75", &t.hour, &t.minute, nullptr), 0);
  EXPECT_EQ(t, (Hms{9, 5, -9}));
  EXPECT_EQ(ParseTime("9:05:07:01", &t.hour, &t.minute, nullptr), -1);
  t = {-1, -1, 40};
  EXPECT_EQ(ParseTimeWith("9:05:07", &t.hour, &t.minute, &t.second, 0), 0);
  EXPECT_EQ(t, (Hms{9, 5, 40}));
}

TEST_F(ParseTimeTest, CallersDefaultsAndRequiredFields) {
  struct Case {
    const char* text;
    Hms in;
    Hms expected;
  };
  // A good default goes before the time now: "25" falls back to the caller's 3, while second 60 is
  // itself out of range and gives 33. The time of day also moves a default hour, so "pm" turns 3
  // into 15.
  const Case cases[] = {
      {"9", {-1, -2, -1}, kNoTime},      {"9:05", {-1, -1, -2}, kNoTime},
      {"", {-2, -1, -1}, kNoTime},       {"9", {-1, 45, 10}, {9, 45, 10}},
      {"pm", {3, 45, 10}, {15, 45, 10}}, {"25", {3, -1, 60}, {3, 7, 33}},
      {"2:30 q", {-1, -1, -1}, kNoTime},
  };
  for (const Case& c : cases) {
    Hms t = c.in;
    const int16_t result = ParseTimeWith(c.text, &t.hour, &t.minute, &t.second, WithSeconds);
    EXPECT_EQ(result, c.expected == kNoTime ? -1 : 0) << '"' << c.text << '"';
    // Failure must leave all three fields as they were passed in, including the -1 and -2 marks.
    EXPECT_EQ(t, c.expected == kNoTime ? c.in : c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace orvane::test
