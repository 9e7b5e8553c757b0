// The built SYS$MSG.DAT holds a text for every library message the program
// asks for, and each text takes the arguments its caller passes; the
// built-in texts the program names exist too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "messages/message_library.h"
#include "numbers_in_use.h"
#include "runtime/dos/dos.h"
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
  auto expectText = [](MessageNumber number) {
    const char* text = GetMessage(number);
    ASSERT_NE(text, nullptr) << std::hex << number;
    EXPECT_GT(std::strlen(text), 0u) << std::hex << number;
  };
  for (const test::MessageInUse& m : test::kMessagesInUse) {
    if (m.first < FirstLibraryMessage) {
      EXPECT_LE(m.first + m.count, BuiltInMessageCount) << m.first;
    }
    for (int i = 0; i < m.count; ++i) expectText(static_cast<MessageNumber>(m.first + i));
  }
  for (const test::DetailInUse& d : test::kErrorDetails) expectText(d.number);
}

// Start-up refuses a library whose index stops short of the highest number
// in use; that number must follow the list.
TEST_F(BuiltMessageLibrary, IsWholeUpToTheHighestNumberInUse) {
  int highest = 0;
  for (const test::MessageInUse& m : test::kMessagesInUse) {
    highest = std::max(highest, m.first + m.count - 1);
  }
  for (const test::DetailInUse& d : test::kErrorDetails) highest = std::max<int>(highest, d.number);
  EXPECT_EQ(HighestMessageInUse, highest);
  EXPECT_TRUE(MessageLibraryIsWhole(HighestMessageInUse));
}

TEST_F(BuiltMessageLibrary, TextsTakeTheArgumentsTheirCallersPass) {
  for (const test::MessageInUse& m : test::kMessagesInUse) {
    for (int i = 0; i < m.count; ++i) {
      const auto number = static_cast<MessageNumber>(m.first + i);
      EXPECT_EQ(ConversionKinds(GetMessage(number)), m.kinds) << std::hex << number;
    }
  }
  for (const test::DetailInUse& d : test::kErrorDetails) {
    EXPECT_EQ(ConversionKinds(GetMessage(d.number)), d.kinds) << std::hex << d.number;
  }
}

}  // namespace
}  // namespace orvane
