#include "datetime/country_formats.h"

#include "runtime/core/bytes.h"
#include "runtime/dos/dos.h"

namespace orvane {

CountryFormats CountryFormatsFrom(const uint8_t* block, uint16_t dosVersion) {
  CountryFormats formats;
  formats.dateFormat = static_cast<int16_t>(Little16(block + CountryDateFormatOffset));
  // What DOS 2 implied for each date format, and what stands in for a
  // separator that a block leaves empty (it would cut the text short).
  const char impliedDateSeparator = formats.dateFormat == YearMonthDay ? ':' : '/';
  formats.dateSeparator = impliedDateSeparator;
  formats.timeSeparator = ':';
  formats.twentyFourHour = formats.dateFormat == DayMonthYear;
  if (dosVersion >> 8 >= 3) {
    if (block[CountryDateSeparatorOffset] != 0) {
      formats.dateSeparator = static_cast<char>(block[CountryDateSeparatorOffset]);
    }
    if (block[CountryTimeSeparatorOffset] != 0) {
      formats.timeSeparator = static_cast<char>(block[CountryTimeSeparatorOffset]);
    }
    formats.twentyFourHour = (block[CountryTimeFormatOffset] & 0x01) != 0;
  }
  return formats;
}

CountryFormats CurrentCountryFormats() {
  uint8_t block[CountryBlockSize] = {};
  if (DosGetCountry(block) < 0) {
    return CountryFormats{MonthDayYear, '/', ':', true};
  }
  return CountryFormatsFrom(block, DosGetVersion());
}

}  // namespace orvane
