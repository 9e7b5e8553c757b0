// Dates and times that a user typed, read in the country's order of day,
// month and year, with the month by name or number and a time-of-day name,
// and with what is missing filled from the caller's defaults or from now.
#pragma once

#include <cstdint>

namespace orvane {

// What an in/out argument carries in, besides a default inside the field's
// range: the field must come from the text, or it is today's value.
constexpr int16_t FieldRequired = -2;
constexpr int16_t FieldToday = -1;

constexpr int16_t DefaultYearPivot = 80;  // two-digit years below it are 20xx

// Reads a date: numbers in the country's order (2, 2 and 4 digits), or one
// month name, or any leading part of one, in place of the month. A field
// missing or out of range (year 0..2999) takes the caller's default in its
// argument, or fails for FieldRequired. Years below 100 then become 19xx or
// 20xx by the pivot, unless the pivot is negative. 0 with the date stored;
// -1 for a text that cannot be read, with nothing stored. A null argument
// counts as FieldToday and is not stored.
int16_t ParseDateWith(const char* text, int16_t* year, int16_t* month, int16_t* day, int16_t pivot);

// ParseDateWith with every field today's by default and pivot 80.
int16_t ParseDate(const char* text, int16_t* year, int16_t* month, int16_t* day);

// Reads a time: hour, minute and second (2 digits each) and one time-of-day
// name, or a leading part of one, that makes the hour one before or from
// noon; without a name the hour is read on the 24-hour clock. The second is
// read and stored only with the style WithSeconds. Defaults and results as
// for ParseDateWith.
int16_t ParseTimeWith(const char* text, int16_t* hour, int16_t* minute, int16_t* second,
                      int16_t style);

// ParseTimeWith with every field now's by default, with seconds when second
// is not null.
int16_t ParseTime(const char* text, int16_t* hour, int16_t* minute, int16_t* second);

}  // namespace orvane
