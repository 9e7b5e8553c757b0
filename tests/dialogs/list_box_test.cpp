// List boxes on the memory screen: their cells, moves and scrolling, the
// type-to-search, marks, exit keys, callbacks, the scroll width and
// failures.
#include <cstring>
#include <string>
#include <vector>

#include "list_box_fixture.h"
#include "messages/numbers.h"

namespace orvane::test::lists {
namespace {

using ListBoxTest = ListBoxFixture;
using Rows = std::vector<std::string>;

constexpr MessageNumber kTitle = FirstRegisteredMessage;

TEST_F(ListBoxTest, CellsOfATitledBoxScrollingAtBothEnds) {
  Items({"delta", "alpha", "echo", "charlie", "bravo"});
  RegisterMessage(kTitle, "Pick");
  const std::vector<uint8_t> before = Snapshot();
  Look();
  Type("[Down][Down]");
  Look();
  Type("[Down]");  // on the last row: the page scrolls by one line
  Look();
  Type("[Bottom][Up][Up]");
  Look();
  Type("[Up]");  // on row 0: the page scrolls back by one line
  Look();
  Type("[Esc]");
  Item* current = nullptr;
  EXPECT_EQ(Show(ListLeave, 3, 8, &current, kTitle), 1);
  EXPECT_EQ(Text(current), "bravo");
  EXPECT_EQ(Snapshot(), before) << "the box leaves the screen as it found it";
  EXPECT_TRUE(Reports().empty());

  ASSERT_EQ(world.views.size(), 5u);
  // Frame and title in index 1; marks and lines in 0; the bar from column 2.
  EXPECT_EQ(world.views[0].cells, (Rows{"A==========B",  //
                                        "!   Pick   !",  //
                                        "[==========]",  //
                                        "! |alpha   !",  //
                                        "! |bravo   !",  //
                                        "!v|charlie !",  //
                                        "C==========D"}));
  EXPECT_EQ(world.views[0].attributes,
            (Rows{"111111111111", "111111111111", "111111111111", "100222222221", "100000000001",
                  "100000000001", "111111111111"}));
  EXPECT_EQ(world.views[0].cursorRow, -1);
  EXPECT_EQ(world.views[1].inner, (Rows{" |alpha   ", " |bravo   ", "v|charlie "}));
  EXPECT_EQ(world.views[1].innerAttributes, (Rows{"0000000000", "0000000000", "0022222222"}));
  EXPECT_EQ(world.views[2].inner, (Rows{"^|bravo   ", " |charlie ", "v|delta   "}));
  EXPECT_EQ(world.views[2].innerAttributes, (Rows{"0000000000", "0000000000", "0022222222"}));
  EXPECT_EQ(world.views[3].inner, (Rows{"^|charlie ", " |delta   ", " |echo    "}));
  EXPECT_EQ(world.views[3].innerAttributes, (Rows{"0022222222", "0000000000", "0000000000"}));
  EXPECT_EQ(world.views[4].inner, (Rows{"^|bravo   ", " |charlie ", "v|delta   "}));
  EXPECT_EQ(world.views[4].innerAttributes, (Rows{"0022222222", "0000000000", "0000000000"}));
}

TEST_F(ListBoxTest, PagesAndJumps) {
  Items({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"});
  struct Case {
    const char* keys;
    const char* current;
    Rows inner;  // the item texts' first characters are enough to see the page
  } cases[] = {
      {"", "a1", {" |a1", " |a2", " |a3", "v|a4"}},
      {"[PgDn]", "a4", {" |a1", " |a2", " |a3", "v|a4"}},
      {"[PgDn][PgDn]", "a7", {"^|a4", " |a5", " |a6", "v|a7"}},
      {"[PgDn][PgDn][PgDn]", "a9", {"^|a6", " |a7", " |a8", " |a9"}},
      {"[Bottom][PgUp]", "a6", {"^|a6", " |a7", " |a8", " |a9"}},
      {"[Bottom][PgUp][PgUp]", "a3", {"^|a3", " |a4", " |a5", "v|a6"}},
      {"[Bottom][PgUp][PgUp][PgUp]", "a1", {" |a1", " |a2", " |a3", "v|a4"}},
      {"[Down][Down][Down][Down][Down][Top]", "a1", {" |a1", " |a2", " |a3", "v|a4"}},
      // A jump keeps the page where it can: the bar goes to the item's row.
      {"[Down][Down][Down][Down][Down][Down][Top][Bottom]", "a9", {"^|a6", " |a7", " |a8", " |a9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    Type(c.keys);
    Look();
    Type("[Esc]");
    Item* current = nullptr;
    EXPECT_EQ(Show(ListLeave, 4, 2, &current), 1);
    EXPECT_EQ(Text(current), c.current);
    ASSERT_EQ(world.views.size(), 1u);
    EXPECT_EQ(world.views[0].inner, c.inner);
    const int row = static_cast<int>(std::string(c.current).back() - '0') -
                    static_cast<int>(world.views[0].inner[0][3] - '0');
    EXPECT_EQ(world.views[0].innerAttributes[row], "0022");
  }
}

TEST_F(ListBoxTest, StartItemAndShortLists) {
  struct Case {
    std::vector<std::string> items;
    const char* start;  // null: none given
    const char* keys;
    Rows inner;
    const char* current;
  } cases[] = {
      // The start item opens on row 0, unless the page would end early.
      {{"a", "b", "c", "d", "e", "f"}, "c", "", {"^|c", " |d", "v|e"}, "c"},
      {{"a", "b", "c", "d", "e", "f"}, "e", "", {"^|d", " |e", " |f"}, "e"},
      {{"a", "b"}, "b", "[PgDn][Down]", {" |a", " |b", " | "}, "b"},
      {{"a", "b"}, nullptr, "[PgDn][Up][Up]", {" |a", " |b", " | "}, "a"},
      {{"only"}, nullptr, "[PgUp][PgDn][Bottom][Top]", {" |o", " | ", " | "}, "only"},
      {{}, nullptr, "[Down][PgDn][Bottom][F4]x", {" | ", " | ", " | "}, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    FreeItems();
    Items(c.items);
    Item* current = c.start != nullptr ? Find(c.start) : nullptr;
    Type(c.keys);
    Look();
    Type("[Esc]");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Show(ListLeave | ListChooseMarked, 3, 1, &current), 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Text(current), c.current);
    ASSERT_EQ(world.views.size(), 1u);
    EXPECT_EQ(world.views[0].inner, c.inner);
  }
}

TEST_F(ListBoxTest, ExitKeys) {
  constexpr uint16_t kAll = ListLeave | ListInsert | ListDelete | ListEdit | ListChoose | ListTab;
  struct Case {
    std::vector<std::string> items;
    uint16_t flags;
    const char* keys;
    int16_t result;
    const char* current;
  } cases[] = {
      // Without a current item only the keys that need none end the box.
      {{}, kAll, "[Ret][Del][F3][Esc]", 1, "(none)"},
      {{}, kAll, "[Ret][Ins]", 2, "(none)"},
      {{}, kAll, "[Del][Tab]", 64, "(none)"},
      {{}, ListLeft, "[Left]", 512, "(none)"},
      {{"a", "b", "c"}, kAll, "[Down][Del]", 4, "b"},
      {{"a", "b", "c"}, kAll, "[Down][Down][F3]", 8, "c"},
      {{"a", "b", "c"}, kAll, "[Down][Ret]", 16, "b"},
      // Keys outside the exit set do nothing.
      {{"a", "b", "c"}, ListChoose, "[Esc][Ins][Del][F3][Tab][Down][Ret]", 16, "b"},
      {{"a", "b", "c"}, ListLeave | ListLeft, "[Down][Left]", 512, "b"},
      {{"a", "b", "c"}, ListLeave | ListRight, "[Right]", 1024, "a"},
      {{"a", "b", "c"}, ListLeave, "[Left][Right][Down][Esc]", 1, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    FreeItems();
    Items(c.items);
    Type(c.keys);
    Item* current = nullptr;
    EXPECT_EQ(Show(c.flags, 3, 4, &current), c.result);
    EXPECT_EQ(Text(current), c.current);
    EXPECT_TRUE(script.ready.empty()) << "keys left unread";
  }
}

TEST_F(ListBoxTest, TypeToSearch) {
  struct Case {
    const char* keys;
    const char* current;
    int beeps;
  } cases[] = {
      {"b", "Banana", 0},
      {"bl", "blueberry", 0},
      {"B", "Banana", 0},
      {"aP", "Apple", 0},
      {"apr", "apricot", 0},
      {"x", "Apple", 1},
      {"bx", "Banana", 1},
      {"apxr", "apricot", 1},     // the x is taken off again
      {"bl[Bksp]", "Banana", 0},  // searches again from the first item
      {"c[Bksp]", "Apple", 0},    // an empty search text finds the first item
      {"[Down][Down][Bksp]", "Apple", 0},
      {"b[Down]a", "Apple", 0},  // a key empties the search text
      {"ch[Up]r", "blueberry", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    FreeItems();
    Items({"Cherry", "blueberry", "apricot", "Banana", "Apple"});
    Type(c.keys);
    Type("[Ret]");
    Item* current = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Show(ListChoose, 3, 10, &current), 16);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Text(current), c.current);
    EXPECT_EQ(output, std::string(static_cast<std::size_t>(c.beeps), '\a'));
  }
}

TEST_F(ListBoxTest, SearchCursorStandsOnTheLastTypedCharacter) {
  Items({"apple", "banana", "blueberry", "cherry", "date"});
  Type("bl");
  Look();
  Type("[Bksp]");
  Look();
  Type("[Down]");
  Look();
  Type("[Esc]");
  EXPECT_EQ(Show(ListLeave, 3, 10), 1);
  ASSERT_EQ(world.views.size(), 3u);
  // Each find moves the bar as far as the item is from the last one.
  EXPECT_EQ(world.views[0].inner[2], "v|blueberry ");
  EXPECT_EQ(world.views[0].cursorRow, 2);
  EXPECT_EQ(world.views[0].cursorColumn, 3);
  EXPECT_EQ(world.views[1].inner[1], " |banana    ");  // "b" from the first item
  EXPECT_EQ(world.views[1].innerAttributes[1], "002222222222");
  EXPECT_EQ(world.views[1].cursorRow, 1);
  EXPECT_EQ(world.views[1].cursorColumn, 2);
  EXPECT_EQ(world.views[2].cursorRow, -1);
}

TEST_F(ListBoxTest, MarksAndRestore) {
  Items({"a", "b", "c", "d"});
  Type("[F4][Down][Down][F4]");
  Look();
  Type("[F4]");
  Look();
  Type("[Up][F4][F2]");
  Look();
  Type("[Esc]");
  EXPECT_EQ(Show(ListLeave | ListDeleteMarked, 4, 2), 1);
  ASSERT_EQ(world.views.size(), 3u);
  // Marked lines in 1, the bar on a marked line in 5.
  EXPECT_EQ(world.views[0].innerAttributes, (Rows{"0011", "0000", "0055", "0000"}));
  EXPECT_EQ(world.views[1].innerAttributes, (Rows{"0011", "0000", "0022", "0000"}));
  EXPECT_EQ(world.views[2].innerAttributes, (Rows{"0000", "0022", "0000", "0000"}));
  EXPECT_EQ(Flagged(ItemMarked), "");

  // Without a flag that acts on marks, KeyMark marks nothing.
  Fresh();
  Type("[F4][Down][F4]");
  Look();
  Type("[Esc]");
  EXPECT_EQ(Show(ListLeave | ListDelete, 4, 2), 1);
  EXPECT_EQ(world.views[0].innerAttributes, (Rows{"0000", "0022", "0000", "0000"}));
}

TEST_F(ListBoxTest, CallbackSeesTheItemsItActsOn) {
  constexpr uint16_t kAll = ListLeave | ListInsert | ListDelete | ListEdit | ListChoose | ListTab;
  struct Case {
    uint16_t flags;
    const char* keys;  // each exit key runs the callback, which keeps the box open but on Esc
    const char* seen;  // per call: code, the items with bit 0, the items with bit 1
  } cases[] = {
      {kAll, "[Down][Ret][Del][F3][Ins][Tab][Esc]", "16:b/ 4:b/ 8:b/ 2:/ 64:/ 1:/"},
      // With marks, a code without its marked flag acts on the current item
      // alone and the marks wait in bit 1; code 2 acts on none.
      {kAll | ListDeleteMarked, "[F4][Down][Down][F4][Up][Ret][Del][Ins][Esc]",
       "16:b/a c 4:a c/ 2:/a c 1:a c/"},
      {kAll | ListChooseMarked | ListEditMarked, "[F4][Down][Down][F4][Ret][F3][Del][Tab][Esc]",
       "16:a c/ 8:a c/ 4:c/a c 64:a c/ 1:a c/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    FreeItems();
    Items({"a", "b", "c", "d"});
    std::string seen;
    callback = [&](int16_t code, Item**, int16_t*) -> int16_t {
      seen += std::string(seen.empty() ? "" : " ") + std::to_string(code) + ":" + Flagged(1) + "/" +
              Flagged(2);
      return code == ListLeave ? 99 : -1;
    };
    Type(c.keys);
    EXPECT_EQ(Show(c.flags, 4, 2, nullptr, InvalidMessage, 0, nullptr, true), 99);
    EXPECT_EQ(seen, c.seen);
  }
  // The marks are back in bit 0 after every round.
  EXPECT_EQ(Flagged(ItemMarked), "a c");
  EXPECT_EQ(Flagged(2), "");
}

TEST_F(ListBoxTest, WhileTheCallbackWorks) {
  Items({"a", "b", "c"});
  SetScrollWidth(5);  // the caller's setting
  int16_t widthInLoop = -2, widthInCallback = -2;
  View inCallback;
  callback = [&](int16_t code, Item** current, int16_t* row) -> int16_t {
    widthInCallback = SetScrollWidth(-1);
    if (code != ListChoose) return 7;
    inCallback = LookAtWindow();
    *current = LastItem();  // the box goes on there
    *row = 0;
    return -1;
  };
  Then([&] { widthInLoop = SetScrollWidth(-1); });
  Type("[Down][Ret]");
  Look();
  Type("[Esc]");
  Item* current = nullptr;
  EXPECT_EQ(Show(ListLeave | ListChoose, 3, 2, &current, InvalidMessage, 0, nullptr, true), 7);
  EXPECT_EQ(Text(current), "c");
  EXPECT_EQ(widthInLoop, 0);
  EXPECT_EQ(widthInCallback, 5);
  EXPECT_EQ(SetScrollWidth(-1), 5);
  // The frame is dimmed, the bar is gone and the item acted on looks marked.
  ASSERT_EQ(inCallback.attributes.size(), 5u);
  EXPECT_EQ(inCallback.attributes[0], "000000");
  EXPECT_EQ(inCallback.innerAttributes, (Rows{"0000", "0011", "0000"}));
  // Back in the box: frame in 1 again, the bar on the callback's item.
  ASSERT_EQ(world.views.size(), 1u);
  EXPECT_EQ(world.views[0].attributes[0], "111111");
  EXPECT_EQ(world.views[0].innerAttributes, (Rows{"0000", "0000", "0022"}));
  EXPECT_EQ(Flagged(ItemMarked), "");
}

TEST_F(ListBoxTest, CallbackThatRemovesItems) {
  Items({"a", "b", "c", "d"});
  // Deleting the current item and moving on to the one that took its place.
  callback = [&](int16_t code, Item** current, int16_t*) -> int16_t {
    if (code != ListDelete) return 0;
    *current = RemoveItem(*current);
    return -1;
  };
  Type("[Down][Del]");
  Look();
  Type("[Esc]");
  Item* current = nullptr;
  EXPECT_EQ(Show(ListLeave | ListDelete, 4, 2, &current, InvalidMessage, 0, nullptr, true), 0);
  EXPECT_EQ(Text(current), "c");
  EXPECT_TRUE(Reports().empty());
  ASSERT_EQ(world.views.size(), 1u);
  EXPECT_EQ(world.views[0].inner, (Rows{" |a ", " |c ", " |d ", " |  "}));
  EXPECT_EQ(world.views[0].innerAttributes[1], "0022");

  // A callback that leaves the removed item current: reported, never read,
  // and the box goes on from the first item.
  Fresh();
  callback = [&](int16_t code, Item** current, int16_t*) -> int16_t {
    if (code != ListDelete) return 0;
    RemoveItem(*current);
    return -1;
  };
  current = nullptr;
  Type("[Down][Del]");
  Look();
  Type("[Esc]");
  EXPECT_EQ(Show(ListLeave | ListDelete, 4, 2, &current, InvalidMessage, 0, nullptr, true), 0);
  EXPECT_EQ(Text(current), "a");
  EXPECT_EQ(Reports(), (std::vector<Report>{{'M', MessageItemNotInList, 0, 3, {""}}}));
  ASSERT_EQ(world.views.size(), 1u);
  EXPECT_EQ(world.views[0].inner, (Rows{" |a ", " |d ", " |  ", " |  "}));
  EXPECT_EQ(world.views[0].innerAttributes[0], "0022");
}

TEST_F(ListBoxTest, RepaintCharacterDrawsThePageAgain) {
  Items({"a", "b", "c", "d"});
  Then([] {
    WriteText(1, 1, "##", 3, 2);
    RefreshWindow();
  });
  Look();
  Type("\x12");
  Look();
  Type("[Esc]");
  EXPECT_EQ(Show(ListLeave, 3, 2), 1);
  ASSERT_EQ(world.views.size(), 2u);
  EXPECT_EQ(world.views[0].inner[1], " ## ");
  EXPECT_EQ(world.views[1].inner, (Rows{" |a ", " |b ", "v|c "}));
  EXPECT_EQ(world.views[1].innerAttributes, (Rows{"0022", "0000", "0000"}));
}

// Text from the offset on, with a mark on the side where more text is.
int16_t MarkingLine(const Item* item, int16_t offset, char* buffer, int16_t width) {
  CopyItemText(item, offset, buffer, width);
  const int length = static_cast<int>(std::strlen(item->text));
  return static_cast<int16_t>((offset > 0 ? LineMoreLeft : 0) |
                              (length - offset > SetScrollWidth(-1) ? LineMoreRight : 0));
}

TEST_F(ListBoxTest, ScrollWidth) {
  Items({"abcdefg", "xy"});
  struct Case {
    ListLineRoutine line;
    const char* keys;
    Rows inner;
    int barRow, cursorColumn;
  } cases[] = {
      {MarkingLine, "", {" |abcd> ", " |xy  | "}, 0, -1},
      {MarkingLine, "[Right]", {" <bcde> ", " <y   | "}, 0, -1},
      {MarkingLine, "[Right][Right][Right][Right]", {" <defg| ", " <    | "}, 0, -1},
      {MarkingLine, "[End][Left]", {" <cdef> ", " <    | "}, 0, -1},
      {MarkingLine, "[End][Home]", {" |abcd> ", " |xy  | "}, 0, -1},
      {MarkingLine, "[Down][Right][End]", {" |abcd> ", " |xy  | "}, 1, -1},
      // A search text longer than the scroll width scrolls the lines.
      {MarkingLine, "abcde", {" <bcde> ", " <y   | "}, 0, 5},
      {nullptr, "[Right]", {" |bcde| ", " |y   | "}, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Fresh();
    Type(c.keys);
    Look();
    Type("[Esc]");
    EXPECT_EQ(Show(ListLeave, 2, 3, nullptr, InvalidMessage, 4, c.line), 1);
    ASSERT_EQ(world.views.size(), 1u);
    EXPECT_EQ(world.views[0].inner, c.inner);
    // The separator and the column after it keep index 0 on the bar's line.
    EXPECT_EQ(world.views[0].innerAttributes[c.barRow], "00222200");
    EXPECT_EQ(world.views[0].cursorColumn, c.cursorColumn);
  }
  EXPECT_EQ(SetScrollWidth(-1), 0);
}

TEST_F(ListBoxTest, ScrollWidthSetting) {
  EXPECT_EQ(SetScrollWidth(-1), 0);
  EXPECT_EQ(SetScrollWidth(6), 0);
  EXPECT_EQ(SetScrollWidth(-1), 6);
  EXPECT_EQ(SetScrollWidth(0), 6);
  EXPECT_EQ(SetScrollWidth(-1), 0);
}

TEST_F(ListBoxTest, CopyItemText) {
  const std::string longText(100, 'x');
  struct Case {
    std::string text;
    int16_t offset, width, scrollWidth;
    std::string copied;
  } cases[] = {
      {"hello", 0, 10, 0, "hello"}, {"hello", 2, 10, 0, "llo"},
      {"hello", 9, 10, 0, ""},      {"hello", 0, 3, 0, "hel"},
      {"hello", 1, 10, 2, "el"},    {longText, 0, 200, 0, std::string(MaxLineText, 'x')},
  };
  for (const Case& c : cases) {
    FreeItems();
    Items({c.text});
    SetScrollWidth(c.scrollWidth);
    char buffer[256];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(CopyItemText(FirstItem(), c.offset, buffer, c.width), 0);
    EXPECT_EQ(std::string(buffer), c.copied) << c.text << " from " << c.offset;
  }
}

TEST_F(ListBoxTest, LoopInTheCallersWindowKeepsItsState) {
  Items({"a", "b", "c", "d", "e"});
  WindowHandle h = OpenWindow(5, 5, 5, 6, 3, 4, 0, nullptr, 1, 1, 1, 0, 0);
  ASSERT_GE(h, 0);
  SelectWindow(h);
  Item* current = Find("c");
  int16_t row = 2, offset = 0;
  Look();
  Type("[Down][Esc]");
  EXPECT_EQ(ListLoop(ListLeave, &offset, &current, nullptr, &row), 1);
  EXPECT_EQ(Text(current), "d");
  EXPECT_EQ(row, 2);  // on the last row, the page scrolled
  ASSERT_EQ(world.views.size(), 1u);
  EXPECT_EQ(world.views[0].inner, (Rows{" |a ", " |b ", "v|c "}));
  EXPECT_EQ(world.views[0].innerAttributes[2], "0022");

  // The line lost its bar when the loop ended, and the next call goes on.
  Fresh();
  Look();
  Type("[Ret]");
  EXPECT_EQ(ListLoop(ListChoose, &offset, &current, nullptr, &row), 16);
  EXPECT_EQ(world.views[0].inner, (Rows{"^|b ", " |c ", "v|d "}));
  EXPECT_EQ(world.views[0].innerAttributes[2], "0022");
  EXPECT_EQ(LookAtWindow().innerAttributes[2], "0000");

  // Drawn without the bar, as a choice box does before its callback.
  DrawListLines(row, current, offset, nullptr, 0, 0);
  RefreshWindow();
  EXPECT_EQ(LookAtWindow().innerAttributes, (Rows{"0000", "0000", "0000"}));

  // A row the item cannot stand on (above it there are fewer items).
  Fresh();
  current = Find("b");
  row = 2;
  Look();
  Type("[Esc]");
  EXPECT_EQ(ListLoop(ListLeave, &offset, &current, nullptr, &row), 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(world.views[0].inner, (Rows{" |a ", " |b ", "v|c "}));
  CloseWindow(h);
}

TEST_F(ListBoxTest, Failures) {
  Items({"a", "b"});
  SetScrollWidth(3);
  const std::vector<uint8_t> before = Snapshot();

  // More rows than the screen has; a width that a byte cannot hold. The
  // reports give the window's height and width with its frame.
  EXPECT_EQ(Show(ListLeave, 30, 4), 1);
  EXPECT_EQ(Show(ListLeave, 3, 300), 1);
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorWindowDoesNotFit, -1, 2, {"32", "8"}},
                                            {'E', ErrorWindowDoesNotFit, -1, 2, {"5", "304"}}}));

  // No memory for the window.
  Reports().clear();
  FailAllocationsAfter(0);
  EXPECT_EQ(Show(ListLeave, 3, 4), 1);
  AllowAllocations();
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorWindowNotOpened, -2, 2, {"5", "8"}}}));
  EXPECT_EQ(SetScrollWidth(-1), 3);
  EXPECT_EQ(Snapshot(), before);

  // The loop without a window restores the keys it found.
  Reports().clear();
  SelectWindow(NoWindow);
  DisableKey(KeyDown);
  uint8_t keysBefore[EnabledKeyListSize] = {}, keysAfter[EnabledKeyListSize] = {};
  SaveEnabledKeys(keysBefore);
  Item* current = nullptr;
  int16_t row = 0, offset = 0;
  EXPECT_EQ(ListLoop(ListLeave, &offset, &current, nullptr, &row), 1);
  SaveEnabledKeys(keysAfter);
  EXPECT_EQ(std::memcmp(keysBefore, keysAfter, EnabledKeyListSize), 0);
  EXPECT_EQ(Reports(), (std::vector<Report>{{'E', ErrorNoWindow, -1, 2, {}}}));
}

int16_t FailingIdle() {
  return -9;
}

TEST_F(ListBoxTest, KeyboardFailureEndsTheBox) {
  Items({"a", "b"});
  SetIdleRoutine(FailingIdle, 0);
  Type("[Down]");
  Item* current = nullptr;
  EXPECT_EQ(Show(ListLeave, 3, 4, &current), -9);
  EXPECT_EQ(Text(current), "b");
  // With a callback, the failure is its code.
  int16_t seen = 0;
  callback = [&](int16_t code, Item**, int16_t*) -> int16_t {
    seen = code;
    return 3;
  };
  EXPECT_EQ(Show(ListLeave, 3, 4, nullptr, InvalidMessage, 0, nullptr, true), 3);
  EXPECT_EQ(seen, -9);
  ClearIdleRoutine();
}

}  // namespace
}  // namespace orvane::test::lists
