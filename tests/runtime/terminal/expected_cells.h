// What a terminal should show for a memory screen cell: the colours and
// renditions of a PC attribute under each colour mode, and the glyph of a
// byte outside UTF-8. Shared by the writer's in-process test and the
// pseudo-terminal tests, so that both hold the program to one model.
#pragma once

#include <cstdint>
#include <string>

namespace orvane::test {

enum class Colours { Sixteen, Eight, None };

struct Look {
  int foreground, background;
  bool bold, underline, reverse, blink;
  bool operator==(const Look&) const = default;
};

// PC colour numbers in the terminal's palette order.
constexpr int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};

inline Look ExpectedLook(uint8_t attribute, Colours colours) {
  const int fg = attribute & 7, bg = attribute >> 4 & 7;
  const bool intense = attribute & 8, blink = attribute & 0x80;
  switch (colours) {
    case Colours::Sixteen:
      return {kPalette[fg] + (intense ? 8 : 0), kPalette[bg], false, false, false, blink};
    case Colours::Eight:
      return {kPalette[fg], kPalette[bg], intense, false, false, blink};
    case Colours::None:
      return {-1, -1, intense, bg == 0 && fg == 1, bg != 0, blink};
  }
  return {};
}

// Outside UTF-8: line drawing through the terminal's single-line set, the
// shades as its checker board, other bytes above 0x7E as '?'.
inline char32_t NarrowGlyph(uint8_t byte) {
  static const std::u32string lines = U"│┤┤┤┐┐┤│┐┘┘┘┐└┴┬├─┼├├└┌┴┬├─┼┴┴┬┬└└┌┌┼┼┘┌";
  if (byte == 0) return U' ';
  if (byte >= 0x20 && byte < 0x7F) return byte;
  if (byte >= 0xB3 && byte <= 0xDA) return lines[byte - 0xB3];
  if (byte >= 0xB0 && byte <= 0xB2) return U'▒';
  return U'?';
}

}  // namespace orvane::test
