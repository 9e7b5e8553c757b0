// The editor program as its users meet it: started in a pseudo-terminal in
// an empty directory of its own, read through an emulated terminal. What
// the end-to-end suites share.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/pty_screen.h"
#include "support/temp_dir.h"
#include "support/terminal_checks.h"
#include "support/xterm_keys.h"

namespace orvane::test {

inline const std::string kMenuTitle = "Orvane Editor  F1 - Help";
inline const std::string kEditTitle = "Orvane Editor  -  Press F1 for Help";

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.Path().empty()); }

  // Starts the program in the directory on an xterm, with the settings
  // given; the data files are found beside the program, not through
  // ORVANE_PATH.
  bool Launch(PtyScreen& pty, std::initializer_list<std::string> settings,
              std::vector<std::string> argv = {ORVANE_PROGRAM}) {
    std::vector<std::string> env = TestEnvironment({"TERM=xterm-256color"});
    env.insert(env.end(), settings.begin(), settings.end());
    return pty.Start(argv, env, dir_.Path().string());
  }

  bool Shows(const std::string& text) const { return pty_.Shows(text); }
  bool Await(const std::string& text) { return pty_.AwaitText(text); }
  std::string Screen() const { return pty_.ScreenText(); }

  // The main menu with its two items, sorted by text, and no edit window.
  bool MenuShown() const {
    const int create = pty_.RowOf("Create New File");
    return Shows(kMenuTitle) && create >= 0 && pty_.RowOf("Edit Existing File") == create + 1 &&
           !Shows(kEditTitle);
  }
  bool AwaitMenu() {
    return pty_.WaitUntil([&] { return MenuShown(); });
  }

  // A file of the program's directory.
  std::string FileText(const std::string& name) const { return FileBytes(dir_ / name); }
  void Write(const std::string& name, const std::string& bytes) {
    WriteFileBytes(dir_ / name, bytes);
  }

  // The program ended with exit code 0 and the terminal as it was.
  void ExpectCleanExit() {
    ASSERT_TRUE(ExitedWith(pty_.WaitExit(), 0)) << Screen();
    EXPECT_TRUE(TerminalRestored(pty_));
  }

  TempDir dir_{"editor"};
  PtyScreen pty_{25, 80};
};

}  // namespace orvane::test
