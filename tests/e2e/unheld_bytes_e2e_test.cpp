// Files with a byte the edit buffer cannot hold (a NUL, a CR without an LF
// after it), in the real program under both encodings: refused with their
// own message, whether opened from the main menu or named on the command
// line, and left byte for byte as they were.
#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"

namespace orvane::test {
namespace {

const std::string kEsc = Xterm("Esc");
const std::string kEnter = Xterm("Enter");
const std::string kDown = Xterm("Down");
const std::string kLeaveAlternateScreen = "\x1b[?1049l";
const std::string kHoldsNul =
    "This file holds a NUL byte (code 0), which the editor cannot keep in a text. The file was not "
    "opened and is left as it is.";
const std::string kHoldsLoneCr =
    "This file holds a carriage return (CR) without a line feed (LF) after it, which the editor "
    "cannot keep in a text. The file was not opened and is left as it is.";

struct Held {
  const char* name;
  std::string bytes;
  const std::string* said;
};
const Held kFiles[] = {
    {"nul.txt", std::string("before\0after\r\nline2\r\n", 21), &kHoldsNul},
    {"cr.txt", "caf\xC3\xA9\ra\rb\r\nlast\r", &kHoldsLoneCr},
};
// Each encoding as its own setting, on a UTF-8 terminal.
const std::initializer_list<std::string> kUtf8 = {"LC_ALL=C.UTF-8"};
const std::initializer_list<std::string> kCp437 = {"LC_ALL=C.UTF-8", "ORVANE_FILE_ENCODING=cp437"};

class UnheldBytes : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    for (const Held& file : kFiles) WriteFileBytes(dir_ / file.name, file.bytes);
  }
  void ExpectFilesAsTheyWere() {
    for (const Held& file : kFiles) EXPECT_EQ(FileBytes(dir_ / file.name), file.bytes) << file.name;
  }
};

// Edit Existing File: the box says why, and the menu comes back.
TEST_F(UnheldBytes, EditExistingFileRefusesTheFile) {
  for (const auto& settings : {kUtf8, kCp437}) {
    SCOPED_TRACE(*(settings.end() - 1));
    PtyScreen pty(25, 80);
    ASSERT_TRUE(Launch(pty, settings));
    ASSERT_TRUE(pty.WaitUntil([&] { return pty.Shows(kMenuTitle); })) << pty.ScreenText();
    for (const Held& file : kFiles) {
      SCOPED_TRACE(file.name);
      pty.Type(kDown + kEnter);
      ASSERT_TRUE(pty.AwaitText("Read File:")) << pty.ScreenText();
      pty.Type(std::string(file.name) + kEnter);
      ASSERT_TRUE(pty.AwaitText("left as it is.")) << pty.ScreenText();
      const std::string said = pty.ScreenText();
      EXPECT_NE(said.find(file.said == &kHoldsNul ? "NUL byte (code 0)" : "carriage return (CR)"),
                std::string::npos)
          << said;
      EXPECT_EQ(said.find(kEditTitle), std::string::npos) << said;
      pty.Type(kEsc);
      ASSERT_TRUE(pty.AwaitGone("left as it is.")) << pty.ScreenText();
      ASSERT_TRUE(pty.WaitUntil([&] { return pty.Shows(kMenuTitle) && !pty.Shows(kEditTitle); }))
          << pty.ScreenText();
    }
    pty.Type(Xterm("Alt-X"));
    ASSERT_TRUE(pty.AwaitText("Do you want to quit Edit?")) << pty.ScreenText();
    pty.Type("Y" + kEnter);
    EXPECT_TRUE(ExitedWith(pty.WaitExit(), 0)) << pty.ScreenText();
    ExpectFilesAsTheyWere();
  }
}

// A FILE on the command line: the message once the terminal is restored,
// exit code 1.
TEST_F(UnheldBytes, TheCommandLineRefusesTheFile) {
  for (const auto& settings : {kUtf8, kCp437}) {
    for (const Held& file : kFiles) {
      SCOPED_TRACE(std::string(file.name) + ", " + *(settings.end() - 1));
      PtyScreen pty(25, 80);
      ASSERT_TRUE(Launch(pty, settings, {ORVANE_PROGRAM, file.name}));
      EXPECT_TRUE(ExitedWith(pty.WaitExit(), 1)) << pty.ScreenText();
      EXPECT_TRUE(TerminalRestored(pty));
      const std::size_t at = pty.Output().rfind(kLeaveAlternateScreen);
      ASSERT_NE(at, std::string::npos);
      EXPECT_NE(pty.Output().find(*file.said, at), std::string::npos) << pty.Output().substr(at);
      ExpectFilesAsTheyWere();
    }
  }
}

}  // namespace
}  // namespace orvane::test
