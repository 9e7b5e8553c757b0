#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "messages/numbers.h"

namespace orvane::test::menus {
namespace {

using Rows = std::vector<std::string>;

// --- Building items ------------------------------------------------------------

TEST_F(MenuTest, AddMenuItemTakesOutTheFirstTildeAndKeepsTheHotLetter) {
  struct Case {
    const char* message;
    const char* text;
    uint8_t hotLetter;
  } cases[] = {
      {"~Open", "Open", 0},
      {"Sa~ve as", "Save as", 2},
      {"A~b~c", "Ab~c", 1},
      {"No hot letter", "No hot letter", NoHotLetter},
      {"Ends in~", "Ends in", NoHotLetter},  // a tilde with nothing after it marks nothing
  };
  for (const Case& c : cases) {
    Item* item = Items({c.message})[0];
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->text, c.text);
    const MenuEntry* e = Entry(item);
    EXPECT_EQ(e->hotLetter, c.hotLetter) << c.message;
    EXPECT_EQ(e->length, std::string(c.text).size()) << c.message;
    EXPECT_EQ(e->flags, 0);
    EXPECT_EQ(e->description, InvalidMessage);
    EXPECT_EQ(e->reserved, 0);
  }
  EXPECT_EQ(CountItems(), 5);
}

TEST_F(MenuTest, AddMenuItemCutsTheTextAndAddsNothingWithoutMemory) {
  std::string longText(100, 'x');
  Item* item = Items({longText.c_str()})[0];
  EXPECT_EQ(std::string(item->text), std::string(MenuTextMax, 'x'));
  EXPECT_EQ(Entry(item)->length, MenuTextMax);

  for (int succeed : {0, 1}) {  // the entry, then the item, cannot be had
    FailAllocationsAfter(succeed);
    EXPECT_EQ(AddMenuItem(1, 1, NoHotLetter), nullptr);
    AllowAllocations();
  }
  EXPECT_EQ(CountItems(), 1);
}

// --- What the menu shows --------------------------------------------------------

// The program's main menu from its built-in texts: sorted, framed in style 2,
// titled, placed about row 9 and centred across.
TEST_F(MenuTest, MainMenuShowsItsTwoItemsSortedUnderTheTitle) {
  ASSERT_NE(AddMenuItem(MessageEditExistingFile, 1, NoHelpTopic), nullptr);
  ASSERT_NE(AddMenuItem(MessageCreateNewFile, 2, NoHelpTopic), nullptr);
  Scribble();
  std::vector<uint8_t> before = Snapshot();

  std::vector<int16_t> choices;
  ScreenLook duringChoice;
  static std::vector<int16_t>* seen;
  static ScreenLook* look;
  seen = &choices;
  look = &duringChoice;
  auto mainMenuAction = [](int16_t value, Item**, const CallerWords&) -> int16_t {
    seen->push_back(value);
    if (value == 2) *look = Look(6, 26, 6, 28);
    return value == -1 ? 0 : -1;  // leaving ends the menu
  };
  Type({Keys("[Down]"), Keys("[Down]"), Keys("[Ret]"), Keys("[Up][Ret]"), Keys("[Esc]")}, 6, 26, 6,
       28);
  EXPECT_EQ(MenuBox(MessageMenuTitle, 9, 0, 2, nullptr, 0, TopicMainMenu, mainMenuAction, words_),
            0);

  EXPECT_EQ(world.waiting[0].chars,
            (Rows{"+==========================+", "# Orvane Editor  F1 - Help #",
                  "+==========================+", "# |Create New File         #",
                  "# |Edit Existing File      #", "+==========================+"}));
  EXPECT_EQ(world.waiting[0].attributes,
            (Rows{"1111111111111111111111111111", "1111111111111111111111111111",
                  "1111111111111111111111111111", "1002222222222222222222222221",
                  "1000000000000000000000000001", "1111111111111111111111111111"}));
  EXPECT_FALSE(world.waiting[0].cursor.visible);
  // Down moves the bar; a second Down at the last item stays.
  for (int typed : {1, 2}) {
    EXPECT_EQ(world.waiting[typed].attributes[3], "1000000000000000000000000001");
    EXPECT_EQ(world.waiting[typed].attributes[4], "1002222222222222222222222221");
  }
  // While the choice works the frame is dimmed and the chosen item stays
  // marked in attribute 1.
  EXPECT_EQ(duringChoice.attributes[3], "0001111111111111111111111110");
  EXPECT_EQ(duringChoice.attributes[4], "0000000000000000000000000000");
  EXPECT_EQ(choices, (std::vector<int16_t>{1, 2, -1}));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(HelpContextDepth(), 0);
}

// Hot letters in attribute 1, a separator row before an item, and the bar
// by layout: beside the margin, across the whole width, or on the text.
TEST_F(MenuTest, LayoutsShowHotLettersSeparatorsAndTheBar) {
  struct Case {
    uint16_t flags;
    Rows chars, attributes;
  } cases[] = {
      {MenuNoSort,
       {"+-----------+", "| |Open file|", "| |Save     |", "| |---------|", "| |Exit     |",
        "+-----------+"},
       {"1111111111111", "1002222222221", "1000010000001", "1000000000001", "1000100000001",
        "1111111111111"}},
      {MenuNoSort | MenuNoMargin,
       {"+---------+", "|Open file|", "|Save     |", "|---------|", "|Exit     |", "+---------+"},
       {"11111111111", "12222222221", "10010000001", "10000000001", "10100000001", "11111111111"}},
      {MenuNoSort | MenuHorizontal,
       {"+-----------+", "| |Open file|", "| |Save     |", "| |----     |", "| |Exit     |",
        "+-----------+"},
       {"1111111111111", "1002222222221", "1000010000001", "1000000000001", "1000100000001",
        "1111111111111"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::vector<Item*> items = Items({"~Open file", "Sa~ve", "E~xit"});
    Entry(items[2])->flags |= MenuSeparatorBefore;
    Entry(items[0])->flags |= MenuSeparatorBefore;  // never above the first row
    int width = static_cast<int>(c.chars[0].size());
    Type({Keys("[Esc]")}, 2, 10, 6, width);
    EXPECT_EQ(MenuBox(InvalidMessage, 0x80 | 2, 0x80 | 10, 1, nullptr, c.flags, NoHelpTopic,
                      nullptr, words_),
              -1);
    EXPECT_EQ(world.waiting[0].chars, c.chars);
    EXPECT_EQ(world.waiting[0].attributes, c.attributes);
    FreeItems();
  }
}

// Texts that the library does not have make empty items; the menu still
// opens at its smallest and answers.
TEST_F(MenuTest, MenuOfMissingTextsStillWorks) {
  ASSERT_NE(AddMenuItem(0x8123, 7, NoHelpTopic), nullptr);                 // no library open
  ASSERT_NE(AddMenuItem(LastRegisteredMessage, 8, NoHelpTopic), nullptr);  // never registered
  Type({Keys("[Down][Ret]")}, 3, 5, 6, 4);
  EXPECT_EQ(
      MenuBox(0x8124, 0x80 | 3, 0x80 | 5, 2, nullptr, MenuNoSort, NoHelpTopic, nullptr, words_), 8);
  EXPECT_EQ(world.waiting[0].chars, (Rows{"+==+", "#  #", "+==+", "# |#", "# |#", "+==+"}));
  EXPECT_EQ(world.waiting[0].attributes, (Rows{"1111", "1111", "1111", "1001", "1001", "1111"}));
}

// --- Keys -------------------------------------------------------------------------

// Three items Alpha, Beta, Delta (values 1 to 3), or Alpha alone; without a
// callback the menu ends with the chosen value, or -1.
TEST_F(MenuTest, KeysMoveTheBarAndEndTheMenu) {
  const std::string f10 = Bytes({0, 0x44});  // a key the table does not know
  struct Case {
    const char* keys;
    uint16_t flags;
    int16_t result;
    bool single = false;
    std::string raw = "";  // typed before keys
  } cases[] = {
      {"[Ret]", 0, 1},
      {"[Esc]", 0, -1},
      {"[Down][Down][Down][Ret]", 0, 3},  // stays on the last
      {"[Down][Down][Down][Ret]", MenuWrap, 1},
      {"[Up][Ret]", 0, 1},
      {"[Up][Ret]", MenuWrap, 3},
      {"[Up]", MenuLeaveAtStart, -1},
      {"[Up][Ret]", MenuLeaveAtStart | MenuNoEdgeExit, 1},
      {"[Bottom][Down]", MenuLeaveAtEnd, -1},
      {"[Bottom][Down][Ret]", MenuLeaveAtEnd | MenuWrap | MenuNoEdgeExit, 1},
      {"[Tab][Ret]", 0, 2},
      {"[Bottom][Tab][Ret]", 0, 1},  // Tab goes round even without MenuWrap
      {"[End][Ret]", 0, 3},
      {"[PgDn][Ret]", 0, 3},
      {"[Bottom][Home][Ret]", 0, 1},
      {"[Bottom][PgUp][Ret]", 0, 1},
      {"[Bottom][Top][Ret]", 0, 1},
      {"[Right][WRight][Ret]", 0, 1},  // not for a vertical menu
      {"[Right][Ret]", MenuHorizontal, 2},
      {"[WRight][WRight][WLeft][Ret]", MenuHorizontal, 2},
      {"[Down][PgDn][Ret]", MenuHorizontal, 1},                          // not for a horizontal one
      {"[Left][Ret]", MenuHorizontal | MenuLeaveAtStart | MenuWrap, 3},  // no edge exits
      {"[End][Tab][Ret]", MenuHorizontal, 1},
      // Ordinary characters with the codes of movement keys act as those keys.
      {"[Down]\x0c[Ret]", 0, 1},
      {"\x0e[Ret]", MenuWrap, 3},
      {"\x0a[Ret]", 0, 2},
      // A 0 or 7 takes the next input with it, so D does not search.
      {"[Ret]", 0, 1, false, f10},
      {"d[Ret]", 0, 1, false, "\x07"},
      // One item: no movement leaves it.
      {"[Up][Down][Tab][Top][Bottom][Home][End][PgUp][PgDn][Ret]", MenuWrap, 1, true},
      {"[Up][Down][Tab][Bottom][Ret]", 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " flags " + std::to_string(c.flags));
    std::vector<Item*> items = c.single ? Items({"Alpha"}) : Items({"Alpha", "Beta", "Delta"});
    Item* current = nullptr;
    Type({c.raw + Keys(c.keys)});
    EXPECT_EQ(MenuBox(InvalidMessage, 0, 0, 1, &current, c.flags, NoHelpTopic, nullptr, words_),
              c.result);
    EXPECT_NE(current, nullptr);
    FreeItems();
  }
}

TEST_F(MenuTest, CurrentItemGoesInAndComesOut) {
  std::vector<Item*> items = Items({"Alpha", "Beta", "Delta"});
  Item* current = items[1];
  Type({Keys("[Down][Esc]")});
  EXPECT_EQ(MenuBox(InvalidMessage, 0, 0, 0, &current, 0, NoHelpTopic, nullptr, words_), -1);
  EXPECT_EQ(current, items[2]);
}

// --- Type-to-search -----------------------------------------------------------------

// Sorted: Charlie, Delta, Dingo, Echo, \x82cole (an accented E).
TEST_F(MenuTest, TypingFindsTheFirstItemThatStartsWithTheText) {
  struct Case {
    const char* keys;
    const char* chosen;
    int bells;
  } cases[] = {
      {"d[Ret]", "Delta", 0},
      {"di[Ret]", "Dingo", 0},
      {"DI[Ret]", "Dingo", 0},
      {"ec[Ret]", "Echo", 0},
      {"eco[Ret]",
       "\x82"
       "cole",
       0},  // accents fold
      {"\x82"
       "co[Ret]",
       "\x82"
       "cole",
       0},
      {"z[Ret]", "Charlie", 1},
      {"dix[Ret]", "Dingo", 1},
      {"dix[Bksp][Ret]", "Delta", 1},  // the x was not kept
      {"di[Bksp][Ret]", "Delta", 0},
      {"din[Bksp][Bksp][Ret]", "Delta", 0},
      {"d[Bksp][Ret]", "Charlie", 0},
      {"[Down][Down][Bksp][Ret]", "Charlie", 0},
      {"di[Down]n[Ret]", "Echo", 1},  // a key empties the search text
      {"e\x03[Ret]", "Charlie", 0},   // character 3 acts as KeyBackspace
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Items({"Echo", "Dingo",
           "\x82"
           "cole",
           "Delta", "Charlie"});
    Item* current = nullptr;
    Type({Keys(c.keys)});
    BellCounter bells;
    MenuBox(InvalidMessage, 0, 0, 1, &current, 0, NoHelpTopic, nullptr, words_);
    EXPECT_EQ(bells.Count(), c.bells);
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(current->text, c.chosen);
    FreeItems();
  }
}

TEST_F(MenuTest, TheCursorStandsOnTheLastTypedCharacter) {
  Items({"Delta", "Dingo"});
  // Frame style 1 at the top left: texts start in screen column 3.
  Type({"d", "i", Keys("[Down]"), Keys("[Esc]")});
  MenuBox(InvalidMessage, 0x80, 0x80, 1, nullptr, 0, NoHelpTopic, nullptr, words_);
  EXPECT_FALSE(world.waiting[0].cursor.visible);
  EXPECT_TRUE(world.waiting[1].cursor.visible);
  EXPECT_EQ(world.waiting[1].cursor.row, 1);
  EXPECT_EQ(world.waiting[1].cursor.column, 3);
  EXPECT_TRUE(world.waiting[2].cursor.visible);
  EXPECT_EQ(world.waiting[2].cursor.row, 2);
  EXPECT_EQ(world.waiting[2].cursor.column, 4);
  EXPECT_FALSE(world.waiting[3].cursor.visible);
}

// Items with hot letters answer to them in either case and never to their
// texts; the search text is emptied at once.
TEST_F(MenuTest, HotLettersChooseTheirItem) {
  struct Case {
    const char* keys;
    uint16_t flags;
    int16_t result;
    int bells;
  } cases[] = {
      {"x[Ret]", 0, 3, 0},
      {"V[Ret]", 0, 2, 0},
      {"s[Ret]", 0, 1, 1},   // Save is found by its v only
      {"vo[Ret]", 0, 1, 0},  // o is a new search: Open's hot letter
      {"pl[Ret]", 0, 4, 0},  // Plain has no hot letter
      {"v", MenuChooseOnMatch, 2, 0},
      {"pl", MenuChooseOnMatch, 4, 0},  // chosen at the first letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Items({"~Open file", "Sa~ve", "E~xit", "Plain"});
    Type({Keys(c.keys)});
    BellCounter bells;
    EXPECT_EQ(MenuBox(InvalidMessage, 0, 0, 1, nullptr, MenuNoSort | c.flags, NoHelpTopic, nullptr,
                      words_),
              c.result);
    EXPECT_EQ(bells.Count(), c.bells);
    FreeItems();
  }
}

// --- The callback ------------------------------------------------------------------

struct CallbackLog {
  std::vector<int16_t> values;
  std::vector<HelpTopic> topics;
  Item* moveTo = nullptr;
  uint16_t word = 0;
};
CallbackLog callbackLog;

// Keeps the menu open once (moving it to moveTo and covering it with a
// popup), then ends it with 42.
int16_t KeepOnceThen42(int16_t value, Item** current, const CallerWords& words) {
  callbackLog.values.push_back(value);
  callbackLog.topics.push_back(CurrentHelpContext());
  callbackLog.word = words.word[15];
  if (callbackLog.values.size() > 1) return 42;
  *current = callbackLog.moveTo;
  WindowHandle popup = OpenWindow(0, 0, 25, 80, 25, 80, 1, nullptr, 0, 0, 0, 0, 0);
  SelectWindow(popup);
  FillArea(0, 0, 25, 80, '*', 3);
  RefreshWindow();
  CloseWindow(popup);
  return -1;
}

TEST_F(MenuTest, CallbackKeepsTheMenuOpenWithMinusOneAndEndsItOtherwise) {
  std::vector<Item*> items = Items({"~Open file", "Sa~ve", "E~xit"});
  callbackLog = CallbackLog{};
  callbackLog.moveTo = items[2];
  words_.word[15] = 0xBEEF;
  Item* current = nullptr;
  Type({Keys("[Ret]"), Keys("[Esc]")}, 0, 0, 5, 13);
  EXPECT_EQ(MenuBox(InvalidMessage, 0x80, 0x80, 1, &current, MenuNoSort, NoHelpTopic,
                    KeepOnceThen42, words_),
            42);
  EXPECT_EQ(callbackLog.values, (std::vector<int16_t>{1, -1}));
  EXPECT_EQ(callbackLog.word, 0xBEEF);
  EXPECT_EQ(current, items[2]);
  // Drawn again after the popup, hot letters and all, the bar where the
  // callback put it.
  EXPECT_EQ(world.waiting[1].chars, world.waiting[0].chars);
  EXPECT_EQ(world.waiting[1].attributes, (Rows{"1111111111111", "1001000000001", "1000010000001",
                                               "1002222222221", "1111111111111"}));
}

// A callback that takes every item away leaves nothing to show.
TEST_F(MenuTest, CallbackThatEmptiesTheListEndsTheMenu) {
  Items({"Alpha", "Beta"});
  Item* current = nullptr;
  Type({Keys("[Down][Ret]")});
  auto freeAll = [](int16_t, Item**, const CallerWords&) -> int16_t {
    FreeItems();
    return -1;
  };
  EXPECT_EQ(MenuBox(InvalidMessage, 0, 0, 1, &current, 0, 7, freeAll, words_), MenuEmpty);
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(HelpContextDepth(), 0);
}

// The menu's topic is on the stack while it runs; an item's own topic
// replaces it while that item is current.
TEST_F(MenuTest, HelpTopicFollowsTheCurrentItem) {
  ASSERT_EQ(OpenHelpFiles("EDITHLP.HLP"), 0);
  std::vector<Item*> items = Items({"Alpha", "Beta"});
  Entry(items[1])->helpTopic = 2;
  callbackLog = CallbackLog{};
  callbackLog.moveTo = items[0];
  Type({Keys("[Ret]"), Keys("[Down][Ret]")});
  MenuBox(InvalidMessage, 0, 0, 1, nullptr, 0, 1, KeepOnceThen42, words_);
  EXPECT_EQ(callbackLog.topics, (std::vector<HelpTopic>{1, 2}));
  EXPECT_EQ(HelpContextDepth(), 0);
}

// --- Failures -----------------------------------------------------------------------

TEST_F(MenuTest, MenuThatCannotBeShownLeavesEverythingAsItWas) {
  Scribble();
  std::vector<uint8_t> before = Snapshot();
  uint8_t keysBefore[EnabledKeyListSize];
  Type({Keys("[Ret]")});
  SaveEnabledKeys(keysBefore);

  EXPECT_EQ(MenuBox(InvalidMessage, 0, 0, 2, nullptr, 0, 0, nullptr, words_), MenuEmpty);

  std::string wide(MenuTextMax, 'w');
  Items({wide.c_str()});  // 79 + margin + frame: wider than the screen
  EXPECT_EQ(MenuBox(InvalidMessage, 0, 0, 2, nullptr, 0, 0, nullptr, words_), MenuCannotShow);
  EXPECT_EQ(MenuBox(InvalidMessage, 0, 0, 0, nullptr, MenuNoMargin, 0, nullptr, words_), 1);
  FreeItems();

  // 260 rows must not pass for the 4 of their low byte.
  for (int i = 0; i < 260; ++i) AddMenuItem(1, 1, NoHelpTopic);
  EXPECT_EQ(MenuBox(InvalidMessage, 0, 0, 0, nullptr, 0, 0, nullptr, words_), MenuCannotShow);
  FreeItems();

  Items({"Alpha"});
  FailAllocationsAfter(0);
  EXPECT_EQ(MenuBox(InvalidMessage, 0, 0, 2, nullptr, 0, 0, nullptr, words_), MenuCannotShow);
  AllowAllocations();

  EXPECT_EQ(Reports(), (std::vector<Report>{{'M', MessageMenuTooBig, 0, 2, {}},
                                            {'M', MessageMenuTooBig, 0, 2, {}},
                                            {'E', ErrorWindowNotOpened, -2, 2, {"3", "9"}}}));
  EXPECT_EQ(Snapshot(), before);
  uint8_t keysAfter[EnabledKeyListSize];
  SaveEnabledKeys(keysAfter);
  EXPECT_EQ(std::vector<uint8_t>(keysAfter, keysAfter + EnabledKeyListSize),
            std::vector<uint8_t>(keysBefore, keysBefore + EnabledKeyListSize));
  EXPECT_EQ(HelpContextDepth(), 0);
}

}  // namespace
}  // namespace orvane::test::menus
