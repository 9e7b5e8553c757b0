// List boxes: the current item list in a framed box of a fixed number of
// rows, one item per row, scrolled through when the list is longer. The
// user finds items by typing the start of their text, marks items, and ends
// the box with one of the keys the caller allows; the caller learns which
// key (as a code) and which item was current. A callback may act on the
// chosen items while the box stays open.
//
// Inside the box, column 0 shows whether items precede or follow the visible
// ones, column 1 is a vertical line (or a mark of more text to the left),
// and the line text starts in column 2. With a scroll width, the column
// after the scrollable part is another vertical line (or a mark of more text
// to the right).
#pragma once

#include <cstdint>

#include "dialogs/caller_words.h"
#include "dialogs/item_list.h"
#include "messages/message_library.h"

namespace orvane {

// The exit set: which keys end the loop, and on which items the codes act.
constexpr uint16_t ListLeave = 0x0001;         // KeyLeave ends with 1
constexpr uint16_t ListInsert = 0x0002;        // KeyInsert ends with 2
constexpr uint16_t ListDelete = 0x0004;        // KeyDelete ends with 4 (with a current item)
constexpr uint16_t ListEdit = 0x0008;          // KeyEdit ends with 8 (with a current item)
constexpr uint16_t ListChoose = 0x0010;        // KeyReturn ends with 16 (with a current item)
constexpr uint16_t ListDeleteMarked = 0x0020;  // code 4 acts on the marked items
constexpr uint16_t ListTab = 0x0040;           // KeyTab ends with 64
constexpr uint16_t ListEditMarked = 0x0080;    // code 8 acts on the marked items
constexpr uint16_t ListChooseMarked = 0x0100;  // code 16 acts on the marked items
constexpr uint16_t ListLeft = 0x0200;          // KeyLeft ends with 512 instead of scrolling
constexpr uint16_t ListRight = 0x0400;         // KeyRight ends with 1024 instead of scrolling

// Result bits of a line routine.
constexpr int16_t LineMoreRight = 0x1;  // a mark at the scroll separator
constexpr int16_t LineMoreLeft = 0x2;   // a mark in column 1

// A line routine writes the text of item's line, from text offset on, into
// buffer: at most 81 characters and a NUL (the box pads it with blanks to
// width). It returns the LineMore bits.
constexpr int MaxLineText = 81;
using ListLineRoutine = int16_t (*)(const Item* item, int16_t offset, char* buffer, int16_t width);

// Called with the loop's code, the box's current item and row variables
// (which it may change, as it may change the list) and the caller's words.
// -1 keeps the box open; anything else ends it with that result. The items
// to act on are those with bit 0 of their flags set.
using ListCallback = int16_t (*)(int16_t code, Item** current, int16_t* row,
                                 const CallerWords& words);

// Sorts the current list and shows it in a box of rows item rows and width
// text columns (at least the scroll width), titled with the text of title
// (InvalidMessage: none), placed as PlaceWindow takes places. *current
// (when current is given) holds the item to start on (null: the first) and
// receives the item current at the end. A null line routine is
// CopyItemText. Gives 1 when the box cannot be placed or opened, else the
// loop's code, a negative keyboard failure, or the callback's result.
int16_t ListBox(MessageNumber title, int16_t rowPlace, int16_t columnPlace, int16_t rows,
                int16_t width, uint16_t flags, Item** current, int16_t scrollWidth,
                ListLineRoutine line, ListCallback callback, const CallerWords& words);

// Runs the list in the current window, which the caller has opened and
// framed, until a key of the exit set: the code, a negative keyboard
// failure, or 1 (after a report) when there is no current window. The
// offset, current item (null: the first) and current row are kept through
// the references from call to call.
int16_t ListLoop(uint16_t flags, int16_t* offset, Item** current, ListLineRoutine line,
                 int16_t* row);

// Draws every row of the current window's list with current on row, with
// or without its bar; with the bar and a search text of searchLength
// characters the text cursor stands on its last character.
void DrawListLines(int16_t row, Item* current, int16_t offset, ListLineRoutine line,
                   int16_t withBar, int16_t searchLength);

// The process-wide scroll width (0: no scrolling sideways): installs width,
// or leaves the setting for -1, and returns the setting it found.
int16_t SetScrollWidth(int16_t width);

// The default line routine: the item's text from offset on, at most width
// characters (and no more than the scroll width, when one is set); 0.
int16_t CopyItemText(const Item* item, int16_t offset, char* buffer, int16_t width);

// For tests: no scroll width.
void ResetListBoxForTests();

}  // namespace orvane
