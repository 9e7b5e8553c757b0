// The DOS country block (function 38h), built from the user's locale (date
// and time formats, number separators and currency), or from a source a
// test installs.
#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstring>

#include "runtime/dos/dos.h"
#include "runtime/dos/dos_internal.h"

namespace orvane {
namespace {

struct CountryState {
  DosCountrySource source = nullptr;
};
CountryState country;

enum DateField { DayField, MonthField, YearField };

// A one-byte separator from a locale text, or the fallback when the text is
// not one printable ASCII character.
char SingleAscii(const char* text, char fallback) {
  if (text == nullptr || text[0] == '\0') return fallback;
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (c < 0x20 || c > 0x7E || text[1] != '\0') return fallback;
  return static_cast<char>(c);
}

bool IsSeparatorPunctuation(char c) {
  return c != '\0' && std::strchr("./-:,", c) != nullptr;
}

// Steps over a strftime conversion's flags, width and E/O modifier.
const char* ConversionLetter(const char* p) {
  while (*p != '\0' && std::strchr("_-0^#", *p) != nullptr) ++p;
  while (*p >= '0' && *p <= '9') ++p;
  if (*p == 'E' || *p == 'O') ++p;
  return p;
}

void ReadDateFormat(const char* format, int* dateFormat, char* separator) {
  int order[3];
  int count = 0;
  char found = 0;
  auto add = [&](int field) {
    for (int i = 0; i < count; ++i) {
      if (order[i] == field) return;
    }
    if (count < 3) order[count++] = field;
  };
  for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
    if (*p != '%') {
      if (count > 0 && found == 0 && IsSeparatorPunctuation(*p)) found = *p;
      continue;
    }
    p = ConversionLetter(p + 1);
    switch (*p) {
      case 'd':
      case 'e':
        add(DayField);
        break;
      case 'm':
      case 'b':
      case 'B':
      case 'h':
        add(MonthField);
        break;
      case 'y':
      case 'Y':
      case 'C':
      case 'G':
        add(YearField);
        break;
      case 'D':
        add(MonthField), add(DayField), add(YearField);
        if (found == 0) found = '/';
        break;
      case 'F':
        add(YearField), add(MonthField), add(DayField);
        if (found == 0) found = '-';
        break;
      case '\0':
        --p;
        break;
      default:
        break;
    }
  }
  *dateFormat = 0;
  if (count > 0 && order[0] == YearField) {
    *dateFormat = 2;
  } else if (count > 0 && order[0] == DayField) {
    *dateFormat = 1;
  }
  *separator = found != 0 ? found : (*dateFormat == 2 ? '-' : '/');
}

void ReadTimeFormat(const char* format, bool* twelveHour, char* separator) {
  *twelveHour = false;
  char found = 0;
  bool afterHour = false;
  for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
    if (*p != '%') {
      if (afterHour && found == 0 && IsSeparatorPunctuation(*p)) found = *p;
      continue;
    }
    p = ConversionLetter(p + 1);
    switch (*p) {
      case 'I':
      case 'l':
        *twelveHour = true;
        afterHour = true;
        break;
      case 'H':
      case 'k':
        afterHour = true;
        break;
      case 'r':
        *twelveHour = true;
        if (found == 0) found = ':';
        break;
      case 'T':
      case 'R':
        if (found == 0) found = ':';
        break;
      case '\0':
        --p;
        break;
      default:
        break;
    }
  }
  *separator = found != 0 ? found : ':';
}

bool IsAsciiText(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20 || static_cast<unsigned char>(*p) > 0x7E)
      return false;
  }
  return true;
}

// The user's locale for the categories the block reads, named by the
// environment as setlocale(category, "") would name it, without touching the
// process's locale (the C library's formatting elsewhere stays as it is). Each
// category is taken on its own, so one the host lacks keeps the C locale's
// fields while the others follow the user.
locale_t UserLocale() {
  locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  const int categories[] = {LC_TIME_MASK, LC_NUMERIC_MASK, LC_MONETARY_MASK};
  for (int category : categories) {
    if (locale == nullptr) break;
    locale_t with = newlocale(category, "", locale);
    if (with != nullptr) locale = with;  // on failure the base is left as it was
  }
  return locale;
}

// A monetary number item: one char holding the value, -1 where the locale
// leaves it open (which localeconv would give as CHAR_MAX).
int LocaleNumber(nl_item item, locale_t locale) {
  signed char value = static_cast<signed char>(nl_langinfo_l(item, locale)[0]);
  return value == -1 ? CHAR_MAX : value;
}

int16_t HostCountry(uint8_t* block) {
  locale_t locale = UserLocale();
  if (locale == nullptr) return FailDos(DosErrorGeneralFailure);
  DosLocaleTexts texts = {
      nl_langinfo_l(D_FMT, locale),           nl_langinfo_l(T_FMT, locale),
      nl_langinfo_l(RADIXCHAR, locale),       nl_langinfo_l(THOUSEP, locale),
      nl_langinfo_l(CURRENCY_SYMBOL, locale), nl_langinfo_l(INT_CURR_SYMBOL, locale),
      LocaleNumber(P_CS_PRECEDES, locale),    LocaleNumber(P_SEP_BY_SPACE, locale),
      LocaleNumber(FRAC_DIGITS, locale)};
  BuildDosCountryBlock(texts, block);
  freelocale(locale);
  return 0;
}

}  // namespace

void BuildDosCountryBlock(const DosLocaleTexts& texts, uint8_t* block) {
  std::memset(block, 0, CountryBlockSize);
  int dateFormat;
  char dateSeparator;
  ReadDateFormat(texts.dateFormat, &dateFormat, &dateSeparator);
  bool twelveHour;
  char timeSeparator;
  ReadTimeFormat(texts.timeFormat, &twelveHour, &timeSeparator);
  PutLittle16(block + CountryDateFormatOffset, static_cast<uint16_t>(dateFormat));

  // A symbol outside ASCII (the euro sign in UTF-8) has no byte in the
  // program's character set; the international code stands in for it.
  const char* symbol = texts.currencySymbol != nullptr ? texts.currencySymbol : "";
  if (!IsAsciiText(symbol) && texts.internationalCurrency != nullptr &&
      IsAsciiText(texts.internationalCurrency)) {
    symbol = texts.internationalCurrency;
  }
  if (!IsAsciiText(symbol)) symbol = "";
  for (int i = 0; i < 4 && symbol[i] != '\0' && symbol[i] != ' '; ++i) {
    block[CountryCurrencyOffset + i] = static_cast<uint8_t>(symbol[i]);
  }

  char decimal = SingleAscii(texts.decimalPoint, '.');
  const char* thousands = texts.thousandsSeparator != nullptr ? texts.thousandsSeparator : "";
  // Locales that group with a no-break space write it in several bytes.
  char grouping = thousands[0] == '\0' ? '\0' : SingleAscii(thousands, ' ');
  block[CountryThousandsOffset] = static_cast<uint8_t>(grouping);
  block[CountryDecimalOffset] = static_cast<uint8_t>(decimal);
  block[CountryDateSeparatorOffset] = static_cast<uint8_t>(dateSeparator);
  block[CountryTimeSeparatorOffset] = static_cast<uint8_t>(timeSeparator);
  bool after = texts.currencyPrecedes == 0;
  bool spaced = texts.currencySpaced == 1;
  block[CountryCurrencyFormatOffset] = static_cast<uint8_t>((after ? 1 : 0) | (spaced ? 2 : 0));
  int digits = texts.currencyDigits;
  block[CountryCurrencyDigitsOffset] =
      static_cast<uint8_t>(digits >= 0 && digits <= 9 ? digits : 2);
  block[CountryTimeFormatOffset] = twelveHour ? 0 : 1;
  block[CountryListSeparatorOffset] = decimal == ',' ? ';' : ',';
}

void SetDosCountrySource(DosCountrySource source) {
  country.source = source;
}

int16_t DosGetCountry(uint8_t* buffer) {
  if (buffer == nullptr) return FailDos(DosErrorGeneralFailure);
  return (country.source != nullptr ? country.source : HostCountry)(buffer);
}

}  // namespace orvane
