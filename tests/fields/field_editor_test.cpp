// The field on the screen, its list routine and questions, the keyboard it
// leaves behind and its failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialogs/item_list.h"
#include "field_fixture.h"
#include "keyboard/keyboard.h"
#include "messages/message_library.h"
#include "messages/numbers.h"
#include "runtime/core/memory.h"
#include "runtime/screen/screen.h"
#include "support/data_files.h"

namespace orvane::test {
namespace {

// --- The screen -------------------------------------------------------------------

// The one-row field of the file-name prompts: 20 characters seen 10 wide.
TEST_F(FieldTest, OneRowFieldScrollsSidewaysAndShowsItsStartAgain) {
  Scribble();
  const std::vector<uint8_t> before = Snapshot();
  struct Case {
    const char* keys;
    const char* shown;  // the ten cells at row 10, columns 20 to 29
    int cursorColumn;   // on the screen
  } cases[] = {
      {"abcdefghij[Ret]", "bcdefghij ", 29},
      {"abcdefghijkl[Ret]", "defghijkl ", 29},
      {"abcdefghijkl[Top][Ret]", "abcdefghij", 20},
      {"abcdefghijkl[Top][Right][Right][Ret]", "abcdefghij", 22},
      {"abcdefghijkl[Top][End][Ret]", "defghijkl ", 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    InitWindows();
    OpenField(10, 20, 1, 10, 1, 20);
    StartScript({Keys(c.keys)});
    char text[21] = "";
    EditField(text, 20, 0, NoWindow, nullptr, words_);
    EXPECT_EQ(Chars(10, 20, 10), c.shown);
    EXPECT_EQ(GetScreenCursor().row, 10);
    EXPECT_EQ(GetScreenCursor().column, c.cursorColumn);
    EXPECT_TRUE(GetScreenCursor().visible);
    // Nothing outside the field was touched.
    std::vector<uint8_t> after = Snapshot();
    for (int col = 20; col < 30; ++col) {
      after[2 * (10 * 80 + col)] = before[2 * (10 * 80 + col)];
      after[2 * (10 * 80 + col) + 1] = before[2 * (10 * 80 + col) + 1];
    }
    EXPECT_EQ(after, before);
  }
}

// Attributes are the field window's own: the editor only writes characters.
TEST_F(FieldTest, WritesCharactersInTheFieldsAttribute) {
  OpenField(5, 5, 1, 10, 1, 10);
  PaintArea(0, 0, 1, 10, 3);
  StartScript({Keys("ab[Left][Del]c[Ret]")});
  char text[11] = "";
  EditField(text, 10, 0, NoWindow, nullptr, words_);
  EXPECT_EQ(Chars(5, 5, 10), "ac        ");
  for (int col = 5; col < 15; ++col) EXPECT_EQ(ScreenAttribute(5, col), 0x13) << col;
}

// Three rows of ten seen two rows high: the view follows the cursor down
// and up, and the wrapped text lies row after row.
TEST_F(FieldTest, SeveralRowsWrapAndScroll) {
  OpenField(3, 30, 2, 10, 3, 10);
  StartScript({Keys("0123456789abcdefghijABC[Ret]")});
  char text[31] = "";
  EditField(text, 30, 0, NoWindow, nullptr, words_);
  EXPECT_EQ(Chars(3, 30, 10), "abcdefghij");
  EXPECT_EQ(Chars(4, 30, 10), "ABC       ");
  EXPECT_EQ(GetScreenCursor().row, 4);
  EXPECT_EQ(GetScreenCursor().column, 33);

  InitWindows();
  OpenField(3, 30, 2, 10, 3, 10);
  StartScript({Keys("[Top][Del][Ret]")});
  EditField(text, 30, 0, NoWindow, nullptr, words_);
  EXPECT_STREQ(text, "123456789abcdefghijABC");
  EXPECT_EQ(Chars(3, 30, 10), "123456789a");
  EXPECT_EQ(Chars(4, 30, 10), "bcdefghijA");
  EXPECT_EQ(VirtualText(), Padded(text, 30));
}

// While typed-ahead input waits the screen is not written; once it is used
// up the field catches up.
TEST_F(FieldTest, RefreshesOnlyWhenNoInputWaits) {
  static std::string seen;
  FieldListRoutine look = [](char*, uint8_t, const CallerWords&) -> int16_t {
    seen = Chars(10, 20, 5);
    return 0;
  };
  struct Case {
    std::vector<std::string> chunks;
    const char* seenAtList;
  } cases[] = {
      {{Keys("abc[Ins][Ret]")}, "     "},
      {{Keys("abc"), Keys("[Ins][Ret]")}, "abc  "},
  };
  for (const Case& c : cases) {
    InitWindows();
    ResetScreen(25, 80);
    OpenField(10, 20, 1, 5, 1, 5);
    StartScript(c.chunks);
    char text[6] = "";
    EditField(text, 5, 0, NoWindow, look, words_);
    EXPECT_EQ(seen, c.seenAtList);
    EXPECT_EQ(Chars(10, 20, 5), "abc  ");
  }
}

// --- The list routine -------------------------------------------------------------

struct ListCall {
  std::string text;
  int maxlen;
  WindowHandle current;
  uint16_t word0, word15;
};
std::vector<ListCall> listCalls;
const char* listReplacement = nullptr;
int16_t listResult = 1;

int16_t Picker(char* text, uint8_t maxlen, const CallerWords& context) {
  listCalls.push_back({text, maxlen, CurrentWindow(nullptr), context.word[0], context.word[15]});
  if (listReplacement != nullptr) std::strcpy(text, listReplacement);
  return listResult;
}

TEST_F(FieldTest, ListRoutineReplacesTheText) {
  struct Case {
    const char* what;
    const char* entry;
    const char* replacement;
    int16_t returns;
    const char* keys;
    const char* text;
    const char* cursor;
    int16_t result;
  } cases[] = {
      {"a new text", "ab", "NEW.TXT", 1, "x[Ins][Ret]", "NEW.TXT", "0,7", 5},
      {"typing goes on after it", "", "A.B", 1, "[Ins]c[Ret]", "A.Bc", "0,4", 5},
      {"the same text still counts as a change", "ab", "ab", 1, "[Ins][Ret]", "ab", "0,2", 5},
      {"nothing chosen", "ab", nullptr, 0, "[Left][Ins]x[Ret]", "axb", "0,2", 5},
      {"nothing chosen, nothing changed", "ab", nullptr, 0, "[Ins][Ret]", "ab", "0,2", 4},
      {"an empty choice", "ab", "", 1, "[Ins][Ret]", "", "0,0", 13},
      {"a choice that fills the field", "", "0123456789", 1, "[Ins]x[Ret]", "0123456789", "0,9", 5},
      {"cancelling after a choice", "ab", "NEW", 1, "[Ins][Esc]", "ab", "0,3", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitWindows();
    WindowHandle owner = OpenWindow(8, 15, 5, 30, 3, 28, 0, nullptr, 1, 2, 1, 0, 0);
    WindowHandle field = OpenField(10, 20, 1, 10, 1, 20);
    listCalls.clear();
    listReplacement = c.replacement;
    listResult = c.returns;
    words_.word[0] = 0x1234;
    words_.word[15] = 0xBEEF;
    StartScript({Keys(c.keys)});
    char text[11];
    std::strcpy(text, c.entry);
    int16_t result = EditField(text, 10, 0, owner, Picker, words_);
    EXPECT_EQ(result, c.result);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(Cursor(), c.cursor);
    EXPECT_EQ(CurrentWindow(nullptr), field);
    ASSERT_EQ(listCalls.size(), 1u);
    // The routine gets the working copy as it stands, the room and the
    // caller's words, with the owner current.
    std::string expectedWork = std::string(c.entry) + (c.keys[0] == 'x' ? "x" : "");
    EXPECT_EQ(listCalls[0].text, expectedWork);
    EXPECT_EQ(listCalls[0].maxlen, 10);
    EXPECT_EQ(listCalls[0].current, owner);
    EXPECT_EQ(listCalls[0].word0, 0x1234);
    EXPECT_EQ(listCalls[0].word15, 0xBEEF);
  }
}

TEST_F(FieldTest, ListKeyWithoutRoutineBeeps) {
  OpenField(10, 20, 1, 10, 1, 5);
  struct Case {
    const char* keys;
    const char* sound;
  } cases[] = {
      {"[Ins][Ret]", "\a"},
      // A refused character, a full field and the edges of the text are silent.
      {"[Top][Left][Bksp][Up]12345x[Right][Down][Ret]", ""},
  };
  for (const Case& c : cases) {
    StartScript({Keys(c.keys)});
    char text[6] = "";
    testing::internal::CaptureStdout();
    EditField(text, 5, FieldHex, NoWindow, nullptr, words_);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.sound) << c.keys;
  }
}

// --- The questions ----------------------------------------------------------------

// The owner's frame, whose top-left corner is dimmed (index 0 in place of 1)
// while a question asked with the owner current is open.
constexpr int kOwnerTop = 3, kOwnerLeft = 5;
constexpr const char* kRestoreText = "Restore the text as it was before your changes?";
constexpr const char* kKeepText =
    "Keep the changes you made to the text?";  // MessageKeepChangesQuestion

// What the help key found while a question box was open.
struct Question {
  std::string text;  // the box's title
  int centreRow, centreColumn;
  bool ownerDimmed;
  HelpTopic topic;
  int16_t depth;
};
std::vector<Question> questions;

void RecordQuestion() {
  Window* w = nullptr;
  if (CurrentWindow(&w) == NoWindow || w->descriptor.title == nullptr) return;
  const WindowDescriptor& d = w->descriptor;
  questions.push_back({d.title, d.top + d.height / 2, d.left + d.width / 2,
                       ScreenAttribute(kOwnerTop, kOwnerLeft) == 0x10, CurrentHelpContext(),
                       HelpContextDepth()});
}

// The questions are answered in their boxes by the keys typed; [F1] in a
// box records it.
class FieldQuestions : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    questions.clear();
    // The questions and the yes and no texts of the built message library.
    UseBuiltDataFiles();
    ASSERT_EQ(OpenMessageLibrary(), 0);
    // The help files are not open, so every pushed topic counts as none.
    PushHelpContext(NoHelpTopic);
    owner_ = OpenWindow(kOwnerTop, kOwnerLeft, 12, 70, 10, 68, 0, nullptr, 1, 2, 1, 0, 0);
    SelectWindow(owner_);
    RefreshWindow();  // a frame not yet shown cannot be dimmed
    field_ = OpenField(7, 11, 1, 20, 1, 30);
  }
  int16_t Edit(char* text, const char* keys, WindowHandle owner) {
    StartScript({Keys(keys)});
    BindHotKey(KeyHelp, RecordQuestion);
    return EditField(text, 30, 0, owner, nullptr, words_);
  }
  // Asked with the owner current, centred on it, with its own help topic
  // on the stack.
  void ExpectAskedAsTheOwnersQuestion(const char* text) {
    for (const Question& q : questions) {
      EXPECT_EQ(q.text, text);
      EXPECT_EQ(q.centreRow, kOwnerTop + 12 / 2);
      EXPECT_EQ(q.centreColumn, kOwnerLeft + 70 / 2);
      EXPECT_TRUE(q.ownerDimmed);
      EXPECT_EQ(q.depth, 2);
    }
    EXPECT_EQ(ScreenAttribute(kOwnerTop, kOwnerLeft), 0x11) << "the owner's frame is lit again";
    EXPECT_EQ(HelpContextDepth(), 1);
  }
  WindowHandle owner_ = NoWindow, field_ = NoWindow;
};

TEST_F(FieldQuestions, RestoreAsksAndBringsTheEntryBack) {
  struct Case {
    const char* what;
    const char* keys;
    const char* text;
    const char* cursor;
    int16_t result;
    size_t asked;
  } cases[] = {
      {"yes", "xy[Top][F2][F1][Ret][Ret]", "abc", "0,3", 4, 1},
      {"yes, then typing on", "xy[F2][F1][Ret]z[Ret]", "abcz", "0,4", 5, 1},
      {"no", "xy[F2][F1]n[Ret][Ret]", "abcxy", "0,5", 5, 1},
      {"neither", "xy[F2][F1][Esc][Ret]", "abcxy", "0,5", 5, 1},
      {"not asked without a change", "[Left][F2][Ret]", "abc", "0,2", 4, 0},
      {"not asked once restored", "x[F2][F1][Ret][F2][Ret]", "abc", "0,3", 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    questions.clear();
    SelectWindow(field_);
    ClearWindow();
    char text[31] = "abc";
    EXPECT_EQ(Edit(text, c.keys, owner_), c.result);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(Cursor(), c.cursor);
    EXPECT_EQ(VirtualText(), Padded(c.text, 30));
    ASSERT_EQ(questions.size(), c.asked);
    ExpectAskedAsTheOwnersQuestion(kRestoreText);
  }
}

TEST_F(FieldQuestions, CancelQuestion) {
  struct Case {
    const char* what;
    int16_t ask;
    const char* keys;
    const char* text;
    int16_t result;
    size_t asked;
    bool failing;  // the question cannot be shown: no room for its list
  } cases[] = {
      {"yes keeps the changes", 1, "x[Esc][F1][Ret]", "abcx", 5, 1, false},
      {"no throws them away", 1, "x[Esc][F1]n[Ret]", "abc", 2, 1, false},
      {"neither goes on editing", 1, "x[Esc][F1][Esc]y[Ret]", "abcxy", 5, 1, false},
      {"a failed question goes on editing", 1, "x[Esc]y[Ret]", "abcxy", 5, 0, true},
      {"not asked without a change", 1, "[Left][Esc]", "abc", 2, 0, false},
      {"not asked when changed back", 1, "x[Bksp][Esc]", "abc", 2, 0, false},
      {"not asked when not armed", 0, "x[Esc]", "abc", 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    questions.clear();
    SelectWindow(field_);
    ClearWindow();
    int pushed = 0;
    if (c.failing) {
      while (PushItemList() == 1) ++pushed;
    }
    EXPECT_EQ(SetCancelQuestion(c.ask, MessageKeepChangesQuestion, 0x8044),
              static_cast<int16_t>(0x8044));
    char text[31] = "abc";
    EXPECT_EQ(Edit(text, c.keys, owner_), c.result);
    for (; pushed > 0; --pushed) PopItemList();
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(VirtualText(), Padded(c.text, 30));
    ASSERT_EQ(questions.size(), c.asked);
    ExpectAskedAsTheOwnersQuestion(kKeepText);
  }
}

// A setting holds for one call; the next one asks the default question only
// when armed again.
TEST_F(FieldQuestions, CancelQuestionIsSpentByOneCall) {
  SetCancelQuestion(1, MessageKeepChangesQuestion, 0x8044);
  char text[31] = "abc";
  EXPECT_EQ(Edit(text, "x[Esc][F1][Esc][Ret]", owner_), 5);
  ASSERT_EQ(questions.size(), 1u);

  SelectWindow(field_);
  ClearWindow();
  EXPECT_EQ(Edit(text, "y[Esc]", owner_), 2);
  EXPECT_EQ(questions.size(), 1u);

  SelectWindow(field_);
  ClearWindow();
  SetCancelQuestion(1, MessageKeepEntryQuestion, TopicKeepEntry);
  EXPECT_EQ(Edit(text, "y[Esc][F1]n[Ret]", owner_), 2);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1].text, "Keep the changes to this entry?");
}

// Without an owner the questions are centred on the field itself, with the
// field current.
TEST_F(FieldQuestions, WithoutOwnerTheFieldIsCentreAndCurrent) {
  SetCancelQuestion(1, MessageKeepEntryQuestion, TopicKeepEntry);
  char text[31] = "abc";
  EXPECT_EQ(Edit(text, "x[Esc][F1][Ret]", NoWindow), 5);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].centreRow, 7 + 1 / 2);
  EXPECT_EQ(questions[0].centreColumn, 11 + 20 / 2);
  EXPECT_FALSE(questions[0].ownerDimmed);
  EXPECT_EQ(CurrentWindow(nullptr), field_);
}

// The built help file has the two topics, so they arrive on the stack as
// pushed.
TEST_F(FieldQuestions, PushesTheQuestionsHelpTopics) {
  EnableSystemHelp();
  ASSERT_EQ(OpenHelpFiles(nullptr), 0);
  SetCancelQuestion(1, MessageKeepEntryQuestion, TopicKeepEntry);
  char text[31] = "abc";
  EXPECT_EQ(Edit(text, "x[F2][F1]n[Ret][Esc][F1]n[Ret]", owner_), 2);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].topic, TopicRestoreEntry);
  EXPECT_EQ(questions[1].topic, TopicKeepEntry);
  EXPECT_EQ(HelpContextDepth(), 0);
  ResetHelpFileForTests();
}

// --- Keyboard, failures -----------------------------------------------------------

std::vector<uint8_t> EnabledKeys() {
  uint8_t list[EnabledKeyListSize];
  SaveEnabledKeys(list);
  std::vector<uint8_t> keys;
  for (const uint8_t* k = list; *k != EndOfKeyList; ++k) keys.push_back(*k);
  return keys;
}

TEST_F(FieldTest, HotKeysWorkAndTheCallersKeysComeBack) {
  static std::vector<uint8_t> keysInField;
  static int helpRuns;
  helpRuns = 0;
  OpenField(10, 20, 1, 10, 1, 20);
  StartScript({Keys("a[F1]b[Ret]")});
  BindHotKey(KeyHelp, [] {
    ++helpRuns;
    keysInField = EnabledKeys();
  });
  const uint8_t callers[] = {KeyTab, KeyMark, EndOfKeyList};
  RestoreEnabledKeys(callers);
  char text[21] = "";
  EXPECT_EQ(EditField(text, 20, 0, NoWindow, nullptr, words_), 5);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(helpRuns, 1);
  EXPECT_EQ(keysInField, (std::vector<uint8_t>{0, 2, 3, 4, 5, 7, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                               21, 22, 23}));
  EXPECT_EQ(EnabledKeys(), (std::vector<uint8_t>{KeyMark, KeyTab}));
  EXPECT_EQ(KeyState(KeyHelp), KeyHot);
}

TEST_F(FieldTest, FailsBeforeTouchingAnything) {
  WindowHandle field = OpenField(10, 20, 1, 10, 1, 20);
  Scribble();
  SelectWindow(field);
  const std::vector<uint8_t> screen = Snapshot();
  const std::string cursor = Cursor();
  StartScript({Keys("x[Ret]")});
  const uint8_t callers[] = {KeyTab, EndOfKeyList};
  RestoreEnabledKeys(callers);
  SetCancelQuestion(1, 0x8123, 0x8044);

  char text[21] = "abc";
  FailAllocationsAfter(0);
  EXPECT_EQ(EditField(text, 20, 0, NoWindow, nullptr, words_), FieldNoMemory);
  AllowAllocations();
  EXPECT_EQ(EditField(text, 2, 0, NoWindow, nullptr, words_), FieldTooLong);
  SelectWindow(NoWindow);
  EXPECT_EQ(EditField(text, 20, 0, NoWindow, nullptr, words_), FieldNoWindow);
  SelectWindow(field);

  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(Snapshot(), screen);
  EXPECT_EQ(Cursor(), cursor);
  EXPECT_EQ(EnabledKeys(), (std::vector<uint8_t>{KeyTab}));
  EXPECT_EQ(script.ready, Keys("x[Ret]"));
  // The failures did not spend the armed question: it is asked (and
  // answered yes) here, where Esc alone would cancel.
  StartScript({Keys("y[Esc][Ret]")});
  EXPECT_EQ(EditField(text, 20, 0, NoWindow, nullptr, words_), 5);
  EXPECT_STREQ(text, "abcy");
}

// A text of exactly maxlen fits; the working copy has room for its zero.
TEST_F(FieldTest, EntryOfExactlyMaxlenAndOfNone) {
  OpenField(10, 20, 1, 10, 1, 20);
  char text[21] = "0123456789";
  StartScript({Keys("[Ret]")});
  EXPECT_EQ(EditField(text, 10, 0, NoWindow, nullptr, words_), 4);
  char none[1] = "";
  StartScript({Keys("ab[Ret]")});
  EXPECT_EQ(EditField(none, 0, 0, NoWindow, nullptr, words_), 12);
  EXPECT_STREQ(none, "");
}

}  // namespace
}  // namespace orvane::test
