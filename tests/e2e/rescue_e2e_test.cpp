// Text not yet saved when the program is told to end, hangs up or fails:
// it is written to a rescue file before the program ends, and one line on
// the restored terminal says where. Each way to end, on a new text and on a
// file read in; an existing rescue file kept; nothing written for a text
// without changes; directories that cannot be written passed over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "support/files.h"
#include "support/unwritable_directory.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kEsc = Xterm("Esc");
const std::string kEnter = Xterm("Enter");
const std::string kDown = Xterm("Down");

// Wraps in the 78-column text area, so the text holds a soft break.
const std::string kTyped =
    "Every line of this paragraph is typed without a single Enter, so the editor "
    "itself must wrap it at the end of a word.";
const std::string kSecondLine = "Second paragraph.";
const std::string kFileName = "notes.txt";
const std::string kFileText = "Old first line.\r\nOld second line.";

const std::string kWrittenLine = "Your unsaved text was written to ";
const std::string kNotWrittenLine = "Your unsaved text could not be written to a rescue file.";
// The xterm's way back from the alternate screen: what follows it is on
// the normal screen.
const std::string kLeaveAlternateScreen = "\x1b[?1049l";

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// What the program printed once the terminal was given back.
std::string AfterRestore(const PtyScreen& pty) {
  const std::size_t at = pty.Output().rfind(kLeaveAlternateScreen);
  return at == std::string::npos ? "" : pty.Output().substr(at);
}

::testing::AssertionResult Private(const fs::path& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0)
    return ::testing::AssertionFailure() << path << " is missing";
  if (!S_ISREG(info.st_mode) || (info.st_mode & 07777) != 0600) {
    return ::testing::AssertionFailure() << path << " has mode " << std::oct << info.st_mode;
  }
  return ::testing::AssertionSuccess();
}

// One run of the program in a directory of its own.
struct ProgramRun {
  explicit ProgramRun(const std::string& prefix = "rescue") : dir(prefix) {}
  TempDir dir;
  PtyScreen pty{25, 80};

  bool Start(std::initializer_list<std::string> settings = {}) {
    // The sanitizer's crash report would take the place of the crash signal.
    std::vector<std::string> env = TestEnvironment(
        {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=1:handle_segv=0"});
    env.insert(env.end(), settings.begin(), settings.end());
    return pty.Start({ORVANE_PROGRAM}, env, dir.Path().string()) && pty.AwaitText(kMenuTitle) &&
           pty.AwaitText("Create New File");
  }
  // The edit window on a new text, or on the file read through the prompt.
  ::testing::AssertionResult OpenText(const std::string& file = "") {
    if (file.empty()) {
      pty.Type(kEnter);
    } else {
      pty.Type(kDown + kEnter);
      if (!pty.AwaitText("Read File:")) return ::testing::AssertionFailure() << pty.ScreenText();
      pty.Type(file + kEnter);
    }
    if (!pty.AwaitText(kEditTitle)) return ::testing::AssertionFailure() << pty.ScreenText();
    return ::testing::AssertionSuccess();
  }
  // Types the paragraph and a second line at the start of the text.
  ::testing::AssertionResult TypeText() {
    pty.Type(kTyped + kEnter + kSecondLine);
    // Every key taken and the program back in its wait, where the ways to
    // end find it.
    if (!pty.AwaitText(kSecondLine) || !pty.AwaitIdle())
      return ::testing::AssertionFailure() << pty.ScreenText();
    return ::testing::AssertionSuccess();
  }
  // Esc, and the keep question it asks.
  ::testing::AssertionResult LeaveEditWindow() {
    pty.Type(kEsc);
    if (!pty.AwaitText("Keep the changes"))
      return ::testing::AssertionFailure() << pty.ScreenText();
    return ::testing::AssertionSuccess();
  }
};

// The text typed, as the save routine writes it, in front of what was read:
// with the read file's CR LF, or a new text's LF.
std::string RescuedBytes(bool loaded) {
  return kTyped + (loaded ? "\r\n" : "\n") + kSecondLine + (loaded ? kFileText : "");
}

enum class End { Signal, HangUp, CutLibrary };

struct WayToEnd {
  const char* name;
  End end;
  int signal;  // sent, or the one the program ends by; 0: it exits with 1
};

const WayToEnd kWaysToEnd[] = {
    {"SIGHUP", End::Signal, SIGHUP},
    {"SIGTERM", End::Signal, SIGTERM},
    {"SIGINT", End::Signal, SIGINT},
    {"SIGQUIT", End::Signal, SIGQUIT},
    {"terminal closed", End::HangUp, SIGHUP},
    // A library that goes short while in use ends the program on the fatal
    // path at the next text it must read: the keep question's.
    {"message library cut", End::CutLibrary, 0},
    {"SIGSEGV", End::Signal, SIGSEGV},
};

TEST(Rescue, EachWayToEndWritesTheUnsavedTextToARescueFile) {
  for (const WayToEnd& way : kWaysToEnd) {
    for (const bool loaded : {false, true}) {
      SCOPED_TRACE(std::string(way.name) + (loaded ? ", file read in" : ", new text"));
      ProgramRun run;
      const fs::path library = run.dir / "SYS$MSG.DAT";
      if (way.end == End::CutLibrary) fs::copy_file(ORVANE_BUILD_DIR "/SYS$MSG.DAT", library);
      if (loaded) WriteFileBytes(run.dir / kFileName, kFileText);
      ASSERT_TRUE(run.Start());
      ASSERT_TRUE(run.OpenText(loaded ? "NOTES.TXT" : ""));
      ASSERT_TRUE(run.TypeText());

      switch (way.end) {
        case End::Signal:
          run.pty.Signal(way.signal);
          break;
        case End::HangUp:
          run.pty.HangUp();
          break;
        case End::CutLibrary:
          fs::resize_file(library, 48);
          run.pty.Type(kEsc);
          break;
      }
      const int status = run.pty.WaitExit();
      if (way.signal != 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == way.signal) << status << "\n"
                                                                           << run.pty.ScreenText();
      } else {
        EXPECT_TRUE(ExitedWith(status, 1)) << run.pty.ScreenText();
      }

      const std::string name = loaded ? kFileName + ".save" : "orvane.save";
      const fs::path rescued = fs::canonical(run.dir.Path()) / name;
      EXPECT_EQ(FileBytes(rescued), RescuedBytes(loaded));
      EXPECT_TRUE(Private(rescued));
      if (loaded) {
        EXPECT_EQ(FileBytes(run.dir / kFileName), kFileText);
      }
      if (way.end == End::HangUp) continue;  // nobody to tell
      EXPECT_TRUE(TerminalRestored(run.pty));
      EXPECT_NE(AfterRestore(run.pty).find(kWrittenLine + rescued.string() + "\r"),
                std::string::npos)
          << AfterRestore(run.pty);
    }
  }
}

// The rescue is written as a save would write the text: a UTF-8 file keeps
// its mark and its characters, a file shown byte for byte keeps its bytes.
TEST(Rescue, TheTextKeepsItsFilesEncoding) {
  const struct {
    const char* what;
    std::string file, typed, rescued;
    bool shownAsBytes;  // the note comes first
    std::string shown;  // the text's first line once typed at
  } cases[] = {
      {"UTF-8 with a mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\r\n",
       "\xC3\xA9",
       "\xEF\xBB\xBF"
       "\xC3\xA9"
       "caf\xC3\xA9\r\n",
       false,
       "\xC3\xA9"
       "caf\xC3\xA9"},
      {"Latin-1, byte for byte", "caf\xE9\r\n", "x", "xcaf\xE9\r\n", true,
       "xcaf\xCE\x98"},  // 0xE9 is theta in CP437
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    WriteFileBytes(run.dir / kFileName, c.file);
    ASSERT_TRUE(run.Start());
    run.pty.Type(kDown + kEnter);
    ASSERT_TRUE(run.pty.AwaitText("Read File:"));
    run.pty.Type("NOTES.TXT" + kEnter);
    if (c.shownAsBytes) {
      ASSERT_TRUE(run.pty.AwaitText("byte for byte")) << run.pty.ScreenText();
      run.pty.Type(kEsc);
      // The note gone: the Esc was taken alone, not with the key typed next.
      ASSERT_TRUE(run.pty.AwaitGone("byte for byte")) << run.pty.ScreenText();
    }
    ASSERT_TRUE(run.pty.AwaitText(kEditTitle)) << run.pty.ScreenText();
    run.pty.Type(c.typed);
    ASSERT_TRUE(run.pty.AwaitText(c.shown)) << run.pty.ScreenText();
    run.pty.Signal(SIGTERM);
    ASSERT_NE(run.pty.WaitExit(), -1);
    EXPECT_EQ(FileBytes(run.dir / (kFileName + ".save")), c.rescued);
    EXPECT_EQ(FileBytes(run.dir / kFileName), c.file);
  }
}

// Rescue files already there stay as they are: the next number is taken.
TEST(Rescue, ExistingRescueFilesAreKept) {
  ProgramRun run;
  WriteFileBytes(run.dir / "orvane.save", "first");
  WriteFileBytes(run.dir / "orvane.save.1", "second");
  symlink("nowhere", (run.dir / "orvane.save.2").c_str());
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.OpenText());
  ASSERT_TRUE(run.TypeText());
  run.pty.Signal(SIGTERM);
  ASSERT_NE(run.pty.WaitExit(), -1);
  EXPECT_EQ(FileBytes(run.dir / "orvane.save"), "first");
  EXPECT_EQ(FileBytes(run.dir / "orvane.save.1"), "second");
  EXPECT_FALSE(fs::exists(run.dir / "nowhere"));
  EXPECT_EQ(FileBytes(run.dir / "orvane.save.3"), RescuedBytes(false));
  EXPECT_TRUE(Private(run.dir / "orvane.save.3"));
}

// Changes already saved, given up, or never made leave nothing to rescue.
TEST(Rescue, TextWithoutUnsavedChangesWritesNothing) {
  struct Case {
    const char* name;
    std::string file;  // read in, or a new text
    bool type;
    std::string answer;  // to the keep question, and the keys after it
    std::string wait;    // what the screen shows then
  };
  const Case cases[] = {
      {"new text untouched", "", false, "", ""},
      {"file read in untouched", "NOTES.TXT", false, "", ""},
      {"changes given up", "NOTES.TXT", true, "N" + kEnter, "Edit Existing File"},
      {"changes saved", "", true, "Y" + kEnter + "SAVED.TXT" + kEnter, "Edit Existing File"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    WriteFileBytes(run.dir / kFileName, kFileText);
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.OpenText(c.file));
    if (c.type) {
      ASSERT_TRUE(run.TypeText());
    }
    if (!c.answer.empty()) {
      ASSERT_TRUE(run.LeaveEditWindow());
      run.pty.Type(c.answer);
      ASSERT_TRUE(run.pty.WaitUntil([&] {
        return run.pty.Shows(c.wait) && !run.pty.Shows(kEditTitle);
      })) << run.pty.ScreenText();
    }
    // Back in the wait for a key, the answer's work (a save) done.
    ASSERT_TRUE(run.pty.AwaitIdle()) << run.pty.ScreenText();
    run.pty.Signal(SIGTERM);
    const int status = run.pty.WaitExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(TerminalRestored(run.pty));
    for (const std::string& name : Names(run.dir)) {
      EXPECT_EQ(name.find(".save"), std::string::npos) << name;
    }
    EXPECT_EQ(AfterRestore(run.pty).find("Your unsaved text"), std::string::npos);
  }
}

// Changes kept but not yet saved: the Save File prompt is open.
TEST(Rescue, KeptChangesAreRescuedWhileTheSavePromptIsOpen) {
  ProgramRun run;
  WriteFileBytes(run.dir / kFileName, kFileText);
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(run.OpenText("NOTES.TXT"));
  ASSERT_TRUE(run.TypeText());
  ASSERT_TRUE(run.LeaveEditWindow());
  run.pty.Type("Y" + kEnter);
  ASSERT_TRUE(run.pty.AwaitText("Save File To:")) << run.pty.ScreenText();
  ASSERT_TRUE(run.pty.AwaitIdle()) << run.pty.ScreenText();
  run.pty.Signal(SIGHUP);
  ASSERT_NE(run.pty.WaitExit(), -1);
  EXPECT_EQ(FileBytes(run.dir / (kFileName + ".save")), RescuedBytes(true));
  EXPECT_EQ(FileBytes(run.dir / kFileName), kFileText);
}

// The target's directory that cannot be written gives way to the current
// directory, that one to $HOME; with none of them the line says so.
TEST(Rescue, DirectoriesThatCannotBeWrittenArePassedOver) {
  struct Case {
    const char* name;
    int unwritable;  // of the file's directory, the current one and $HOME, how many
    int landsIn;     // which one the rescue file goes to; -1 none
  };
  const Case cases[] = {
      {"the file's directory", 1, 1},
      {"the file's and the current directory", 2, 2},
      {"all three", 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    TempDir home("home");
    const fs::path sub = run.dir / "sub";
    fs::create_directory(sub);
    WriteFileBytes(sub / kFileName, kFileText);
    const fs::path places[] = {fs::canonical(sub), fs::canonical(run.dir.Path()),
                               fs::canonical(home.Path())};
    ASSERT_TRUE(run.Start({"HOME=" + places[2].string()}));
    ASSERT_TRUE(run.OpenText("SUB\\NOTES.TXT"));
    ASSERT_TRUE(run.TypeText());
    std::vector<std::unique_ptr<UnwritableDirectory>> locked;
    for (int i = 0; i < c.unwritable; ++i) {
      locked.push_back(std::make_unique<UnwritableDirectory>(places[i]));
      if (locked.back()->Writable()) GTEST_SKIP() << places[i] << " cannot be made unwritable";
    }
    run.pty.Signal(SIGTERM);
    ASSERT_NE(run.pty.WaitExit(), -1);
    EXPECT_TRUE(TerminalRestored(run.pty));
    locked.clear();
    for (int i = 0; i < 3; ++i) {
      const fs::path rescued = places[i] / (kFileName + ".save");
      EXPECT_EQ(fs::exists(rescued), i == c.landsIn) << rescued;
      if (i != c.landsIn) continue;
      EXPECT_EQ(FileBytes(rescued), RescuedBytes(true));
      EXPECT_TRUE(Private(rescued));
      EXPECT_NE(AfterRestore(run.pty).find(kWrittenLine + rescued.string() + "\r"),
                std::string::npos)
          << AfterRestore(run.pty);
    }
    if (c.landsIn < 0) {
      EXPECT_NE(AfterRestore(run.pty).find(kNotWrittenLine), std::string::npos)
          << AfterRestore(run.pty);
    }
  }
}

}  // namespace
}  // namespace orvane::test
