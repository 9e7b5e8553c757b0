// The edit window end to end on a text in memory: every editing key through
// EditText, the window's cells, the block keys, the keep and restore
// questions, the save routine's protocol and the text handed back.
#include "editor/edit_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_text_fixture.h"
#include "editor/edit_key_loop.h"
#include "messages/numbers.h"

namespace orvane::test::editing {
namespace {

// Each key's effect on the text; a changed text is kept with [Esc][Ret]
// (yes is preselected in the keep question).
TEST_F(EditTextTest, EveryEditingKeyChangesTheTextAsItShould) {
  struct Case {
    const char* initial;
    const char* keys;
    int16_t result;
    const char* text;
  } cases[] = {
      {"", "abc[Esc][Ret]", 1, "abc"},
      {"abc", "[End][Bksp][Esc][Ret]", 1, "ab"},
      {"abc", "[Bksp][Esc]", 0, "abc"},  // nothing before the cursor: nothing changes
      {"abc", "[Del][Esc][Ret]", 1, "bc"},
      {"abc", "[End][Del][Esc]", 0, "abc"},
      {"ab", "[Right][Ret][Esc][Ret]", 1, "a\nb"},
      {"abc", "[F5]xy[Esc][Ret]", 1, "xyc"},
      {"abc", "[F5][F5]xy[Esc][Ret]", 1, "xyabc"},
      {"a\nb", "[F5][Right]xy[Esc][Ret]", 1, "axy\nb"},  // an LF is never overwritten
      {"ab", "[F5][End]xy[Esc][Ret]", 1, "abxy"},
      {"", "[Tab]x[Esc][Ret]", 1, "     x"},
      {"abc", "[End][Tab]x[Esc][Ret]", 1, "abc  x"},
      {"abcde", "[End][Tab]x[Esc][Ret]", 1, "abcde     x"},
      {"abcdefgh", "[F5][Tab]x[Esc][Ret]", 1, "abcdexgh"},  // overwrite: Tab moves
      {"abcdefgh", "[F5][Tab][Esc][Ret]", 1, "abcdefgh"},   // and that counts as a change
      {"one two\nthree", "[Down]X[Esc][Ret]", 1, "one two\nXthree"},
      {"one two\nthree", "[Down][Up]X[Esc][Ret]", 1, "Xone two\nthree"},
      {"one two\nthree", "[Right][Right]X[Esc][Ret]", 1, "onXe two\nthree"},
      {"one two\nthree", "[Right][Left]X[Esc][Ret]", 1, "Xone two\nthree"},
      {"one two\nthree", "[Bottom]X[Esc][Ret]", 1, "one two\nthreeX"},
      {"one two\nthree", "[Bottom][Top]X[Esc][Ret]", 1, "Xone two\nthree"},
      {"one two\nthree", "[End]X[Esc][Ret]", 1, "one twoX\nthree"},
      {"one two\nthree", "[End][Home]X[Esc][Ret]", 1, "Xone two\nthree"},
      {"one two\nthree", "[PgDn]X[Esc][Ret]", 1, "one two\nXthree"},
      {"one two\nthree", "[PgDn][PgUp]X[Esc][Ret]", 1, "Xone two\nthree"},
      {"one two\nthree", "[WRight]X[Esc][Ret]", 1, "one Xtwo\nthree"},
      {"one two\nthree", "[End][WLeft]X[Esc][Ret]", 1, "one Xtwo\nthree"},
      {"",
       "a\x01\x7f"
       "b[Esc][Ret]",
       1,
       "a\x01\x7f"
       "b"},  // control characters go in as typed
      {"", "[Esc]", EditEmpty, ""},
      {"abc", "[Down][Right][Esc]", 0, "abc"},  // moves change nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.initial) + " / " + c.keys);
    EXPECT_EQ(Edit(c.initial, c.keys), c.result);
    EXPECT_EQ(Text(), c.text);
  }
}

// The program's window fills the screen: frame, title, and the text wrapped
// at word boundaries; the text comes back with blanks where it wrapped, and
// the screen beneath comes back when the window closes.
TEST_F(EditTextTest, TypedTextWrapsInTheWindowAndComesBackWithBlanks) {
  Scribble();
  const std::vector<uint8_t> before = Snapshot();
  const std::string first =
      "The quick brown fox jumps over the lazy dog and keeps running far beyond the";
  const std::string typed = first + " hills";
  // The first line with its blank fits in 78 columns, "hills" does not.
  ASSERT_LE(first.size() + 1, 78u);
  ASSERT_GT(first.size() + 6, 78u);
  EXPECT_EQ(Edit("", typed + "|[F1][Esc][Ret]"), 1);
  EXPECT_EQ(Text(), typed);
  ASSERT_EQ(world.sights.size(), 1u);
  const Sight& s = world.sights[0];
  EXPECT_EQ(Line(s, 0), first);
  EXPECT_EQ(Line(s, 1), "hills");
  EXPECT_EQ(Line(s, 2), "");
  EXPECT_EQ(CursorAt(s), "1,5");
  EXPECT_TRUE(s.cursor.visible);
  EXPECT_NE(s.rows[1].find(GetMessage(kTitle)), std::string::npos);
  EXPECT_EQ(s.rows[0][0], 'A');  // the second frame set's corner
  EXPECT_EQ(s.rows[24][79], 'D');
  EXPECT_EQ(AttributeAt(s, 0, 0), 0x10);  // the text in attribute index 0
  EXPECT_EQ(Snapshot(), before);
}

// A text read in with hard line ends is shown line by line.
TEST_F(EditTextTest, ShowsTheCallersTextWithTheCursorAtItsTop) {
  EXPECT_EQ(Edit("first\nsecond\n\nfourth", "[F1][Esc]"), 0);
  const Sight& s = world.sights.at(0);
  EXPECT_EQ(Line(s, 0), "first");
  EXPECT_EQ(Line(s, 1), "second");
  EXPECT_EQ(Line(s, 2), "");
  EXPECT_EQ(Line(s, 3), "fourth");
  EXPECT_EQ(CursorAt(s), "0,0");
}

// While typed-ahead input waits nothing is drawn; once it is worked off the
// window shows all of it at once.
TEST_F(EditTextTest, TypedAheadKeysRunBeforeOneRedraw) {
  EXPECT_EQ(Edit("", "abc[Ret]de[F1]|[F1][Esc][Ret]"), 1);
  ASSERT_EQ(world.sights.size(), 2u);
  EXPECT_EQ(Line(world.sights[0], 0), "");  // the probe came with the burst
  EXPECT_EQ(CursorAt(world.sights[0]), "0,0");
  EXPECT_EQ(Line(world.sights[1], 0), "abc");
  EXPECT_EQ(Line(world.sights[1], 1), "de");
  EXPECT_EQ(CursorAt(world.sights[1]), "1,2");
}

// A box that opens while typed-ahead input is being worked off stands over
// the text as typed so far, not over an older one.
TEST_F(EditTextTest, QuestionStandsOverTheTextTypedAhead) {
  EXPECT_EQ(Edit("", "abc[Esc][F1][Ret]"), 1);
  const Sight& s = world.sights.at(0);
  EXPECT_EQ(s.topic, TopicKeepChanges);
  EXPECT_EQ(Line(s, 0), "abc");
}

// Mark, move, Del cuts; Ins inserts the block as often as wanted; the block
// shows in attribute index 2 while it is marked.
TEST_F(EditTextTest, BlockIsMarkedCutAndInsertedWithTheKeys) {
  EXPECT_EQ(Edit("one two three", "[F4][WRight]|[F1][Del][End][Ins][Ins]|[F1][Esc][Ret]"), 1);
  EXPECT_EQ(Text(), "two threeone one ");
  ASSERT_EQ(world.sights.size(), 2u);
  const Sight& marked = world.sights[0];
  for (int c = 0; c < 4; ++c) EXPECT_EQ(AttributeAt(marked, 0, c), 0x12) << c;
  EXPECT_EQ(AttributeAt(marked, 0, 4), 0x10);
  EXPECT_EQ(Line(world.sights[1], 0), "two threeone one");
  EXPECT_EQ(AttributeAt(world.sights[1], 0, 0), 0x10);
  ASSERT_NE(CutBuffer(), nullptr);
}

// A refused key shows its message with its help topic pushed, and changes
// nothing; F4 again clears the mark and the text can be typed into.
TEST_F(EditTextTest, RefusedKeysShowTheirMessages) {
  struct Case {
    const char* initial;
    const char* keys;  // F1 while the box is up, Esc closes it
    HelpTopic topic;
    MessageNumber message;
    const char* text;
  } cases[] = {
      {"abc", "[F4][Right]x[F1][Esc][F4]y[Esc][Ret]", TopicBlockMarked, MessageBlockMarked, "aybc"},
      {"abc", "[F4][Right][Ret][F1][Esc][Esc]", TopicBlockMarked, MessageBlockMarked, "abc"},
      {"abc", "[F4][Right][Bksp][F1][Esc][Esc]", TopicBlockMarked, MessageBlockMarked, "abc"},
      {"abc", "[F4][Right][Ins][F1][Esc][Esc]", TopicBlockMarked, MessageBlockMarked, "abc"},
      {"abc", "[Ins][F1][Esc][Esc]", TopicNothingCut, MessageNothingCut, "abc"},
      {"abc", "[F4][Del][F1][Esc][Esc]", TopicEmptyBlock, MessageEmptyBlock, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    world = EditWorld{};
    Reports().clear();
    EXPECT_EQ(Edit(c.initial, c.keys), std::string(c.text) == c.initial ? 0 : 1);
    EXPECT_EQ(Text(), c.text);
    ASSERT_EQ(world.sights.size(), 1u);
    const Sight& s = world.sights[0];
    EXPECT_EQ(s.topic, c.topic);
    // The box shows the message's first words over the window.
    EXPECT_TRUE(Shows(s, std::string(GetMessage(c.message)).substr(0, 12)));
    EXPECT_EQ(HelpContextDepth(), 0);
  }
}

// A text of 8190 characters fills the buffer: each typed character and
// KeyReturn shows the no-room message; KeyDelete makes room for one.
TEST_F(EditTextTest, FullBufferRefusesEachCharacterUntilDeleteMakesRoom) {
  std::string full;
  while (full.size() < kSize - 1) full += "word ";
  full.resize(kSize - 1);
  EXPECT_EQ(Edit(full, "x[F1][Esc]y[F1][Esc][Ret][F1][Esc][Del]zw[F1][Esc][Esc][Ret]"), 1);
  EXPECT_EQ(Text(), "z" + full.substr(1));
  ASSERT_EQ(world.sights.size(), 4u);
  for (const Sight& s : world.sights) EXPECT_EQ(s.topic, TopicNoRoom);
}

// A cut block larger than the free space does not fit.
TEST_F(EditTextTest, PastingMoreThanTheFreeSpaceShowsNoRoom) {
  std::string full;
  while (full.size() < kSize - 1) full += "abcd ";
  full.resize(kSize - 1);
  EXPECT_EQ(Edit(full, "[F4][WRight][WRight][Del][Ins][Ins][F1][Esc][Esc][Ret]"), 1);
  ASSERT_EQ(world.sights.size(), 1u);
  EXPECT_EQ(world.sights[0].topic, TopicNoRoom);
  EXPECT_EQ(Text(), full);
}

// With allocations failing, Del on a marked block has no room for the cut
// block: the text stays and the no-memory message is asked for (its box
// itself cannot open then, so its report carries the help topic).
TEST_F(EditTextTest, CutWithoutMemoryKeepsTheText) {
  EXPECT_EQ(Edit("one two", "[F4][WRight][F3][Del][F3][F4][Esc]"), 0);
  EXPECT_EQ(Text(), "one two");
  EXPECT_EQ(CutBuffer(), nullptr);
  ASSERT_FALSE(Reports().empty());
  EXPECT_EQ(Reports()[0].topic, TopicNoMemoryForCut);
}

// --- Leaving and restoring ----------------------------------------------------

TEST_F(EditTextTest, LeavingAsksWhetherToKeepAChangedText) {
  struct Case {
    const char* initial;
    const char* keys;
    int16_t result;
    const char* text;
    int questions;  // F1 pressed in a question box
  } cases[] = {
      {"abc", "[F1][Esc]", 0, "abc", 0},                     // unchanged: no question
      {"abc", "x[Esc][F1][Ret]", 1, "xabc", 1},              // yes keeps
      {"abc", "x[Esc][F1]N[Ret]", 0, "abc", 1},              // no discards
      {"abc", "x[Esc][F1][Esc]y[Esc][Ret]", 1, "xyabc", 1},  // leaving the question edits on
      {"", "x[Bksp][Esc]N[Ret]", EditEmpty, "", 0},          // a change back still counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    world = EditWorld{};
    Reports().clear();
    EXPECT_EQ(Edit(c.initial, c.keys), c.result);
    EXPECT_EQ(Text(), c.text);
    int questions = 0;
    for (const Sight& s : world.sights) {
      EXPECT_TRUE(s.topic == TopicKeepChanges || s.topic == NoHelpTopic) << s.topic;
      if (s.topic != TopicKeepChanges) continue;
      ++questions;
      EXPECT_TRUE(Shows(s, GetMessage(MessageKeepChangesQuestion)));
    }
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(HelpContextDepth(), 0);
  }
}

TEST_F(EditTextTest, RestoreAsksAndBringsBackTheCallersText) {
  struct Case {
    const char* keys;
    int16_t result;
    const char* text;
    int questions;
  } cases[] = {
      {"[F2][F1][Esc]", 0, "one two", 0},                 // unchanged: nothing to restore
      {"xy[F2][F1][Ret][Esc]", 0, "one two", 1},          // restored, and no longer changed
      {"xy[F2][F1]N[Ret][Esc][Ret]", 1, "xyone two", 1},  // no: the changes stay
      {"xy[F2][Esc][Esc][Ret]", 1, "xyone two", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    world = EditWorld{};
    Reports().clear();
    EXPECT_EQ(Edit("one two", c.keys), c.result);
    EXPECT_EQ(Text(), c.text);
    int questions = 0;
    for (const Sight& s : world.sights) questions += s.topic == TopicRestoreText;
    EXPECT_EQ(questions, c.questions);
  }
}

// After a restore the window shows the text from its top with the cursor
// there.
TEST_F(EditTextTest, RestoredTextIsShownAfresh) {
  EXPECT_EQ(Edit("one\ntwo", "[Down][End]xyz[Ret]more[F2][Ret]|[F1][Esc]"), 0);
  const Sight& s = world.sights.at(0);
  EXPECT_EQ(Line(s, 0), "one");
  EXPECT_EQ(Line(s, 1), "two");
  EXPECT_EQ(Line(s, 2), "");
  EXPECT_EQ(CursorAt(s), "0,0");
}

// --- The save routine -----------------------------------------------------------

struct SaveCall {
  int16_t result;
  std::string text;
  void* context;
};
std::vector<SaveCall> saveCalls;
std::vector<int16_t> saveAnswers;

int16_t Save(int16_t result, char* text, void* context) {
  saveCalls.push_back({result, text, context});
  int16_t answer = saveAnswers.empty() ? int16_t{0} : saveAnswers.front();
  if (!saveAnswers.empty()) saveAnswers.erase(saveAnswers.begin());
  return answer;
}

class SaveRoutineTest : public EditTextTest {
 protected:
  void SetUp() override {
    EditTextTest::SetUp();
    saveCalls.clear();
    saveAnswers.clear();
  }
};

// -1 sends the user back into the window: the same text, the cursor at its
// top, still counted as changed, so leaving at once asks again.
TEST_F(SaveRoutineTest, MinusOneSendsTheUserBackWithTheTextIntact) {
  char name[62] = "NOTES.TXT";
  saveAnswers = {-1, 7};
  EXPECT_EQ(Edit("one\ntwo", "[Down][End] more[Esc][Ret]|[F1][Esc][F1][Ret]", Save, name), 7);
  ASSERT_EQ(saveCalls.size(), 2u);
  for (const SaveCall& call : saveCalls) {
    EXPECT_EQ(call.result, 1);
    EXPECT_EQ(call.text, "one\ntwo more");
    EXPECT_EQ(call.context, name);
  }
  ASSERT_EQ(world.sights.size(), 2u);
  EXPECT_EQ(Line(world.sights[0], 0), "one");
  EXPECT_EQ(Line(world.sights[0], 1), "two more");
  EXPECT_EQ(CursorAt(world.sights[0]), "0,0");
  EXPECT_EQ(world.sights[1].topic, TopicKeepChanges);
}

// The save routine sees the loop's result whatever it is: unchanged, kept,
// discarded.
TEST_F(SaveRoutineTest, IsCalledOnEveryLeaving) {
  struct Case {
    const char* keys;
    int16_t result;
    const char* text;
  } cases[] = {
      {"[Esc]", 0, "abc"},
      {"x[Esc][Ret]", 1, "xabc"},
      {"x[Esc]N[Ret]", 0, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    saveCalls.clear();
    EXPECT_EQ(Edit("abc", c.keys, Save), 0);
    ASSERT_EQ(saveCalls.size(), 1u);
    EXPECT_EQ(saveCalls[0].result, c.result);
    EXPECT_EQ(saveCalls[0].text, c.text);
  }
}

// KeyRestore after a return from the save routine brings back the text as
// it was when the window was entered again.
TEST_F(SaveRoutineTest, RestoreAfterAReturnBringsBackTheReenteredText) {
  saveAnswers = {-1, 0};
  EXPECT_EQ(Edit("", "abc[Esc][Ret]|X[F2][Ret]|[Esc][Ret]", Save), 0);
  ASSERT_EQ(saveCalls.size(), 2u);
  EXPECT_EQ(saveCalls[1].result, 1);  // still changed against the text first read
  EXPECT_EQ(saveCalls[1].text, "abc");
}

// The window stays open under the save routine's own dialogs, and the keys
// the editor reads are back in force when the user returns.
TEST_F(SaveRoutineTest, WindowStaysOpenUnderTheSaveRoutine) {
  static WindowHandle during;
  static std::vector<uint8_t> keysDuring;
  saveAnswers = {-1, 0};
  SaveRoutine look = [](int16_t result, char* text, void* context) -> int16_t {
    during = CurrentWindow(nullptr);
    keysDuring = EnabledKeys();
    return Save(result, text, context);
  };
  const uint8_t callers[] = {KeyLeave, KeyReturn, EndOfKeyList};
  std::memcpy(text_.data(), "", 1);
  Type("[Esc]|[F1][Esc]");
  RestoreEnabledKeys(callers);
  EXPECT_EQ(EditText(0, 0, kTextRows, kTextColumns, kTitle, text_.data(), kSize, look, nullptr), 0);
  EXPECT_GE(during, 0);
  EXPECT_EQ(keysDuring, (std::vector<uint8_t>{KeyLeave, KeyReturn}));
  EXPECT_EQ(EnabledKeys(), (std::vector<uint8_t>{KeyLeave, KeyReturn}));
  const Sight& s = world.sights.at(0);
  EXPECT_EQ(s.current, during);
  // The editor's keys; KeyHelp and KeyQuit stay hot.
  EXPECT_EQ(s.keys, (std::vector<uint8_t>{0,  2,  3,  4,  5,  7,  9,  10, 11, 12, 13,
                                          14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
  EXPECT_EQ(KeyState(KeyHelp), KeyHot);
}

// A text longer than the buffer reaches the save routine as the loop's
// failure, which ends the window even if the routine asks to go back.
TEST_F(SaveRoutineTest, TextLongerThanTheBufferEndsAfterTheMessage) {
  saveAnswers = {-1};
  std::memcpy(text_.data(), "abcdef", 7);
  Type("");
  EXPECT_EQ(EditText(0, 0, kTextRows, kTextColumns, kTitle, text_.data(), 4, Save, nullptr), -1);
  ASSERT_EQ(saveCalls.size(), 1u);
  EXPECT_EQ(saveCalls[0].result, EditTooLong);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].kind, 'M');
  EXPECT_EQ(Reports()[0].number, MessageTextTooLong);
  EXPECT_EQ(Reports()[0].severity, 2);
  EXPECT_STREQ(text_.data(), "abcdef");
}

// Kept changes that the save routine sent back in, when the window cannot
// be entered again for want of memory, still go to the save routine as
// kept, not as the failure that would drop them unsaved.
TEST_F(SaveRoutineTest, KeptChangesStillReachTheSaveRoutineWhenTheWindowCannotReopen) {
  saveAnswers = {-1, 0};
  SaveRoutine starve = [](int16_t result, char* text, void* context) -> int16_t {
    if (saveCalls.empty()) {
      FailAllocationsAfter(0);
    } else {
      AllowAllocations();
    }
    return Save(result, text, context);
  };
  std::memcpy(text_.data(), "abc", 4);
  Type("x[Esc][Ret]");
  EXPECT_EQ(EditText(0, 0, kTextRows, kTextColumns, kTitle, text_.data(), kSize, starve, nullptr),
            0);
  ASSERT_EQ(saveCalls.size(), 2u);
  EXPECT_EQ(saveCalls[1].result, EditChanged);
  EXPECT_EQ(saveCalls[1].text, "xabc");
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].number, 0x8009);
  EXPECT_EQ(Reports()[0].args, std::vector<std::string>{std::to_string(kSize)});
}

// --- Options and failures --------------------------------------------------------

TEST_F(EditTextTest, OptionsReachTheKeyLoopAndAreSpentByOneCall) {
  SetEditModified();
  EXPECT_EQ(Edit("abc", "[Esc][F1][Ret]"), 1);  // counted as changed: the question comes
  EXPECT_EQ(world.sights.at(0).topic, TopicKeepChanges);
  EXPECT_EQ(EditOptions(), 0);
  SetEditOptions(EditReadOnly);
  EXPECT_EQ(Edit("abc", "xy[Ret][Del][Tab][F4][Ins][Esc]"), 0);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(EditOptions(), 0);
}

TEST_F(EditTextTest, WindowThatCannotBeShownIsReported) {
  std::memcpy(text_.data(), "abc", 4);
  Type("");
  SetEditOptions(EditStartsChanged);
  EXPECT_EQ(EditText(0, 0, 30, 78, kTitle, text_.data(), kSize, nullptr, nullptr), 2);
  EXPECT_EQ(EditOptions(), 0);
  FailAllocationsAfter(0);
  EXPECT_EQ(EditText(0, 0, 10, 20, InvalidMessage, text_.data(), kSize, nullptr, nullptr), 2);
  AllowAllocations();
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[0].number, 0x8001);
  EXPECT_EQ(Reports()[0].severity, 2);
  EXPECT_EQ(Reports()[0].args, (std::vector<std::string>{"34", "80"}));
  EXPECT_EQ(Reports()[1].number, 0x8000);
  EXPECT_EQ(Reports()[1].code, -2);
  EXPECT_EQ(Reports()[1].args, (std::vector<std::string>{"12", "22"}));
  EXPECT_STREQ(text_.data(), "abc");
}

// A title wider than the text area widens the window, and the text wraps at
// the wider width.
TEST_F(EditTextTest, WideTitleWidensTheWindow) {
  static const char title[] = "A title of thirty characters..";
  RegisterMessage(FirstRegisteredMessage, title);
  std::memcpy(text_.data(), "", 1);
  Type("|[F1][Esc]");
  EXPECT_EQ(EditText(0, 0, 5, 10, FirstRegisteredMessage, text_.data(), kSize, nullptr, nullptr),
            EditEmpty);
  const Sight& s = world.sights.at(0);
  // 9 rows by 34 columns, centred.
  const int top = (25 - 9) / 2, left = (80 - 34) / 2;
  EXPECT_EQ(s.rows[top][left], 'A');
  EXPECT_EQ(s.rows[top + 8][left + 33], 'D');
  EXPECT_NE(s.rows[top + 1].find(title), std::string::npos);
  EXPECT_EQ(s.cursor.row, top + 3);
  EXPECT_EQ(s.cursor.column, left + 1);
}

}  // namespace
}  // namespace orvane::test::editing
