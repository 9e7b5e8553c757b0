// The ground of the error reporter tests: the memory screen with six
// attribute sets, the built message library and error file (or an error
// file laid out by hand) in a directory of their own, the keys of this host
// typed through the scripted input, and a look at what the user saw at each
// key.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/note.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/message_library.h"
#include "messages/report.h"
#include "reporter/error_reporter.h"
#include "runtime/core/bytes.h"
#include "runtime/dos/dos.h"
#include "runtime/overlay/overlay.h"
#include "support/data_files.h"
#include "support/files.h"
#include "support/scripted_input.h"
#include "support/temp_dir.h"
#include "windows/window_fixture.h"

namespace orvane::test::reporter {

namespace fs = std::filesystem;

// Set k gives index i the byte 0x10 * (k + 1) + i; the box is index 2 of set 3.
inline std::vector<uint8_t> SixSets() {
  std::vector<uint8_t> table = {6};
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i < 6; ++i) table.push_back(static_cast<uint8_t>(0x10 * (k + 1) + i));
  return table;
}
inline constexpr uint8_t kBoxByte = 0x42;

inline constexpr int kBoxTop = 5, kBoxLeft = 5, kBoxHeight = 18, kBoxWidth = 70;

// --- Error files laid out by hand --------------------------------------------

struct CraftedError {
  uint16_t number;
  std::string text;                                 // written with its NUL
  std::vector<std::pair<uint16_t, uint16_t>> list;  // (code, message) pairs as stored
};

struct CraftedFile {
  std::vector<uint8_t> bytes;
  std::size_t base = 0;
  // Points error number's entry at the offsets given (from the base).
  void SetEntry(uint16_t number, uint32_t text, uint32_t list) {
    std::size_t at = base + 8 * (number & 0x7FFF);
    PutLittle32(bytes.data() + at, text);
    PutLittle32(bytes.data() + at + 4, list);
  }
  uint32_t Offset(std::size_t at) const { return Little32(bytes.data() + at); }
  uint32_t TextOffset(uint16_t number) const { return Offset(base + 8 * (number & 0x7FFF)); }
  uint32_t ListOffset(uint16_t number) const { return Offset(base + 8 * (number & 0x7FFF) + 4); }
};

// Header, index up to the highest number, then each text and its list.
inline CraftedFile ErrorFile(const std::vector<CraftedError>& errors, uint8_t kind = 3,
                             uint8_t major = 1) {
  CraftedFile file;
  file.bytes = {'e', '\r', '\n', 0x1A, 0x01, 0x23, 0xFA, kind, major, 0};
  file.base = file.bytes.size();
  uint32_t entries = 0;
  for (const CraftedError& e : errors)
    entries = std::max<uint32_t>(entries, (e.number & 0x7FFF) + 1);
  file.bytes.resize(file.base + 8 * entries, 0);
  for (const CraftedError& e : errors) {
    auto text = static_cast<uint32_t>(file.bytes.size() - file.base);
    file.bytes.insert(file.bytes.end(), e.text.begin(), e.text.end());
    file.bytes.push_back(0);
    auto list = static_cast<uint32_t>(file.bytes.size() - file.base);
    for (auto [code, message] : e.list) {
      for (uint16_t w : {code, message}) {
        file.bytes.resize(file.bytes.size() + 2);
        PutLittle16(file.bytes.data() + file.bytes.size() - 2, w);
      }
    }
    file.SetEntry(e.number, text, list);
  }
  return file;
}

// The two errors the reporter gives its own file's failures, as the built
// file has them.
inline const CraftedError kSeekError = {
    ErrorSeekMissed, "A data file could not be positioned", {{0x8203, 0xFFFE}}};
inline const CraftedError kReadError = {
    ErrorShortRead, "A data file could not be read whole", {{0xFFFF, 0x8204}, {0x8205, 0xFFFE}}};

// --- The typist ----------------------------------------------------------------

// What the user saw when a key was typed.
struct Look {
  std::vector<uint8_t> screen;
  int16_t applicationMode;
  int depth;
  int16_t helpDepth;
  HelpTopic helpTopic;
};

struct Typist {
  std::vector<Look> looks;
};
inline Typist typist;

inline void LookAtTheKey() {
  typist.looks.push_back(
      {Snapshot(), InApplicationMode(), ReporterDepth(), HelpContextDepth(), CurrentHelpContext()});
}

// The characters of a row of a screen snapshot, from column, count cells.
inline std::string Chars(const std::vector<uint8_t>& screen, int row, int column, int count) {
  std::string s;
  for (int c = column; c < column + count; ++c) {
    s += static_cast<char>(screen[2 * static_cast<std::size_t>(row * 80 + c)]);
  }
  return s;
}

// The box's 18 rows as the user saw them.
inline std::vector<std::string> BoxRows(const std::vector<uint8_t>& screen) {
  std::vector<std::string> rows;
  for (int r = kBoxTop; r < kBoxTop + kBoxHeight; ++r)
    rows.push_back(Chars(screen, r, kBoxLeft, kBoxWidth));
  return rows;
}

// The inner rows that hold anything, blanks at both ends dropped.
inline std::vector<std::string> BoxLines(const std::vector<uint8_t>& screen) {
  std::vector<std::string> lines;
  for (int r = 8; r < 22; ++r) {
    std::string s = Chars(screen, r, 6, 68);
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    lines.push_back(s.substr(first, s.find_last_not_of(' ') - first + 1));
  }
  return lines;
}

class ReporterFixture : public orvane::test::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    InstallAttributeSets(SixSets().data());
    typist = Typist{};

    ASSERT_FALSE(dir_.Path().empty());
    fs::copy_file(fs::path(ORVANE_BUILD_DIR) / "SYS$MSG.DAT", dir_ / "SYS$MSG.DAT");
    fs::copy_file(fs::path(ORVANE_BUILD_DIR) / "SYS$ERR.DAT", dir_ / "SYS$ERR.DAT");
    // The files are looked for in the current directory first.
    old_ = fs::current_path();
    fs::current_path(dir_);
    UseNoDataFiles();
    ASSERT_EQ(OpenMessageLibrary(), 0);

    // The keys of this host, every key enabled, as after the start-up.
    StartScript({});
    script.beforeByte = LookAtTheKey;
  }

  void TearDown() override {
    fs::current_path(old_);
    WindowFixture::TearDown();
  }

  void WriteErrorFile(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileBytes(dir_ / "SYS$ERR.DAT", bytes));
  }

  // Runs report with keys typed and standard output captured; gives the
  // output (the beeps).
  static std::string Typed(const std::string& keys, const std::function<void()>& report) {
    script.ready = keys;
    testing::internal::CaptureStdout();
    report();
    return testing::internal::GetCapturedStdout();
  }

  TempDir dir_{"reporter"};
  fs::path old_;
};

}  // namespace orvane::test::reporter
