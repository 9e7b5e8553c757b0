// What a typed character becomes in a field: the field's flags may fold it
// to a capital or a blank to an underscore, and its character class accepts
// or refuses it. Letters and digits are ASCII ones; bytes 0x80 to 0xFF
// belong to no class that names them.
#pragma once

#include <cstdint>

namespace orvane {

// The flags word of a field.
constexpr uint16_t FieldUpperCase = 0x8000;  // a..z typed become A..Z
constexpr uint16_t FieldBlankAsUnderscore =
    0x4000;                                      // class 0: blank stored as "_"; others: refused
constexpr uint16_t FieldFileNameChars = 0x2000;  // class 0: no characters DOS names refuse
constexpr uint16_t FieldClassMask = 0x0007;

// Character classes (the low three bits of the flags).
constexpr uint16_t FieldText = 0;         // everything
constexpr uint16_t FieldInteger = 1;      // digits, "-"
constexpr uint16_t FieldHex = 2;          // digits, A..F, a..f
constexpr uint16_t FieldNumericDate = 3;  // digits, "-", "/", blank, ":"
constexpr uint16_t FieldTime = 4;         // digits, blank, ".", ":", a, m, p (A, M, P folded)
constexpr uint16_t FieldReal = 5;         // digits, "-", ".", e, E
constexpr uint16_t FieldDate = 6;         // letters, digits, "/", "-", ",", blank, ":"
constexpr uint16_t FieldAny = 7;          // everything

// The byte to store for a typed character under flags, or -1 when the field
// refuses it. The zero byte is refused in every class: it would end the text.
int16_t FieldCharacter(uint16_t flags, uint8_t typed);

}  // namespace orvane
