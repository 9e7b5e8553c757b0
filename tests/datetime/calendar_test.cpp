/*
 * Checks month and year lengths, weekdays and the cutting of a day to its month against fixed
 * values, and weekdays also against std::chrono. The weekday sweep takes its day range from
 * DaysInMonth, so it leans on the lengths tested first.
 */
#include "datetime/calendar.h"

#include <gtest/gtest.h>

#include <chrono>

namespace orvane {
namespace {

TEST(CalendarTest, MonthAndYearLengths) {
  struct Case {
    int16_t month, year, days;
  };
  // Year 0 counts as a leap year, and a month outside 1 to 12 has 0 days.
  const Case cases[] = {
      {1, 1990, 31},  {2, 1990, 28},  {2, 1996, 29}, {2, 1900, 28}, {2, 2000, 29},
      {2, 2100, 28},  {2, 0, 29},     {4, 1990, 30}, {6, 1990, 30}, {9, 1990, 30},
      {11, 1990, 30}, {12, 1990, 31}, {0, 1990, 0},  {13, 1990, 0}, {-1, 1990, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
  }
  EXPECT_EQ(DaysInYear(1990), 365);
  EXPECT_EQ(DaysInYear(1992), 366);
  EXPECT_EQ(DaysInYear(1900), 365);
  EXPECT_EQ(DaysInYear(2000), 366);
}

// Every day of years 0 to 2999 against the standard library's calendar,
// including the century years that a four-year cycle alone gets wrong.
TEST(CalendarTest, DayOfWeekFollowsTheCalendarEveryDay) {
  using namespace std::chrono;
  for (int y = 0; y < 3000; ++y) {
    for (int m = 1; m <= 12; ++m) {
      const int days = DaysInMonth(static_cast<int16_t>(m), static_cast<int16_t>(y));
      for (int d = 1; d <= days; ++d) {
        const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                                  day{static_cast<unsigned>(d)}};
        // A month length that is too long fails here, as 29 February 1900 would; one that is too
        // short only skips days.
        ASSERT_TRUE(date.ok());
        // c_encoding runs from 0 for Sunday to 6 for Saturday.
        const auto expected = static_cast<int16_t>(weekday{sys_days{date}}.c_encoding());
        ASSERT_EQ(
            DayOfWeek(static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d)),
            expected)
            << y << "-" << m << "-" << d;
      }
    }
  }
  EXPECT_EQ(DayOfWeek(1990, 1, 1), 1);  // a Monday
  EXPECT_EQ(DayOfWeek(1900, 1, 1), 1);
  EXPECT_EQ(DayOfWeek(2101, 1, 1), 6);
  // A day past the month's end runs on into the next month, but month 13 gives -1.
  EXPECT_EQ(DayOfWeek(1990, 1, 32), DayOfWeek(1990, 2, 1));
  EXPECT_EQ(DayOfWeek(1990, 13, 1), -1);
}

TEST(CalendarTest, DayWithinMonthCutsOnlyDaysTheMonthLacks) {
  EXPECT_EQ(DayWithinMonth(31, 2, 1990), 28);
  EXPECT_EQ(DayWithinMonth(31, 2, 2000), 29);
  EXPECT_EQ(DayWithinMonth(31, 4, 1990), 30);
  EXPECT_EQ(DayWithinMonth(15, 2, 1990), 15);
}

}  // namespace
}  // namespace orvane
