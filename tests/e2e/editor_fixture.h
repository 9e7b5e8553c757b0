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

  // A screen row inside the edit window's frame, trailing blanks dropped;
  // "<no frame>" when the row has none.
  std::string FramedRow(int row) const {
    const std::string frame = "║";
    std::string text = pty_.RowText(row);
    if (text.size() < 2 * frame.size() || text.find(frame) != 0) return "<no frame>";
    text = text.substr(frame.size(), text.size() - 2 * frame.size());
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The text area's row r (0 the first, below the title and its rule).
  std::string TextRow(int r) const { return FramedRow(pty_.RowOf(kEditTitle) + 2 + r); }

  // The program ended with exit code 0 and the terminal as it was.
  void ExpectCleanExit() {
    ASSERT_TRUE(ExitedWith(pty_.WaitExit(), 0)) << Screen();
    EXPECT_TRUE(TerminalRestored(pty_));
  }
  // The quit key, its question answered yes, and a clean exit.
  void QuitAndExpectCleanExit() {
    pty_.Type(Xterm("Alt-X"));
    ASSERT_TRUE(Await("Do you want to quit Edit?")) << Screen();
    pty_.Type("Y" + Xterm("Enter"));
    ExpectCleanExit();
  }

  TempDir dir_{"editor"};
  PtyScreen pty_{25, 80};
};

}  // namespace orvane::test
