// The names that dates and times are written and read with: month,
// weekday and time-of-day names from the message library, copied the first
// time they are needed and kept for the rest of the run.
#pragma once

#include <cstdint>

#include "messages/message_library.h"

namespace orvane {

enum NameTable { MonthNames, SecondMonthNames, WeekdayNames, TimeOfDayNames };

// Loads the month and weekday names if not yet done. False when one of them
// could not be copied (reported once, with the size asked for); the names
// copied before it stay usable.
bool LoadDateNames();
// Loads the two time-of-day names if not yet done; false as above.
bool LoadTimeOfDayNames();

// The entry of a table (month 1..12, weekday 0..6, time of day 0..1), or
// null when it is not loaded or the index is outside the table.
const char* NameOf(NameTable table, int index);

// Frees the names and forgets that they were loaded; for tests.
void ResetDateNamesForTests();

}  // namespace orvane
