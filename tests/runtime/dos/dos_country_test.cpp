// The DOS country block: built from the user's locale as the environment
// names it, from the texts a locale gives, or from a source a test installs.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/dos/dos.h"
#include "support/user_locales.h"

// The C library's newlocale keeps the search path it builds from LOCPATH
// (seen with glibc 2.36), which the generated locales need: the leak check
// of the sanitizer build passes over that allocation alone.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this function by its fixed name, hence the C linkage outside the
  // namespace. The text after "leak:" is matched against the call stack of each leaked allocation.
  return "leak:__argz_add_sep\n";
}

namespace orvane {
namespace {

// Reads up to the NUL. Over a block filled with 0xEE, a field left without its terminator runs on
// into those bytes and fails the comparison.
std::string Text(const uint8_t* block, int offset) {
  return reinterpret_cast<const char*>(block + offset);
}

TEST(DosCountry, CLocaleGivesMonthDayYearWithSlashAndA24HourClock) {
  test::UserLocales locales;
  locales.Set("LANG", "C");
  // The fill shows every byte the call leaves unwritten, and the extra bytes show a write past the
  // block's end.
  uint8_t block[CountryBlockSize + 4];
  std::memset(block, 0xEE, sizeof block);
  EXPECT_NE(DosGetCountry(block), -1);

  // The date order is a word stored low byte first: 0 is month first, 1 day first, 2 year first.
  EXPECT_EQ(block[0] | block[1] << 8, 0);
  EXPECT_EQ(Text(block, CountryDateSeparatorOffset), "/");
  EXPECT_EQ(Text(block, CountryTimeSeparatorOffset), ":");
  EXPECT_EQ(block[CountryTimeFormatOffset] & 1, 1);
  EXPECT_EQ(Text(block, CountryDecimalOffset), ".");
  EXPECT_EQ(Text(block, CountryListSeparatorOffset), ",");
  for (int i = 18; i < 22; ++i) EXPECT_EQ(block[i], 0) << i;  // no case-map routine
  for (int i = 24; i < CountryBlockSize; ++i) EXPECT_EQ(block[i], 0) << i;
  EXPECT_EQ(block[CountryBlockSize], 0xEE);  // 34 bytes and no more
}

TEST(DosCountry, BlockFollowsTheLocalesFormats) {
  // One character in three UTF-8 bytes; the block is expected to hold a plain blank in its place.
  const char* nbsp = "\xe2\x80\xaf";
  struct Case {
    // In order: date format, time format, decimal mark, thousands mark, currency symbol,
    // international currency code, then whether the symbol precedes the amount, whether a space
    // parts them, and the fraction digits. The last three follow the C library's lconv, where
    // CHAR_MAX means not given; the first row expects currency format 0 and 2 digits for that.
    DosLocaleTexts texts;
    int dateFormat;
    // Taken from the text between the date fields. Where that is not ASCII, as in the row with
    // year, month and day signs, a year-first date falls back to "-"; an empty format gives "/".
    const char* dateSeparator;
    const char* timeSeparator;
    // False for the formats with %r, %l or %I; an empty time format counts as 24 hours.
    bool hours24;
    const char* decimal;
    const char* thousands;
    // Depends on the decimal mark: ";" where that is a comma, so that a list of numbers stays
    // readable, and "," otherwise.
    const char* list;
    // An ASCII symbol such as "$" or "kr" is kept; the euro and pound signs give way to the
    // international code without its trailing blank, "EUR" and "GBP".
    const char* currency;
    // Bit 0 puts the symbol after the amount and bit 1 adds a space, so 0, 1 in the texts (not
    // before, with space) gives 1 + 2 = 3, and 1, 0 gives 0.
    int currencyFormat;
    int digits;
  } cases[] = {
      {{"%m/%d/%y", "%H:%M:%S", ".", "", "", "", CHAR_MAX, CHAR_MAX, CHAR_MAX},
       0,
       "/",
       ":",
       true,
       ".",
       "",
       ",",
       "",
       0,
       2},
      {{"%m/%d/%Y", "%r", ".", ",", "$", "USD ", 1, 0, 2},
       0,
       "/",
       ":",
       false,
       ".",
       ",",
       ",",
       "$",
       0,
       2},
      {{"%d.%m.%Y", "%T", ",", ".", "\xe2\x82\xac", "EUR ", 0, 1, 2},
       1,
       ".",
       ":",
       true,
       ",",
       ".",
       ";",
       "EUR",
       3,
       2},
      {{"%Y-%m-%d", "%H:%M:%S", ",", nbsp, "kr", "SEK ", 0, 1, 2},
       2,
       "-",
       ":",
       true,
       ",",
       " ",
       ";",
       "kr",
       3,
       2},
      {{"%d/%m/%y", "%H:%M:%S", ".", ",", "\xc2\xa3", "GBP ", 1, 0, 2},
       1,
       "/",
       ":",
       true,
       ".",
       ",",
       ",",
       "GBP",
       0,
       2},
      {{"%d.%m.%Y", "%H.%M.%S", ",", nbsp, "", "", 0, 1, 2},
       1,
       ".",
       ".",
       true,
       ",",
       " ",
       ";",
       "",
       3,
       2},
      {{"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "%H\xe6\x99\x82%M", ".", ",", "", "", 1, 0,
        0},
       2,
       "-",
       ":",
       true,
       ".",
       ",",
       ",",
       "",
       0,
       0},
      {{"%e/%m/%y", "%l:%M:%S %p", ".", ",", "$", "AUD ", 1, 0, 2},
       1,
       "/",
       ":",
       false,
       ".",
       ",",
       ",",
       "$",
       0,
       2},
      {{"%-d.%-m.%Y", "%I:%M %p", ".", ",", "", "", 1, 0, 2},
       1,
       ".",
       ":",
       false,
       ".",
       ",",
       ",",
       "",
       0,
       2},
      {{"%D", "%R", ".", ",", "", "", 1, 0, 2}, 0, "/", ":", true, ".", ",", ",", "", 0, 2},
      {{"%F", "%k:%M", ".", ",", "", "", 1, 0, 2}, 2, "-", ":", true, ".", ",", ",", "", 0, 2},
      {{"%Ey/%Om/%Od", "%OH:%OM", ".", ",", "", "", 1, 0, 2},
       2,
       "/",
       ":",
       true,
       ".",
       ",",
       ",",
       "",
       0,
       2},
      {{"", "", "", "", "", "", 1, 0, 2}, 0, "/", ":", true, ".", "", ",", "", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.texts.dateFormat) + " " + c.texts.timeFormat);
    uint8_t block[CountryBlockSize];
    std::memset(block, 0xEE, sizeof block);
    BuildDosCountryBlock(c.texts, block);
    EXPECT_EQ(block[0] | block[1] << 8, c.dateFormat);
    EXPECT_EQ(Text(block, CountryDateSeparatorOffset), c.dateSeparator);
    EXPECT_EQ(Text(block, CountryTimeSeparatorOffset), c.timeSeparator);
    EXPECT_EQ(block[CountryTimeFormatOffset] & 1, c.hours24 ? 1 : 0);
    EXPECT_EQ(Text(block, CountryDecimalOffset), c.decimal);
    EXPECT_EQ(Text(block, CountryThousandsOffset), c.thousands);
    EXPECT_EQ(Text(block, CountryListSeparatorOffset), c.list);
    EXPECT_EQ(Text(block, CountryCurrencyOffset), c.currency);
    EXPECT_EQ(block[CountryCurrencyFormatOffset], c.currencyFormat);
    EXPECT_EQ(block[CountryCurrencyDigitsOffset], c.digits);
    // In the DOS layout these bytes follow the one-character thousands, decimal, date, time and
    // list separators; they must be cleared even where the separator is empty.
    for (int offset : {8, 10, 12, 14, 23}) EXPECT_EQ(block[offset], 0) << offset;
  }
}

// The locale variables a user sets, and the block they give: each of the
// three categories on its own, LC_ALL over the others, LANG under them, and
// one the host lacks at the C locale's fields.
TEST(DosCountry, BlockFollowsTheUsersLocale) {
  test::UserLocales locales;
  std::string missing = locales.Provide({"de_DE.UTF-8", "en_US.UTF-8"});
  // A host that cannot supply both locales skips the test, with the returned text as the reason.
  if (!missing.empty()) GTEST_SKIP() << missing;
  const char* de = "de_DE.UTF-8";
  const char* us = "en_US.UTF-8";
  struct Case {
    // Null means the variable is not set. In the last row the unknown LANG leaves date and numbers
    // at the C locale's fields while LC_MONETARY alone still gives "EUR" and format 3; the list
    // separator goes with LC_NUMERIC, not with the currency.
    const char *all, *lang, *time, *numeric, *monetary;
    int dateFormat;
    const char* dateSeparator;
    bool hours24;
    const char* decimal;
    const char* thousands;
    const char* list;
    const char* currency;
    int currencyFormat;
  } cases[] = {
      {nullptr, de, nullptr, nullptr, nullptr, 1, ".", true, ",", ".", ";", "EUR", 3},
      {nullptr, us, nullptr, nullptr, nullptr, 0, "/", false, ".", ",", ",", "$", 0},
      {nullptr, nullptr, nullptr, nullptr, nullptr, 0, "/", true, ".", "", ",", "", 0},
      {"C", de, nullptr, nullptr, nullptr, 0, "/", true, ".", "", ",", "", 0},
      {us, nullptr, de, de, de, 0, "/", false, ".", ",", ",", "$", 0},
      {nullptr, "C", de, nullptr, nullptr, 1, ".", true, ".", "", ",", "", 0},
      {nullptr, us, nullptr, de, de, 0, "/", false, ",", ".", ";", "EUR", 3},
      {nullptr, "xx_XX.UTF-8", nullptr, nullptr, de, 0, "/", true, ".", "", ",", "EUR", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + (c.all ? c.all : "") + " LANG=" + (c.lang ? c.lang : "") +
                 " LC_TIME=" + (c.time ? c.time : "") + " LC_NUMERIC=" +
                 (c.numeric ? c.numeric : "") + " LC_MONETARY=" + (c.monetary ? c.monetary : ""));
    // All five are set on each round, the null ones too, so that no value from the row before
    // lingers.
    locales.Set("LC_ALL", c.all);
    locales.Set("LANG", c.lang);
    locales.Set("LC_TIME", c.time);
    locales.Set("LC_NUMERIC", c.numeric);
    locales.Set("LC_MONETARY", c.monetary);
    uint8_t block[CountryBlockSize];
    std::memset(block, 0xEE, sizeof block);
    ASSERT_EQ(DosGetCountry(block), 0);
    EXPECT_EQ(block[0] | block[1] << 8, c.dateFormat);
    EXPECT_EQ(Text(block, CountryDateSeparatorOffset), c.dateSeparator);
    EXPECT_EQ(Text(block, CountryTimeSeparatorOffset), ":");
    EXPECT_EQ(block[CountryTimeFormatOffset] & 1, c.hours24 ? 1 : 0);
    EXPECT_EQ(Text(block, CountryDecimalOffset), c.decimal);
    EXPECT_EQ(Text(block, CountryThousandsOffset), c.thousands);
    EXPECT_EQ(Text(block, CountryListSeparatorOffset), c.list);
    EXPECT_EQ(Text(block, CountryCurrencyOffset), c.currency);
    EXPECT_EQ(block[CountryCurrencyFormatOffset], c.currencyFormat);
    // The same for every row: both locales have two digits, and the C locale, which gives none,
    // falls back to 2.
    EXPECT_EQ(block[CountryCurrencyDigitsOffset], 2);
  }
}

// The block reads the environment, not the process's locale, and leaves the
// process's locale and the C library's number formatting as they were.
TEST(DosCountry, TheProcessLocaleIsNeitherReadNorChanged) {
  test::UserLocales locales;
  std::string missing = locales.Provide({"de_DE.UTF-8"});
  if (!missing.empty()) GTEST_SKIP() << missing;
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  uint8_t block[CountryBlockSize];

  // Process locale and environment disagree on purpose, here and the other way round below, so
  // each result shows which of the two was read.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  locales.Set("LANG", "C");
  EXPECT_EQ(DosGetCountry(block), 0);
  EXPECT_EQ(block[CountryDateFormatOffset], 0);
  EXPECT_EQ(Text(block, CountryDecimalOffset), ".");

  std::setlocale(LC_ALL, "C");
  locales.Set("LANG", "de_DE.UTF-8");
  EXPECT_EQ(DosGetCountry(block), 0);
  EXPECT_EQ(block[CountryDateFormatOffset], 1);
  EXPECT_EQ(Text(block, CountryDecimalOffset), ",");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "C");
  // setlocale reports the global locale only. A thread locale left switched on by the call would
  // escape the two checks above but show here as "1234,50".
  char number[16];
  std::snprintf(number, sizeof number, "%.2f", 1234.5);
  EXPECT_STREQ(number, "1234.50");
  std::setlocale(LC_ALL, saved.c_str());
}

// The 7, the day-first order and the "." all differ from what the C locale gives, so they can only
// come from this source; the 7 also shows that the source's result is passed on.
int16_t MarkedCountry(uint8_t* block) {
  std::memset(block, 0, CountryBlockSize);
  block[0] = 1;
  block[CountryDateSeparatorOffset] = '.';
  return 7;
}

TEST(DosCountry, SourceCanBeReplacedAndRestored) {
  uint8_t block[CountryBlockSize];
  SetDosCountrySource(MarkedCountry);
  EXPECT_EQ(DosGetCountry(block), 7);
  EXPECT_EQ(block[0], 1);
  EXPECT_EQ(block[CountryDateSeparatorOffset], '.');
  // Null brings back the block built from the environment, as the month-first order and "/" below
  // show.
  SetDosCountrySource(nullptr);
  test::UserLocales locales;  // no locale variable: the C locale
  EXPECT_NE(DosGetCountry(block), -1);
  EXPECT_EQ(block[0], 0);
  EXPECT_EQ(block[CountryDateSeparatorOffset], '/');
}

}  // namespace
}  // namespace orvane
