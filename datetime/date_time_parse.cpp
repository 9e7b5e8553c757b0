#include "datetime/date_time_parse.h"

#include <cstring>

#include "datetime/calendar.h"
#include "datetime/country_formats.h"
#include "datetime/date_names.h"
#include "datetime/date_time_format.h"
#include "dialogs/collate.h"
#include "runtime/dos/dos.h"

namespace orvane {
namespace {

constexpr int kMissing = -1;

// Numbers read in turn through a text: anything that is not a digit is
// stepped over, so 12251989 read for 2, 2 and 4 digits gives 12, 25, 1989.
class NumberReader {
 public:
  explicit NumberReader(const char* text) : p_(text) {}

  int Next(int digits) {
    while (*p_ != '\0' && !IsDigit(*p_)) ++p_;
    if (*p_ == '\0') return kMissing;
    int value = 0;
    for (int taken = 0; taken < digits && IsDigit(*p_); ++taken, ++p_)
      value = value * 10 + (*p_ - '0');
    return value;
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  const char* p_;
};

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Matches the one word of letters that a text may hold against a table's
// entries first to last; a word matches every name it begins. found is the
// entry's index, or kMissing for a text without letters. False when the
// word matches none or a second word follows.
bool MatchNameWord(const char* text, NameTable table, int firstIndex, int count, int* found) {
  *found = kMissing;
  const char* word = text;
  while (*word != '\0' && !IsLetter(*word)) ++word;
  if (*word == '\0') return true;
  const char* end = word;
  while (IsLetter(*end)) ++end;
  for (const char* rest = end; *rest != '\0'; ++rest) {
    if (IsLetter(*rest)) return false;
  }
  const std::size_t length = static_cast<std::size_t>(end - word);
  const auto n = static_cast<int16_t>(length > 0x7FFF ? 0x7FFF : length);
  for (int index = firstIndex; index < firstIndex + count; ++index) {
    const char* name = NameOf(table, index);
    if (name != nullptr && CollateCompare(word, name, n) == 0) {
      *found = index;
      return true;
    }
  }
  return false;
}

// A field from the text when it lies in lo..hi, else the caller's default
// when that does, else now's value; false when the field is required.
bool Settle(int found, const int16_t* argument, int lo, int hi, int now, int* value) {
  const int fallback = argument != nullptr ? *argument : FieldToday;
  if (found >= lo && found <= hi) {
    *value = found;
  } else if (fallback == FieldRequired) {
    return false;
  } else if (fallback >= lo && fallback <= hi) {
    *value = fallback;
  } else {
    *value = now;
  }
  return true;
}

void Store(int16_t* argument, int value) {
  if (argument != nullptr) *argument = static_cast<int16_t>(value);
}

}  // namespace

int16_t ParseDateWith(const char* text, int16_t* year, int16_t* month, int16_t* day,
                      int16_t pivot) {
  if (text == nullptr) text = "";
  int16_t thisYear = 0;
  int16_t thisMonth = 0;
  int16_t today = 0;
  DosGetDate(&thisYear, &thisMonth, &today, nullptr);
  LoadDateNames();

  int foundYear = kMissing;
  int foundMonth = kMissing;
  int foundDay = kMissing;
  if (!MatchNameWord(text, MonthNames, 1, 12, &foundMonth)) return -1;
  const bool named = foundMonth != kMissing;

  NumberReader numbers(text);
  switch (CurrentCountryFormats().dateFormat) {
    case MonthDayYear:
      if (!named) foundMonth = numbers.Next(2);
      foundDay = numbers.Next(2);
      foundYear = numbers.Next(4);
      if (!named && foundMonth != kMissing && foundDay == kMissing) {
        foundDay = foundMonth;
        foundMonth = kMissing;
      }
      break;
    case DayMonthYear:
      foundDay = numbers.Next(2);
      if (!named) foundMonth = numbers.Next(2);
      foundYear = numbers.Next(4);
      break;
    case YearMonthDay:
      foundYear = numbers.Next(4);
      if (!named) foundMonth = numbers.Next(2);
      foundDay = numbers.Next(2);
      if (!named && foundYear != kMissing && foundMonth == kMissing) {
        foundDay = foundYear;
        foundYear = kMissing;
      }
      break;
    default:
      break;
  }
  if (numbers.Next(1) != kMissing) return -1;

  int y = 0;
  int m = 0;
  int d = 0;
  if (!Settle(foundYear, year, 0, 2999, thisYear, &y)) return -1;
  if (!Settle(foundMonth, month, 1, 12, thisMonth, &m)) return -1;
  // The century goes on before the day is checked, so that 29 February of
  // a two-digit year is held against the year meant.
  if (y < 100 && pivot >= 0) y += y < pivot ? 2000 : 1900;
  const auto y16 = static_cast<int16_t>(y);
  const auto m16 = static_cast<int16_t>(m);
  if (!Settle(foundDay, day, 1, DaysInMonth(m16, y16), DayWithinMonth(today, m16, y16), &d)) {
    return -1;
  }
  Store(year, y);
  Store(month, m);
  Store(day, d);
  return 0;
}

int16_t ParseDate(const char* text, int16_t* year, int16_t* month, int16_t* day) {
  int16_t y = FieldToday;
  int16_t m = FieldToday;
  int16_t d = FieldToday;
  if (ParseDateWith(text, &y, &m, &d, DefaultYearPivot) != 0) return -1;
  Store(year, y);
  Store(month, m);
  Store(day, d);
  return 0;
}

int16_t ParseTimeWith(const char* text, int16_t* hour, int16_t* minute, int16_t* second,
                      int16_t style) {
  if (text == nullptr) text = "";
  int16_t nowHour = 0;
  int16_t nowMinute = 0;
  int16_t nowSecond = 0;
  DosGetTime(&nowHour, &nowMinute, &nowSecond, nullptr);
  LoadTimeOfDayNames();

  int timeOfDay = kMissing;
  if (!MatchNameWord(text, TimeOfDayNames, 0, 2, &timeOfDay)) return -1;

  NumberReader numbers(text);
  const int foundHour = numbers.Next(2);
  const int foundMinute = numbers.Next(2);
  const int foundSecond = numbers.Next(2);
  if (numbers.Next(1) != kMissing) return -1;

  const bool withSeconds = (style & WithSeconds) != 0 && second != nullptr;
  int h = 0;
  int m = 0;
  int s = 0;
  if (!Settle(foundHour, hour, 0, 23, nowHour, &h)) return -1;
  if (!Settle(foundMinute, minute, 0, 59, nowMinute, &m)) return -1;
  if (withSeconds && !Settle(foundSecond, second, 0, 59, nowSecond, &s)) return -1;
  if (timeOfDay == 0 && h == 12) h = 0;
  if (timeOfDay == 1 && h < 12) h += 12;
  Store(hour, h);
  Store(minute, m);
  if (withSeconds) Store(second, s);
  return 0;
}

int16_t ParseTime(const char* text, int16_t* hour, int16_t* minute, int16_t* second) {
  int16_t h = FieldToday;
  int16_t m = FieldToday;
  int16_t s = FieldToday;
  const int16_t style = second != nullptr ? WithSeconds : 0;
  if (ParseTimeWith(text, &h, &m, &s, style) != 0) return -1;
  Store(hour, h);
  Store(minute, m);
  if (second != nullptr) Store(second, s);
  return 0;
}

}  // namespace orvane
