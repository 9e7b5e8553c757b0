// What each class and flag lets into a field, and what it stores.
#include "fields/field_characters.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane {
namespace {

// Feeds the typed characters through one at a time and joins what would be stored, so a refused
// character simply leaves no trace.
std::string Filter(uint16_t flags, const std::string& typed) {
  std::string stored;
  for (char c : typed) {
    // The cast keeps bytes such as 0xAE positive where char is signed. A negative result means the
    // character is refused.
    int16_t got = FieldCharacter(flags, static_cast<uint8_t>(c));
    if (got >= 0) stored += static_cast<char>(got);
  }
  return stored;
}

TEST(FieldCharacters, ClassesAndFlags) {
  const std::string fileNameRefused = "*?\"\\/[]:;|<>+=, \xAE\xAA\xBF";
  // The low three bits of flags pick the class; 0x2000, 0x4000 and 0x8000 add the file name,
  // underscore and upper case rules. With 0x4003 a blank is lost, though the numeric date alone
  // takes it, while with 0x6000 it gets in as an underscore, though a file name refuses blanks.
  struct Case {
    const char* what;
    uint16_t flags;
    std::string typed, stored;
  } cases[] = {
      {"text takes everything", 0x0000, "aZ9 *?_\xAE\x82~", "aZ9 *?_\xAE\x82~"},
      {"integer", 0x0001, "12-3.a+ e", "12-3"},
      {"hex", 0x0002, "09afAFgG-", "09afAF"},
      {"numeric date", 0x0003, "1-/ :.a,", "1-/ :"},
      {"time", 0x0004, "12:30 pm.AMPxqb", "12:30 pm.amp"},
      {"real", 0x0005, "1.5e-3E+,", "1.5e-3E"},
      {"date", 0x0006, "Mar 3, 2024/-:;.\x82", "Mar 3, 2024/-:"},
      {"any takes everything", 0x0007, "*? \xAE\x82", "*? \xAE\x82"},
      {"file name refuses its nineteen", 0x2000, fileNameRefused + "a_b.C~", "a_b.C~"},
      {"file name in another class does nothing", 0x2007, "*?", "*?"},
      {"upper case folds a..z only", 0x8000, "az{`\x84", "AZ{`\x84"},
      {"upper case before the class", 0x8002, "abcg", "ABC"},
      {"blank as underscore in text", 0x4000, "a b", "a_b"},
      {"upper case and blank as underscore", 0xC000, "a b", "A_B"},
      {"blank as underscore refuses blanks elsewhere", 0x4003, "1 2", "12"},
      {"blank as underscore in a file name", 0x6000, "a b", "a_b"},
      {"time stores a small p under upper case", 0x8004, "pAm", "pam"},
      {"other bits are ignored", 0x1F07, "* ", "* "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Filter(c.flags, c.typed), c.stored);
  }
}

// A zero byte would end the text in the middle of the field.
TEST(FieldCharacters, ZeroByteNeverEnters) {
  // Classes 0 and 7 take everything else in the table above, so they show that zero is refused
  // apart from any class rule.
  for (uint16_t flags : {0x0000, 0x0007, 0x2000, 0xC000}) {
    EXPECT_EQ(FieldCharacter(flags, 0), -1) << flags;
  }
}

}  // namespace
}  // namespace orvane
