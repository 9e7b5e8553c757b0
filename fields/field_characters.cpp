/*
 * Turns one typed byte into the byte a field stores, or refuses it. Folding comes first, so the
 * class test judges the folded byte; only the time class folds again afterwards. No state is kept
 * between calls.
 */
#include "fields/field_characters.h"

namespace orvane {

namespace {

// The characters a DOS file name may not hold (the last three are CP437
// symbols).
constexpr uint8_t kFileNameRefused[] = {'*', '?', '"', '\\', '/', '[', ']',  ':',  ';', '|',
                                        '<', '>', '+', '=',  ',', ' ', 0xAE, 0xAA, 0xBF};

bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsOneOf(uint8_t c, const char* set) {
  for (; *set != '\0'; ++set) {
    if (static_cast<uint8_t>(*set) == c) return true;
  }
  return false;
}

bool RefusedInFileName(uint8_t c) {
  for (uint8_t refused : kFileNameRefused) {
    if (c == refused) return true;
  }
  return false;
}

bool InClass(uint16_t flags, uint8_t c) {
  switch (flags & FieldClassMask) {
    case FieldText:
      return (flags & FieldFileNameChars) == 0 || !RefusedInFileName(c);
    case FieldInteger:
      return IsDigit(c) || c == '-';
    case FieldHex:
      return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    case FieldNumericDate:
      return IsDigit(c) || IsOneOf(c, "-/ :");
    case FieldTime:
      return IsDigit(c) || IsOneOf(c, " .:ampAMP");
    case FieldReal:
      return IsDigit(c) || IsOneOf(c, "-.eE");
    case FieldDate:
      return IsLetter(c) || IsDigit(c) || IsOneOf(c, "/-, :");
    default:  // FieldAny
      return true;
  }
}

}  // namespace

int16_t FieldCharacter(uint16_t flags, uint8_t typed) {
  uint8_t c = typed;
  if ((flags & FieldUpperCase) != 0 && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 0x20);
  if (c == 0) return -1;
  // Must precede the class test: under FieldFileNameChars a raw blank is refused, but the
  // underscore passes. In other classes this flag overrides sets that list a blank, such as
  // FieldDate.
  if (c == ' ' && (flags & FieldBlankAsUnderscore) != 0) {
    if ((flags & FieldClassMask) != FieldText) return -1;
    c = '_';
  }
  if (!InClass(flags, c)) return -1;
  // Wins over FieldUpperCase: a typed p becomes P, passes the class and is stored as p.
  if ((flags & FieldClassMask) == FieldTime && (c == 'A' || c == 'M' || c == 'P')) {
    c = static_cast<uint8_t>(c + 0x20);
  }
  // Unsigned, so 0xFF comes back as 255 and cannot be mistaken for -1.
  return c;
}

}  // namespace orvane
