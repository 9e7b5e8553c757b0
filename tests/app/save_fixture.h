// Saving on the memory screen: the text to save, the name buffer, and the
// save run with keys typed at its prompts.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "app/load_file.h"
#include "app/save_file.h"
#include "file_fixture.h"

namespace orvane::test::files {

inline constexpr const char* kText = "first line\nsecond line\n";
// A new text's LF line ends.
inline constexpr const char* kOnDisk = "first line\nsecond line\n";
inline constexpr int kOnDiskLength = 23;
inline constexpr const char* kOld = "the old text\r\n";
inline constexpr int16_t kKept = 0x01;  // the key loop's result for a changed text kept

class SaveTest : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    text_.assign(TextBufferSize, '\0');
    std::strcpy(text_.data(), kText);
    std::memset(name_, 0, sizeof name_);
  }
  int16_t Save(const std::string& keys, int16_t result = kKept) {
    Type(keys);
    return SaveFile(result, text_.data(), name_);
  }
  std::string Text() const { return text_.data(); }

  std::vector<char> text_;
  char name_[FileNameLength + 1];
};

}  // namespace orvane::test::files
