/*
 * Runs FormatText over tables of formats and typed arguments and compares the text that comes out.
 * Most cases go through the Format helper, which puts guard bytes behind the buffer, so each of
 * them also checks the bounds and the returned length. The groups cover ordinary conversions,
 * formats that do not match their arguments, and output cut off by a small buffer.
 */
#include "messages/format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace orvane {
namespace {

using A = FormatArg;

// The size must be at least 1: with 0 there would be no room for the ending NUL that strlen and
// the returned string rely on, so the zero-size case calls FormatText directly.
std::string Format(const char* format, std::vector<FormatArg> args, std::size_t size = 400) {
  std::vector<char> out(size + 8, '#');
  std::size_t n = FormatText(out.data(), size, format, args);
  // Nothing is written past the buffer the caller gave.
  for (std::size_t i = size; i < out.size(); ++i) EXPECT_EQ(out[i], '#') << "byte " << i;
  // The result is the length actually stored, not the length the full text would have had, which
  // is what snprintf returns.
  EXPECT_EQ(n, std::strlen(out.data()));
  return out.data();
}

TEST(FormatText, Conversions) {
  // Words are 16 bits wide: -5 printed unsigned is 65536 - 5 = 65531, and -1 in hex is ffff. Zero
  // padding goes after the sign, so -42 in width 5 becomes -0042.
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
  } cases[] = {
      {"plain text", {}, "plain text"},
      {"%s and %s", {A::Text("this"), A::Text("that")}, "this and that"},
      {"%d %i %u", {A::Word(-5), A::Word(-5), A::Word(-5)}, "-5 -5 65531"},
      {"%x %X %04x", {A::Word(-1), A::Word(0xBEEF), A::Word(0x1F)}, "ffff BEEF 001f"},
      {"%ld %lu %lx",
       {A::Long(-70000), A::Long(-1), A::Long(0x12345678)},
       "-70000 4294967295 12345678"},
      {"%5d|%-5d|%05d", {A::Word(42), A::Word(42), A::Word(-42)}, "   42|42   |-0042"},
      {"%.3s|%6.2s|%-4s|", {A::Text("abcdef"), A::Text("xyz"), A::Text("q")}, "abc|    xy|q   |"},
      {"%c%c", {A::Word('O'), A::Word('K')}, "OK"},
      {"100%% sure", {}, "100% sure"},
      {"%.4d", {A::Word(7)}, "0007"},
      {"%d", {A::Word(-32768)}, "-32768"},
      {"%ld", {A::Long(INT32_MIN)}, "-2147483648"},
      // A word conversion reads only the low 16 bits of a long.
      {"%d", {A::Long(0x10005)}, "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.format, c.args), c.expected) << c.format;
}

// Formats come from data files: they may lie about their arguments.
TEST(FormatText, LyingFormatsNeverReachPastTheirArguments) {
  // A missing or mismatched argument prints as empty text, still padded to its width. An unknown
  // conversion is copied as it stands and uses up no argument, so in "%n%d" the 1 goes to %d.
  struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
  } cases[] = {
      {"%s %s %s", {A::Text("one")}, "one  "},
      {"[%d]", {}, "[]"},
      {"[%s]", {A::Word(12)}, "[]"},                      // a number where a text belongs
      {"[%d][%d]", {A::Text("x"), A::Word(3)}, "[][3]"},  // mismatch still uses up its argument
      {"[%5s]", {}, "[     ]"},
      {"%n%d", {A::Word(1)}, "%n1"},               // never a write through an argument
      {"%*d|", {A::Word(9), A::Word(8)}, "%*d|"},  // no width from the arguments
      {"%p %q %lc", {A::Word(1)}, "%p %q %lc"},
      {"ends with %", {}, "ends with %"},
      {"%ls", {A::Text("x")}, "%ls"},
      {"[%s]", {A::Text(nullptr)}, "[]"},
      {"%99999999999d|", {A::Word(1)}, nullptr},  // width clamped, checked below
  };
  for (const Case& c : cases) {
    std::string got = Format(c.format, c.args);
    if (c.expected != nullptr) {
      EXPECT_EQ(got, c.expected) << c.format;
    }
  }
  // The width is limited to 255, and the bar behind the number makes 256 characters.
  EXPECT_EQ(Format("%99999999999d|", {A::Word(1)}).size(), 256u);
}

TEST(FormatText, OutputStopsAtTheBuffer) {
  struct Case {
    // The size includes the ending NUL: 5 leaves room for "abcd", and 1 for the empty string only.
    std::size_t size;
    const char* expected;
  } cases[] = {{1, ""}, {2, "a"}, {5, "abcd"}, {6, "abcde"}, {80, "abcde-00042"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Format("%s-%05d", {A::Text("abcde"), A::Word(42)}, c.size), c.expected) << c.size;
  }
  char big[400];
  std::string longText(1000, 'z');
  // Of the 2000 characters asked for, 399 fit beside the NUL.
  EXPECT_EQ(FormatText(big, sizeof big, "%s%s",
                       std::vector{A::Text(longText.c_str()), A::Text(longText.c_str())}),
            399u);
  EXPECT_EQ(FormatText(nullptr, 0, "%s", std::vector{A::Text("x")}), 0u);
}

}  // namespace
}  // namespace orvane
