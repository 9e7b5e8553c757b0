// The prompt on the screen: its shape for every kind of title, prompt and
// field, the check routine that sends the user back, the list routine, the
// note it closes, and its failures.
#include "fields/prompt_box.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/box_fixture.h"
#include "dialogs/note.h"
#include "field_fixture.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "runtime/screen/screen.h"
#include "support/data_files.h"
#include "support/files.h"
#include "support/report_recorder.h"
#include "support/temp_dir.h"

namespace orvane::test {
namespace {

constexpr MessageNumber kReadPrompt = 0x8100;  // 12 characters
constexpr MessageNumber kSavePrompt = 0x8101;  // 15 characters
constexpr MessageNumber kTitle = 0x8102;       // 15 characters
constexpr MessageNumber kNone = InvalidMessage;
constexpr const char* kReadText = " Read File: ";
constexpr const char* kSaveText = " Save File To: ";
constexpr const char* kTitleText = " Existing Name ";

constexpr int16_t kAt = 0x80;  // an absolute place
constexpr uint16_t kFileNameFlags = 0xC000;

// What a check or list routine saw while the prompt was open.
struct Visit {
  int16_t result;  // the check routine's first argument; 0 for the list routine
  std::string text;
  WindowHandle current;
  uint8_t frameAttribute;  // on the screen, at the frame's top-left corner
  int16_t note;
  int16_t helpDepth;
  uint16_t word0, word15;
  std::vector<std::string> rows;  // the frame's area on the screen
  std::vector<std::vector<uint8_t>> attributes;
};

struct Shape {
  int top, left, height, width;
};
bool operator==(const Shape& a, const Shape& b) {
  return a.top == b.top && a.left == b.left && a.height == b.height && a.width == b.width;
}
std::ostream& operator<<(std::ostream& out, const Shape& s) {
  return out << s.top << "," << s.left << " " << s.height << "x" << s.width;
}

struct PromptWorld {
  std::vector<Visit> checks, lists;
  std::vector<int16_t> answers;            // what the check routine returns, in turn
  std::vector<const char*> rewrites;       // texts the check routine leaves, in turn
  const char* pick = nullptr;              // what the list routine puts in (null: nothing)
  bool noteInCheck = false;                // the first check shows a note
  Shape frame{}, field{}, fieldVirtual{};  // windows 0 and 1 as the first check found them
  Shape look{};                            // the screen area a visit copies
};
PromptWorld world;

Visit Look(int16_t result, const char* text, const CallerWords& context) {
  Visit v{result,
          text,
          CurrentWindow(nullptr),
          ScreenAttribute(world.look.top, world.look.left),
          NoteWindow(),
          HelpContextDepth(),
          context.word[0],
          context.word[15],
          {},
          {}};
  for (int r = world.look.top; r < world.look.top + world.look.height; ++r) {
    std::string row;
    std::vector<uint8_t> attributes;
    for (int c = world.look.left; c < world.look.left + world.look.width; ++c) {
      row += static_cast<char>(ScreenCharacter(r, c));
      attributes.push_back(ScreenAttribute(r, c));
    }
    v.rows.push_back(row);
    v.attributes.push_back(attributes);
  }
  return v;
}

// The outer shape of window 0 and the inner and virtual shapes of window 1.
void MeasureWindows() {
  WindowHandle current = CurrentWindow(nullptr);
  Window* w = nullptr;
  SelectWindow(0);
  if (CurrentWindow(&w) == 0) {
    world.frame = {w->descriptor.top, w->descriptor.left, w->descriptor.height,
                   w->descriptor.width};
  }
  SelectWindow(1);
  if (CurrentWindow(&w) == 1) {
    world.field = {w->innerTop, w->innerLeft, w->innerHeight, w->innerWidth};
    world.fieldVirtual = {0, 0, w->descriptor.virtualRows, w->descriptor.virtualColumns};
  }
  SelectWindow(current);
}

int16_t Check(int16_t result, char* text, const CallerWords& context) {
  if (world.checks.empty()) MeasureWindows();
  world.checks.push_back(Look(result, text, context));
  std::size_t n = world.checks.size() - 1;
  if (n < world.rewrites.size() && world.rewrites[n] != nullptr)
    std::strcpy(text, world.rewrites[n]);
  if (n == 0 && world.noteInCheck) ShowPlainNote(0, 0);
  return n < world.answers.size() ? world.answers[n] : 0;
}

int16_t Pick(char* text, uint8_t, const CallerWords& context) {
  world.lists.push_back(Look(0, text, context));
  if (world.pick == nullptr) return 0;
  std::strcpy(text, world.pick);
  return 1;
}

class PromptTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    world = PromptWorld{};
    RecordReports();

    ASSERT_FALSE(dir_.Path().empty());
    std::vector<uint8_t> library = boxes::MessageLibrary({{0x8009, "No"},
                                                          {0x800D, "Working..."},
                                                          {0x800E, "Yes"},
                                                          {kReadPrompt, kReadText},
                                                          {kSavePrompt, kSaveText},
                                                          {kTitle, kTitleText},
                                                          {MessageKeepEntryQuestion, "Keep?"}});
    ASSERT_TRUE(WriteFileBytes(dir_ / "SYS$MSG.DAT", library));
    UseDataFilesIn(dir_);
    ASSERT_EQ(OpenMessageLibrary(), 0);
    words_.word[0] = 0x1234;
    words_.word[15] = 0xBEEF;
  }
  // No windows and an empty record of what the routines saw and of the
  // reports, for the next case.
  void Fresh() {
    InitWindows();
    BuildFrameSets(lineChars_.data());
    world = PromptWorld{};
    Reports().clear();
  }

  TempDir dir_{"prompt"};
};

// --- The shape -------------------------------------------------------------------

// The editor's file-name prompts: 3 x 42 centred across the screen, the field
// after the prompt on its row, 60 characters scrolling inside what is left.
TEST_F(PromptTest, FileNamePromptsOnTheScreen) {
  struct Case {
    int16_t rowPlace;
    MessageNumber prompt;
    const char* keys;
    int top;
    const char* middle;  // the frame's middle row while the check routine runs
    const char* text;
  } cases[] = {
      {10, kReadPrompt, "notes.txt[Ret]", 9, "! Read File: NOTES.TXT                   !",
       "NOTES.TXT"},
      {18, kSavePrompt, "my file  abcdefghijklmnopqrstuvw[Ret]", 17,
       "! Save File To: _ABCDEFGHIJKLMNOPQRSTUVW !", "MY_FILE__ABCDEFGHIJKLMNOPQRSTUVW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    world.look = {c.top, 19, 3, 42};
    Scribble();
    const std::vector<uint8_t> before = Snapshot();
    StartScript({Keys(c.keys)});
    char text[61] = "";
    EXPECT_EQ(PromptBox(c.rowPlace, 0, 1, 40, kNone, c.prompt, text, 60, kFileNameFlags, nullptr,
                        Check, words_),
              0);
    EXPECT_STREQ(text, c.text);
    ASSERT_EQ(world.checks.size(), 1u);
    EXPECT_EQ(world.checks[0].result, FieldAccepted | FieldChanged);
    EXPECT_EQ(world.checks[0].rows,
              (std::vector<std::string>{"A" + std::string(40, '=') + "B", c.middle,
                                        "C" + std::string(40, '=') + "D"}));
    EXPECT_EQ(world.frame, (Shape{c.top, 19, 3, 42}));
    EXPECT_EQ(world.fieldVirtual, (Shape{0, 0, 1, 60}));
    // The screen beneath comes back whole, and no window is left current.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CurrentWindow(nullptr), NoWindow);
    EXPECT_EQ(Reports(), std::vector<Report>{});
  }
}

// The prompt stands in attribute 1 of the frame's set, the field in the
// field window's blank.
TEST_F(PromptTest, PromptInAttributeOne) {
  world.look = {9, 19, 3, 42};
  StartScript({Keys("[Ret]")});
  char text[61] = "";
  PromptBox(10, 0, 1, 40, kNone, kReadPrompt, text, 60, 0, nullptr, Check, words_);
  ASSERT_EQ(world.checks.size(), 1u);
  const std::vector<uint8_t>& middle = world.checks[0].attributes[1];
  for (int col = 1; col < 13; ++col) EXPECT_EQ(middle[col], 0x11) << col;
  for (int col = 13; col < 41; ++col) EXPECT_EQ(middle[col], 0x10) << col;
}

TEST_F(PromptTest, SizesFollowTitlePromptAndField) {
  struct Case {
    const char* what;
    uint8_t rows, width;
    MessageNumber title, prompt;
    uint8_t maxlen;
    Shape frame, field, fieldVirtual;
  } cases[] = {
      {"one row after the prompt",
       1,
       40,
       kNone,
       kReadPrompt,
       60,
       {2, 5, 3, 42},
       {3, 18, 1, 28},
       {0, 0, 1, 60}},
      {"a prompt as long as width takes a row of its own",
       1,
       12,
       kNone,
       kReadPrompt,
       20,
       {2, 5, 4, 14},
       {4, 6, 1, 12},
       {0, 0, 2, 12}},
      {"a prompt longer than width widens it",
       1,
       5,
       kNone,
       kReadPrompt,
       60,
       {2, 5, 4, 14},
       {4, 6, 1, 12},
       {0, 0, 5, 12}},
      {"a title longer than width - 2 gives its length + 4",
       1,
       10,
       kTitle,
       kNone,
       8,
       {2, 5, 5, 19},
       {5, 6, 1, 17},
       {0, 0, 1, 17}},
      {"title and prompt",
       1,
       40,
       kTitle,
       kReadPrompt,
       60,
       {2, 5, 5, 42},
       {5, 18, 1, 28},
       {0, 0, 1, 60}},
      {"several rows under the prompt, more text than cells",
       3,
       20,
       kNone,
       kReadPrompt,
       100,
       {2, 5, 5, 22},
       {4, 6, 2, 20},
       {0, 0, 5, 20}},
      {"several rows, no prompt, room to spare",
       3,
       20,
       kNone,
       kNone,
       30,
       {2, 5, 5, 22},
       {3, 6, 3, 20},
       {0, 0, 3, 20}},
      {"two rows, title and prompt",
       2,
       30,
       kTitle,
       kSavePrompt,
       10,
       {2, 5, 6, 32},
       {6, 6, 1, 30},
       {0, 0, 2, 30}},
      {"no rows asked for: one",
       0,
       20,
       kNone,
       kNone,
       10,
       {2, 5, 3, 22},
       {3, 6, 1, 20},
       {0, 0, 1, 20}},
      {"no columns asked for: one",
       3,
       0,
       kNone,
       kNone,
       5,
       {2, 5, 5, 3},
       {3, 6, 3, 1},
       {0, 0, 5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    StartScript({Keys("[Ret]")});
    char text[101] = "";
    EXPECT_EQ(PromptBox(kAt | 2, kAt | 5, c.rows, c.width, c.title, c.prompt, text, c.maxlen, 0,
                        nullptr, Check, words_),
              0);
    ASSERT_EQ(world.checks.size(), 1u);
    EXPECT_EQ(world.frame, c.frame);
    EXPECT_EQ(world.field, c.field);
    EXPECT_EQ(world.fieldVirtual, c.fieldVirtual);
  }
}

// The title and the prompt are both library texts, which share one buffer.
TEST_F(PromptTest, TitleAndPromptBothShow) {
  world.look = {2, 5, 5, 42};
  StartScript({Keys("[Ret]")});
  char text[61] = "";
  PromptBox(kAt | 2, kAt | 5, 1, 40, kTitle, kReadPrompt, text, 60, 0, nullptr, Check, words_);
  ASSERT_EQ(world.checks.size(), 1u);
  const std::vector<std::string>& rows = world.checks[0].rows;
  EXPECT_NE(rows[1].find(kTitleText), std::string::npos) << rows[1];
  EXPECT_EQ(rows[3].substr(1, 12), kReadText);
}

// --- Editing, checking, leaving ---------------------------------------------------

TEST_F(PromptTest, WithoutCheckRoutineTheFieldsResult) {
  struct Case {
    const char* keys;
    int16_t result;
    const char* text;
  } cases[] = {
      {"ab[Ret]", FieldAccepted | FieldChanged, "oldab"},
      {"ab[Esc]", FieldCancelled, "old"},  // the caller's text as it was
      {"[Bksp][Bksp][Bksp][Ret]", FieldAccepted | FieldChanged | FieldEmpty, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    Scribble();
    const std::vector<uint8_t> before = Snapshot();
    StartScript({Keys(c.keys)});
    char text[61] = "old";
    EXPECT_EQ(PromptBox(10, 0, 1, 40, kNone, kReadPrompt, text, 60, 0, nullptr, nullptr, words_),
              c.result);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(Snapshot(), before);
  }
}

// -1 sends the user back into a field cleared and showing text as it now
// stands; the frame is current and dimmed while the routine runs, and in
// its own colours again while the user edits. The prompt pushes no help
// topic of its own: that is the caller's.
TEST_F(PromptTest, CheckRoutineSendsTheUserBack) {
  world.look = {2, 5, 3, 42};
  world.answers = {-1, 9};
  world.rewrites = {"ab"};
  PushHelpContext(NoHelpTopic);
  StartScript({Keys("abcdef[Ret][Ins][Ret]")});
  char text[61] = "";
  EXPECT_EQ(
      PromptBox(kAt | 2, kAt | 5, 1, 40, kNone, kReadPrompt, text, 60, 0, Pick, Check, words_), 9);
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(HelpContextDepth(), 1);

  ASSERT_EQ(world.checks.size(), 2u);
  const std::string field = "! Read File: ";
  EXPECT_EQ(world.checks[0].rows[1], field + "abcdef" + std::string(22, ' ') + "!");
  EXPECT_EQ(world.checks[1].rows[1], field + "ab" + std::string(26, ' ') + "!");
  EXPECT_EQ(world.checks[0].result, FieldAccepted | FieldChanged);
  EXPECT_EQ(world.checks[1].result, FieldAccepted);
  for (const Visit& v : world.checks) {
    EXPECT_EQ(v.current, 0);  // the frame
    EXPECT_EQ(v.frameAttribute, 0x10);
    EXPECT_EQ(v.helpDepth, 1);
    EXPECT_EQ(v.word0, 0x1234);
    EXPECT_EQ(v.word15, 0xBEEF);
  }
  ASSERT_EQ(world.lists.size(), 1u);
  EXPECT_EQ(world.lists[0].text, "ab");
  EXPECT_EQ(world.lists[0].helpDepth, 1);
}

// Back in the field the frame is in its own colours again: looked at while
// the second edit waits for its key.
uint8_t frameWhileWaiting = 0;
int16_t LookAtFrame() {
  if (world.checks.size() == 1) frameWhileWaiting = ScreenAttribute(2, 5);
  return 0;
}

TEST_F(PromptTest, FrameInItsOwnColoursAfterTheCheck) {
  frameWhileWaiting = 0;
  world.answers = {-1, 0};
  StartScript({Keys("[Ret]"), Keys("[Ret]")});
  SetIdleRoutine(LookAtFrame, 0);
  char text[61] = "";
  PromptBox(kAt | 2, kAt | 5, 1, 40, kNone, kReadPrompt, text, 60, 0, nullptr, Check, words_);
  SetIdleRoutine(nullptr, 0);
  ClearIdleRoutine();
  ASSERT_EQ(world.checks.size(), 2u);
  EXPECT_EQ(frameWhileWaiting, 0x11);
}

TEST_F(PromptTest, ListRoutineFillsTheField) {
  world.look = {2, 5, 3, 42};
  world.pick = "PICKED.TXT";
  StartScript({Keys("x[Ins][Ret]")});
  char text[61] = "";
  EXPECT_EQ(
      PromptBox(kAt | 2, kAt | 5, 1, 40, kNone, kReadPrompt, text, 60, 0, Pick, nullptr, words_),
      FieldAccepted | FieldChanged);
  EXPECT_STREQ(text, "PICKED.TXT");
  ASSERT_EQ(world.lists.size(), 1u);
  EXPECT_EQ(world.lists[0].text, "x");
  EXPECT_EQ(world.lists[0].current, 0);  // the frame owns the field
  EXPECT_EQ(world.lists[0].word0, 0x1234);
  EXPECT_EQ(world.lists[0].word15, 0xBEEF);
}

// A question armed before the prompt is asked in the first edit only: the
// first Esc brings the box, answered no; the second cancels at once.
TEST_F(PromptTest, CancelQuestionOnlyInTheFirstEdit) {
  SetCancelQuestion(1, MessageKeepEntryQuestion, TopicKeepEntry);
  world.answers = {-1, 0};
  StartScript({Keys("x[Esc]n[Ret]y[Esc]")});
  char text[61] = "";
  EXPECT_EQ(PromptBox(10, 0, 1, 40, kNone, kReadPrompt, text, 60, 0, nullptr, Check, words_), 0);
  ASSERT_EQ(world.checks.size(), 2u);
  EXPECT_EQ(world.checks[0].result, FieldCancelled | FieldEmpty);
  EXPECT_EQ(world.checks[1].result, FieldCancelled | FieldEmpty);
  EXPECT_STREQ(text, "");
}

// A note left by an earlier dialog goes before the frame saves the screen
// beneath, and one that the check routine shows goes when it returns.
TEST_F(PromptTest, ClosesTheNote) {
  Scribble();
  const std::vector<uint8_t> clean = Snapshot();
  ShowPlainNote(0, 0);
  ASSERT_NE(NoteWindow(), NoWindow);
  world.answers = {-1, 0};
  world.noteInCheck = true;
  world.pick = nullptr;
  StartScript({Keys("[Ret][Ins][Ret]")});
  char text[61] = "";
  PromptBox(0, 0, 1, 40, kNone, kReadPrompt, text, 60, 0, Pick, Check, words_);
  ASSERT_EQ(world.checks.size(), 2u);
  EXPECT_EQ(world.checks[0].note, NoWindow);
  ASSERT_EQ(world.lists.size(), 1u);
  EXPECT_EQ(world.lists[0].note, NoWindow);
  EXPECT_EQ(NoteWindow(), NoWindow);
  EXPECT_EQ(Snapshot(), clean);
}

// --- Failures ---------------------------------------------------------------------

TEST_F(PromptTest, FailuresAreReportedAndGiveTwo) {
  struct Case {
    const char* what;
    uint8_t width;
    int windowsBefore;    // windows opened before the prompt
    int failAllocations;  // allocations that work, or -1
    const char* entry;
    PromptCheckRoutine check;
    int16_t result;
    Report report;
    std::vector<int16_t> checked;  // results the check routine was given
  } cases[] = {
      {"the frame does not fit",
       90,
       0,
       -1,
       "",
       Check,
       2,
       {'E', ErrorWindowDoesNotFit, -1, 2, {"3", "92"}},
       {}},
      {"a frame wider than a byte",
       254,
       0,
       -1,
       "",
       Check,
       2,
       {'E', ErrorWindowDoesNotFit, -1, 2, {"3", "256"}},
       {}},
      {"no slot for the frame",
       40,
       50,
       -1,
       "",
       Check,
       2,
       {'E', ErrorWindowNotOpened, -1, 2, {"3", "42"}},
       {}},
      {"no memory for the frame",
       40,
       0,
       0,
       "",
       Check,
       2,
       {'E', ErrorWindowNotOpened, -2, 2, {"3", "42"}},
       {}},
      {"no slot for the field",
       40,
       49,
       -1,
       "",
       Check,
       2,
       {'E', ErrorWindowNotOpened, -1, 2, {"3", "42"}},
       {}},
      {"an entry longer than maxlen, no check",
       40,
       0,
       -1,
       "abcdefghijk",
       nullptr,
       2,
       {'E', ErrorFieldFailed, FieldTooLong, 2, {}},
       {}},
      {"an entry longer than maxlen, checked",
       40,
       0,
       -1,
       "abcdefghijk",
       Check,
       0,
       {'E', ErrorFieldFailed, FieldTooLong, 2, {}},
       {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (int i = 0; i < c.windowsBefore; ++i) {
      ASSERT_EQ(OpenWindow(0, 0, 1, 1, 1, 1, 0, nullptr, 0, 0, 0, 0, 0), i);
    }
    Scribble();
    const std::vector<uint8_t> before = Snapshot();
    StartScript({Keys("[Ret]")});
    char text[21];
    std::strcpy(text, c.entry);
    if (c.failAllocations >= 0) FailAllocationsAfter(c.failAllocations);
    EXPECT_EQ(
        PromptBox(10, 0, 1, c.width, kNone, kReadPrompt, text, 10, 0, nullptr, c.check, words_),
        c.result);
    AllowAllocations();
    EXPECT_EQ(Reports(), std::vector<Report>{c.report});
    std::vector<int16_t> checked;
    for (const Visit& v : world.checks) checked.push_back(v.result);
    EXPECT_EQ(checked, c.checked);
    EXPECT_STREQ(text, c.entry);
    EXPECT_EQ(Snapshot(), before);
    // Whatever the prompt opened is closed again.
    if (c.windowsBefore < WindowTableSize) {
      EXPECT_EQ(OpenWindow(0, 0, 1, 1, 1, 1, 0, nullptr, 0, 0, 0, 0, 0), c.windowsBefore);
    }
  }
}

}  // namespace
}  // namespace orvane::test
