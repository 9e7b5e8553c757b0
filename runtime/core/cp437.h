// CP437, the PC's character set, against Unicode: on the screen, in typed
// keys, and in the text and names of files written in UTF-8.
#pragma once

#include <cstdint>

namespace orvane {

// The blank: what an empty cell shows, and where text wraps.
constexpr uint8_t BlankCharacter = 0x20;

// What a screen byte shows: its CP437 glyph (0x00 as a blank).
char32_t Cp437ToUnicode(uint8_t byte);

// The byte of a typed character: ASCII as itself, others by their CP437
// glyph in 0x80-0xFF; -1 when CP437 has no such character.
int UnicodeToCp437(char32_t character);

// The UTF-8 form of a byte of a text or a name: 0x00-0x7F are themselves (a
// Tab stays a Tab), the upper half its CP437 character. Writes 1 to 3 bytes
// and gives their count.
int Cp437ToUtf8(uint8_t byte, char* out);

// The UTF-8 form of a character of the Basic Multilingual Plane (every CP437
// glyph is one): writes 1 to 3 bytes and gives their count.
int EncodeUtf8(char32_t character, char* out);

// Decodes the UTF-8 character that starts at text (count bytes there) into
// its CP437 byte; the bytes it takes, or 0 when they are not valid UTF-8
// (overlong, a surrogate, cut short...) or the character has no CP437 form.
int Utf8ToCp437(const char* text, int count, uint8_t* byte);

// The other case of a CP437 letter that has both (ASCII's, and ten pairs in
// the upper half: 0x82 and 0x90 are e and E acute, 0xE5 and 0xE4 small and
// capital sigma...); any other byte is itself.
uint8_t Cp437Upper(uint8_t byte);
uint8_t Cp437Lower(uint8_t byte);

}  // namespace orvane
