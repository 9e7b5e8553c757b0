// The collating compare against a reference built from the folding rule,
// and its edge cases.
#include "dialogs/collate.h"

#include <gtest/gtest.h>

#include <string>

#include "collation_reference.h"

namespace orvane::test {
namespace {

// Checks CollateCompare from two sides. The first test runs each pair of byte values from 1 to 255
// through it and through ReferenceCompare, which builds signed folded keys. The second works
// through a table of whole texts with hand-written results, calling each row in both directions.
TEST(Collate, EveryPairOfCharactersComparesAsTheReference) {
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      // The second characters differ on purpose. With n at 1 they must not count, so two bytes
      // that fold alike have to give 0; a compare that read on to x and y would give -1.
      const char textA[] = {static_cast<char>(a), 'x', '\0'};
      const char textB[] = {static_cast<char>(b), 'y', '\0'};
      ASSERT_EQ(CollateCompare(textA, textB, 1), ReferenceCompare(textA, textB, 1))
          << std::hex << "bytes " << a << " and " << b;
    }
  }
}

TEST(Collate, EdgeCases) {
  struct Case {
    const char* name;
    std::string a;
    std::string b;
    // 0x7FFF is the largest int16_t, so rows that use it are limited by their texts alone.
    int16_t n;
    int16_t expected;
  };
  // Order follows signed folded bytes, with the ending NUL as 0. 0xB0 is -80 and sorts below the
  // end, while 0x82 folds to E, 69, and sorts above it.
  const Case cases[] = {
      {"letter case is ignored", "Hello World", "hELLO wORLD", 0x7FFF, 0},
      {"underscore is a blank", "read_me", "READ ME", 0x7FFF, 0},
      {"backslash is a slash", "c:\\dos\\x", "C:/DOS/X", 0x7FFF, 0},
      {"0x90 compares as E", "\x90t\x90", "ete", 0x7FFF, 0},
      {"0x82 compares as E", "caf\x82", "CAFE", 0x7FFF, 0},
      {"sharp s, cedilla, tilde n", "\xE1\x87\xA4", "scn", 0x7FFF, 0},
      {"currency signs as dollar", "\x9B\x9C\x9D\x9E\x9F", "$$$$$", 0x7FFF, 0},
      {"inverted marks and guillemets", "\xA8\xAD\xAE\xAF", "?!\"\"", 0x7FFF, 0},
      {"a control character is a blank", "a\x01z\x7F", "A Z ", 0x7FFF, 0},
      {"a prefix sorts first", "ab", "abc", 0x7FFF, -1},
      {"a longer text sorts after", "abc", "AB", 0x7FFF, 1},
      {"an accent after the prefix still sorts after", "ab", "ab\x82", 0x7FFF, -1},
      {"a graphics character sorts below the end", "ab", "ab\xB0", 0x7FFF, 1},
      {"and the other way round", "ab\xB0", "ab", 0x7FFF, -1},
      {"Greek stays itself, below ASCII", "\xE0", "A", 0x7FFF, -1},
      {"letters fold before the compare", "z", "[", 0x7FFF, -1},
      {"first difference decides", "abd", "ABCZ", 0x7FFF, 1},
      {"n cuts to a prefix compare", "abcd", "ABCX", 3, 0},
      {"the n-th character still counts", "abcd", "ABCX", 4, -1},
      {"n of 0 compares nothing", "a", "b", 0, 0},
      {"a negative n compares nothing", "a", "b", -5, 0},
      {"nothing after the ends is read", std::string("ab\0X", 4), std::string("AB\0Y", 4), 4, 0},
      {"empty texts are equal", "", "", 0x7FFF, 0},
      {"empty sorts before a letter", "", "a", 0x7FFF, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CollateCompare(c.a.c_str(), c.b.c_str(), c.n), c.expected) << c.name;
    // Swapping the texts must flip the sign exactly, and 0 stays 0.
    EXPECT_EQ(CollateCompare(c.b.c_str(), c.a.c_str(), c.n), -c.expected) << c.name << " (swapped)";
  }
}

}  // namespace
}  // namespace orvane::test
