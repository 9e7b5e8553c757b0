// The key list: every key with its name, the terminal's label and its
// meaning, in pages over the screen below the reserved rows.
#include <algorithm>

#include "messages/numbers.h"
#include "viewer_fixture.h"

namespace orvane::test::viewer {
namespace {

// A row of the list inside its double frame.
std::string ListRow(const std::string& name = "", const std::string& label = "",
                    const std::string& meaning = "") {
  // The resize fills short text with blanks and also cuts long text. The columns of 20, 20 and 38
  // make 78, and the two frame bars bring the row to the full 80.
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  return "!" + pad(name, 20) + pad(label, 20) + pad(meaning, 38) + "!";
}

// With no reserved rows the frame takes rows 0 and 24, the heading row 1 and a blank row 2, which
// leaves rows 3 to 23 for 21 keys. One reserved row moves the top down by one and leaves 20, so
// PgUp slips from the end of the first page to the start of the second. Both layouts come to 34
// keys: 21 and 13, or 20 and 14.
TEST_F(ViewerTest, TheKeyListPagesBreakWhereTheRowsRunOut) {
  struct Case {
    uint8_t reserved;
    std::vector<std::pair<int, std::string>> firstPage, secondPage;  // screen row, its text
  } cases[] = {
      {0,
       {{0, "A" + std::string(78, '=') + "B"},
        {1, ListRow("Key", "Terminal key", "What it does")},
        {2, ListRow()},
        {3, ListRow("Esc", "Esc", "Leave or cancel the dialog")},
        {4, ListRow("Alt-X", "Alt-X", "Quit the Orvane Editor")},
        {23, ListRow("PgUp", "PgUp", "Up one page")},
        {24, "C" + std::string(78, '=') + "D"}},
       {{3, ListRow("PgDn", "PgDn", "Down one page")},
        {15, ListRow("Key 33", "Ctrl-PgDn", "Not used by the Orvane Editor")},
        {16, ListRow()},
        {23, ListRow()}}},
      {1,
       {{1, "A" + std::string(78, '=') + "B"},
        {2, ListRow("Key", "Terminal key", "What it does")},
        {4, ListRow("Esc", "Esc", "Leave or cancel the dialog")},
        {23, ListRow("End", "End", "End of the line")}},
       {{4, ListRow("PgUp", "PgUp", "Up one page")},
        {17, ListRow("Key 33", "Ctrl-PgDn", "Not used by the Orvane Editor")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reserved);
    SetReservedRows(c.reserved);
    Scribble();
    const std::vector<uint8_t> before = Snapshot();
    looks.clear();
    // The whole script is laid down beforehand because ShowKeyList returns only after Esc; the two
    // looks fall on the first and the second page.
    Type({"[Look]", "[PgDn]", "[Look]", "[Esc]"});
    ShowKeyList();
    // Put back before the ASSERT below, which leaves the test at once when it fails.
    SetReservedRows(0);
    ASSERT_EQ(looks.size(), 2u);
    for (const auto& [row, text] : c.firstPage) EXPECT_EQ(RowOf(looks[0], row, 0, 80), text);
    for (const auto& [row, text] : c.secondPage) EXPECT_EQ(RowOf(looks[1], row, 0, 80), text);
    // 0x12 is index 2 of set 0, so the list is drawn in the caller's set and not in help's, which
    // would give 0x32.
    EXPECT_TRUE(AreaAttribute(looks[0], c.reserved, 0, 25 - c.reserved, 80, 0x12));
    if (c.reserved > 0) {
      // The first 160 bytes are row 0: 80 cells of a character and an attribute byte each.
      EXPECT_TRUE(std::equal(before.begin(), before.begin() + 160, looks[0].cells.begin()))
          << "the reserved row";
    }
    EXPECT_FALSE(looks[0].noteOpen);
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ViewerTest, TheKeyListsKeysTurnPagesAndShowTheSummaryWithoutTheHelpKey) {
  Scribble();
  const std::vector<uint8_t> before = Snapshot();
  // Each empty chunk is a wait in which a second passes, so three of them let a brief message run
  // out before the next key. The numbers beside the rows are the indexes into looks.
  Type({"[Look]",                                 // 0: the first page
        "[PgUp]", "[Look]", "",      "",     "",  // 1: the first-page message
        "[PgDn]", "[Look]",                       // 2: the second page
        "[PgDn]", "[Look]", "",      "",     "",  // 3: the last-page message
        "[Tab]",  "[Look]",                       // 4: back to the first
        "[Tab]",  "[Look]",                       // 5: the second
        "[PgUp]", "[Look]",                       // 6: the first
        "[F1]",   "[Look]", "",      "",     "",  // 7: no further help
        "q",      "[Look]", "[Ret]", "[Esc]"});   // 8: the summary
  // Type has just bound the help key to the viewer, so this must follow it; otherwise F1 would
  // open help over the list instead of reaching the list as a key.
  EnableKey(KeyHelp);                             // an ordinary key of the caller's, as in help
  ShowKeyList();

  ASSERT_EQ(looks.size(), 9u);
  // Only the first 16 characters are looked for, so the check does not depend on how the rest of
  // the message is laid out.
  EXPECT_TRUE(Shows(looks[1], std::string(GetMessage(MessageFirstPage)).substr(0, 16)));
  EXPECT_NE(looks[2].cells, looks[0].cells);
  EXPECT_TRUE(Shows(looks[3], std::string(GetMessage(MessageLastPage)).substr(0, 16)));
  EXPECT_EQ(looks[4].cells, looks[0].cells);
  EXPECT_EQ(looks[5].cells, looks[2].cells);
  EXPECT_EQ(looks[6].cells, looks[0].cells);
  EXPECT_TRUE(Shows(looks[7], std::string(GetMessage(MessageNoFurtherHelp)).substr(0, 16)));
  // The summary is 11 x 50 and centred: (25 - 11) / 2 is row 7 and (80 - 50) / 2 is column 15. It
  // has no F1 line, while the one shown over a help page does and is two rows taller.
  EXPECT_EQ(Area(looks[8], 7, 15, 11, 50), (std::vector<std::string>{
                                               "a------------------------------------------------b",
                                               "|Keys you can use here:                          |",
                                               "|                                                |",
                                               "|  PgUp         Show the previous page           |",
                                               "|  PgDn         Show the next page               |",
                                               "|  Esc          Leave help                       |",
                                               "|                                                |",
                                               "|                                                |",
                                               "|                                                |",
                                               "|             Press Esc to continue              |",
                                               "c------------------------------------------------d",
                                           }));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(CurrentWindow(nullptr), NoWindow);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ViewerTest, AKeyListThatCannotOpenIsReported) {
  // Takes every free place in the window table, until OpenWindow gives a negative result.
  while (OpenWindow(0, 0, 1, 1, 1, 1, 0, nullptr, 0, 0, 0, 0, 1) >= 0) {
  }
  // Nothing is typed, so ShowKeyList has to come back without waiting for a key.
  Type({});
  ShowKeyList();
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorWindowNotOpened, -1, 2, {}}}));
}

}  // namespace
}  // namespace orvane::test::viewer
