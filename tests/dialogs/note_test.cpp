// The note: one small box at a time, left on the screen until closed.
#include "dialogs/note.h"

#include <string>
#include <vector>

#include "box_fixture.h"
#include "messages/numbers.h"

namespace orvane::test::boxes {
namespace {

using NoteTest = BoxFixture;

TEST_F(NoteTest, PlainAndFilledNotes) {
  struct Case {
    const char* what;
    void (*show)(int16_t, int16_t);
    uint8_t frame, inside, text;  // attribute bytes in set 0
  } cases[] = {
      {"plain: frame index 1, text index 4 on the window's blanks", ShowPlainNote, 0x11, 0x10,
       0x14},
      {"filled: frame index 2, filled in index 2, text index 5", ShowFilledNote, 0x12, 0x12, 0x15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scribble();
    std::vector<uint8_t> before = Snapshot();
    // The window the program works in stays current under the note.
    WindowHandle work = OpenWindow(0, 0, 3, 3, 1, 1, 0, nullptr, 0, 0, 0, 0, 0);
    SelectWindow(work);
    c.show(0, 0);
    ASSERT_NE(NoteWindow(), NoWindow);
    EXPECT_EQ(CurrentWindow(nullptr), work);
    // 5 x 14 centred on the 25 x 80 screen.
    // clang-format off
    EXPECT_EQ(Rows(10, 33, 5, 14), (std::vector<std::string>{
        "a------------b",
        "|            |",
        "| Working... |",
        "|            |",
        "c------------d"}));
    // clang-format on
    EXPECT_EQ(ScreenAttribute(10, 33), c.frame);
    EXPECT_EQ(ScreenAttribute(11, 34), c.inside);
    EXPECT_EQ(ScreenAttribute(12, 34), c.inside);
    EXPECT_EQ(ScreenAttribute(12, 35), c.text);
    EXPECT_EQ(ScreenAttribute(12, 44), c.text);
    ExpectOutsideUnchanged(before, 10, 33, 5, 14);

    // A second note while one is open shows nothing new.
    std::vector<uint8_t> withNote = Snapshot();
    WindowHandle note = NoteWindow();
    ShowFilledNote(0x82, 0x82);
    EXPECT_EQ(NoteWindow(), note);
    EXPECT_EQ(Snapshot(), withNote);

    CloseNote();
    EXPECT_EQ(NoteWindow(), NoWindow);
    CloseNote();  // no note: nothing to do
    EXPECT_EQ(CurrentWindow(nullptr), work);
    CloseWindow(work);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(NoteTest, FailuresAreWarnings) {
  std::vector<uint8_t> before = Snapshot();
  // Too few rows below the reserved ones for its 5.
  SetReservedRows(21);
  ShowPlainNote(0, 0);
  SetReservedRows(0);
  EXPECT_EQ(NoteWindow(), NoWindow);
  // No memory for the window.
  FailAllocationsAfter(0);
  ShowPlainNote(0, 0);
  AllowAllocations();
  EXPECT_EQ(NoteWindow(), NoWindow);
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorWindowDoesNotFit, -1, 3, {}},
                                            {'E', ErrorWindowNotOpened, -2, 3, {}}}));
  EXPECT_EQ(Snapshot(), before);
  // After a failure the next note shows.
  ShowPlainNote(0, 0);
  EXPECT_NE(NoteWindow(), NoWindow);
}

}  // namespace
}  // namespace orvane::test::boxes
