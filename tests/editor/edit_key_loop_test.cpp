// The key loop's flags, colours and failures, in a window of its own.
#include "editor/edit_key_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_text_fixture.h"
#include "editor/edit_buffer.h"
#include "messages/numbers.h"
#include "runtime/core/memory.h"
#include "support/bell_counter.h"

namespace orvane::test::editing {
namespace {

class KeyLoopTest : public EditTextTest {
 protected:
  // A direct window with a 4 x 20 text area at rows 2 to 5, columns 11 to 30.
  void OpenEditWindow() {
    window_ = OpenWindow(1, 10, 6, 22, 4, 20, 1, nullptr, 1, 2, 1, 1, 1);
    ASSERT_GE(window_, 0);
    SelectWindow(window_);
    RefreshWindow();
  }
  int16_t Loop(const std::string& initial, const std::string& keys, uint16_t flags, int size = 64) {
    std::memcpy(text_.data(), initial.c_str(), initial.size() + 1);
    Type(keys);
    OpenEditWindow();
    int16_t result = EditKeyLoop(0, 0, text_.data(), size, flags);
    CloseWindow(window_);
    return result;
  }
  static std::string Row(const Sight& s, int row) { return s.rows[2 + row].substr(11, 20); }

  WindowHandle window_ = NoWindow;
};

TEST_F(KeyLoopTest, FlagsShapeTheStartAndTheQuestions) {
  struct Case {
    const char* what;
    uint16_t flags;
    const char* initial;
    const char* keys;
    int16_t result;
    const char* text;
    int questions;  // F1 pressed while a question was up
  } cases[] = {
      {"counted as changed", EditStartsChanged, "abc", "[Esc][F1][Ret]", EditChanged, "abc", 1},
      {"kept without asking", EditKeepsSilently, "abc", "x[Esc]", EditChanged, "xabc", 0},
      {"overwrite mode", EditOverwrites, "abc", "xy[Esc][Ret]", EditChanged, "xyc", 0},
      {"empty start counts as a change", EditStartsEmpty, "abc", "x[Esc][Ret]", EditChanged, "x",
       0},
      {"empty start, no: text as it was", EditStartsEmpty, "abc", "[Esc]N[Ret]", 0, "abc", 0},
      {"empty start of an empty text", EditStartsEmpty, "", "[Esc]", EditEmpty, "", 0},
      {"cursor at the end", EditCursorAtEnd, "abc\ndef", "x[Esc][Ret]", EditChanged, "abc\ndefx",
       0},
      {"restored without asking", EditRestoresSilently, "abc", "x[F2][Esc]", 0, "abc", 0},
      {"read-only", EditReadOnly, "abc", "x[Ret][Bksp][Del][Tab][F4][Ins][Right][F2][Esc]", 0,
       "abc", 0},
      {"read-only still leaves with a question", EditReadOnly | EditStartsChanged, "abc",
       "[F5]x[Esc][F1]N[Ret]", 0, "abc", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world = EditWorld{};
    Reports().clear();
    EXPECT_EQ(Loop(c.initial, c.keys, c.flags), c.result);
    EXPECT_EQ(Text(), c.text);
    int questions = 0;
    for (const Sight& s : world.sights) questions += s.topic == TopicKeepChanges;
    EXPECT_EQ(questions, c.questions);
  }
}

// A text that is a file's bytes takes no character above 0x7F: each is
// refused with a beep, the rest typed as usual; without the flag they go in.
TEST_F(KeyLoopTest, AsciiOnlyRefusesTheUpperHalfWithABeep) {
  struct Case {
    uint16_t flags;
    const char* text;
    int bells;
  } cases[] = {
      {EditTypesAsciiOnly, "xyabc", 2},
      {0,
       "\x82xy\x90"
       "abc",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    BellCounter bells;
    EXPECT_EQ(Loop("abc", "\x82xy\x90[Esc][Ret]", c.flags), EditChanged);
    EXPECT_EQ(bells.Count(), c.bells);
    EXPECT_EQ(Text(), c.text);
  }
}

// The text's and the block's attribute indexes by the colour flags (the
// test sets give index i the byte 0x10 + i); the window's text area is
// blanked in the text's attribute first.
TEST_F(KeyLoopTest, ColourFlagsChooseTheAttributes) {
  struct Case {
    uint16_t flags;
    uint8_t normal, block;
  } cases[] = {
      {0, 0x10, 0x12},
      {EditBlockColour, 0x10, 0x13},
      {EditOtherColours, 0x12, 0x10},
      {EditOtherColours | EditBlockColour, 0x12, 0x15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    world = EditWorld{};
    Reports().clear();
    EXPECT_EQ(Loop("ab", "[F4][Right]|[F1][F4][Esc]", c.flags), 0);
    const Sight& s = world.sights.at(0);
    EXPECT_EQ(s.attributes[2 * 80 + 11], c.block);
    EXPECT_EQ(s.attributes[2 * 80 + 12], c.normal);
    EXPECT_EQ(s.attributes[5 * 80 + 30], c.normal);  // the blanked area's far corner
    EXPECT_EQ(Row(s, 0), "ab                  ");
  }
}

// The record in use before the loop is in use again after it; the loop's
// own is current meanwhile.
TEST_F(KeyLoopTest, CurrentEditBufferComesBack) {
  static EditBuffer* during = nullptr;
  EditBuffer outer{};
  SetCurrentEditBuffer(&outer);
  std::memcpy(text_.data(), "abc", 4);
  Type("[F3][Esc]");
  BindHotKey(KeyEdit, [] { during = CurrentEditBuffer(); });
  OpenEditWindow();
  EXPECT_EQ(EditKeyLoop(0, 0, text_.data(), 64, 0), 0);
  EXPECT_EQ(CurrentEditBuffer(), &outer);
  EXPECT_NE(during, nullptr);
  EXPECT_NE(during, &outer);
  SetCurrentEditBuffer(nullptr);
}

TEST_F(KeyLoopTest, FailuresAreReportedBeforeAnythingIsShown) {
  Scribble();
  std::memcpy(text_.data(), "abcdef", 7);
  Type("");
  OpenEditWindow();
  const std::vector<uint8_t> screen = Snapshot();
  EXPECT_EQ(EditKeyLoop(0, 0, text_.data(), 6, 0), EditTooLong);
  FailAllocationsAfter(0);
  EXPECT_EQ(EditKeyLoop(0, 0, text_.data(), 7, 0), EditNoMemory);
  AllowAllocations();
  EXPECT_EQ(Snapshot(), screen);
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[0].kind, 'M');
  EXPECT_EQ(Reports()[0].number, MessageTextTooLong);
  EXPECT_EQ(Reports()[0].severity, 2);
  EXPECT_EQ(Reports()[1].kind, 'E');
  EXPECT_EQ(Reports()[1].number, 0x8009);
  EXPECT_EQ(Reports()[1].code, 0);
  EXPECT_EQ(Reports()[1].severity, 2);
  EXPECT_EQ(Reports()[1].args, std::vector<std::string>{"7"});
  CloseWindow(window_);
  SelectWindow(NoWindow);
  EXPECT_EQ(EditKeyLoop(0, 0, text_.data(), 7, 0), EditNoWindow);
  EXPECT_STREQ(text_.data(), "abcdef");
}

// A caller's text left out at the start may be too long to restore: the
// restore is refused and the text typed stays.
TEST_F(KeyLoopTest, RestoreOfATextTooLongForTheBufferIsRefused) {
  EXPECT_EQ(Loop("abcdefg", "x[F2][Esc][Ret]", EditStartsEmpty | EditRestoresSilently, 6),
            EditChanged);
  EXPECT_EQ(Text(), "x");
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].number, MessageTextTooLong);
}

}  // namespace
}  // namespace orvane::test::editing
