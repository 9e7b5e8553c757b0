// The printf-style formatter for message texts. Formats come from data
// files, so it trusts nothing: every conversion takes the next typed
// argument, a missing or mismatched one gives an empty field, unknown
// conversions are copied as they stand, and output stops at the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvane {

// One argument of a message: a 16-bit word, a 32-bit value or a text.
struct FormatArg {
  enum class Kind : uint8_t { Word, Long, Text };
  Kind kind;
  int32_t number;
  const char* text;

  static constexpr FormatArg Word(int16_t v) { return {Kind::Word, v, nullptr}; }
  static constexpr FormatArg Long(int32_t v) { return {Kind::Long, v, nullptr}; }
  static constexpr FormatArg Text(const char* s) { return {Kind::Text, 0, s}; }
};

// Formats into out (size bytes, always NUL-terminated when size > 0) and
// returns the length of the text written.
std::size_t FormatText(char* out, std::size_t size, const char* format,
                       std::span<const FormatArg> args);

}  // namespace orvane
