/*
 * Turns a date or a time into text in the order, separators and clock of the DOS country setting,
 * which is asked for on each call. Both functions replace out-of-range fields with the present
 * ones from DOS, then build the optional name part, and last pick a format string. The names come
 * from tables that have to be loaded first, so each function starts by loading the group it needs.
 */
#include "datetime/date_time_format.h"

#include <initializer_list>
#include <span>

#include "datetime/calendar.h"
#include "datetime/country_formats.h"
#include "datetime/date_names.h"
#include "messages/format.h"
#include "runtime/dos/dos.h"

namespace orvane {
namespace {

void Write(char* out, std::size_t size, const char* format, std::initializer_list<FormatArg> args) {
  FormatText(out, size, format, std::span<const FormatArg>(args.begin(), args.size()));
}

const char* NameOrEmpty(NameTable table, int index) {
  const char* name = NameOf(table, index);
  return name != nullptr ? name : "";
}

}  // namespace

void FormatDate(char* out, std::size_t size, int16_t year, int16_t month, int16_t day,
                int16_t style) {
  const bool named = LoadDateNames();
  const CountryFormats country = CurrentCountryFormats();
  // Without the full set of names every style bit is dropped, so the date comes out numeric and
  // without a weekday, even when the fixed form was asked for.
  if (!named) style = 0;

  int16_t thisYear = 0;
  int16_t thisMonth = 0;
  int16_t today = 0;
  DosGetDate(&thisYear, &thisMonth, &today, nullptr);
  if (year < 0) year = thisYear;
  if (month < 1 || month > 12) month = thisMonth;
  // Checked after year and month, since the month's length depends on both: day 0 in February
  // 2023, with today the 31st, becomes 28.
  if (day < 1 || day > DaysInMonth(month, year)) day = DayWithinMonth(today, month, year);

  char prefix[MessageBufferSize + 2] = "";
  if ((style & WeekdayDate) != 0) {
    const char* weekday = NameOrEmpty(WeekdayNames, DayOfWeek(year, month, day));
    Write(prefix, sizeof prefix, "%s  ", {FormatArg::Text(weekday)});
  }
  const auto y = FormatArg::Word(year);
  const auto yy = FormatArg::Word(static_cast<int16_t>(year % 100));
  const auto m = FormatArg::Word(month);
  const auto d = FormatArg::Word(day);
  const auto p = FormatArg::Text(prefix);
  // Goes through uint8_t so that a separator above 0x7F stays positive where char is signed: 0xFA
  // gives 250, not -6.
  const auto sep =
      FormatArg::Word(static_cast<int16_t>(static_cast<uint8_t>(country.dateSeparator)));

  enum Form { Fixed, Named, Numeric } form = Numeric;
  const char* name = "";
  // The fixed form wins over both sets of month names, and the first set over the second. With the
  // month first and '/' as separator, 5 March 1990 is 03/05/90 in fixed form, which leaves out the
  // weekday prefix, and 3/5/1990 in numeric form.
  if ((style & FixedNumericDate) != 0) {
    form = Fixed;
  } else if ((style & MonthNameDate) != 0) {
    form = Named;
    name = NameOrEmpty(MonthNames, month);
  } else if ((style & SecondMonthNameDate) != 0) {
    form = Named;
    name = NameOrEmpty(SecondMonthNames, month);
  }
  const auto n = FormatArg::Text(name);

  switch (country.dateFormat) {
    case MonthDayYear:
      if (form == Fixed)
        Write(out, size, "%02d/%02d/%02d", {m, d, yy});
      else if (form == Named)
        Write(out, size, "%s%s %d, %02d", {p, n, d, y});
      else
        Write(out, size, "%s%d%c%d%c%02d", {p, m, sep, d, sep, y});
      return;
    case DayMonthYear:
      if (form == Fixed)
        Write(out, size, "%02d/%02d/%02d", {d, m, yy});
      else if (form == Named)
        Write(out, size, "%s%d %s %02d", {p, d, n, y});
      else
        Write(out, size, "%s%d%c%d%c%02d", {p, d, sep, m, sep, y});
      return;
    case YearMonthDay:
      if (form == Fixed)
        Write(out, size, "%02d/%02d/%02d", {yy, m, d});
      else if (form == Named)
        Write(out, size, "%s%d %s %d", {p, y, n, d});
      else
        Write(out, size, "%s%d%c%d%c%d", {p, y, sep, m, sep, d});
      return;
    // The country block can hold a value outside the enum; the text is then empty.
    default:
      Write(out, size, "", {});
      return;
  }
}

void FormatTime(char* out, std::size_t size, int16_t hour, int16_t minute, int16_t second,
                int16_t style) {
  LoadTimeOfDayNames();
  const CountryFormats country = CurrentCountryFormats();

  int16_t nowHour = 0;
  int16_t nowMinute = 0;
  int16_t nowSecond = 0;
  DosGetTime(&nowHour, &nowMinute, &nowSecond, nullptr);
  if (hour < 0 || hour > 23) hour = nowHour;
  if (minute < 0 || minute > 59) minute = nowMinute;
  if (second < 0 || second > 59) second = nowSecond;

  char suffix[MessageBufferSize + 2] = "";
  if (!country.twentyFourHour) {
    // The name is chosen before the hour is reduced: 0 becomes 12 with name 0, 12 stays 12 with
    // name 1, and 13 becomes 1 with name 1.
    const int afterNoon = hour >= 12 ? 1 : 0;
    if (afterNoon != 0) hour = static_cast<int16_t>(hour - 12);
    if (hour == 0) hour = 12;
    Write(suffix, sizeof suffix, " %s", {FormatArg::Text(NameOrEmpty(TimeOfDayNames, afterNoon))});
  }
  const auto h = FormatArg::Word(hour);
  const auto mi = FormatArg::Word(minute);
  const auto s = FormatArg::Word(second);
  const auto sep =
      FormatArg::Word(static_cast<int16_t>(static_cast<uint8_t>(country.timeSeparator)));
  const auto x = FormatArg::Text(suffix);
  if ((style & WithSeconds) != 0) {
    Write(out, size, "%d%c%02d%c%02d%s", {h, sep, mi, sep, s, x});
  } else {
    Write(out, size, "%d%c%02d%s", {h, sep, mi, x});
  }
}

}  // namespace orvane
