// What is written is read back as the same value, over many dates and times
// in every country order, separator, clock and style that the parsers read.
#include <random>
#include <string>

#include "date_time_fixture.h"
#include "datetime/calendar.h"
#include "datetime/date_time_format.h"
#include "datetime/date_time_parse.h"

namespace orvane::test {
namespace {

using RoundTripTest = DateTimeTest;

TEST_F(RoundTripTest, DatesComeBackAsWritten) {
  // The fixed seed gives the same dates in each run, so a failing one can be found again.
  std::mt19937 random(19900105);
  const char separators[] = {'/', '.', '-', ':', ' ', ','};
  struct StyleRange {
    int16_t style;
    int lowYear, highYear;  // the two-digit form holds the pivot's century only
  };
  // The last range spans exactly 100 years, so two digits name one year only: 80 is 1980 and 79 is
  // 2079. The other styles write the year in full.
  const StyleRange styles[] = {{0, 100, 2999},
                               {MonthNameDate, 100, 2999},
                               {SecondMonthNameDate, 100, 2999},
                               {FixedNumericDate, 1980, 2079}};
  for (int16_t format = 0; format <= 2; ++format) {
    for (const StyleRange& s : styles) {
      for (int i = 0; i < 400; ++i) {
        const char separator = separators[random() % sizeof separators];
        SetCountry(format, separator, ':', true);
        const auto year = static_cast<int16_t>(
            s.lowYear + static_cast<int>(random() % (s.highYear - s.lowYear + 1)));
        const auto month = static_cast<int16_t>(1 + random() % 12);
        // Drawn last, because the month and year set its limit. A day the month lacks would be
        // written as today's and would not come back.
        const auto day = static_cast<int16_t>(1 + random() % DaysInMonth(month, year));
        char text[DateTextSize];
        FormatDate(text, sizeof text, year, month, day, s.style);

        // Required fields: every one of them must come from the text.
        int16_t y = FieldRequired;
        int16_t m = FieldRequired;
        int16_t d = FieldRequired;
        // Pivot -1 takes the year as written. The fixed form has lost its century, and the default
        // pivot restores it: 2079 is written 79 and read as 2079.
        const int16_t pivot = s.style == FixedNumericDate ? DefaultYearPivot : -1;
        ASSERT_EQ(ParseDateWith(text, &y, &m, &d, pivot), 0)
            << '"' << text << "\" format " << format << " style " << s.style;
        ASSERT_EQ(y, year) << text;
        ASSERT_EQ(m, month) << text;
        ASSERT_EQ(d, day) << text;
      }
    }
  }
}

TEST_F(RoundTripTest, TimesComeBackAsWritten) {
  std::mt19937 random(2359);
  const char separators[] = {':', '.', ' ', '-'};
  for (bool twentyFour : {false, true}) {
    // Both elements of the braced list must have one type, hence int16_t{0} instead of a plain 0.
    for (int16_t style : {int16_t{0}, WithSeconds}) {
      for (int i = 0; i < 500; ++i) {
        SetCountry(0, '/', separators[random() % sizeof separators], twentyFour);
        const auto hour = static_cast<int16_t>(random() % 24);
        const auto minute = static_cast<int16_t>(random() % 60);
        const auto second = static_cast<int16_t>(random() % 60);
        char text[TimeTextSize];
        FormatTime(text, sizeof text, hour, minute, second, style);

        int16_t h = FieldRequired;
        int16_t m = FieldRequired;
        int16_t s = FieldRequired;
        // With style 0 the text has no seconds, yet the call must succeed although s is marked
        // required: the second is not read then. That is why s is compared only for WithSeconds.
        ASSERT_EQ(ParseTimeWith(text, &h, &m, &s, style), 0) << '"' << text << '"';
        ASSERT_EQ(h, hour) << text;
        ASSERT_EQ(m, minute) << text;
        if (style == WithSeconds) {
          ASSERT_EQ(s, second) << text;
        }
      }
    }
  }
  // Every hour of both clocks, noon and midnight included.
  for (bool twentyFour : {false, true}) {
    // Random hours might miss one, so all 24 are walked here. On the 12-hour clock hour 0 is
    // written 12:30 am and hour 12 is 12:30 pm, and only the name tells them apart when read.
    SetCountry(0, '/', ':', twentyFour);
    for (int16_t hour = 0; hour < 24; ++hour) {
      char text[TimeTextSize];
      FormatTime(text, sizeof text, hour, 30, 0, 0);
      int16_t h = FieldRequired;
      int16_t m = FieldRequired;
      ASSERT_EQ(ParseTime(text, &h, &m, nullptr), 0) << text;
      EXPECT_EQ(h, hour) << text;
    }
  }
}

}  // namespace
}  // namespace orvane::test
