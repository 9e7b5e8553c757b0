// Line ends in the real program: a file is saved with the ends it was read
// with, a new text with LF or, under ORVANE_LINE_ENDS=crlf, CR LF, and the
// rescue file the same way.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor_fixture.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kEsc = Xterm("Esc");
const std::string kEnter = Xterm("Enter");

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LineEnds : public EditorFixture {
 protected:
  // Opens file from the command line, types at the start of the text, and
  // saves it under the name offered.
  void EditAndSave(const std::string& file, bool exists,
                   std::initializer_list<std::string> settings) {
    PtyScreen pty(25, 80);
    ASSERT_TRUE(Launch(pty, settings, {ORVANE_PROGRAM, file}));
    ASSERT_TRUE(pty.AwaitText(kEditTitle)) << pty.ScreenText();
    pty.Type("Top" + kEnter);
    ASSERT_TRUE(pty.AwaitText("Top")) << pty.ScreenText();
    ASSERT_TRUE(pty.AwaitIdle()) << pty.ScreenText();
    pty.Type(kEsc);
    ASSERT_TRUE(pty.AwaitText("Keep the changes")) << pty.ScreenText();
    pty.Type("Y" + kEnter);
    ASSERT_TRUE(pty.AwaitText("Save File To:")) << pty.ScreenText();
    pty.Type(kEnter);
    if (exists) {
      ASSERT_TRUE(pty.AwaitText("Overwrite existing file?")) << pty.ScreenText();
      pty.Type("Y" + kEnter);
    }
    EXPECT_TRUE(ExitedWith(pty.WaitExit(), 0)) << pty.ScreenText();
  }
};

TEST_F(LineEnds, AFileKeepsItsLineEndsAndANewTextTakesTheSettings) {
  struct Case {
    const char* what;
    const char* file;  // null: a new text
    std::string setting;
    const char* saved;  // "Top" and a line end typed before the file's text
  } cases[] = {
      {"LF", "one\ntwo\n", "", "Top\none\ntwo\n"},
      {"CR LF", "one\r\ntwo\r\n", "", "Top\r\none\r\ntwo\r\n"},
      {"CR LF, the setting lf", "one\r\ntwo\r\n", "ORVANE_LINE_ENDS=lf", "Top\r\none\r\ntwo\r\n"},
      {"LF, the setting crlf", "one\ntwo", "ORVANE_LINE_ENDS=CRLF", "Top\none\ntwo"},
      {"mostly LF", "a\nb\nc\r\n", "", "Top\na\nb\nc\n"},
      {"mostly CR LF", "a\r\nb\r\nc\n", "", "Top\r\na\r\nb\r\nc\r\n"},
      {"no line end", "alone", "", "Top\nalone"},
      {"no line end, the setting crlf", "alone", "ORVANE_LINE_ENDS=crlf", "Top\r\nalone"},
      {"a new text", nullptr, "", "Top\n"},
      {"a new text, the setting crlf", nullptr, "ORVANE_LINE_ENDS=crlf", "Top\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir_ / "text.txt";
    fs::remove(path);
    if (c.file != nullptr) std::ofstream(path, std::ios::binary) << c.file;
    if (c.setting.empty()) {
      EditAndSave("text.txt", c.file != nullptr, {});
    } else {
      EditAndSave("text.txt", c.file != nullptr, {c.setting});
    }
    EXPECT_EQ(FileText(path), c.saved);
  }
}

// The rescue file is written as the save would write the text.
TEST_F(LineEnds, TheRescueFileHasTheTextsLineEnds) {
  struct Case {
    const char* file;
    std::string setting;
    const char* rescued;
  } cases[] = {
      {"one\r\ntwo\r\n", "ORVANE_LINE_ENDS=lf", "Top\r\none\r\ntwo\r\n"},
      {"one\ntwo\n", "ORVANE_LINE_ENDS=crlf", "Top\none\ntwo\n"},
      {nullptr, "ORVANE_LINE_ENDS=crlf", "Top\r\n"},
      {nullptr, "ORVANE_LINE_ENDS=lf", "Top\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rescued);
    const fs::path path = dir_ / "text.txt";
    fs::remove(path);
    fs::remove(dir_ / "text.txt.save");
    if (c.file != nullptr) std::ofstream(path, std::ios::binary) << c.file;
    PtyScreen pty(25, 80);
    ASSERT_TRUE(Launch(pty, {c.setting}, {ORVANE_PROGRAM, "text.txt"}));
    ASSERT_TRUE(pty.AwaitText(kEditTitle)) << pty.ScreenText();
    pty.Type("Top" + kEnter);
    ASSERT_TRUE(pty.AwaitText("Top")) << pty.ScreenText();
    ASSERT_TRUE(pty.AwaitIdle()) << pty.ScreenText();
    pty.Signal(SIGTERM);
    ASSERT_NE(pty.WaitExit(), -1);
    EXPECT_EQ(FileText(dir_ / "text.txt.save"), c.rescued);
  }
}

}  // namespace
}  // namespace orvane::test
