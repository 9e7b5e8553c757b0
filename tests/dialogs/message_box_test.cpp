// Message boxes on the memory screen: their shapes, cells, continue line,
// beep and wait, and what they do when the text or the window fails them.
#include "dialogs/message_box.h"

#include <functional>
#include <string>
#include <vector>

#include "box_fixture.h"
#include "messages/numbers.h"

namespace orvane::test::boxes {
namespace {

using MessageBoxTest = BoxFixture;

constexpr uint8_t kSet2Text = 0x32;  // attribute index 2 of set 2
constexpr uint8_t kSet4Text = 0x52;  // attribute index 2 of set 4

std::string RightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Seen {
  int top = -1, left = -1, height = 0, width = 0;
  std::vector<std::string> outer;  // every row of the box
  std::vector<std::string> inner;  // the inner rows, blanks at their ends dropped
  std::string output;              // what went to standard output (the beep)
  int16_t result = 0;
};

void Look(Seen& seen) {
  Window* w = nullptr;
  if (CurrentWindow(&w) == NoWindow) return;
  const WindowDescriptor& d = w->descriptor;
  seen.top = d.top;
  seen.left = d.left;
  seen.height = d.height;
  seen.width = d.width;
  for (int r = 0; r < d.height; ++r) seen.outer.push_back(ScreenChars(d.top + r, d.left, d.width));
  for (int r = 0; r < w->innerHeight; ++r) {
    seen.inner.push_back(RightTrimmed(ScreenChars(w->innerTop + r, w->innerLeft, w->innerWidth)));
  }
}

// Runs show with Esc typed. A waiting box is looked at as the keyboard
// takes the key, a box that stays open once show returns (and is then
// closed).
Seen Show(const std::function<int16_t()>& show) {
  Seen seen;
  script.ready = "\x1b";
  script.beforeByte = [&seen] { Look(seen); };
  testing::internal::CaptureStdout();
  seen.result = show();
  seen.output = testing::internal::GetCapturedStdout();
  script.beforeByte = nullptr;
  if (seen.result >= 0) {
    WindowHandle current = CurrentWindow(nullptr);
    SelectWindow(seen.result);
    Look(seen);
    SelectWindow(current);
    CloseBox(seen.result);
  }
  return seen;
}

TEST_F(MessageBoxTest, BoxCells) {
  MessageNumber saved = Message("Saved.");
  MessageNumber twoLines = Message("ab\nabcd");
  MessageNumber counted = Message("%d of %s");
  MessageNumber title = Message("Notice");
  MessageNumber full = Message("Disk full.");
  struct Case {
    const char* what;
    std::function<int16_t()> show;
    bool waits;
    uint8_t attribute;
    int top, left;
    std::vector<std::string> rows;
  } cases[] = {
      // clang-format off
      {"a short message is centred under the continue line",
       [&] { return AlertBox(saved, 0, 0); }, true, kSet4Text, 10, 27,
       {"a-----------------------b",
        "|        Saved.         |",
        "| Press Esc to continue |",
        "c-----------------------d"}},
      {"its lines keep their alignment to each other",
       [&] { return AlertBox(twoLines, 0, 0); }, true, kSet4Text, 10, 27,
       {"a-----------------------b",
        "|         ab            |",
        "|         abcd          |",
        "| Press Esc to continue |",
        "c-----------------------d"}},
      {"no message: the continue line alone",
       [&] { return AlertBox(InvalidMessage, 0, 0); }, true, kSet4Text, 11, 27,
       {"a-----------------------b",
        "| Press Esc to continue |",
        "c-----------------------d"}},
      {"a title takes two rows",
       [&] { return TitledBox(title, full); }, true, kSet2Text, 9, 27,
       {"a-----------------------b",
        "|        Notice         |",
        "<----------------------->",
        "|      Disk full.       |",
        "| Press Esc to continue |",
        "c-----------------------d"}},
      {"absolute places",
       [&] { return AlertBox(saved, 0x82, 0x83); }, true, kSet4Text, 2, 3,
       {"a-----------------------b",
        "|        Saved.         |",
        "| Press Esc to continue |",
        "c-----------------------d"}},
      {"a box that does not wait, with arguments",
       [&] { return InfoBox(0, 0, counted, {FormatArg::Word(3), FormatArg::Text("ten")}); },
       false, kSet2Text, 11, 34,
       {"a----------b",
        "| 3 of ten |",
        "c----------d"}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scribble();
    std::vector<uint8_t> before = Snapshot();
    const int height = static_cast<int>(c.rows.size());
    const int width = static_cast<int>(c.rows[0].size());
    std::vector<std::string> rows;
    std::vector<uint8_t> outside;
    bool allInAttribute = true;
    script.ready = "\x1b";
    auto look = [&] {
      rows = Rows(c.top, c.left, height, width);
      for (int r = c.top; r < c.top + height; ++r)
        for (int col = c.left; col < c.left + width; ++col)
          allInAttribute = allInAttribute && ScreenAttribute(r, col) == c.attribute;
      ExpectOutsideUnchanged(before, c.top, c.left, height, width);
    };
    script.beforeByte = look;
    testing::internal::CaptureStdout();
    int16_t result = c.show();
    std::string output = testing::internal::GetCapturedStdout();
    script.beforeByte = nullptr;
    if (c.waits) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(output, "\a");
      EXPECT_TRUE(script.ready.empty());  // it waited for Esc
    } else {
      ASSERT_GE(result, 0);
      EXPECT_EQ(output, "");
      EXPECT_EQ(script.ready, "\x1b");  // nothing was read
      look();
      CloseBox(result);
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(allInAttribute);
    EXPECT_EQ(Snapshot(), before);  // gone without a trace
    EXPECT_EQ(CurrentAttributeSet(), 0);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MessageBoxTest, ShapeSearch) {
  const std::string x18 = std::string(18, 'x'), x13 = std::string(13, 'x');
  const std::string x6 = std::string(6, 'x'), x9 = std::string(9, 'x');
  const std::string x27 = std::string(27, 'x'), x14 = std::string(14, 'x');
  const std::string x12 = std::string(12, 'x'), x15 = std::string(15, 'x');
  const std::string paragraph =
      "The file could not be written because the disk is full. Delete some files you no "
      "longer need, or choose another disk, and then save the text again. Nothing of what "
      "you typed has been lost: the text stays in the editor until you leave it.";
  const std::vector<std::string> paragraphLines = {
      " The file could not be written because the disk is full.",
      " Delete some files you no longer need, or choose another disk,",
      " and then save the text again. Nothing of what you typed has",
      " been lost: the text stays in the editor until you leave it."};
  const std::string tie = x18 + " " + x13 + "\n" + x6 + "\n" + x6;
  const std::string penalty = x9 + "\n" + x27 + "\n" + x9;
  const std::string narrow = "xx\n" + x14 + "\n" + x12 + " " + x15;
  struct Case {
    const char* what;
    std::string text;
    bool waits;
    int height, width;
    std::vector<std::string> inner;
  } cases[] = {
      // At the width limit of 75 the paragraph takes 4 lines; 61 columns
      // hold it in 4 as well, and cost less.
      {"a paragraph becomes a wide box of few lines", paragraph, false, 6, 65, paragraphLines},
      {"the same under the continue line", paragraph, true, 7, 65,
       [&] {
         std::vector<std::string> rows = paragraphLines;
         rows.push_back(std::string(21, ' ') + "Press Esc to continue");
         return rows;
       }()},
      // clang-format off
      // 32 x 3 x 3 and 18 x 4 x 4 both cost 288: the wider, found first, stays.
      {"with equal cost the wider shape wins", tie, false, 5, 36,
       {" " + x18 + " " + x13,
        " " + x6,
        " " + x6}},
      // 14 columns would give 4 lines for 224, but cut the long word: 424
      // against 27 x 3 x 3 = 243.
      {"cutting a word costs 200", penalty, false, 5, 31,
       {" " + x9,
        " " + x27,
        " " + x9}},
      // The best shape (limit 28) is only 15 wide; the box keeps the
      // continue line's width and centres the block under it.
      {"a shape narrower than the continue line is centred under it", narrow, true, 7, 25,
       {"    xx",
        "    " + x14,
        "    " + x12,
        "    " + x15,
        " Press Esc to continue"}},
      {"without the continue line it keeps its width", narrow, false, 6, 19,
       {" xx",
        " " + x14,
        " " + x12,
        " " + x15}},
      // Two lines of 50 cost least; written at the box's own width the
      // first line takes 51.
      {"a word longer than the width limit is cut", std::string(100, 'y'), false, 4, 54,
       {" " + std::string(51, 'y'),
        " " + std::string(49, 'y')}},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageNumber m = Message(c.text.c_str());
    Seen seen = Show([&] { return c.waits ? AlertBox(m, 0, 0) : InfoBox(0, 0, m); });
    EXPECT_EQ(seen.height, c.height);
    EXPECT_EQ(seen.width, c.width);
    EXPECT_EQ(seen.inner, c.inner);
  }
}

TEST_F(MessageBoxTest, TextWithTooManyLinesShowsNothing) {
  struct Case {
    int lines;
    bool waits, titled;
    int reserved;
    bool shown;
  } cases[] = {
      // 25 rows less the frame, the continue line and a title's two rows.
      {22, true, false, 0, true},   {23, true, false, 0, false}, {23, false, false, 0, true},
      {24, false, false, 0, false}, {20, true, true, 0, true},   {21, true, true, 0, false},
      {20, true, false, 2, true},   {21, true, false, 2, false},
  };
  MessageNumber title = Message("Title");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + (c.waits ? " waiting" : "") +
                 (c.titled ? " titled" : "") + " reserved " + std::to_string(c.reserved));
    SetReservedRows(static_cast<uint8_t>(c.reserved));
    std::string text = "1";
    for (int i = 2; i <= c.lines; ++i) text += "\n" + std::to_string(i);
    MessageNumber m = Message(text.c_str());
    std::vector<uint8_t> before = Snapshot();
    Seen seen = Show(
        [&] { return MessageBox(c.titled ? title : InvalidMessage, c.waits ? 1 : 0, 0, 0, 2, m); });
    EXPECT_EQ(seen.top >= 0, c.shown);
    if (c.shown) {
      EXPECT_GE(seen.top, c.reserved);
      EXPECT_LE(seen.top + seen.height, 25);
      // The last line is there, above the continue line when it waits.
      const std::string& last = seen.inner[c.lines - 1];
      EXPECT_EQ(last.substr(last.find_first_not_of(' ')), std::to_string(c.lines));
      if (c.waits) {
        EXPECT_EQ(seen.inner[c.lines], " Press Esc to continue");
      }
    } else {
      EXPECT_EQ(seen.result, -1);
      EXPECT_EQ(seen.output, "");
      EXPECT_EQ(Snapshot(), before);
    }
  }
  SetReservedRows(0);
  EXPECT_TRUE(Reports().empty());
  // Neither a box that does not wait without a message.
  EXPECT_EQ(InfoBox(0, 0, InvalidMessage), -1);
  EXPECT_EQ(CurrentWindow(nullptr), NoWindow);
}

TEST_F(MessageBoxTest, BoxThatStaysOpenStaysOverTheFrameHandedBack) {
  // A framed window whose bottom and right frame lines cross the centred box.
  WindowHandle under = OpenWindow(0, 0, 13, 41, 11, 39, 0, nullptr, 0, 1, 1, 0, 0);
  SelectWindow(under);
  RefreshWindow();
  int16_t box = InfoBox(0, 0, Message("Saved."));
  ASSERT_GE(box, 0);
  EXPECT_EQ(CurrentWindow(nullptr), under);
  Window* w = nullptr;
  SelectWindow(box);
  CurrentWindow(&w);
  ASSERT_NE(w, nullptr);
  const WindowDescriptor d = w->descriptor;
  const int innerTop = w->innerTop, innerLeft = w->innerLeft, innerWidth = w->innerWidth;
  SelectWindow(under);
  ASSERT_LE(d.top, 12);
  ASSERT_LE(d.left, 40);
  EXPECT_EQ(RightTrimmed(ScreenChars(innerTop, innerLeft, innerWidth)), " Saved.");
  // The box's own frame, not the one beneath, where the two cross.
  EXPECT_EQ(ScreenAttribute(d.top + d.height - 1, 40),
            ScreenAttribute(d.top + d.height - 1, d.left));
  CloseBox(box);
}

TEST_F(MessageBoxTest, FocusModeAndNoteAroundTheWait) {
  // A window under the box: dimmed while the box shows, current again after.
  WindowHandle under = OpenWindow(0, 0, 4, 10, 2, 8, 0, nullptr, 0, 1, 1, 0, 0);
  SelectWindow(under);
  RefreshWindow();
  ShowPlainNote(0x94, 0);
  ASSERT_NE(NoteWindow(), NoWindow);
  SetApplicationIdle(nullptr);
  ASSERT_EQ(InApplicationMode(), 1);

  MessageNumber m = Message("Saved.");
  uint8_t frameDuringWait = 0;
  int16_t modeDuringWait = -1;
  int16_t noteDuringWait = 0;
  script.ready = "\x1b";
  script.beforeByte = [&] {
    frameDuringWait = ScreenAttribute(0, 0);
    modeDuringWait = InApplicationMode();
    noteDuringWait = NoteWindow();
  };
  testing::internal::CaptureStdout();
  EXPECT_EQ(AlertBox(m, 0, 0), -1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(frameDuringWait, 0x10);  // index 1 dimmed to 0
  EXPECT_EQ(modeDuringWait, 0);
  EXPECT_EQ(noteDuringWait, NoWindow);
  EXPECT_EQ(InApplicationMode(), 1);
  EXPECT_EQ(CurrentWindow(nullptr), under);
  EXPECT_EQ(ScreenAttribute(0, 0), 0x11);
}

TEST_F(MessageBoxTest, WindowThatCannotOpenIsReport) {
  MessageNumber m = Message("Saved.");
  WindowHandle under = OpenWindow(0, 0, 4, 10, 2, 8, 0, nullptr, 0, 1, 1, 0, 0);
  SelectWindow(under);
  RefreshWindow();
  std::vector<uint8_t> before = Snapshot();

  FailAllocationsAfter(0);
  EXPECT_EQ(InfoBox(0, 0, m), -2);
  EXPECT_EQ(AlertBox(m, 0, 0), -2);  // and it does not wait: no key is typed
  AllowAllocations();
  for (int i = 1; i < WindowTableSize; ++i) OpenWindow(0, 0, 3, 3, 1, 1, 0, nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(InfoBox(0, 0, m), -1);

  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorWindowNotOpened, -2, 2, {}},
                                            {'E', ErrorWindowNotOpened, -2, 2, {}},
                                            {'E', ErrorWindowNotOpened, -1, 2, {}}}));
  EXPECT_EQ(CurrentWindow(nullptr), under);
  EXPECT_EQ(CurrentAttributeSet(), 0);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace orvane::test::boxes
