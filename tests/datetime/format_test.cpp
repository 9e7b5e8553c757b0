/*
 * Checks the text that dates and times are written as. Date and Time give the formatter a buffer
 * of the full text size and return a string, so a case is its numbers, a style and the expected
 * text. Tests change the fixture's shared world before such a call, since the formatter takes the
 * country's form and any field out of range from there. The last test has no fixture and passes a
 * block and a DOS version straight in.
 */
#include <string>

#include "date_time_fixture.h"
#include "datetime/country_formats.h"
#include "datetime/date_time_format.h"
#include "messages/numbers.h"

namespace orvane::test {
namespace {

std::string Date(int16_t year, int16_t month, int16_t day, int16_t style) {
  char out[DateTextSize];
  FormatDate(out, sizeof out, year, month, day, style);
  return out;
}

std::string Time(int16_t hour, int16_t minute, int16_t second, int16_t style) {
  char out[TimeTextSize];
  FormatTime(out, sizeof out, hour, minute, second, style);
  return out;
}

using FormatDateTest = DateTimeTest;

TEST_F(FormatDateTest, EachCountryOrderAndStyle) {
  struct Case {
    int16_t format;
    char separator;
    int16_t year, month, day, style;
    const char* text;
  };
  // Styles add up: 1 is the full month name, 2 the weekday, 4 the short month name, 8 the fixed
  // form. So 3 gives weekday and full name, while 10 and 15 give the same text as 8. The fixed
  // form pads to two digits and keeps "/" even where the country has "." or "-".
  const Case cases[] = {
      {0, '/', 1990, 1, 5, 0, "1/5/1990"},
      {0, '/', 1990, 1, 5, 8, "01/05/90"},
      {0, '/', 1990, 1, 5, 3, "Friday  January 5, 1990"},
      {0, '/', 1990, 1, 5, 1, "January 5, 1990"},
      {0, '/', 1990, 1, 5, 4, "Jan 5, 1990"},
      {0, '/', 1990, 1, 5, 5, "January 5, 1990"},  // the first names win
      {0, '/', 1990, 1, 5, 2, "Friday  1/5/1990"},
      {0, '/', 1990, 1, 5, 10, "01/05/90"},  // the fixed form has no weekday
      {0, '/', 1990, 1, 5, 15, "01/05/90"},
      {0, '/', 2005, 11, 25, 8, "11/25/05"},
      {0, '/', 5, 1, 5, 0, "1/5/05"},
      {0, '-', 1990, 12, 25, 0, "12-25-1990"},
      {1, '.', 1990, 1, 5, 0, "5.1.1990"},
      {1, '.', 1990, 1, 5, 8, "05/01/90"},
      {1, '.', 1990, 1, 5, 1, "5 January 1990"},
      {1, '.', 1990, 1, 5, 6, "Friday  5 Jan 1990"},
      {2, '-', 1990, 1, 5, 0, "1990-1-5"},
      {2, '-', 1990, 1, 5, 8, "90/01/05"},
      {2, '-', 1990, 1, 5, 1, "1990 January 5"},
      {2, '-', 1990, 1, 5, 2, "Friday  1990-1-5"},
      {2, '-', 5, 1, 5, 0, "5-1-5"},
      {3, '/', 1990, 1, 5, 0, ""},
      {-1, '/', 1990, 1, 5, 3, ""},
  };
  for (const Case& c : cases) {
    SetCountry(c.format, c.separator, ':', true);
    EXPECT_EQ(Date(c.year, c.month, c.day, c.style), c.text)
        << "format " << c.format << " style " << c.style;
  }
}

TEST_F(FormatDateTest, OutOfRangeFieldsAreTodays) {
  struct Case {
    int16_t year, month, day;
    const char* text;
  };
  // Each field is replaced on its own, and the day is judged by the month and year in use: 2/29
  // gives today's 15 in 1990 but stands in 1992. Year 0 is in range and is written 00.
  const Case cases[] = {
      {-1, 1, 5, "1/5/2024"},     {-2, 1, 5, "1/5/2024"},     {1990, 0, 5, "3/5/1990"},
      {1990, 13, 5, "3/5/1990"},  {1990, 1, 0, "1/15/1990"},  {1990, 1, 32, "1/15/1990"},
      {1990, 2, 29, "2/15/1990"}, {1992, 2, 29, "2/29/1992"}, {0, 1, 5, "1/5/00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Date(c.year, c.month, c.day, 0), c.text) << c.year << " " << c.month << " " << c.day;
  }
  // Today's day stands in only as far as the month has days.
  SetToday(2023, 3, 31);
  // February 1990 has no day 30, so today's 31 is taken and cut to 28.
  EXPECT_EQ(Date(1990, 2, 30, 0), "2/28/1990");
  EXPECT_EQ(Date(1990, 4, 0, 0), "4/30/1990");
  EXPECT_EQ(Date(1990, 1, 0, 0), "1/31/1990");
}

TEST_F(FormatDateTest, TheCountryIsReadAtEveryCall) {
  EXPECT_EQ(Date(1990, 1, 5, 0), "1/5/1990");
  SetCountry(1, '.', ':', true);
  EXPECT_EQ(Date(1990, 1, 5, 0), "5.1.1990");
  // A country that cannot be read is month-day-year with "/".
  world.countryFails = true;
  // The block still holds order 1 with ".", so this text can only come from the fallback.
  EXPECT_EQ(Date(1990, 1, 5, 0), "1/5/1990");
}

TEST_F(FormatDateTest, NeverWritesPastTheBuffer) {
  char out[8];
  std::memset(out, 'x', sizeof out);
  // Five bytes hold four characters and the NUL at out[4], so out[5] must keep its x.
  FormatDate(out, 5, 1990, 1, 5, 3);
  EXPECT_STREQ(out, "Frid");
  EXPECT_EQ(out[5], 'x');
}

TEST_F(FormatDateTest, NamesThatCannotBeCopiedGiveTheNumericFormOnce) {
  FailAllocationsAfter(3);  // January to March are copied, April is not
  // January is among the copied names, yet the numeric form is used: a partly filled table counts
  // as none. The fixed style falls back too, to 1/5/1990 instead of 01/05/90.
  EXPECT_EQ(Date(1990, 1, 5, 3), "1/5/1990");
  EXPECT_EQ(Date(1990, 1, 5, 8), "1/5/1990");
  // "April" and its NUL.
  const std::vector<Report> once = {{'E', ErrorNoMemory, 0, 2, {"6"}}};
  EXPECT_EQ(Reports(), once);
  AllowAllocations();
  EXPECT_EQ(Date(1990, 1, 5, 1), "1/5/1990");  // not tried again in this run
  EXPECT_EQ(Reports(), once);
}

using FormatTimeTest = DateTimeTest;

TEST_F(FormatTimeTest, TwelveAndTwentyFourHourClocks) {
  struct Case {
    bool twentyFour;
    char separator;
    int16_t hour, minute, second, style;
    const char* text;
  };
  // On the 12-hour clock hours 0 and 12 are both written 12, told apart by am and pm, and 13
  // becomes 1. A field out of range is replaced alone: 24:05 at 14:07 gives 14:05.
  const Case cases[] = {
      {false, ':', 0, 5, 0, 0, "12:05 am"},   {false, ':', 12, 0, 0, 0, "12:00 pm"},
      {false, ':', 11, 59, 0, 0, "11:59 am"}, {false, ':', 13, 30, 9, 1, "1:30:09 pm"},
      {false, ':', 23, 59, 7, 0, "11:59 pm"}, {true, ':', 23, 59, 7, 1, "23:59:07"},
      {true, ':', 0, 5, 0, 0, "0:05"},        {true, ':', 12, 0, 0, 0, "12:00"},
      {true, '.', 9, 5, 3, 1, "9.05.03"},     {true, ':', 24, 5, 0, 0, "14:05"},  // the hour now
      {true, ':', -1, 60, 0, 0, "14:07"},  // the hour and minute now
      {true, ':', 9, 5, 60, 1, "9:05:33"},    {true, ':', 9, 5, -3, 1, "9:05:33"},
      {false, ':', 9, -1, 0, 0, "9:07 am"},
  };
  for (const Case& c : cases) {
    SetCountry(0, '/', c.separator, c.twentyFour);
    EXPECT_EQ(Time(c.hour, c.minute, c.second, c.style), c.text)
        << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST_F(FormatTimeTest, ATimeOfDayNameThatCannotBeCopiedIsEmpty) {
  SetCountry(0, '/', ':', false);
  FailAllocationsAfter(1);  // "am" is copied, "pm" is not
  // Unlike the month names, these two fail separately: am still works, and a missing pm leaves the
  // space before it.
  EXPECT_EQ(Time(13, 30, 0, 0), "1:30 ");
  EXPECT_EQ(Time(1, 30, 0, 0), "1:30 am");
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorNoMemory, 0, 2, {"3"}}}));
}

// Before DOS 3 the block had only the date order, from which the rest follows.
TEST(CountryFormatsTest, OlderDosImpliesSeparatorsAndClock) {
  struct Case {
    int16_t format;
    uint16_t version;
    uint8_t dateSeparator, timeSeparator, timeFormat;
    CountryFormats expected;
  };
  // From 0x0300 on the block's fields are used, with "/" and ":" for separators that are 0. Below
  // that its separators and clock are ignored: of the three orders only 1 gets 24 hours, though
  // its row has 0 in the block. Order 0x102 shows that both bytes are read.
  const Case cases[] = {
      {0, 0x0500, '-', '.', 1, {0, '-', '.', true}},
      {1, 0x0300, '.', ':', 0, {1, '.', ':', false}},
      {0, 0x0500, 0, 0, 0, {0, '/', ':', false}},  // empty separators
      {0, 0x0214, '-', '.', 1, {0, '/', ':', false}},
      {1, 0x0200, '-', '.', 0, {1, '/', ':', true}},
      {2, 0x0200, '-', '.', 1, {2, ':', ':', false}},
      {0x102, 0x0500, '/', ':', 1, {0x102, '/', ':', true}},
  };
  for (const Case& c : cases) {
    uint8_t block[CountryBlockSize] = {};
    block[CountryDateFormatOffset] = static_cast<uint8_t>(c.format);
    block[CountryDateFormatOffset + 1] = static_cast<uint8_t>(c.format >> 8);
    block[CountryDateSeparatorOffset] = c.dateSeparator;
    block[CountryTimeSeparatorOffset] = c.timeSeparator;
    block[CountryTimeFormatOffset] = c.timeFormat;
    const CountryFormats f = CountryFormatsFrom(block, c.version);
    EXPECT_EQ(f.dateFormat, c.expected.dateFormat) << c.format << " " << c.version;
    EXPECT_EQ(f.dateSeparator, c.expected.dateSeparator) << c.format << " " << c.version;
    EXPECT_EQ(f.timeSeparator, c.expected.timeSeparator) << c.format << " " << c.version;
    EXPECT_EQ(f.twentyFourHour, c.expected.twentyFourHour) << c.format << " " << c.version;
  }
}

}  // namespace
}  // namespace orvane::test
