// The editor program as its users meet it: started in a pseudo-terminal in
// an empty directory, read through an emulated terminal. A text is typed,
// kept and saved, read again through the picker and saved over itself; the
// menu's quit question, the quit key and the help key; every run ends with
// exit code 0 and the terminal as it was.
#include <gtest/gtest.h>

#include <filesystem>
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
const std::string kF1 = Xterm("F1");

// Wraps in a 78-column text area.
const std::string kParagraph =
    "Every line of this paragraph is typed without a single Enter, so the editor "
    "itself must wrap it at the end of a word.";

class Editor : public EditorFixture {
 protected:
  void Start() {
    // Without an argument the program starts at the main menu.
    ASSERT_TRUE(Launch(pty_, {"LC_ALL=C.UTF-8"}));
    ASSERT_TRUE(Await(kMenuTitle));
  }

  int RowOf(const std::string& text) const { return pty_.RowOf(text); }
  bool AwaitGone(const std::string& text) { return pty_.AwaitGone(text); }
};

TEST_F(Editor, NewTextIsWrappedSavedWithLfReadBackAndSavedOverItself) {
  Start();
  ASSERT_TRUE(AwaitMenu()) << Screen();
  pty_.Type(kEnter);  // the bar starts on "Create New File"
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  pty_.Type(kParagraph + kEnter + "Second paragraph.");
  // The break falls between two words: the first row ends with a whole
  // word inside the frame and the next row goes on with the next one.
  auto wrapped = [&] {
    const std::size_t at = kParagraph.find(" itself");
    int first = RowOf("Every line of this paragraph");
    return first >= 0 && FramedRow(first) == kParagraph.substr(0, at) &&
           FramedRow(first + 1) == kParagraph.substr(at + 1) &&
           FramedRow(first + 2) == "Second paragraph.";
  };
  ASSERT_TRUE(pty_.WaitUntil(wrapped)) << Screen();

  pty_.Type(kEsc);
  ASSERT_TRUE(Await("Keep the changes you made to the text?")) << Screen();
  pty_.Type("Y" + kEnter);
  ASSERT_TRUE(Await("Save File To:")) << Screen();
  pty_.Type("NOTE.TXT" + kEnter);
  ASSERT_TRUE(AwaitMenu()) << Screen();
  // A new file takes the name in the host's lower case, and a new text LF
  // line ends.
  EXPECT_EQ(FileBytes(dir_ / "note.txt"), kParagraph + "\nSecond paragraph.");
  EXPECT_FALSE(fs::exists(dir_ / "EDIT.$$$"));

  // Edit Existing File: the name comes from the list of the files here.
  pty_.Type(kDown + kEnter);
  ASSERT_TRUE(Await("Read File:")) << Screen();
  pty_.Type(kInsert);
  ASSERT_TRUE(Await("Existing Files")) << Screen();
  ASSERT_TRUE(Await("NOTE.TXT")) << Screen();
  pty_.Type(kDown + kEnter);  // below the ../ that leads up
  ASSERT_TRUE(AwaitGone("Existing Files")) << Screen();
  pty_.Type(kEnter);
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  ASSERT_TRUE(pty_.WaitUntil(wrapped)) << Screen();

  // The name read is offered again, and saving over the file asks first.
  pty_.Type("More. ");
  ASSERT_TRUE(Await("More. Every line")) << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(Await("Keep the changes you made to the text?")) << Screen();
  pty_.Type("Y" + kEnter);
  ASSERT_TRUE(Await("Save File To:")) << Screen();
  ASSERT_TRUE(Await("NOTE.TXT")) << Screen();
  pty_.Type(kDown + kEnter);  // below the ../ that leads up
  ASSERT_TRUE(Await("Overwrite existing file?")) << Screen();
  pty_.Type("Y" + kEnter);
  ASSERT_TRUE(AwaitMenu()) << Screen();
  EXPECT_EQ(FileBytes(dir_ / "note.txt"), "More. " + kParagraph + "\nSecond paragraph.");

  // Leaving the menu asks; No keeps the menu as it was, Yes ends.
  pty_.Type(kEsc);
  ASSERT_TRUE(Await("Do you want to quit Edit?")) << Screen();
  pty_.Type("N" + kEnter);
  ASSERT_TRUE(pty_.WaitUntil([&] { return MenuShown() && !Shows("Do you want to quit"); }))
      << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(Await("Do you want to quit Edit?")) << Screen();
  pty_.Type("Y" + kEnter);
  ExpectCleanExit();
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(Editor, CancelledReadAndUnchangedTextGoStraightBackToTheMenu) {
  Start();
  ASSERT_TRUE(AwaitMenu()) << Screen();
  pty_.Type(kDown + kEnter);
  ASSERT_TRUE(Await("Read File:")) << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(pty_.WaitUntil([&] { return MenuShown() && !Shows("Read File:"); })) << Screen();
  EXPECT_FALSE(Shows(kEditTitle));

  pty_.Type("C" + kEnter);
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  pty_.Type(kEsc);  // nothing typed: no question, no prompt
  ASSERT_TRUE(AwaitMenu()) << Screen();
  EXPECT_FALSE(Shows("Keep the changes"));
  EXPECT_FALSE(Shows("Save File To:"));
  QuitAndExpectCleanExit();
  EXPECT_TRUE(fs::is_empty(dir_));
}

// The help key shows the edit window's help over the text, and Esc brings
// the text back as it was; the quit key ends the program from inside the
// edit window, the text unsaved.
TEST_F(Editor, HelpKeyShowsHelpAndReturnsAndQuitKeyEndsFromTheEditWindow) {
  Start();
  pty_.Type(kEnter);
  ASSERT_TRUE(Await(kEditTitle)) << Screen();
  pty_.Type("Unsaved words.");
  ASSERT_TRUE(Await("Unsaved words.")) << Screen();
  ASSERT_TRUE(pty_.AwaitIdle()) << Screen();
  const std::string before = Screen();
  pty_.Type(kF1);
  ASSERT_TRUE(Await("The edit window (page 1 of 4): moving")) << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(pty_.WaitUntil([&] { return Screen() == before; })) << Screen();
  QuitAndExpectCleanExit();
  EXPECT_TRUE(fs::is_empty(dir_));
}

// The main menu's help names the two choices in the order the menu shows
// them, so that its lines read as a key to the menu beside it.
TEST_F(Editor, MenuHelpListsTheChoicesInTheMenusOrder) {
  Start();
  ASSERT_TRUE(AwaitMenu()) << Screen();
  ASSERT_LT(RowOf("Create New File"), RowOf("Edit Existing File"));
  pty_.Type(kF1);
  ASSERT_TRUE(Await("read a text file and edit it")) << Screen();
  const int create = RowOf("Create New File      start a new text");
  const int edit = RowOf("Edit Existing File   read a text file");
  ASSERT_GE(create, 0) << Screen();
  EXPECT_EQ(edit, create + 1) << Screen();
  pty_.Type(kEsc);
  ASSERT_TRUE(AwaitGone("read a text file and edit it")) << Screen();
  QuitAndExpectCleanExit();
}

}  // namespace
}  // namespace orvane::test
