// Menus: the current item list shown as a column of choices in a framed
// window. The user moves a highlight bar, jumps to an item by its hot
// letter or by typing the start of its text, and chooses; a callback does
// the work of each choice and says whether the menu stays open.
//
// Every item of a menu's list is made with AddMenuItem, which gives it the
// MenuEntry record that MenuBox reads and lays out.
#pragma once

#include <cstdint>

#include "dialogs/caller_words.h"
#include "dialogs/item_list.h"
#include "help/help_file.h"
#include "messages/message_library.h"

namespace orvane {

// The data record of a menu item; freed with its item.
struct MenuEntry {
  uint8_t flags;      // MenuSeparatorBefore
  uint8_t hotLetter;  // index of the hot letter in the item's text, or NoHotLetter
  uint8_t row;        // row and text column in the menu window, set by MenuBox
  uint8_t column;
  uint8_t length;             // characters of the text
  int16_t value;              // handed to the callback when the item is chosen
  HelpTopic helpTopic;        // while the item is current; NoHelpTopic: the menu's own
  MessageNumber description;  // reserved; always InvalidMessage
  uint16_t reserved;          // 0
};

// A separator line is drawn on an empty row above the item (never above
// the first row).
constexpr uint8_t MenuSeparatorBefore = 0x01;
constexpr uint8_t NoHotLetter = 0xFF;

constexpr int MenuTextMax = 79;    // characters of an item's text
constexpr int MenuSearchMax = 39;  // characters the type-to-search keeps

// MenuBox flags.
constexpr uint16_t MenuChooseOnMatch = 0x0001;  // an item found by typing is chosen at once
constexpr uint16_t MenuWrap = 0x0002;           // moving past either end goes round
constexpr uint16_t MenuNoEdgeExit = 0x0004;     // cancels MenuLeaveAtStart and MenuLeaveAtEnd
constexpr uint16_t MenuNoExplode = 0x0008;      // no opening animation
constexpr uint16_t MenuNoSort = 0x0010;         // the list's own order
constexpr uint16_t MenuNoMargin = 0x0020;       // texts from column 0, no margin line
constexpr uint16_t MenuLeaveAtEnd = 0x0040;     // moving past the last item ends with -1
constexpr uint16_t MenuLeaveAtStart = 0x0080;   // moving before the first item ends with -1
constexpr uint16_t MenuHorizontal = 0x0100;     // left and right keys, bar on the text only
constexpr uint16_t MenuNoRefresh = 0x0200;      // the caller brings the window to the screen

// MenuBox results of its own; every other result is the callback's or a value.
constexpr int16_t MenuCannotShow = -2;  // the window does not fit or did not open
constexpr int16_t MenuEmpty = -3;       // the list has no item

// Called with the chosen item's value after KeyReturn, or -1 after
// KeyLeave. It may change the current item through current. -1 keeps the
// menu open; anything else ends it and becomes MenuBox's result.
using MenuCallback = int16_t (*)(int16_t value, Item** current, const CallerWords& words);

// Appends an item with the text of message (at most MenuTextMax characters).
// Its first '~' is taken out and marks the character after it as the hot
// letter. The item, or null when memory is short (nothing is added then).
Item* AddMenuItem(MessageNumber message, int16_t value, HelpTopic helpTopic);

// Shows the current list as a menu titled with title (InvalidMessage: no
// title) at the places of PlaceWindow, framed in frameStyle (0: no frame),
// until the user's choice ends it. current, when given, holds the item to
// start on (null: the first) and receives the item current at the end.
// helpTopic is pushed on the help context stack meanwhile. The result:
// MenuEmpty, MenuCannotShow (after a report), the callback's result that
// ended the menu, or without a callback the chosen value or -1.
int16_t MenuBox(MessageNumber title, int16_t rowPlace, int16_t columnPlace, int16_t frameStyle,
                Item** current, uint16_t flags, HelpTopic helpTopic, MenuCallback callback,
                const CallerWords& words);

}  // namespace orvane
