#include "datetime/calendar.h"

namespace orvane {
namespace {

constexpr int16_t kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Floor division, so that years before 1 count the right way too.
int32_t FloorDivide(int32_t a, int32_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

}  // namespace

bool IsLeapYear(int16_t year) {
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int16_t DaysInMonth(int16_t month, int16_t year) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDaysPerMonth[month - 1];
}

int16_t DaysInYear(int16_t year) {
  return IsLeapYear(year) ? 366 : 365;
}

// Days since 1 January of year 1 (day 1 a Monday) by the Gregorian rules
// throughout, so that every century year gets its own leap rule.
int16_t DayOfWeek(int16_t year, int16_t month, int16_t day) {
  if (month < 1 || month > 12) return -1;
  const int32_t y = static_cast<int32_t>(year) - 1;
  int32_t n = 365 * y + FloorDivide(y, 4) - FloorDivide(y, 100) + FloorDivide(y, 400) + day;
  for (int16_t m = 1; m < month; ++m) n += DaysInMonth(m, year);
  const int32_t weekday = n % 7;  // day 1 (a Monday) gives 1
  return static_cast<int16_t>(weekday < 0 ? weekday + 7 : weekday);
}

int16_t DayWithinMonth(int16_t day, int16_t month, int16_t year) {
  const int16_t last = DaysInMonth(month, year);
  return day > last ? last : day;
}

}  // namespace orvane
