// Help files made by hand in a scratch directory, and every report the help
// layer makes, recorded in order (support/report_recorder.h).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/help_stack.h"
#include "runtime/core/bytes.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "support/files.h"
#include "support/module_reset.h"
#include "support/report_recorder.h"
#include "support/temp_dir.h"

namespace orvane::test {

namespace fs = std::filesystem;

// A page as the file stores it; the window fields are the descriptor's
// first twelve bytes.
struct PageLayout {
  std::string text;
  std::array<uint8_t, 12> window = {0, 0, 5, 20, 3, 18, 0, 2, 2, 1, 0, 0};
  uint16_t title = 0;
};

struct HelpLayout {
  std::string preamble = "help\r\n";
  uint16_t count = 0;  // 0: one more than the highest topic
  std::map<uint16_t, std::vector<PageLayout>> topics;
  uint8_t kind = 4, major = 1, minor = 0;
};

inline void Put16(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
  PutLittle16(out.data() + at, static_cast<uint16_t>(v));
}
inline void Put32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
  PutLittle32(out.data() + at, v);
}

// Lays out a help file: header, count, index, then the pages, last topic
// first and each topic's pages from its last to its first, so that readers
// must follow the offsets rather than the order.
inline std::vector<uint8_t> HelpBytes(const HelpLayout& layout) {
  std::vector<uint8_t> out(layout.preamble.begin(), layout.preamble.end());
  out.insert(out.end(), {0x1A, 0x01, 0x23, 0xFA, layout.kind, layout.major, layout.minor});
  const std::size_t base = out.size();
  uint32_t count = layout.count;
  if (count == 0 && !layout.topics.empty()) count = layout.topics.rbegin()->first + 1u;
  out.resize(base + 2 + 4 * count, 0);
  Put16(out, base, count);
  for (auto t = layout.topics.rbegin(); t != layout.topics.rend(); ++t) {
    const std::vector<PageLayout>& pages = t->second;
    std::vector<uint32_t> at(pages.size());
    for (std::size_t k = pages.size(); k-- > 0;) {
      at[k] = static_cast<uint32_t>(out.size() - base);
      out.resize(out.size() + 24 + pages[k].text.size(), 0);
    }
    for (std::size_t k = 0; k < pages.size(); ++k) {
      std::size_t p = base + at[k];
      Put32(out, p, k + 1 < pages.size() ? at[k + 1] : 0);
      Put32(out, p + 4, k > 0 ? at[k - 1] : 0);
      for (int i = 0; i < 12; ++i) out[p + 8 + i] = pages[k].window[i];
      Put16(out, p + 20, pages[k].title);
      Put16(out, p + 22, static_cast<uint32_t>(pages[k].text.size()));
      std::copy(pages[k].text.begin(), pages[k].text.end(), out.begin() + p + 24);
    }
    if (t->first < count) Put32(out, base + 2 + 4 * t->first, at.empty() ? 0 : at[0]);
  }
  return out;
}

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEveryModule();
    ASSERT_FALSE(dir_.Path().empty());
    old_ = fs::current_path();
    fs::current_path(dir_);
    unsetenv("ORVANE_PATH");
    SetDosSearchDirectories("", "");
    RecordReports();
  }
  void TearDown() override {
    fs::current_path(old_);
    ResetEveryModule();
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileBytes(dir_ / name, bytes));
  }
  TempDir dir_{"help"};
  fs::path old_;
};

}  // namespace orvane::test
