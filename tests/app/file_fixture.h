// Loading and saving on the memory screen: a fresh temporary directory as
// the current one, the built message library, error file texts and help
// files, keys typed in chunks that arrive one per wait ('|' ends a chunk),
// F1 as a probe of what the user sees, and reports recorded instead of shown.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/box_fixture.h"
#include "dos_faults.h"
#include "fields/field_fixture.h"
#include "help/help_file.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "messages/message_library.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "support/data_files.h"
#include "support/files.h"
#include "support/report_recorder.h"
#include "support/temp_dir.h"

namespace orvane::test::files {

// What the user saw when F1 was pressed.
struct Sight {
  HelpTopic topic;
  std::vector<std::string> rows;
  // True when some row shows text.
  bool Shows(const std::string& text) const {
    for (const std::string& row : rows) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

struct FileWorld {
  std::vector<Sight> sights;
};
inline FileWorld world;

inline void Look() {
  Sight s{CurrentHelpContext(), {}};
  for (int r = 0; r < ScreenRows(); ++r) {
    std::string row;
    for (int c = 0; c < ScreenColumns(); ++c) row += static_cast<char>(ScreenCharacter(r, c));
    s.rows.push_back(row);
  }
  world.sights.push_back(s);
}

class FileTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    InstallAttributeSets(boxes::SixSets().data());
    world = FileWorld{};
    RecordReports();
    UseBuiltDataFiles();
    ASSERT_EQ(OpenMessageLibrary(), 0);
    ASSERT_EQ(OpenHelpFiles("EDITHLP.HLP"), 0);

    ASSERT_FALSE(dir_.Path().empty());
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // The names the layer saw while the files above opened are forgotten.
    ResetDosForTests();
  }
  void TearDown() override {
    ClearDosFaults();
    std::filesystem::current_path(home_);
    FieldTest::TearDown();
  }

  // Keys in the field fixture's notation, '|' ending a chunk; F1 looks.
  static void Type(const std::string& notation) {
    std::vector<std::string> chunks(1);
    std::size_t start = 0;
    for (;;) {
      std::size_t bar = notation.find('|', start);
      chunks.back() = Keys(notation.substr(start, bar - start));
      if (bar == std::string::npos) break;
      chunks.emplace_back();
      start = bar + 1;
    }
    StartScript(chunks);
    BindHotKey(KeyHelp, Look);
  }

  // The bytes of a file, "<none>" when it cannot be read as a file.
  static std::string Contents(const std::filesystem::path& path) {
    return std::filesystem::is_regular_file(path) ? FileBytes(path) : "<none>";
  }
  static void Write(const std::filesystem::path& path, const std::string& bytes) {
    WriteFileBytes(path, bytes);
  }
  // The host permission bits of a file.
  static unsigned Mode(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
  }

  TempDir dir_{"files"};
  std::filesystem::path home_;
};

}  // namespace orvane::test::files
