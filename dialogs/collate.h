// The collating compare: texts in CP437 compared without regard to letter
// case, accents and a few punctuation differences. Menus and list boxes
// search with it, item lists sort with it, dates read month names with it.
#pragma once

#include <cstdint>

namespace orvane {

// The byte that each byte value compares as: lower case as upper case,
// accented letters as their plain capital, controls and underscore as a
// blank, backslash as slash, currency signs as a dollar sign.
extern const uint8_t CollationTable[256];

// Compares at most n characters of a and b through CollationTable; -1, 0
// or 1. Mapped bytes compare as signed 8-bit values, so 0x80..0xFF order
// below the NUL. An n smaller than the texts makes it a prefix compare.
int16_t CollateCompare(const char* a, const char* b, int16_t n);

}  // namespace orvane
