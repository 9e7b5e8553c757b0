// Choice boxes and yes-or-no questions on the memory screen: the cells of a
// question, each answer by keys, long lists, callback rounds, the failures
// with their reports, and the caller's list, window and settings left as
// they were.
#include "dialogs/choice_box.h"

#include <cstring>
#include <string>
#include <vector>

#include "help/help_stack.h"
#include "list_box_fixture.h"
#include "messages/message_library.h"
#include "messages/numbers.h"
#include "runtime/core/memory.h"

namespace orvane::test::lists {
namespace {

using Rows = std::vector<std::string>;

constexpr MessageNumber kSlot = FirstRegisteredMessage;

// Where the box stood and what it showed while it waited for a key.
struct Seen {
  int top = -1, left = -1;
  View view;
};

class ChoiceBoxTest : public ListBoxFixture {
 protected:
  void SetUp() override {
    ListBoxFixture::SetUp();
    // The yes and no texts of the built message library.
    ASSERT_EQ(OpenMessageLibrary(), 0);
    seen_.clear();
  }

  // The caller's own list and framed window, current when it asks.
  void CallerWithList() {
    Items({"caller one", "caller two"});
    callerFirst_ = FirstItem();
    caller_ = OpenWindow(2, 2, 5, 20, 3, 18, 1, nullptr, 1, 1, 1, 0, 0);
    ASSERT_GE(caller_, 0);
    SelectWindow(caller_);
    RefreshWindow();
  }
  void ExpectCallersListCurrent() {
    EXPECT_EQ(FirstItem(), callerFirst_);
    EXPECT_EQ(CountItems(), 2);
    EXPECT_EQ(Text(FirstItem()), "caller one");
  }

  void LookAtBox() {
    Then([this] {
      Window* w = nullptr;
      Seen s;
      if (CurrentWindow(&w) != NoWindow) {
        s.top = w->descriptor.top;
        s.left = w->descriptor.left;
      }
      s.view = LookAtWindow();
      seen_.push_back(s);
    });
  }

  // Choices with texts of their own, through a registered slot.
  static Item* Choice(const char* text, int16_t value) {
    RegisterMessage(kSlot, text);
    return AddChoice(kSlot, value);
  }

  std::vector<Seen> seen_;
  Item* callerFirst_ = nullptr;
  WindowHandle caller_ = NoWindow;
};

// The overwrite question: its box below the middle, the no answer current,
// the caller's window dimmed meanwhile and everything put back after.
TEST_F(ChoiceBoxTest, OverwriteQuestionOnTheScreen) {
  CallerWithList();
  const std::vector<uint8_t> before = Snapshot();
  LookAtBox();
  Then([] { EXPECT_EQ(ScreenAttribute(2, 2), 0x10) << "the caller's frame is dimmed"; });
  Type("[Ret]");
  EXPECT_EQ(AskYesNo(MessageOverwriteQuestion, 18, 0, 0, nullptr, CallerWords{}), AnswerNo);

  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].top, 15);
  EXPECT_EQ(seen_[0].left, 26);
  EXPECT_EQ(seen_[0].view.cells, (Rows{"A==========================B",  //
                                       "! Overwrite existing file? !",  //
                                       "[==========================]",  //
                                       "! |No                      !",  //
                                       "! |Yes                     !",  //
                                       "C==========================D"}));
  const std::string frame(28, '1');
  EXPECT_EQ(seen_[0].view.attributes, (Rows{frame, frame, frame, "100" + std::string(24, '2') + "1",
                                            "1" + std::string(26, '0') + "1", frame}));
  EXPECT_EQ(seen_[0].view.cursorRow, -1);

  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(CurrentWindow(nullptr), caller_);
  ExpectCallersListCurrent();
  EXPECT_TRUE(Reports().empty());
}

// Every answer by its keys. "No" sorts before "Yes", so the no item is on
// row 0 whichever is preselected.
TEST_F(ChoiceBoxTest, AnswersByKeys) {
  struct Case {
    int16_t preselect;
    const char* keys;
    int barRow;  // when the box opens
    int16_t answer;
  } cases[] = {
      {1, "[Ret]", 1, AnswerYes},
      {0, "[Ret]", 0, AnswerNo},
      {1, "n[Ret]", 1, AnswerNo},
      {0, "y[Ret]", 0, AnswerYes},
      {1, "[Up][Ret]", 1, AnswerNo},
      {0, "[Down][Ret]", 0, AnswerYes},
      {1, "[Esc]", 1, AnswerLeft},
      {0, "[Esc]", 0, AnswerLeft},
      {7, "[Ret]", 0, AnswerNo},
      {1, "x[Ret]", 1, AnswerYes},  // no answer begins with x
      {0, "[Down][Down][Ret]", 0, AnswerYes},
  };
  CallerWithList();
  PushHelpContext(NoHelpTopic);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.preselect) + " " + c.keys);
    seen_.clear();
    ClearInput();
    LookAtBox();
    Type(c.keys);
    EXPECT_EQ(AskYesNo(MessageOverwriteQuestion, 0, 0, c.preselect, nullptr, CallerWords{}),
              c.answer);
    ASSERT_EQ(seen_.size(), 1u);
    ASSERT_EQ(seen_[0].view.innerAttributes.size(), 2u);
    EXPECT_EQ(seen_[0].view.innerAttributes[c.barRow].substr(2, 3), "222");
    EXPECT_EQ(seen_[0].view.innerAttributes[1 - c.barRow].substr(2, 3), "000");
    ExpectCallersListCurrent();
    EXPECT_EQ(HelpContextDepth(), 1);
  }
  EXPECT_TRUE(Reports().empty());
}

// More choices than the screen has rows: the box takes the rows below the
// reserved ones and scrolls, starting on the item asked for.
TEST_F(ChoiceBoxTest, LongListTakesTheScreensHeight) {
  struct Case {
    uint8_t reserved;
    int start;  // -1: none given
    const char* keys;
    int top, height;
    const char* firstShown;
    const char* marks;  // column 0 on the first and the last row
    int barRow;
    int16_t value;
  } cases[] = {
      {0, 25, "[Ret]", 0, 25, "Choice 03", "^v", 22, 25},
      {1, 25, "[Ret]", 1, 24, "Choice 04", "^v", 21, 25},
      {0, -1, "[Down][Ret]", 0, 25, "Choice 00", " v", 0, 1},
      {0, 29, "[Top][Ret]", 0, 25, "Choice 07", "^ ", 22, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    FreeItems();
    seen_.clear();
    SetReservedRows(c.reserved);
    Item* start = nullptr;
    for (int i = 29; i >= 0; --i) {
      char text[16];
      std::snprintf(text, sizeof text, "Choice %02d", i);
      Item* item = Choice(text, static_cast<int16_t>(i));
      ASSERT_NE(item, nullptr);
      if (i == c.start) start = item;
    }
    LookAtBox();
    Type(c.keys);
    EXPECT_EQ(ChoiceBox(InvalidMessage, 0, 0, start, nullptr, CallerWords{}), c.value);
    ASSERT_EQ(seen_.size(), 1u);
    const View& v = seen_[0].view;
    EXPECT_EQ(seen_[0].top, c.top);
    EXPECT_EQ(seen_[0].left, 33);
    ASSERT_EQ(v.cells.size(), static_cast<std::size_t>(c.height));
    EXPECT_EQ(v.cells.front(), "A===========B");
    EXPECT_EQ(v.cells.back(), "C===========D");
    EXPECT_EQ(v.inner.front().substr(2), c.firstShown);
    EXPECT_EQ(std::string() + v.inner.front()[0] + v.inner.back()[0], c.marks);
    EXPECT_EQ(v.innerAttributes[c.barRow].substr(2), std::string(9, '2'));
    SetReservedRows(0);
  }
  EXPECT_TRUE(Reports().empty());
}

// The callback sees each answer with the box dimmed behind it and the
// chosen line lit; -1 sends the user back into the box.
TEST_F(ChoiceBoxTest, CallbackRounds) {
  struct Call {
    int16_t value;
    uint16_t word0, word15;
    std::string frame, bravoLine, alphaLine;  // attribute indexes on the screen
  };
  static std::vector<Call> calls;
  calls.clear();
  ChoiceCallback callback = [](int16_t value, const CallerWords& words) -> int16_t {
    View v = LookAtWindow();
    calls.push_back({value, words.word[0], words.word[15], v.attributes[0], v.innerAttributes[1],
                     v.innerAttributes[0]});
    return calls.size() == 1 ? int16_t{-1} : int16_t{42};
  };
  ASSERT_NE(Choice("charlie", 30), nullptr);
  ASSERT_NE(Choice("alpha", 10), nullptr);
  ASSERT_NE(Choice("bravo", 20), nullptr);
  RegisterMessage(kSlot + 1, "Pick one");
  CallerWords words{};
  words.word[0] = 0x1234;
  words.word[15] = 0xBEEF;
  const std::vector<uint8_t> before = Snapshot();
  Type("[Down][Ret]");
  LookAtBox();
  Type("[Esc]");
  EXPECT_EQ(ChoiceBox(kSlot + 1, 0, 0, nullptr, callback, words), 42);

  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].value, 20);
  EXPECT_EQ(calls[0].word0, 0x1234);
  EXPECT_EQ(calls[0].word15, 0xBEEF);
  EXPECT_EQ(calls[0].frame, std::string(12, '0'));
  EXPECT_EQ(calls[0].bravoLine, "0011111111");
  EXPECT_EQ(calls[0].alphaLine, "0000000000");
  EXPECT_EQ(calls[1].value, AnswerLeft);
  EXPECT_EQ(calls[1].bravoLine, "0000000000");
  // Back in the box between the rounds: its own colours, the bar on bravo.
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].view.attributes[0], std::string(12, '1'));
  EXPECT_EQ(seen_[0].view.innerAttributes[1], "0022222222");
  EXPECT_EQ(seen_[0].view.cells[1], "! Pick one !");
  for (Item* i = FirstItem(); i != nullptr; i = i->next) EXPECT_EQ(i->flags, 0) << i->text;
  EXPECT_EQ(Snapshot(), before);
}

// A failing keyboard is no answer, not the current item's value.
TEST_F(ChoiceBoxTest, KeyboardFailureIsNoAnswer) {
  const std::vector<uint8_t> before = Snapshot();
  SetIdleRoutine([]() -> int16_t { return -7; }, 1);
  EXPECT_EQ(AskYesNo(MessageOverwriteQuestion, 0, 0, 1, nullptr, CallerWords{}), AnswerFailed);
  ClearIdleRoutine();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(CountItems(), 0);
}

// Each failure is reported once, gives AnswerFailed and leaves the screen,
// the caller's window and list, the scroll width and the note's absence
// as they were.
TEST_F(ChoiceBoxTest, FailuresReportAndLeaveEverythingAsItWas) {
  static const std::string kLong(77, 'q');
  struct Case {
    const char* what;
    int allocations;  // that succeed; -1: all
    bool fullListStack, fullWindowTable, longQuestion;
    Report report;
  } cases[] = {
      {"list stack full", -1, true, false, false, {'E', ErrorListNotSaved, 0, 2, {}}},
      {"no memory for the yes value", 0, false, false, false, {'E', ErrorItemNotAdded, 0, 2, {}}},
      {"no memory for the yes item", 1, false, false, false, {'E', ErrorItemNotAdded, 0, 2, {}}},
      {"no memory for the no value", 2, false, false, false, {'E', ErrorItemNotAdded, 0, 2, {}}},
      {"no memory for the no item", 3, false, false, false, {'E', ErrorItemNotAdded, 0, 2, {}}},
      {"no memory for the window",
       4,
       false,
       false,
       false,
       {'E', ErrorWindowNotOpened, -2, 2, {"6", "28"}}},
      {"window table full",
       -1,
       false,
       true,
       false,
       {'E', ErrorWindowNotOpened, -1, 2, {"6", "28"}}},
      {"question wider than the screen",
       -1,
       false,
       false,
       true,
       {'E', ErrorWindowDoesNotFit, -1, 2, {"6", "81"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeItems();
    ResetItemListForTests();
    InitWindows();
    BuildFrameSets(lineChars_.data());
    Reports().clear();
    CallerWithList();
    SetScrollWidth(7);
    int pushed = 0;
    if (c.fullListStack) {
      while (PushItemList() == 1) ++pushed;
    }
    if (c.fullWindowTable) {
      while (OpenWindow(0, 0, 1, 1, 1, 1, 0, nullptr, 0, 0, 0, 0, 0) >= 0) {
      }
      SelectWindow(caller_);
    }
    RegisterMessage(kSlot, kLong.c_str());
    const std::vector<uint8_t> before = Snapshot();
    if (c.allocations >= 0) FailAllocationsAfter(c.allocations);
    EXPECT_EQ(AskYesNo(c.longQuestion ? kSlot : MessageOverwriteQuestion, 0, 0, 1, nullptr,
                       CallerWords{}),
              AnswerFailed);
    AllowAllocations();
    EXPECT_EQ(Reports(), std::vector<Report>{c.report});
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CurrentWindow(nullptr), caller_);
    EXPECT_EQ(SetScrollWidth(-1), 7);
    ExpectCallersListCurrent();
    for (int i = 0; i < pushed; ++i) EXPECT_EQ(PopItemList(), 1);
    EXPECT_EQ(PopItemList(), 0) << "nothing left pushed";
    SetScrollWidth(0);
  }
}

// A note from an earlier dialog goes before the box saves the screen.
TEST_F(ChoiceBoxTest, ClosesTheNote) {
  const std::vector<uint8_t> clean = Snapshot();
  ShowPlainNote(0, 0);
  ASSERT_NE(NoteWindow(), NoWindow);
  Type("[Esc]");
  EXPECT_EQ(AskYesNo(MessageOverwriteQuestion, 0, 0, 1, nullptr, CallerWords{}), AnswerLeft);
  EXPECT_EQ(NoteWindow(), NoWindow);
  EXPECT_EQ(Snapshot(), clean);
}

}  // namespace
}  // namespace orvane::test::lists
