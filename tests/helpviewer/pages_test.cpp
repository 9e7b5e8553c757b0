// Help pages: the first page in its window, paging and cycling, the brief
// messages at the ends, the key summary, pages that cannot be shown, and
// the built help files.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "messages/numbers.h"
#include "runtime/core/memory.h"
#include "support/files.h"
#include "viewer_fixture.h"

namespace orvane::test::viewer {
namespace {

// The page windows of these tests: 6 x 24, centred at row 9, column 28.
constexpr int kTop = 9, kLeft = 28;

// Compares the screen twice: during help just the 6 x 24 window may differ from what was there,
// and after Esc nothing may. The scribbled background makes a cell that was not put back stand
// out.
TEST_F(ViewerTest, TheFirstPageShowsInItsOwnCentredWindowAndLeavesNoTrace) {
  OpenTopics({.topics = {{1, {Page("Alpha beta\nGamma"), Page("Second")}}}});
  PushHelpContext(1);
  Scribble();
  const std::vector<uint8_t> before = Snapshot();
  Type({"[F1]", "[Look]", "[Esc]x"});
  EXPECT_EQ(DialogReads(), "c78");

  ASSERT_EQ(looks.size(), 1u);
  EXPECT_EQ(Area(looks[0], kTop, kLeft, 6, 24), (std::vector<std::string>{
                                                    "a----------------------b",
                                                    "|Alpha beta            |",
                                                    "|Gamma                 |",
                                                    "|                      |",
                                                    "|                      |",
                                                    "c----------------------d",
                                                }));
  EXPECT_TRUE(AreaAttribute(looks[0], kTop, kLeft, 6, 24, kHelpByte));
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      if (r >= kTop && r < kTop + 6 && c >= kLeft && c < kLeft + 24) continue;
      // A cell is two bytes, character then attribute, row by row: row 9, column 28 starts at 2 *
      // (9 * 80 + 28) = 1496.
      std::size_t i = 2 * static_cast<std::size_t>(r * 80 + c);
      // ASSERT stops at the first changed cell, so a shifted window does not bring hundreds of
      // failures.
      ASSERT_TRUE(looks[0].cells[i] == before[i] && looks[0].cells[i + 1] == before[i + 1])
          << "cell " << r << "," << c << " changed";
    }
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(Reports().empty());
}

// What a look shows: the text on the page's first row, or "#8062" when the
// brief message of that number stands over the page.
std::string PageOrBrief(const Look& look) {
  // The messages are tried before the page text, so a look that holds both is named after the
  // message.
  for (MessageNumber m : {MessageFirstPage, MessageLastPage}) {
    std::string start = std::string(GetMessage(m)).substr(0, 16);
    // Room for "#", four hex digits and the closing zero.
    char name[8];
    std::snprintf(name, sizeof name, "#%04X", m);
    if (Shows(look, start)) return name;
  }
  // Row 10 from column 29, 22 characters: the first row inside the frame of a 6 x 24 window. Pages
  // of another size would need other numbers.
  std::string row = RowOf(look, kTop + 1, kLeft + 1, 22);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the result is an empty
  // string.
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST_F(ViewerTest, PagesTurnWithPgUpPgDnAndTabAndTheEndsSaySo) {
  // Three empty waits let a brief message's three seconds pass.
  const std::vector<std::string> passes = {"", "", ""};
  // A case lists only the keys typed inside help. The loop puts [F1] before them and [Esc]x after
  // them, and seen must have one entry for each [Look].
  struct Case {
    const char* what;
    uint16_t topic;
    std::vector<std::string> keys;
    std::vector<std::string> seen;  // at each [Look]
  } cases[] = {
      {"PgDn twice reaches the third page", 1, {"[PgDn]", "[PgDn]", "[Look]"}, {"Page three"}},
      {"PgDn on the last page says so and stays",
       1,
       {"[PgDn]", "[PgDn]", "[PgDn]", "[Look]", "", "", "", "[Look]"},
       {"#8062", "Page three"}},
      {"Tab on the last page returns to the first",
       1,
       {"[PgDn]", "[PgDn]", "[Tab]", "[Look]"},
       {"Page one"}},
      {"Tab goes on to the next page", 1, {"[Tab]", "[Look]"}, {"Page two"}},
      {"PgUp goes back", 1, {"[PgDn]", "[PgDn]", "[PgUp]", "[Look]"}, {"Page two"}},
      {"PgUp on the first page says so and stays",
       1,
       {"[PgUp]", "[Look]", "", "", "", "[Look]"},
       {"#8061", "Page one"}},
      {"F1 in help does nothing", 1, {"[F1]", "[Look]"}, {"Page one"}},
      {"Tab on a single page opens it again", 2, {"[Tab]", "[Look]"}, {"Only page"}},
      {"PgDn on a single page says so",
       2,
       {"[PgDn]", "[Look]", "", "", "", "[Look]"},
       {"#8062", "Only page"}},
  };
  // Opened once for all cases, so each case has to clear the stack itself.
  OpenTopics({.topics = {{1, {Page("Page one"), Page("Page two"), Page("Page three")}},
                         {2, {Page("Only page")}}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearHelpContext();
    PushHelpContext(c.topic);
    looks.clear();
    std::vector<std::string> chunks = {"[F1]"};
    // Every key stays a chunk of its own; an empty one counts as a second of waiting.
    chunks.insert(chunks.end(), c.keys.begin(), c.keys.end());
    chunks.push_back("[Esc]x");
    Type(chunks);
    EXPECT_EQ(DialogReads(), "c78");
    std::vector<std::string> seen;
    for (const Look& look : looks) seen.push_back(PageOrBrief(look));
    // Comparing whole lists also catches a look that was never taken or was taken twice.
    EXPECT_EQ(seen, c.seen);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ViewerTest, ABriefMessageStandsThreeSecondsOrUntilEscWhichDoesNotLeaveHelp) {
  OpenTopics({.topics = {{1, {Page("Page one"), Page("Page two")}}}});
  PushHelpContext(1);
  // Type sets the clock to 10:00:00, which is 36000 seconds.
  const int32_t start = 10 * 3600;

  // The second look comes after two empty waits and the third after one more, on either side of
  // the three-second limit.
  Type({"[F1]", "[Look]", "[PgUp]", "", "", "[Look]", "", "[Look]", "[Esc]x"});
  EXPECT_EQ(DialogReads(), "c78");
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_EQ(PageOrBrief(looks[1]), "#8061") << "still shown after two seconds";
  EXPECT_TRUE(Shows(looks[1], GetMessage(MessageFirstPage))) << "whole, over the page's frame";
  EXPECT_EQ(looks[2].cells, looks[0].cells) << "gone after three, the page as it was";
  // The clock stands at 36003, so the message ended at its limit and waited no longer.
  EXPECT_EQ(ClockSeconds(), start + 3);

  // Esc ends the message at once; only the next Esc leaves help.
  looks.clear();
  Type({"[F1]", "[Look]", "[PgUp]", "[Esc]", "[Look]", "[Esc]x"});
  EXPECT_EQ(DialogReads(), "c78");
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(looks[1].cells, looks[0].cells);
  // Type set the clock back to ten and no second has passed since, so it was Esc that removed the
  // message and not the time limit.
  EXPECT_EQ(ClockSeconds(), start);
}

TEST_F(ViewerTest, AnyOtherKeyShowsTheHelpKeySummaryWithItsFourPairs) {
  OpenTopics({.topics = {{1, {Page("Page one")}}}});
  PushHelpContext(1);
  // A letter and two cursor keys, none of which has a meaning on a help page.
  for (const char* key : {"z", "[Up]", "[Right]"}) {
    SCOPED_TRACE(key);
    looks.clear();
    // Made anew for each key, so the count of 1 below belongs to this run alone.
    BellCounter bells;
    Type({"[F1]", "[Look]", key, "[Look]", "[Ret]", "[Look]", "[Esc]x"});
    EXPECT_EQ(DialogReads(), "c78");
    ASSERT_EQ(looks.size(), 3u);
    // 13 x 50, centred at row 6, column 15. Columns 15 to 64 cover the whole width of the page
    // window below it, so nothing of the page shows within these rows.
    EXPECT_EQ(Area(looks[1], 6, 15, 13, 50),
              (std::vector<std::string>{
                  "a------------------------------------------------b",
                  "|Keys you can use here:                          |",
                  "|                                                |",
                  "|  PgUp         Show the previous page           |",
                  "|  PgDn         Show the next page               |",
                  "|  F1           Help is already shown            |",
                  "|  Esc          Leave help                       |",
                  "|                                                |",
                  "|                                                |",
                  "|                                                |",
                  "|                                                |",
                  "|             Press Esc to continue              |",
                  "c------------------------------------------------d",
              }));
    EXPECT_TRUE(AreaAttribute(looks[1], 6, 15, 13, 50, kHelpByte));
    EXPECT_EQ(looks[2].cells, looks[0].cells) << "any key closes it, the page as it was";
    EXPECT_EQ(bells.Count(), 1);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ViewerTest, APageThatCannotBeShownIsReportedAndEndsHelp) {
  struct Case {
    const char* what;
    PageLayout page;
    // Only 0 is acted on: the loop then fills the window table before help starts.
    int tableSlotsLeft;  // -1: as many as there are
    // With 1 the first allocation of the read succeeds and the next one fails, which is reported
    // with -2 where a full table gives -1.
    int allocations;     // allowed before every further one fails; -1: all
    std::vector<Report> reports;
  } cases[] = {
      {"taller than the screen",
       Page("Big", 30, 20),
       -1,
       -1,
       {{'E', ErrorWindowDoesNotFit, -1, 2, {"30", "20"}}}},
      {"the window table is full", Page("Small"), 0, -1, {{'E', ErrorPageNotOpened, -1, 2, {}}}},
      {"no memory for its window", Page("Small"), -1, 1, {{'E', ErrorPageNotOpened, -2, 2, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Frees the table that the case before may have filled; without it the memory case would fail
    // for want of a slot.
    InitWindows();
    OpenTopics({.topics = {{1, {c.page}}}});
    PushHelpContext(1);
    Scribble();
    const std::vector<uint8_t> before = Snapshot();
    if (c.tableSlotsLeft == 0) {
      while (OpenWindow(0, 0, 1, 1, 1, 1, 0, nullptr, 0, 0, 0, 0, 1) >= 0) {
      }
    }
    // Opening windows until one fails may leave reports of its own; only those of help are
    // compared.
    Reports().clear();
    // There is no Esc in the script: help has to end by itself, and the "x" must still reach the
    // dialog.
    Type({"[F1]", "x"});
    // Set last, so that opening the file and laying down the script do not use up the allowance,
    // and lifted again right after the read.
    FailAllocationsAfter(c.allocations);
    EXPECT_EQ(DialogReads(), "c78");
    AllowAllocations();
    EXPECT_EQ(Reports(), c.reports);
    EXPECT_EQ(Snapshot(), before);
  }
}

// Page one of topic 1 in these bytes: the text's place less the header.
std::size_t PageAt(const std::vector<uint8_t>& bytes, const char* text) {
  // A page's text follows its 24-byte header, so stepping back 24 from the text gives the start of
  // the page. The text must occur in the bytes, and its first occurrence must be the page's own.
  auto found = std::search(bytes.begin(), bytes.end(), text, text + std::strlen(text));
  return static_cast<std::size_t>(found - bytes.begin()) - 24;
}

TEST_F(ViewerTest, APageThatCannotBeReadEndsHelpWithTheScreenAsItWas) {
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "the second page" : "the first page");
    std::vector<uint8_t> bytes = HelpBytes({.topics = {{1, {Page("Page one"), Page("Page two")}}}});
    // The first page's text length, or its next offset, points past the end.
    std::size_t p = PageAt(bytes, "Page one");
    if (later) {
      Put32(bytes, p, 0xFFFF00);
    } else {
      Put16(bytes, p + 22, 0xFFF0);
    }
    ASSERT_TRUE(WriteFileBytes(dir_ / "TEST.HLP", bytes));
    ASSERT_EQ(OpenHelpFiles("TEST.HLP"), 0);
    PushHelpContext(1);
    Scribble();
    const std::vector<uint8_t> before = Snapshot();
    Reports().clear();
    Type({"[F1]", later ? "[PgDn]" : "", "x"});
    EXPECT_EQ(DialogReads(), "c78");
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].severity, 2) << Reports()[0];
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(ViewerTest, ATextLongerThanItsPageIsAWarningAndWhatFitsIsShown) {
  // A 5 x 20 page has room for three rows inside its frame, so "four" and "five" are left out. It
  // is centred at row 10, column 30.
  OpenTopics({.topics = {{1, {Page("one\ntwo\nthree\nfour\nfive", 5, 20)}}}});
  PushHelpContext(1);
  Type({"[F1]", "[Look]", "[Esc]x"});
  EXPECT_EQ(DialogReads(), "c78");
  ASSERT_EQ(looks.size(), 1u);
  EXPECT_EQ(Area(looks[0], 10, 30, 5, 20), (std::vector<std::string>{
                                               "a------------------b",
                                               "|one               |",
                                               "|two               |",
                                               "|three             |",
                                               "c------------------d",
                                           }));
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorTextDoesNotFit, -1, 3, {}}}));
}

TEST_F(ViewerTest, TheBuiltHelpFilesShowTheirTopics) {
  EnableSystemHelp();
  ASSERT_EQ(OpenHelpFiles("EDITHLP.HLP"), 0);
  struct Case {
    HelpTopic topic;
    const char* firstLine;
  } cases[] = {{TopicMainMenu, " The main menu"}, {TopicRestoreEntry, " Restore the entry?"}};
  for (const Case& c : cases) {
    // The first line is also the trace, so a failure names the topic concerned.
    SCOPED_TRACE(c.firstLine);
    ClearHelpContext();
    PushHelpContext(c.topic);
    looks.clear();
    Type({"[F1]", "[Look]", "[Esc]x"});
    EXPECT_EQ(DialogReads(), "c78");
    ASSERT_EQ(looks.size(), 1u);
    bool framed = false;
    for (int r = 0; r < 25; ++r) {
      // Every row is searched in full because the place and size of a built page are its own. The
      // "!" is the left bar of a double frame, so a match means the line starts right at the
      // frame.
      std::string row = RowOf(looks[0], r, 0, 80);
      std::size_t at = row.find(std::string("!") + c.firstLine);
      if (at != std::string::npos) framed = true;
    }
    EXPECT_TRUE(framed);
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace orvane::test::viewer
