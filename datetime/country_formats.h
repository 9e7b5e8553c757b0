// What the DOS country setting says about writing dates and times: the
// order of the date's fields, the two separators and the clock.
#pragma once

#include <cstdint>

namespace orvane {

enum DateFormat : int16_t {
  MonthDayYear = 0,
  DayMonthYear = 1,
  YearMonthDay = 2,
};

struct CountryFormats {
  int16_t dateFormat;  // a DateFormat, or another value the block held
  char dateSeparator;
  char timeSeparator;
  bool twentyFourHour;
};

// Reads a 34-byte country block as DOS of the given version (major * 256 +
// minor) fills it: before version 3 the block carries no separators or clock.
CountryFormats CountryFormatsFrom(const uint8_t* block, uint16_t dosVersion);

// The country block and version asked of DOS now; never kept, so a change of
// the country shows at the next call. A block DOS cannot give reads as
// month-day-year with "/", ":" and the 24-hour clock.
CountryFormats CurrentCountryFormats();

}  // namespace orvane
