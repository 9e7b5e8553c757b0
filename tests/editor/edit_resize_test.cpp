// The edit window when the screen changes size while the user edits: the
// resize arrives inside the key read, as the terminal's does. The window
// that fills the screen takes the new size at once (or, under a box, when
// it is current again), its text wrapped at the new width, the cursor on the
// same character, and the text handed back is the one typed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/caller_words.h"
#include "dialogs/choice_box.h"
#include "edit_text_fixture.h"
#include "editor/edit_key_loop.h"
#include "messages/numbers.h"
#include "text_model.h"

namespace orvane::test::editing {
namespace {

// A few paragraphs, long enough to wrap at every width tried; '#' marks the
// character the cursor is put on.
const std::string kText =
    "Every editor a Linux user knows fills the terminal it is started in, "
    "whatever its size, and wraps its text at the width it finds there.\n"
    "A window that is made wider or narrower while a text is open wraps the "
    "text again at once, and the cursor stays on the # character it stood on, "
    "where the user can still see it. Soft breaks are only blanks on the disk.\n"
    "The last paragraph is short.";

// The frame's corners as the fixture's second frame set draws them.
bool FramedAt(const Sight& s, int top, int left, int height, int width) {
  return s.rows[top][left] == 'A' && s.rows[top][left + width - 1] == 'B' &&
         s.rows[top + height - 1][left] == 'C' && s.rows[top + height - 1][left + width - 1] == 'D';
}

// The window fills a screen of rows x columns, its text area showing the
// text wrapped at columns - 2 from some line down, the cursor on '#'.
void ExpectFilledAndWrapped(const Sight& s, int rows, int columns, const std::string& text) {
  ASSERT_EQ(static_cast<int>(s.rows.size()), rows);
  ASSERT_EQ(static_cast<int>(s.rows[0].size()), columns);
  EXPECT_TRUE(FramedAt(s, 0, 0, rows, columns)) << s.rows[0] << "\n" << s.rows[rows - 1];
  ASSERT_TRUE(s.cursor.visible);
  EXPECT_EQ(s.rows[s.cursor.row][s.cursor.column], '#') << "the cursor left its character";
  const int width = columns - 2;
  const Layout layout = WrapText(text, width);
  const int cursorLine = layout.LineOf(static_cast<int>(text.find('#')));
  const int top = cursorLine - (s.cursor.row - kTextTop);
  ASSERT_GE(top, 0);
  const std::vector<std::string> lines = layout.Rows(width);
  for (int r = 0; r < rows - 4; ++r) {
    const std::string expected =
        top + r < static_cast<int>(lines.size()) ? lines[top + r] : std::string(width, ' ');
    EXPECT_EQ(s.rows[kTextTop + r].substr(kTextLeft, width), expected) << "text row " << r;
  }
}

// The keys that put the cursor on '#' of kText.
std::string ToTheMark() {
  return std::string("[Top]") + [] {
    std::string keys;
    for (std::size_t i = 0; i < kText.find('#'); ++i) keys += "[Right]";
    return keys;
  }();
}

int16_t EditFillingTheScreen(std::vector<char>& text) {
  return EditText(0, 0, EditFillsScreen, EditFillsScreen, kTitle, text.data(), kSize, nullptr,
                  nullptr);
}

TEST_F(EditTextTest, TheWindowTakesEveryNewSizeAtOnceWithTheCursorOnItsCharacter) {
  struct Case {
    int rows, columns;
  } cases[] = {{30, 100}, {24, 80}, {50, 132}, {25, 80}, {255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
    ResetScreen(25, 80);
    InitWindows();
    BuildFrameSets(lineChars_.data());
    world = EditWorld{};
    std::memcpy(text_.data(), kText.c_str(), kText.size() + 1);
    Type(ToTheMark() + "|[F1]");
    ThenAtWait([&] { ResizeScreen(c.rows, c.columns); });
    TypeAfter(KeyBytes("[F1]X"));
    Arrive({KeyBytes("[F1][Esc][Ret]")});
    EXPECT_EQ(EditFillingTheScreen(text_), EditChanged);

    ASSERT_EQ(world.sights.size(), 3u);
    ExpectFilledAndWrapped(world.sights[0], 25, 80, kText);
    ExpectFilledAndWrapped(world.sights[1], c.rows, c.columns, kText);
    // Typing goes on at the new width, before the same character.
    std::string typed = kText;
    typed.insert(typed.find('#'), "X");
    ExpectFilledAndWrapped(world.sights[2], c.rows, c.columns, typed);
    EXPECT_EQ(Text(), typed) << "the text handed back is not the one typed";
  }
}

// A question open at the resize keeps its place and size over the window
// as it was; the window takes the new size once it is current again.
TEST_F(EditTextTest, ABoxOpenAtTheResizeKeepsItsPlaceAndTheWindowFollowsItsClosing) {
  std::memcpy(text_.data(), kText.c_str(), kText.size() + 1);
  Type(ToTheMark() + "X[F2]");
  ThenAtWait([] {
    Look();
    ResizeScreen(30, 100);
  });
  TypeAfter(KeyBytes("[F1][Esc][F1][Esc][Ret]"));
  EXPECT_EQ(EditFillingTheScreen(text_), EditChanged);

  ASSERT_EQ(world.sights.size(), 3u);
  const Sight& before = world.sights[0];
  const Sight& during = world.sights[1];
  ASSERT_TRUE(Shows(before, "Restore the text"));
  ASSERT_EQ(during.rows.size(), 30u);
  for (int r = 0; r < 30; ++r) {
    const std::string expected = r < 25 ? before.rows[r] + std::string(20, ' ') : "";
    if (r < 25) {
      EXPECT_EQ(during.rows[r], expected) << "row " << r;
    } else {
      EXPECT_EQ(during.rows[r], std::string(100, ' ')) << "row " << r;
    }
  }
  std::string typed = kText;
  typed.insert(typed.find('#'), "X");
  ExpectFilledAndWrapped(world.sights[2], 30, 100, typed);
  EXPECT_FALSE(Shows(world.sights[2], "Restore the text"));
  EXPECT_EQ(Text(), typed);
}

// Between two rounds of the key loop, while the save routine asks, the
// screen changes size: the user is sent back into a window of the new size.
TEST_F(EditTextTest, TheSaveRoutineSendsTheUserBackIntoAWindowOfTheNewSize) {
  std::memcpy(text_.data(), kText.c_str(), kText.size() + 1);
  Type(ToTheMark() + "X[Esc][Ret]");
  ThenAtWait([] { ResizeScreen(40, 120); });
  TypeAfter(KeyBytes("[Ret]" + ToTheMark() + "[Right]"));
  Arrive({KeyBytes("[F1][Esc][Ret][Ret]")});
  int rounds = 0;
  const SaveRoutine save = [](int16_t, char*, void* context) -> int16_t {
    int& n = *static_cast<int*>(context);
    const CallerWords words{};
    AskYesNo(MessageKeepChangesQuestion, 0, 0, 1, nullptr, words);
    return ++n == 1 ? -1 : 0;
  };
  EXPECT_EQ(
      EditText(0, 0, EditFillsScreen, EditFillsScreen, kTitle, text_.data(), kSize, save, &rounds),
      0);
  EXPECT_EQ(rounds, 2);
  ASSERT_EQ(world.sights.size(), 1u);
  std::string typed = kText;
  typed.insert(typed.find('#'), "X");
  ExpectFilledAndWrapped(world.sights[0], 40, 120, typed);
}

// A block marked before the resize is the block cut after it.
TEST_F(EditTextTest, ABlockMarkedBeforeTheResizeIsCutAsMarked) {
  std::memcpy(text_.data(), kText.c_str(), kText.size() + 1);
  const std::size_t mark = kText.find('#') - 120;
  std::string keys = ToTheMark();
  for (int i = 0; i < 120; ++i) keys += "[Left]";
  keys += "[F4]";
  for (int i = 0; i < 120; ++i) keys += "[Right]";
  Type(keys);
  ThenAtWait([] { ResizeScreen(30, 100); });
  TypeAfter(KeyBytes("[Del]Y"));
  Arrive({KeyBytes("[F1][Esc][Ret]")});
  EXPECT_EQ(EditFillingTheScreen(text_), EditChanged);
  std::string expected = kText;
  expected.replace(mark, 120, "Y");
  ASSERT_EQ(world.sights.size(), 1u);
  ExpectFilledAndWrapped(world.sights[0], 30, 100, expected);
  EXPECT_EQ(Text(), expected);
}

// A window given its size keeps it and is placed again on the new screen
// by the same places.
TEST_F(EditTextTest, AWindowOfAGivenSizeIsPlacedAgainOnTheNewScreen) {
  Type("abc");
  ThenAtWait([] { ResizeScreen(30, 100); });
  TypeAfter(KeyBytes("[F1][Esc][Ret]"));
  EXPECT_EQ(EditText(0, 0, 10, 40, kTitle, text_.data(), kSize, nullptr, nullptr), EditChanged);
  ASSERT_EQ(world.sights.size(), 1u);
  // 14 x 42 centred on 30 x 100.
  EXPECT_TRUE(FramedAt(world.sights[0], 8, 29, 14, 42));
  EXPECT_EQ(Text(), "abc");
}

}  // namespace
}  // namespace orvane::test::editing
