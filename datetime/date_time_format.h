// Dates and times written the way the DOS country setting asks: the order
// of day, month and year, the separators, the 12- or 24-hour clock, with
// month and weekday names from the message library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/message_library.h"

namespace orvane {

// Date styles, of which the first set in the order FixedNumericDate,
// MonthNameDate, SecondMonthNameDate decides the form; WeekdayDate may go
// with any but the fixed form.
constexpr int16_t MonthNameDate = 0x01;        // month spelled out
constexpr int16_t WeekdayDate = 0x02;          // weekday name and two blanks in front
constexpr int16_t SecondMonthNameDate = 0x04;  // month in the second names
constexpr int16_t FixedNumericDate = 0x08;     // two-digit fields and "/"

// Time style.
constexpr int16_t WithSeconds = 0x01;

// Buffer sizes that hold every text the routines can write, whatever the
// name messages hold (each at most a message buffer long).
constexpr std::size_t DateTextSize = 2 * MessageBufferSize + 24;
constexpr std::size_t TimeTextSize = MessageBufferSize + 16;

// Writes the date into out (size bytes, always terminated, never passed).
// A year below 0, a month outside 1..12 or a day the month does not have is
// replaced by today's; a day of today's that the month does not have becomes
// the month's last. A date format the country block does not know writes "".
void FormatDate(char* out, std::size_t size, int16_t year, int16_t month, int16_t day,
                int16_t style);

// Writes the time into out as above; an hour, minute or second out of range
// is replaced by the current one.
void FormatTime(char* out, std::size_t size, int16_t hour, int16_t minute, int16_t second,
                int16_t style);

}  // namespace orvane
