// Every key of a field as a table: the field's shape, the entry text, the
// keys typed, then what the caller's string, the cursor and the result are.
#include <gtest/gtest.h>

#include <cstring>

#include "field_fixture.h"

namespace orvane::test {
namespace {

// Rows of kCases fill this struct by position, so a member added or moved here has to be matched
// in the whole table. Apart from what, which only labels a failure, the members are either input
// to one edit or the state expected after it.
struct KeyCase {
  const char* what;
  // These set the virtual size, rows x columns, and the window's height. pageRows differs from
  // rows only in the page key cases: 28 characters in rows of five put the cursor at 5,3, and with
  // rows 3 to 5 in view the first [PgUp] goes to 3,3.
  int rows, columns, pageRows;  // virtual rows and columns, visible rows
  // Counts characters, not cells, and may be smaller than the field. With maxlen 5 in 20 cells,
  // the entry "abcde" starts with the cursor on its last character, 0,4, although the cell after
  // it is free.
  int maxlen;
  // The caller's string before the edit, and also what the field must show again after a cancel.
  const char* entry;
  const char* keys;  // the last one ends the edit
  // The caller's string afterwards. For an accepted edit it is also the text expected on the
  // virtual screen.
  const char* text;
  // Zero-based row and column on the virtual screen, not in the visible part, so "0,12" is valid
  // in a window ten wide. Twelve characters in rows of ten end at 1,2, while thirty fill three
  // such rows and leave the cursor on the last cell, 2,9.
  const char* cursor;
  // A sum of flags: 4 accepted, 1 changed, 2 cancelled, 8 empty. Clearing "abc" and accepting
  // gives 4 + 1 + 8 = 13. A cancel drops the changed flag, and empty then speaks of the caller's
  // string: "xy[Esc]" on an empty entry gives 2 + 8 = 10.
  int16_t result;
};

// A one-row field of 20 characters shown 10 wide; a field of three rows of
// ten; one of six rows of five shown three rows high for the page keys.
const KeyCase kCases[] = {
    // Typing and the results
    {"typing into an empty field", 1, 20, 1, 20, "", "abc[Ret]", "abc", "0,3", 5},
    {"typing inserts at the cursor", 1, 20, 1, 20, "abc", "[Left][Left]X[Ret]", "aXbc", "0,2", 5},
    {"accepting unchanged text", 1, 20, 1, 20, "abc", "[Ret]", "abc", "0,3", 4},
    {"accepting a cleared field", 1, 20, 1, 20, "abc", "[Bksp][Bksp][Bksp][Ret]", "", "0,0", 13},
    {"accepting an empty field untouched", 1, 20, 1, 20, "", "[Ret]", "", "0,0", 12},
    {"cancelling keeps the caller's string", 1, 20, 1, 20, "abc", "xy[Esc]", "abc", "0,5", 2},
    {"cancelling an empty entry", 1, 20, 1, 20, "", "xy[Esc]", "", "0,2", 10},
    {"changed back still carries the change", 1, 20, 1, 20, "abc", "x[Bksp][Ret]", "abc", "0,3", 5},
    // Deleting
    {"backspace deletes to the left", 1, 20, 1, 20, "abc", "[Left][Bksp][Ret]", "ac", "0,1", 5},
    {"backspace at the start does nothing", 1, 20, 1, 20, "abc", "[Top][Bksp][Ret]", "abc", "0,0",
     4},
    {"delete at the cursor", 1, 20, 1, 20, "abc", "[Top][Del][Ret]", "bc", "0,0", 5},
    {"delete after the text does nothing", 1, 20, 1, 20, "abc", "[Del][Ret]", "abc", "0,3", 4},
    // A full field
    {"a full entry puts the cursor on its last character", 1, 20, 1, 5, "abcde", "[Ret]", "abcde",
     "0,4", 4},
    {"a full field ignores typing", 1, 20, 1, 5, "abcde", "xy[Ret]", "abcde", "0,4", 4},
    {"delete on the last character of a full field", 1, 20, 1, 5, "abcde", "[Del]x[Ret]", "abcdx",
     "0,5", 5},
    {"filling the last cell keeps the cursor on it", 1, 5, 1, 5, "abc", "de[Ret]", "abcde", "0,4",
     5},
    // Moves in one row
    {"right stops after the text", 1, 20, 1, 20, "abc", "[Left][Right][Right][Right]x[Ret]", "abcx",
     "0,4", 5},
    {"left stops at the start", 1, 20, 1, 20, "ab", "[Left][Left][Left]x[Ret]", "xab", "0,1", 5},
    {"start and end of the row", 1, 20, 1, 20, "abc", "[Home]x[End]y[Ret]", "xabcy", "0,5", 5},
    {"top and bottom", 1, 20, 1, 20, "abc", "[Top]x[Bottom]y[Ret]", "xabcy", "0,5", 5},
    {"up and down in one row stay", 1, 20, 1, 20, "abc", "[Left][Up][Down]x[Ret]", "abxc", "0,3",
     5},
    {"page keys in one row stay", 1, 20, 1, 20, "abc", "[Left][PgUp][PgDn]x[Ret]", "abxc", "0,3",
     5},
    // Words: a0 b1 _2 c3 d4 _5 e6 f7 _8 _9 g10 h11 (blanks and underscores part them)
    {"word right to the next word", 1, 20, 1, 20, "ab cd_ef  gh", "[Top][WRight][Ret]",
     "ab cd_ef  gh", "0,3", 4},
    {"word right past an underscore", 1, 20, 1, 20, "ab cd_ef  gh", "[Top][WRight][WRight][Ret]",
     "ab cd_ef  gh", "0,6", 4},
    {"word right past two blanks", 1, 20, 1, 20, "ab cd_ef  gh",
     "[Top][WRight][WRight][WRight][Ret]", "ab cd_ef  gh", "0,10", 4},
    {"word right from the last word to the end", 1, 20, 1, 20, "ab cd_ef  gh",
     "[Top][WRight][WRight][WRight][WRight][WRight][Ret]", "ab cd_ef  gh", "0,12", 4},
    {"word right from leading blanks", 1, 20, 1, 20, "  ab", "[Top][WRight][Ret]", "  ab", "0,2",
     4},
    {"word left to the start of the word", 1, 20, 1, 20, "ab cd_ef  gh", "[WLeft][Ret]",
     "ab cd_ef  gh", "0,10", 4},
    {"word left over blanks", 1, 20, 1, 20, "ab cd_ef  gh", "[WLeft][WLeft][Ret]", "ab cd_ef  gh",
     "0,6", 4},
    {"word left to the start of the field", 1, 20, 1, 20, "ab cd_ef  gh",
     "[WLeft][WLeft][WLeft][WLeft][WLeft][Ret]", "ab cd_ef  gh", "0,0", 4},
    {"word left inside a word", 1, 20, 1, 20, "abc", "[Left][WLeft][Ret]", "abc", "0,0", 4},
    // Three rows of ten
    {"typing wraps onto the next row", 3, 10, 3, 30, "", "0123456789ab[Ret]", "0123456789ab", "1,2",
     5},
    {"ten characters: the cursor after them", 3, 10, 3, 30, "0123456789", "[Ret]", "0123456789",
     "1,0", 4},
    {"ten characters: right from the row's end", 3, 10, 3, 30, "0123456789", "[Left][Right][Ret]",
     "0123456789", "1,0", 4},
    {"ten characters: down from after them", 3, 10, 3, 30, "0123456789", "[Down][Ret]",
     "0123456789", "0,9", 4},
    {"backspace at a row's start joins the rows", 3, 10, 3, 30, "0123456789ab", "[Home][Bksp][Ret]",
     "012345678ab", "0,9", 5},
    {"up keeps the column", 3, 10, 3, 30, "0123456789ab", "[Up][Ret]", "0123456789ab", "0,2", 4},
    {"down cuts the column to the text", 3, 10, 3, 30, "0123456789012345678901234",
     "[Top][End][Down][Down][Ret]", "0123456789012345678901234", "2,5", 4},
    {"down keeps a column inside the text", 3, 10, 3, 30, "0123456789012345678901234",
     "[Top][Right][Down][Down][Down][Ret]", "0123456789012345678901234", "2,1", 4},
    {"end of a full row", 3, 10, 3, 30, "0123456789012", "[Up][End][Ret]", "0123456789012", "0,9",
     4},
    {"bottom of a full field", 3, 10, 3, 30, "012345678901234567890123456789", "[Top][Bottom][Ret]",
     "012345678901234567890123456789", "2,9", 4},
    {"filling the last row keeps the cursor on its last cell", 3, 10, 3, 30,
     "01234567890123456789012345678", "x[Ret]", "01234567890123456789012345678x", "2,9", 5},
    {"delete in a middle row moves the rows after it", 3, 10, 3, 30, "0123456789abcdefghijABC",
     "[Up][Home][Del][Ret]", "0123456789bcdefghijABC", "1,0", 5},
    // Six rows of five, three shown: the page keys (28 characters end at 5,3)
    {"page up to the top of the page", 6, 5, 3, 30, "abcdefghijklmnopqrstuvwxyz01", "[PgUp][Ret]",
     "abcdefghijklmnopqrstuvwxyz01", "3,3", 4},
    {"page up from a page's top", 6, 5, 3, 30, "abcdefghijklmnopqrstuvwxyz01", "[PgUp][PgUp][Ret]",
     "abcdefghijklmnopqrstuvwxyz01", "1,3", 4},
    {"page up to the first row", 6, 5, 3, 30, "abcdefghijklmnopqrstuvwxyz01",
     "[PgUp][PgUp][PgUp][Ret]", "abcdefghijklmnopqrstuvwxyz01", "0,3", 4},
    {"page down to the bottom of the page", 6, 5, 3, 30, "abcdefghijklmnopqrstuvwxyz01",
     "[Top][End][PgDn][Ret]", "abcdefghijklmnopqrstuvwxyz01", "2,4", 4},
    {"page down from a page's bottom", 6, 5, 3, 30, "abcdefghijklmnopqrstuvwxyz01",
     "[Top][End][PgDn][PgDn][Ret]", "abcdefghijklmnopqrstuvwxyz01", "4,4", 4},
    {"page down stops at the text's last row", 6, 5, 3, 30, "abcdefghijklmnopqrstuvwxyz01",
     "[Top][End][PgDn][PgDn][PgDn][Ret]", "abcdefghijklmnopqrstuvwxyz01", "5,3", 4},
    // Keys the field does not take
    {"keys outside the field's list do nothing", 1, 20, 1, 20, "abc", "[Tab][F3][F4][F5]x[Ret]",
     "abcx", "0,4", 5},
};

// Runs the table in one test, with a new window and script for each row. The edit runs to its end
// inside EditField, and the window stays open afterwards so that its cursor and virtual screen can
// still be read. The checks are EXPECTs, so one failing row does not hide those after it.
TEST_F(FieldTest, EveryKey) {
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // Nothing in the loop closes the field window, so the window of the row before is dropped
    // here.
    InitWindows();
    // At most ten columns are visible, so the 20-column fields are wider than their window and
    // long texts reach past its edge.
    OpenField(10, 20, c.pageRows, std::min(c.columns, 10), c.rows, c.columns);
    // The keys must be in place before EditField is called, since it reads them before it returns.
    StartScript({Keys(c.keys)});
    // EditField is given maxlen but not the size of this buffer, so it must hold maxlen characters
    // and the terminator. The largest maxlen in the table is 30; a case above 63 needs a bigger
    // array.
    char text[64];
    std::strcpy(text, c.entry);
    int16_t result = EditField(text, static_cast<uint8_t>(c.maxlen), 0, NoWindow, nullptr, words_);
    EXPECT_EQ(result, c.result);
    // Compares contents; EXPECT_EQ on a char array and a pointer would compare addresses.
    EXPECT_STREQ(text, c.text);
    // Reads the current window, so it relies on the field still being current after the edit. A
    // cancel restores the text but not the cursor: "xy[Esc]" on "abc" leaves it at 0,5.
    EXPECT_EQ(Cursor(), c.cursor);
    // What the field shows is the text it ended with.
    std::string shown = result & FieldAccepted ? c.text : c.entry;
    // Covers all the cells, including those scrolled out of view, so a character left behind by a
    // delete or a cancel shows up as a mismatch against the blanks.
    EXPECT_EQ(VirtualText(), Padded(shown, static_cast<std::size_t>(c.rows * c.columns)));
    // Keys still waiting would mean that the edit ended before the last key of the row.
    EXPECT_TRUE(script.ready.empty());
  }
}

}  // namespace
}  // namespace orvane::test
