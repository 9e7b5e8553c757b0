/*
 * Builds and runs menus from the current item list, each item carrying a MenuEntry as its data.
 * AddMenuItem fills that list one message at a time; MenuBox then gives the entries their rows and
 * columns, opens a window that fits them and hands over to MenuRun. MenuRun paints a bar on the
 * current item, reads a key, and moves, searches or chooses until something calls End. The list is
 * process-wide state that a callback may change in the middle of a run, so item pointers are
 * looked up in it again before they are used. The items must be added before MenuBox is called, as
 * an empty list gives MenuEmpty at once.
 */
#include "dialogs/menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "dialogs/collate.h"
#include "dialogs/note.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/cp437.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "runtime/screen/overlay_loader.h"
#include "windows/popup.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr int kHorizontalLine = 0;  // positions in the overlay's line characters
constexpr int kVerticalLine = 2;

// A key listed here needs its case in Dispatch, which ignores those it does not know.
constexpr uint8_t kVerticalKeys[] = {KeyLeave,  KeyReturn,    KeyUp,       KeyDown,      KeyTop,
                                     KeyBottom, KeyPageUp,    KeyPageDown, KeyLineStart, KeyLineEnd,
                                     KeyTab,    KeyBackspace, EndOfKeyList};
constexpr uint8_t kHorizontalKeys[] = {KeyLeave,     KeyReturn,    KeyLeft,     KeyRight,
                                       KeyLineStart, KeyLineEnd,   KeyTab,      KeyWordLeft,
                                       KeyWordRight, KeyBackspace, EndOfKeyList};

// Holds only for items whose data is a MenuEntry, as AddMenuItem makes them; the list must hold no
// others while a menu runs.
MenuEntry* EntryOf(const Item* item) {
  return static_cast<MenuEntry*>(item->data);
}

// Only a to z change; codes above the ASCII letters come back as they are.
uint8_t UpperCase(uint8_t ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 'a' + 'A') : ch;
}

uint8_t LineChar(int position) {
  const uint8_t* chars = LineCharTable();
  return chars != nullptr ? chars[position] : static_cast<uint8_t>(0);
}

// Compares addresses and never reads wanted, so it can be asked about an item that a callback may
// have freed.
bool InList(const Item* wanted) {
  for (const Item* item = FirstItem(); item != nullptr; item = item->next) {
    if (item == wanted) return true;
  }
  return false;
}

// One running menu: its window, its flags and the type-to-search text.
class MenuRun {
 public:
  MenuRun(uint16_t flags, HelpTopic helpTopic, MenuCallback callback, const CallerWords& words,
          WindowHandle window, int rows, int width)
      : flags_(flags),
        helpTopic_(helpTopic),
        callback_(callback),
        words_(words),
        window_(window),
        rows_(rows),
        width_(width) {}

  // The menu loop from the given item; the item current at the end stays
  // in current().
  int16_t Run(Item* start);
  Item* current() const { return current_; }

 private:
  bool Refreshing() const { return (flags_ & MenuNoRefresh) == 0; }
  void Refresh() const {
    if (Refreshing()) RefreshWindow();
  }
  int BarWidth(const Item* item) const;
  void PaintBar(const Item* item, int16_t attribute) const;
  void RestoreBar(const Item* item) const;
  void DrawItems() const;

  // Only sets the result; the loop in Run still finishes its current pass before it stops.
  void End(int16_t result) {
    result_ = result;
    running_ = false;
  }
  void Previous();
  void Next();
  void Choose(int16_t value);
  void EmptySearch();
  void Search(uint8_t ch);
  void TakeBackSearch();
  // Acts on a key number; true when it shortened the search text.
  bool Dispatch(int key);

  uint16_t flags_;
  HelpTopic helpTopic_;
  MenuCallback callback_;
  // Kept by reference, so the caller's words must outlive the run.
  const CallerWords& words_;
  WindowHandle window_;
  int rows_, width_;

  Item* current_ = nullptr;
  bool running_ = true;
  int16_t result_ = -1;
  // Typed characters in upper case, always NUL-terminated at searchLength_.
  char search_[MenuSearchMax + 1] = {};
  int searchLength_ = 0;
};

// A horizontal bar is as wide as its item's text. A vertical one fills the row from the text
// column on, so all bars are equally wide: in a window 20 wide with the margin, 18 cells from
// column 2.
int MenuRun::BarWidth(const Item* item) const {
  if (flags_ & MenuHorizontal) return EntryOf(item)->length;
  return (flags_ & MenuNoMargin) ? width_ : width_ - 2;
}

void MenuRun::PaintBar(const Item* item, int16_t attribute) const {
  const MenuEntry* e = EntryOf(item);
  PaintArea(e->row, e->column, 1, static_cast<int16_t>(BarWidth(item)), attribute);
}

// The bar's cells in the normal colour again, the hot letter in its own.
void MenuRun::RestoreBar(const Item* item) const {
  PaintBar(item, 0);
  const MenuEntry* e = EntryOf(item);
  if (e->hotLetter != NoHotLetter) PaintArea(e->row, e->column + e->hotLetter, 1, 1, 1);
}

void MenuRun::DrawItems() const {
  for (const Item* item = FirstItem(); item != nullptr; item = item->next) {
    const MenuEntry* e = EntryOf(item);
    // The line uses the blank row MenuBox left above the item. An item on row 0 has no such row
    // and gets no line.
    if ((e->flags & MenuSeparatorBefore) && e->row != 0) {
      FillArea(static_cast<int16_t>(e->row - 1), e->column, 1, static_cast<int16_t>(BarWidth(item)),
               LineChar(kHorizontalLine), 0);
    }
    WriteText(e->row, e->column, item->text, 0, e->length);
    if (e->hotLetter != NoHotLetter) PaintArea(e->row, e->column + e->hotLetter, 1, 1, 1);
  }
}

// At the first item, leaving takes precedence over wrapping, and leaving is for vertical menus
// only. With none of the flags the bar stays where it is.
void MenuRun::Previous() {
  if (current_->previous != nullptr) {
    current_ = current_->previous;
  } else if ((flags_ & MenuLeaveAtStart) && !(flags_ & (MenuHorizontal | MenuNoEdgeExit))) {
    End(-1);
  } else if (flags_ & MenuWrap) {
    current_ = LastItem();
  }
}

void MenuRun::Next() {
  if (current_->next != nullptr) {
    current_ = current_->next;
  } else if ((flags_ & MenuLeaveAtEnd) && !(flags_ & (MenuHorizontal | MenuNoEdgeExit))) {
    End(-1);
  } else if (flags_ & MenuWrap) {
    current_ = FirstItem();
  }
}

// With a callback the choice stays marked while it works in windows of
// its own; the menu is drawn again when it comes back.
void MenuRun::Choose(int16_t value) {
  if (callback_ == nullptr) {
    End(value);
    return;
  }
  PaintArea(0, 0, static_cast<int16_t>(rows_), static_cast<int16_t>(width_), 0);
  PaintBar(current_, 1);
  Refresh();
  SaveFocus();
  // The callback may move current_ or change the list. Its result ends the menu, except that -1
  // keeps it open.
  int16_t result = callback_(value, &current_, words_);
  RestoreFocus(window_);
  DrawItems();
  // An item that is not (or no longer) in the list cannot be shown, and a
  // list the callback emptied leaves nothing to choose.
  if (current_ == nullptr || !InList(current_)) current_ = FirstItem();
  if (current_ == nullptr) {
    // A callback's -1 asks to go on, which an empty list cannot do, so MenuEmpty takes its place.
    End(result != -1 ? result : MenuEmpty);
  } else if (result != -1) {
    End(result);
  }
}

// With the search text gone there is no typed character to point at.
void MenuRun::EmptySearch() {
  searchLength_ = 0;
  search_[0] = '\0';
  HideWindowCursor();
}

// Looks from the first item on each time. An item with a hot letter is compared by that letter and
// the newest character alone, one without by the whole search text. When nothing matches, the
// character is dropped again and the bar stays.
void MenuRun::Search(uint8_t ch) {
  ch = UpperCase(ch);
  if (searchLength_ == MenuSearchMax) {
    Beep();  // no item text is that long
    return;
  }
  search_[searchLength_++] = static_cast<char>(ch);
  search_[searchLength_] = '\0';
  for (Item* item = FirstItem(); item != nullptr; item = item->next) {
    const MenuEntry* e = EntryOf(item);
    bool byHotLetter = e->hotLetter != NoHotLetter;
    bool matches =
        byHotLetter ? UpperCase(static_cast<uint8_t>(item->text[e->hotLetter])) == ch
                    : CollateCompare(item->text, search_, static_cast<int16_t>(searchLength_)) == 0;
    if (!matches) continue;
    current_ = item;
    if (byHotLetter) {
      EmptySearch();
    } else {
      // The cursor stands on the last matched character: with the text at column 2 and three
      // characters typed, on column 4.
      SetWindowCursor(e->row, static_cast<int16_t>(e->column + searchLength_ - 1));
      ShowWindowCursor();
    }
    // Pushed as input rather than chosen here, so that the loop first moves the bar and the help
    // context to the found item.
    if (flags_ & MenuChooseOnMatch) PushInput(PushKindKey, KeyReturn);
    return;
  }
  search_[--searchLength_] = '\0';
  Beep();
}

// Takes the last typed character back and searches with what is left.
void MenuRun::TakeBackSearch() {
  // Needs at least two characters. Search appends its character itself, so the new last one is
  // removed too and passed in again: ABC becomes A, and Search('B') makes it AB.
  search_[--searchLength_] = '\0';
  auto ch = static_cast<uint8_t>(search_[--searchLength_]);
  search_[searchLength_] = '\0';
  Search(ch);
}

bool MenuRun::Dispatch(int key) {
  switch (key) {
    case KeyReturn:
      Choose(EntryOf(current_)->value);
      break;
    case KeyLeave:
      // Leaving goes through Choose as well, so a callback receives -1 and can keep the menu open.
      Choose(-1);
      break;
    case KeyUp:
    case KeyLeft:
    case KeyWordLeft:
      Previous();
      break;
    case KeyDown:
    case KeyRight:
    case KeyWordRight:
      Next();
      break;
    case KeyTab:
      // Tab goes round from the last item to the first whether or not MenuWrap is set.
      current_ = current_->next != nullptr ? current_->next : FirstItem();
      break;
    case KeyTop:
    case KeyLineStart:
    case KeyPageUp:
      current_ = FirstItem();
      break;
    case KeyBottom:
    case KeyLineEnd:
    case KeyPageDown:
      current_ = LastItem();
      break;
    case KeyBackspace:
      // With one character or none there is nothing left to search with, so the bar returns to the
      // first item.
      if (searchLength_ < 2) {
        current_ = FirstItem();
        EmptySearch();
        return false;
      }
      TakeBackSearch();
      return true;
    default:
      break;  // no other key is enabled
  }
  return false;
}

// An ordinary character with one of these codes acts as the logical key of
// that number.
bool ActsAsKey(uint8_t ch) {
  return ch == KeyBackspace || ch == KeyTab || (ch >= KeyUp && ch <= KeyWordRight);
}

int16_t MenuRun::Run(Item* start) {
  DrawItems();
  Refresh();
  uint8_t savedKeys[EnabledKeyListSize];
  SaveEnabledKeys(savedKeys);
  RestoreEnabledKeys((flags_ & MenuHorizontal) ? kHorizontalKeys : kVerticalKeys);

  // A start item that is null or not in the list gives way to the first one.
  current_ = start != nullptr && InList(start) ? start : FirstItem();
  PushHelpContext(helpTopic_);
  while (running_) {
    PaintBar(current_, 2);
    Refresh();
    HelpTopic topic = EntryOf(current_)->helpTopic;
    // Replaces the context pushed before the loop instead of pushing another, so the single pop at
    // the end balances it.
    ReplaceHelpContext(topic != NoHelpTopic ? topic : helpTopic_);

    Item* previous = current_;
    uint8_t byte = 0;
    int16_t got = ReadKey(&byte);
    if (got == 1) {
      bool shortened = Dispatch(byte);
      // Any logical key ends the search, except a Backspace that left some of its text.
      if (!shortened) EmptySearch();
    } else if (got == 0 && (byte == 0 || byte == 7)) {
      // The first byte of a two-byte key the table does not know: the
      // second goes with it.
      uint8_t dropped = 0;
      ReadKey(&dropped);
    } else if (got == 0 && ActsAsKey(byte)) {
      Dispatch(byte);
    } else {
      Search(byte);  // a failed read hands over 0x80 and searches with it
    }
    // The callback may have removed the item the bar stood on; its entry is read only if it is
    // still listed.
    if (InList(previous)) RestoreBar(previous);
  }

  HideWindowCursor();
  PaintArea(0, 0, static_cast<int16_t>(rows_), static_cast<int16_t>(width_), 0);
  // The last item stays marked in the closing picture; current_ is null when a callback emptied
  // the list.
  if (current_ != nullptr) PaintBar(current_, 1);
  Refresh();
  RestoreEnabledKeys(savedKeys);
  PopHelpContext();
  return result_;
}

}  // namespace

Item* AddMenuItem(MessageNumber message, int16_t value, HelpTopic helpTopic) {
  char text[MenuTextMax + 1];
  const char* source = GetMessage(message);
  if (source == nullptr) source = "";
  // The cut comes before the tilde is taken out, so a tilde within the limit counts towards it.
  std::size_t length = std::min(std::strlen(source), static_cast<std::size_t>(MenuTextMax));
  std::memcpy(text, source, length);
  text[length] = '\0';

  uint8_t hotLetter = NoHotLetter;
  if (char* tilde = std::strchr(text, '~'); tilde != nullptr) {
    // Closes the gap, NUL included, so the tilde's offset becomes the hot letter's: "Sa~ve" turns
    // into "Save" with hot letter 2 and length 4. Only the first tilde is treated this way.
    std::memmove(tilde, tilde + 1, std::strlen(tilde + 1) + 1);
    --length;
    // A tilde at the very end marks nothing.
    if (*tilde != '\0') hotLetter = static_cast<uint8_t>(tilde - text);
  }

  void* block = AllocateMemory(sizeof(MenuEntry));
  if (block == nullptr) return nullptr;
  auto* entry = new (block) MenuEntry{
      0, hotLetter, 0, 0, static_cast<uint8_t>(length), value, helpTopic, InvalidMessage, 0};
  Item* item = AddItem(text, entry);
  // Without an item nothing refers to the entry, so it is freed here.
  if (item == nullptr) FreeMemory(entry);
  return item;
}

int16_t MenuBox(MessageNumber title, int16_t rowPlace, int16_t columnPlace, int16_t frameStyle,
                Item** current, uint16_t flags, HelpTopic helpTopic, MenuCallback callback,
                const CallerWords& words) {
  if (FirstItem() == nullptr) return MenuEmpty;
  // Must come before the layout below, which hands out rows in list order.
  if ((flags & MenuNoSort) == 0) SortItems(nullptr);

  const int textColumn = (flags & MenuNoMargin) ? 0 : 2;
  int width = 0, rows = 0;
  for (Item* item = FirstItem(); item != nullptr; item = item->next) {
    MenuEntry* e = EntryOf(item);
    width = std::max(width, e->length + textColumn);
    // A separator takes a row of its own, except above the first item. Three items with a
    // separator before the third get rows 0, 1 and 3, four rows in all.
    if ((e->flags & MenuSeparatorBefore) && rows != 0) ++rows;
    e->row = static_cast<uint8_t>(rows);
    e->column = static_cast<uint8_t>(textColumn);
    ++rows;
  }
  width = std::max(width, 1);  // texts that are all empty still make a window
  int height = rows;

  // The title is copied: the message buffer is shared with every lookup.
  char titleText[MessageBufferSize];
  bool titled = title != InvalidMessage;
  if (titled) {
    const char* text = GetMessage(title);
    std::snprintf(titleText, sizeof titleText, "%s", text != nullptr ? text : "");
    // The title needs two columns more than its text: items 10 long with the margin ask for 12,
    // but a title of 14 widens the window to 16, or 18 with a frame.
    width = std::max(width, static_cast<int>(std::strlen(titleText)) + 2);
    height += 2;
  }
  int outerHeight = height, outerWidth = width;
  if (frameStyle != 0) {
    outerHeight += 2;
    outerWidth += 2;
  }

  CloseNote();
  uint8_t top = 0, left = 0;
  if (!PlacePopup(rowPlace, columnPlace, outerHeight, outerWidth, &top, &left)) {
    ShowMessage(MessageMenuTooBig, SeverityError);
    return MenuCannotShow;
  }
  WindowHandle window =
      OpenWindow(top, left, static_cast<int16_t>(outerHeight), static_cast<int16_t>(outerWidth),
                 static_cast<int16_t>(rows), static_cast<int16_t>(width), 1,
                 titled ? titleText : nullptr, 1, frameStyle, 1, 0, 0);
  if (!PopupOpened(window, outerHeight, outerWidth, {})) return MenuCannotShow;
  SelectWindow(window);

  if ((flags & MenuNoMargin) == 0) {
    FillArea(0, 1, static_cast<int16_t>(rows), 1, LineChar(kVerticalLine), 0);
  }
  if ((flags & (MenuNoRefresh | MenuNoExplode)) == 0) Explode(BlankCharacter, 1);

  MenuRun run(flags, helpTopic, callback, words, window, rows, width);
  int16_t result = run.Run(current != nullptr ? *current : nullptr);
  // Hands back the item current at the end, or null when a callback emptied the list.
  if (current != nullptr) *current = run.current();
  CloseWindow(window);
  return result;
}

}  // namespace orvane
