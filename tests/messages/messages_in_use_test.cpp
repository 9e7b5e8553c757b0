// The built SYS$MSG.DAT holds a text for every library message the program
// asks for, and each text takes the arguments its caller passes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "messages/message_library.h"
#include "numbers_in_use.h"
#include "runtime/dos.h"
#include "support/module_reset.h"

namespace orvane {
namespace {

// The kinds of the conversions of a format: 's' text, 'd' word, 'l' long.
std::string ConversionKinds(const char* format) {
  std::string kinds;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p == '-' || *p == '0') ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    bool isLong = *p == 'l';
    if (isLong) ++p;
    if (*p == 's' && !isLong) {
      kinds += 's';
    } else if (std::strchr("diuxXc", *p) != nullptr && *p != '\0') {
      kinds += isLong ? 'l' : 'd';
    } else {
      kinds += '?';  // a conversion the formatter would print as it stands
    }
    if (*p == '\0') break;
  }
  return kinds;
}

class BuiltMessageLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEveryModule();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(ORVANE_BUILD_DIR);
    unsetenv("ORVANE_PATH");
    ASSERT_EQ(OpenMessageLibrary(), 0);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    test::ResetEveryModule();
  }
  std::filesystem::path old_;
};

TEST_F(BuiltMessageLibrary, EveryNumberInUseHasAText) {
  for (uint16_t number : test::kLibraryMessagesInUse) {
    const char* text = GetMessage(number);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(std::strlen(text), 0u) << std::hex << number;
  }
}

TEST_F(BuiltMessageLibrary, TextsTakeTheArgumentsTheirCallersPass) {
  for (const test::MessageArgs& m : test::kMessageArguments) {
    EXPECT_EQ(ConversionKinds(GetMessage(m.number)), m.kinds) << std::hex << m.number;
  }
  // The two lists name the same numbers.
  for (uint16_t number : test::kLibraryMessagesInUse) {
    bool listed = false;
    for (const test::MessageArgs& m : test::kMessageArguments) listed |= m.number == number;
    EXPECT_TRUE(listed) << std::hex << number;
  }
}

}  // namespace
}  // namespace orvane
