// The rescue of unsaved text: in this process, the file it makes from a
// registered text; in a probe on a pseudo-terminal, a crash that rescues
// the text and a second fault during the rescue, which ends at once.
#include "runtime/files/rescue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/files/file_encoding.h"
#include "support/files.h"
#include "support/module_reset.h"
#include "support/pty_screen.h"
#include "support/temp_dir.h"
#include "support/terminal_checks.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

int ModeOf(const fs::path& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// A text held in two runs, as the edit buffer holds it around its gap.
struct HeldText {
  std::string before, after;
  bool changed = true;
};

bool HeldUnsaved(const void* owner, RescueText* text) {
  const HeldText& held = *static_cast<const HeldText*>(owner);
  text->runs[0] = reinterpret_cast<const uint8_t*>(held.before.data());
  text->lengths[0] = static_cast<int>(held.before.size());
  text->runs[1] = reinterpret_cast<const uint8_t*>(held.after.data());
  text->lengths[1] = static_cast<int>(held.after.size());
  return held.changed;
}

class RescueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetEveryModule();
    ASSERT_FALSE(dir_.Path().empty());
    previous_ = fs::current_path();
    fs::current_path(dir_);
    const char* home = std::getenv("HOME");
    home_ = home != nullptr ? home : "";
  }
  void TearDown() override {
    fs::current_path(previous_);
    setenv("HOME", home_.c_str(), 1);
    test::ResetEveryModule();
  }
  // Registers held as the text to rescue, for a file of the directory.
  void Hold(HeldText& held, const char* target = nullptr) {
    source_ = {HeldUnsaved, &held};
    SetRescueSource(&source_);
    SetRescueTarget(target);
  }
  fs::path Here(const std::string& name) const { return fs::canonical(dir_.Path()) / name; }
  // A new text, with its current directory and $HOME both gone by the time
  // of the rescue.
  void LeaveNoPlace() {
    const fs::path gone = dir_ / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    setenv("HOME", (gone / "home").c_str(), 1);
    SetRescueTarget(nullptr);
    fs::current_path(dir_);
    fs::remove(gone);
  }

  test::TempDir dir_{"rescue"};
  fs::path previous_;
  std::string home_;
  RescueSource source_{};
};

// The file holds the text as a save writes it, both runs in order, with the
// text's line ends.
TEST_F(RescueTest, WritesTheTextAsASaveWouldWhereverTheGapLies) {
  struct Case {
    std::string before, after, file;  // the file as with LF ends
  };
  const Case cases[] = {
      {"", "", ""},
      {"one line", "", "one line"},
      {"", "one line", "one line"},
      {"first\nsec", "ond\n", "first\nsecond\n"},
      // A soft break stands for the blank it replaced.
      {"a paragraph wrapped\rat a word", "\rand again", "a paragraph wrapped at a word and again"},
      {"\n\n", "\n", "\n\n\n"},
      // Longer than one piece of output, with a line end at every turn.
      {std::string(3000, '\n'), std::string(5000, 'x'),
       std::string(3000, '\n') + std::string(5000, 'x')},
  };
  for (LineEnd end : {LineEnd::Lf, LineEnd::CrLf}) {
    TextEncoding encoding;
    encoding.lineEnd = end;
    SetTextEncoding(encoding);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.before + "|" + c.after);
      std::string file;
      for (char ch : c.file)
        file += ch == '\n' && end == LineEnd::CrLf ? "\r\n" : std::string(1, ch);
      ResetRescueForTests();
      fs::remove(dir_ / "orvane.save");
      HeldText held{c.before, c.after};
      Hold(held);
      ASSERT_TRUE(RescueUnsavedText());
      EXPECT_EQ(test::FileBytes(dir_ / "orvane.save"), file);
      ASSERT_NE(RescueFilePath(), nullptr);
      EXPECT_EQ(fs::path(RescueFilePath()), Here("orvane.save"));
    }
  }
}

// Mode 0600 whatever the umask takes away; the rescue happens once.
TEST_F(RescueTest, TheFileIsTheUsersAloneAndWrittenOnce) {
  HeldText held{"text", ""};
  Hold(held);
  const mode_t umaskWas = umask(0277);
  const bool rescued = RescueUnsavedText();
  umask(umaskWas);
  ASSERT_TRUE(rescued);
  EXPECT_EQ(ModeOf(dir_ / "orvane.save"), 0600);
  held.before = "changed again";
  EXPECT_TRUE(RescueUnsavedText());
  EXPECT_FALSE(fs::exists(dir_ / "orvane.save.1"));
  EXPECT_EQ(test::FileBytes(dir_ / "orvane.save"), "text");
}

TEST_F(RescueTest, NothingToRescueWritesNothingAndSaysNothing) {
  EXPECT_FALSE(RescueUnsavedText());  // no source
  HeldText held{"text", "", false};
  Hold(held);
  EXPECT_FALSE(RescueUnsavedText());  // no changes
  EXPECT_EQ(RescueLine(), nullptr);
  EXPECT_TRUE(fs::is_empty(dir_));
  // Changes made afterwards are still rescued.
  held.changed = true;
  EXPECT_TRUE(RescueUnsavedText());
  EXPECT_EQ(test::FileBytes(dir_ / "orvane.save"), "text");
}

// A file read in: its name with .save, beside it.
TEST_F(RescueTest, ATextReadFromAFileGoesBesideIt) {
  fs::create_directory(dir_ / "Sub");
  std::ofstream(dir_ / "Sub" / "Notes.txt") << "old";
  HeldText held{"new", ""};
  Hold(held, "Sub/Notes.txt");
  ASSERT_TRUE(RescueUnsavedText());
  EXPECT_EQ(test::FileBytes(dir_ / "Sub" / "Notes.txt.save"), "new");
  EXPECT_EQ(test::FileBytes(dir_ / "Sub" / "Notes.txt"), "old");
  EXPECT_STREQ(
      RescueLine(),
      ("Your unsaved text was written to " + Here("Sub/Notes.txt.save").string() + "\r\n").c_str());
}

// The lines come from the library when they hold what they must fill, and
// fall back to the fixed texts otherwise.
TEST_F(RescueTest, LibraryLinesAreTakenOnlyInTheirForm) {
  struct Case {
    const char* written;
    const char* notWritten;
    std::string saidWritten;  // followed by the path
    std::string saidNotWritten;
  };
  const std::string fixedWritten = "Your unsaved text was written to ";
  const std::string fixedNotWritten = "Your unsaved text could not be written to a rescue file.";
  const Case cases[] = {
      {"Rescued in %s", "Lost.", "Rescued in ", "Lost."},
      {"", "", fixedWritten, fixedNotWritten},
      {nullptr, nullptr, fixedWritten, fixedNotWritten},
      {"No path here", "A %s here", fixedWritten, fixedNotWritten},
      {"%s and %s", "100%", fixedWritten, fixedNotWritten},
      {"%d bytes in %s", "%%", fixedWritten, fixedNotWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written != nullptr ? c.written : "null");
    for (const bool placeLeft : {true, false}) {
      ResetRescueForTests();
      fs::remove(dir_ / "orvane.save");
      SetRescueLine(RescueOutcome::Written, c.written);
      SetRescueLine(RescueOutcome::NotWritten, c.notWritten);
      HeldText held{"text", ""};
      Hold(held);
      if (!placeLeft) LeaveNoPlace();
      ASSERT_TRUE(RescueUnsavedText());
      ASSERT_NE(RescueLine(), nullptr);
      if (placeLeft) {
        EXPECT_EQ(RescueLine(), c.saidWritten + Here("orvane.save").string() + "\r\n");
      } else {
        EXPECT_EQ(RescueLine(), c.saidNotWritten + "\r\n");
        EXPECT_EQ(RescueFilePath(), nullptr);
      }
    }
  }
}

// A crash in a program holding an unsaved text (the probe), raised by the
// program itself: the text is rescued with the handler's safe calls, and
// said after the terminal is restored. When reading the text faults again,
// the program ends at once, the terminal restored, nothing written.
TEST(RescueCrashTest, ACrashRescuesTheTextAndASecondFaultEndsAtOnce) {
  struct Case {
    const char* key;
    bool written;
  };
  const Case cases[] = {{"s", true}, {"f", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    test::TempDir dir("crash");
    test::PtyScreen pty(25, 80);
    // The sanitizer's crash report would take the place of the signal.
    ASSERT_TRUE(pty.Start({ORVANE_TERMINAL_PROBE, "rescue"},
                          test::TestEnvironment({"LC_ALL=C.UTF-8", "TERM=xterm-256color",
                                                 "ASAN_OPTIONS=detect_leaks=1:handle_segv=0",
                                                 "HOME=" + (dir / "home").string()}),
                          dir.Path().string()));
    std::string line;
    ASSERT_TRUE(pty.ReadReport(&line) && pty.ReadReport(&line));
    ASSERT_EQ(line, "holding");
    pty.Type(c.key);
    const int status = pty.WaitExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    EXPECT_TRUE(test::TerminalRestored(pty));
    const std::size_t restored = pty.Output().rfind("\x1b[?1049l");
    ASSERT_NE(restored, std::string::npos);
    const std::string said = pty.Output().substr(restored);
    const fs::path rescued = fs::canonical(dir.Path()) / "orvane.save";
    if (c.written) {
      EXPECT_EQ(test::FileBytes(rescued),
                "Typed before the cursor\nand after it.");  // a new text: LF
      EXPECT_EQ(ModeOf(rescued), 0600);
      EXPECT_NE(said.find("Your unsaved text was written to " + rescued.string()),
                std::string::npos)
          << said;
    } else {
      EXPECT_TRUE(fs::is_empty(dir.Path()));
      EXPECT_NE(said.find("Your unsaved text could not be written"), std::string::npos) << said;
    }
  }
}

}  // namespace
}  // namespace orvane
