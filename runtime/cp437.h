// CP437, the PC's character set, against Unicode.
#pragma once

#include <cstdint>

namespace orvane {

// What a screen byte shows: its CP437 glyph (0x00 as a blank).
char32_t Cp437ToUnicode(uint8_t byte);

// The byte of a typed character: ASCII as itself, others by their CP437
// glyph in 0x80-0xFF; -1 when CP437 has no such character.
int UnicodeToCp437(char32_t character);

}  // namespace orvane
