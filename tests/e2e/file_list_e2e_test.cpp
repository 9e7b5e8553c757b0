// The file list (Ins at a name prompt) in the real program: the folders and
// every file of a Linux directory, long, blank-holding and accented names
// too, a folder entered and a file in it opened by its path, and names that
// differ only in case told apart.
#include <gtest/gtest.h>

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
const std::string kDown = Xterm("Down");
const std::string kInsert = Xterm("Ins");

class FileList : public EditorFixture {
 protected:
  void Write(const fs::path& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Edit Existing File and Ins at its prompt.
  ::testing::AssertionResult OpenList() {
    if (!AwaitMenu()) return ::testing::AssertionFailure() << Screen();
    pty_.Type(kDown + kEnter);
    if (!Await("Read File:")) return ::testing::AssertionFailure() << Screen();
    pty_.Type(kInsert);
    if (!Await("Existing Files")) return ::testing::AssertionFailure() << Screen();
    return ::testing::AssertionSuccess();
  }
  // The row of the list that shows text, as the screen shows it: each
  // entry in its own row, in the order given.
  ::testing::AssertionResult ListShows(std::initializer_list<std::string> entries) {
    int last = -1;
    for (const std::string& entry : entries) {
      if (!pty_.WaitUntil([&] { return pty_.RowOf(entry) > last; }))
        return ::testing::AssertionFailure() << entry << " not below row " << last << "\n"
                                             << Screen();
      last = pty_.RowOf(entry);
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(FileList, ListsFoldersAndEveryFileAndOpensOneInAFolder) {
  Write("notes-2027.md", "notes\n");
  Write("long name here.txt", "long\n");
  Write("Makefile.am", "all:\n");
  Write("caf\xC3\xA9.txt", "caf\xC3\xA9\n");
  Write(".hidden", "hidden\n");
  fs::create_directories(dir_ / "Notes" / "Empty");
  Write("Notes/todo-list.md", "first thing\nsecond thing\n");
  ASSERT_TRUE(Launch(pty_, {"LC_ALL=C.UTF-8"}));
  ASSERT_TRUE(OpenList());
  ASSERT_TRUE(ListShows(
      {"../", "NOTES/", "CAFÉ.TXT", "LONG NAME HERE.TXT", "MAKEFILE.AM", "NOTES-2027.MD"}));
  EXPECT_FALSE(Shows(".HIDDEN"));

  // Into Notes and its empty folder, back up, then the file in Notes.
  pty_.Type(kDown + kEnter);
  ASSERT_TRUE(ListShows({"../", "EMPTY/", "TODO-LIST.MD"})) << Screen();
  pty_.Type(kDown + kEnter);
  ASSERT_TRUE(pty_.WaitUntil([&] { return Shows("../") && !Shows("TODO-LIST.MD"); })) << Screen();
  pty_.Type(kEnter);
  ASSERT_TRUE(ListShows({"../", "EMPTY/", "TODO-LIST.MD"})) << Screen();
  pty_.Type(kDown + kDown + kEnter);
  ASSERT_TRUE(pty_.AwaitGone("Existing Files")) << Screen();
  ASSERT_TRUE(Await("Read File: NOTES/TODO-LIST.MD")) << Screen();
  pty_.Type(kEnter);
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  ASSERT_TRUE(Await("second thing")) << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(AwaitMenu()) << Screen();
}

// A name too long for the box's least width widens the box; at 80 columns
// the widest name the field takes still fits whole.
TEST_F(FileList, TheBoxGrowsToTheWidestName) {
  const std::string longest(56, 'w');  // with ".txt", the field's 60
  Write(longest + ".txt", "wide\n");
  ASSERT_TRUE(Launch(pty_, {"LC_ALL=C.UTF-8"}));
  ASSERT_TRUE(OpenList());
  std::string upper(56, 'W');
  ASSERT_TRUE(ListShows({"../", upper + ".TXT"}));
  pty_.Type(kDown + kEnter);
  ASSERT_TRUE(Await("Read File: ")) << Screen();
  pty_.Type(kEnter);
  ASSERT_TRUE(Await("wide")) << Screen();
}

// Names that differ only in case are both listed, each in its own
// spelling, and each opens its own file; the Save File To prompt's list
// offers the same, and saving under the name chosen writes that file.
TEST_F(FileList, NamesThatDifferOnlyInCaseAreBothListedAndEachOpensItsOwnFile) {
  Write("ABC.TXT", "upper text\n");
  Write("abc.txt", "lower text\n");
  Write("other.txt", "other\n");
  ASSERT_TRUE(Launch(pty_, {"LC_ALL=C.UTF-8"}));
  const struct {
    int downs;  // below ".."
    std::string name, text;
  } choices[] = {{1, "ABC.TXT", "upper text"}, {2, "abc.txt", "lower text"}};
  for (const auto& c : choices) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(OpenList());
    ASSERT_TRUE(ListShows({"../", "ABC.TXT", "abc.txt", "OTHER.TXT"}));
    std::string keys;
    for (int i = 0; i < c.downs; ++i) keys += kDown;
    pty_.Type(keys + kEnter);
    ASSERT_TRUE(Await("Read File: " + c.name + " ")) << Screen();
    pty_.Type(kEnter);
    ASSERT_TRUE(Await(kEditTitle)) << Screen();
    ASSERT_TRUE(Await(c.text)) << Screen();
    pty_.Type(kEsc);
    ASSERT_TRUE(AwaitMenu()) << Screen();
  }

  // A new text saved over the lower-case one through the list.
  pty_.Type(Xterm("Up") + kEnter);
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  pty_.Type("new text");
  ASSERT_TRUE(Await("new text")) << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(Await("Keep the changes you made to the text?")) << Screen();
  pty_.Type("Y" + kEnter);
  ASSERT_TRUE(Await("Save File To:")) << Screen();
  pty_.Type(kInsert);
  ASSERT_TRUE(ListShows({"../", "ABC.TXT", "abc.txt", "OTHER.TXT"}));
  pty_.Type(kDown + kDown + kEnter);
  ASSERT_TRUE(Await("Save File To: abc.txt ")) << Screen();
  pty_.Type(kEnter);
  ASSERT_TRUE(Await("Overwrite existing file?")) << Screen();
  pty_.Type("Y" + kEnter);
  ASSERT_TRUE(AwaitMenu()) << Screen();
  auto read = [&](const char* name) {
    std::ifstream file(dir_ / name, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  };
  EXPECT_EQ(read("abc.txt"), "new text");
  EXPECT_EQ(read("ABC.TXT"), "upper text\n");
  QuitAndExpectCleanExit();
}

}  // namespace
}  // namespace orvane::test
