// The calendar: leap years, month lengths and weekdays, by the Gregorian
// rules. Years are full years (1990, not 90).
#pragma once

#include <cstdint>

namespace orvane {

// Divisible by 400, or by 4 and not by 100.
bool IsLeapYear(int16_t year);

// 28 to 31 for a month 1..12; 0 for any other month, which has no days.
int16_t DaysInMonth(int16_t month, int16_t year);

// 365 or 366.
int16_t DaysInYear(int16_t year);

// 0 (Sunday) to 6 (Saturday) for any year from 0; -1 for a month outside
// 1..12. A day past the month's end counts on into the next months.
int16_t DayOfWeek(int16_t year, int16_t month, int16_t day);

// day, or the month's last day when the month is shorter: today's day
// stands in for a missing one, and 31 March must not give 31 February.
int16_t DayWithinMonth(int16_t day, int16_t month, int16_t year);

}  // namespace orvane
