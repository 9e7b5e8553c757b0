// Saves of the real program that meet other programs and disks: a
// temporary file that another save holds is reported and left alone, a file
// written in place on a disk without room is left whole, and a name that
// reaches a device is refused at the prompt; each time the text stays in
// the edit window and a later save goes through.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor_fixture.h"
#include "support/scratch_mount.h"

namespace orvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kEsc = Xterm("Esc");
const std::string kEnter = Xterm("Enter");
const std::string kBackspace = Xterm("Backspace");

// Lines of 60 characters up to length bytes, none that the window wraps.
std::string Lines(int length) {
  std::string text;
  while (static_cast<int>(text.size()) < length)
    text += text.size() % 61 == 60 ? '\n' : static_cast<char>('a' + text.size() % 26);
  return text;
}

class SaveE2e : public EditorFixture {
 protected:
  bool Open(const std::string& file) { return Launch(pty_, {}, {ORVANE_PROGRAM, file}); }
  // Leaves the edit window keeping the changes, takes the name offered and
  // answers the overwrite question.
  ::testing::AssertionResult SaveOver() {
    pty_.Type(kEsc);
    if (!Await("Keep the changes")) return ::testing::AssertionFailure() << Screen();
    pty_.Type("Y" + kEnter);
    if (!Await("Save File To:")) return ::testing::AssertionFailure() << Screen();
    pty_.Type(kEnter);
    if (!Await("Overwrite existing file?")) return ::testing::AssertionFailure() << Screen();
    pty_.Type("Y" + kEnter);
    return ::testing::AssertionSuccess();
  }
  // An error box showing each of texts, closed with Esc, and the edit
  // window again with first at the start of its first row.
  ::testing::AssertionResult Refused(std::initializer_list<std::string> texts,
                                     const std::string& first) {
    auto all = [&] {
      for (const std::string& text : texts) {
        if (!Shows(text)) return false;
      }
      return true;
    };
    if (!pty_.WaitUntil(all)) return ::testing::AssertionFailure() << Screen();
    pty_.Type(kEsc);
    if (!pty_.WaitUntil([&] { return !Shows(*texts.begin()) && TextRow(0) == first; }))
      return ::testing::AssertionFailure() << Screen();
    return ::testing::AssertionSuccess();
  }
};

// Another editor's save in the same directory holds the temporary file: the
// save says so, the file and the other save's temporary file stay as they
// were; once that save is over, saving again goes through.
TEST_F(SaveE2e, ATemporaryFileThatAnotherSaveHoldsIsReportedAndLeftAlone) {
  WriteFileBytes(dir_ / "notes.txt", "first line\n");
  WriteFileBytes(dir_ / "edit.$$$", "the other save's text");
  int held = open((dir_ / "edit.$$$").c_str(), O_RDWR | O_CLOEXEC);
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);

  ASSERT_TRUE(Open("notes.txt"));
  ASSERT_TRUE(Await("first line")) << Screen();
  pty_.Type("New ");
  ASSERT_TRUE(Await("New first line")) << Screen();
  ASSERT_TRUE(SaveOver());
  ASSERT_TRUE(Refused({"The temporary file could not be created (code 32)",
                       "\"EDIT.$$$\" is in use by another save"},
                      "New first line"));
  EXPECT_EQ(FileBytes(dir_ / "notes.txt"), "first line\n");
  EXPECT_EQ(FileBytes(dir_ / "edit.$$$"), "the other save's text");

  close(held);
  ASSERT_TRUE(SaveOver());
  ExpectCleanExit();
  EXPECT_EQ(FileBytes(dir_ / "notes.txt"), "New first line\n");
  EXPECT_FALSE(fs::exists(dir_ / "edit.$$$"));
}

// A file with a second hard link is written in place; on a disk without
// room for its new length the save says so and both names keep the old
// text whole; with room made, the next save writes both.
TEST_F(SaveE2e, AFileWrittenInPlaceOnAFullDiskStaysWhole) {
  ScratchMount full("size=16k");
  if (full.Path().empty()) GTEST_SKIP() << "no small file system to fill: " << full.Why();
  // Four pages: the file takes one, the filler one, the temporary file two,
  // and ten more bytes in place need one more.
  const std::string old = Lines(4090);
  const fs::path file = full.Path() / "old.txt";
  WriteFileBytes(file, old);
  fs::create_hard_link(file, full.Path() / "twin.txt");
  WriteFileBytes(full.Path() / "filler", std::string(4096, 'f'));

  ASSERT_TRUE(Open(file.string()));
  ASSERT_TRUE(Await(old.substr(0, 60))) << Screen();
  pty_.Type("1234567890");
  const std::string first = "1234567890" + old.substr(0, 60);
  ASSERT_TRUE(pty_.WaitUntil([&] { return TextRow(0) == first; })) << Screen();
  ASSERT_TRUE(SaveOver());
  ASSERT_TRUE(
      Refused({"The saved text could not be renamed (code 39)", "no room on the disk"}, first));
  EXPECT_EQ(FileBytes(file), old);
  EXPECT_EQ(FileBytes(full.Path() / "twin.txt"), old);
  EXPECT_EQ(FileBytes(full.Path() / "edit.$$$"), "1234567890" + old);

  fs::remove(full.Path() / "filler");
  ASSERT_TRUE(SaveOver());
  ExpectCleanExit();
  EXPECT_EQ(FileBytes(file), "1234567890" + old);
  EXPECT_EQ(FileBytes(full.Path() / "twin.txt"), "1234567890" + old);
  EXPECT_FALSE(fs::exists(full.Path() / "edit.$$$"));
}

// Names that reach a device are refused at the prompt, each named, with
// nothing made anywhere; another name then saves the text.
TEST_F(SaveE2e, ANameThatReachesADeviceIsRefusedAtThePrompt) {
  const bool systemLeftover = fs::exists("/dev/edit.$$$");
  ASSERT_TRUE(Launch(pty_, {}));
  ASSERT_TRUE(AwaitMenu()) << Screen();
  pty_.Type(kEnter);  // Create New File
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  pty_.Type("hello");
  ASSERT_TRUE(Await("hello")) << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(Await("Keep the changes")) << Screen();
  pty_.Type("Y" + kEnter);
  ASSERT_TRUE(Await("Save File To:")) << Screen();
  for (const std::string name : {"/dev/null", "/dev/tty", "/dev/stdout"}) {
    SCOPED_TRACE(name);
    pty_.Type(name + kEnter);
    std::string shown = name;
    for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(Await("\"" + shown + "\" is a device, not a file")) << Screen();
    pty_.Type(kEsc);
    ASSERT_TRUE(pty_.WaitUntil([&] { return !Shows("is a device") && Shows("Save File To:"); }))
        << Screen();
    for (std::size_t i = 0; i < name.size(); ++i) pty_.Type(kBackspace);
  }
  pty_.Type("saved.txt" + kEnter);
  ASSERT_TRUE(AwaitMenu()) << Screen();
  EXPECT_EQ(FileBytes(dir_ / "saved.txt"), "hello");
  EXPECT_EQ(fs::exists("/dev/edit.$$$"), systemLeftover);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);
  pty_.Type(kEsc);
  ASSERT_TRUE(Await("Do you want to quit Edit?")) << Screen();
  pty_.Type("Y" + kEnter);
  ExpectCleanExit();
}

}  // namespace
}  // namespace orvane::test
