#include "dialogs/list_box.h"

#include <algorithm>
#include <cstring>

#include "dialogs/collate.h"
#include "dialogs/note.h"
#include "keyboard/keyboard.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/dos/dos.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/screen/screen.h"
#include "windows/popup.h"
#include "windows/window.h"

namespace orvane {
namespace {

// Entries of the overlay's line characters.
constexpr int kVerticalLine = 2;
constexpr int kMoreAbove = 40;
constexpr int kMoreBelow = 41;
constexpr int kMoreLeft = 42;
constexpr int kMoreRight = 43;

// Attribute indexes of a line.
constexpr int16_t kNormal = 0;
constexpr int16_t kMarked = 1;
constexpr int16_t kBar = 2;
constexpr int16_t kMarkedBar = 5;

constexpr uint16_t kMarkingFlags = ListDeleteMarked | ListEditMarked | ListChooseMarked;
constexpr uint8_t kTakeBack = 8;  // the ordinary character that takes back a search character
constexpr uint8_t kRepaint = 0x12;

// A line is padded in a buffer that holds the widest window's line and the
// longest text a line routine may write.
constexpr int kLineBufferSize = 256;

constexpr uint8_t kLoopKeys[] = {KeyLeave,     KeyBackspace, KeyRestore, KeyInsert,   KeyDelete,
                                 KeyEdit,      KeyReturn,    KeyMark,    KeyTab,      KeyUp,
                                 KeyDown,      KeyLeft,      KeyRight,   KeyTop,      KeyBottom,
                                 KeyLineStart, KeyLineEnd,   KeyPageUp,  KeyPageDown, EndOfKeyList};

struct ListBoxState {
  int16_t scrollWidth;
};
constinit ListBoxState listBox = {0};

char LineChar(int entry) {
  return static_cast<char>(LineCharTable()[entry]);
}

// What the loop needs of the current window: the rows it writes and the
// width of a line's text (the window's columns less the two mark columns).
struct Box {
  int rows;
  int columns;
  int lineWidth;
  int scrollWidth;
};

bool CurrentBox(Box* box) {
  const WindowHandle current = CurrentWindow(nullptr);
  if (current == NoWindow) return false;
  const WindowArea area = WritableArea(current);
  box->rows = area.rows;
  box->columns = area.columns;
  box->lineWidth = std::max(box->columns - 2, 0);
  box->scrollWidth = listBox.scrollWidth;
  return true;
}

int16_t LineAttribute(const Item* item, bool bar) {
  const bool marked = (item->flags & ItemMarked) != 0;
  if (bar) return marked ? kMarkedBar : kBar;
  return marked ? kMarked : kNormal;
}

void WriteCell(int row, int column, char character) {
  WriteText(static_cast<int16_t>(row), static_cast<int16_t>(column), &character, kNormal, 1);
}

// The separator and the column after it keep attribute 0 whatever the line's.
void KeepSeparatorPlain(const Box& box, int row) {
  if (box.scrollWidth > 0) {
    PaintArea(static_cast<int16_t>(row), static_cast<int16_t>(box.scrollWidth + 2), 1, 2, kNormal);
  }
}

void PaintLine(const Box& box, int row, const Item* item, bool bar) {
  PaintArea(static_cast<int16_t>(row), 2, 1, static_cast<int16_t>(box.lineWidth),
            LineAttribute(item, bar));
  KeepSeparatorPlain(box, row);
}

void DrawLine(const Box& box, int row, const Item* item, int offset, ListLineRoutine line,
              bool bar) {
  char text[kLineBufferSize];
  text[0] = '\0';
  int16_t more =
      line(item, static_cast<int16_t>(offset), text, static_cast<int16_t>(box.lineWidth));
  text[kLineBufferSize - 1] = '\0';
  int length = static_cast<int>(strnlen(text, static_cast<std::size_t>(box.lineWidth)));
  std::fill(text + length, text + box.lineWidth, ' ');
  WriteText(static_cast<int16_t>(row), 2, text, LineAttribute(item, false),
            static_cast<int16_t>(box.lineWidth));
  if (bar) {
    PaintArea(static_cast<int16_t>(row), 2, 1, static_cast<int16_t>(box.lineWidth),
              LineAttribute(item, true));
  }
  if (box.scrollWidth > 0) {
    WriteCell(row, box.scrollWidth + 2,
              LineChar((more & LineMoreRight) != 0 ? kMoreRight : kVerticalLine));
    KeepSeparatorPlain(box, row);
  }
  WriteCell(row, 1, LineChar((more & LineMoreLeft) != 0 ? kMoreLeft : kVerticalLine));
}

// A row below the end of the list, as the loop's start leaves it.
void BlankLine(const Box& box, int row) {
  FillArea(static_cast<int16_t>(row), 1, 1, static_cast<int16_t>(box.columns - 1), ' ', kNormal);
  WriteCell(row, 1, LineChar(kVerticalLine));
  if (box.scrollWidth > 0) WriteCell(row, box.scrollWidth + 2, LineChar(kVerticalLine));
}

// The item row places above item (as far as the list goes).
Item* TopItem(Item* item, int row) {
  for (int i = 0; i < row && item != nullptr && item->previous != nullptr; ++i) {
    item = item->previous;
  }
  return item;
}

void DrawScrollMarks(const Box& box, Item* current, int row) {
  if (box.rows == 0) return;
  Item* top = TopItem(current, row);
  WriteCell(0, 0, top != nullptr && top->previous != nullptr ? LineChar(kMoreAbove) : ' ');
  Item* after = top;
  for (int i = 0; i < box.rows && after != nullptr; ++i) after = after->next;
  WriteCell(box.rows - 1, 0, after != nullptr ? LineChar(kMoreBelow) : ' ');
}

// The item's place in the current list from 0, or -1 when it is not in it.
int Position(const Item* item) {
  int position = 0;
  for (Item* i = FirstItem(); i != nullptr; i = i->next, ++position) {
    if (i == item) return position;
  }
  return -1;
}

// The row for current after a jump from anchor, which stood on oldRow: its
// row on the page as it was, or the nearest edge row when it is off that
// page, so the page scrolls as little as it can; and no empty rows at the
// bottom while the list is long enough. A current item that is not in the list (a
// callback changed it) is reported and the first item takes its place: it
// may have been freed, so it is never read.
int PageRow(const Box& box, Item* anchor, Item** current, int oldRow) {
  if (*current == nullptr) return 0;
  const int ci = Position(*current);
  const int ai = anchor != nullptr ? Position(anchor) : ci;
  if (ci < 0 || ai < 0) {
    ShowMessage(MessageItemNotInList, SeverityWarning, {FormatArg::Text("")});
    if (ci < 0) *current = FirstItem();
    return 0;
  }
  int after = 0;
  for (Item* i = (*current)->next; i != nullptr && after < box.rows; i = i->next) ++after;
  int r = anchor != nullptr ? oldRow + ci - ai : ci;
  r = std::min(r, ci);
  r = std::max(r, 0);
  r = std::min(r, box.rows - 1);
  if (r + after < box.rows) r = std::min(box.rows - after - 1, ci);
  return std::max(r, 0);
}

// The loop's working state between keys.
struct Loop {
  Box box;
  uint16_t flags;
  ListLineRoutine line;
  Item* current;
  int row;
  int offset;
  char search[MaxLineText + 1];
  int searchLength;
  Item* searchStart;
  Item* anchor;
  bool rebuild;  // the current item moved by a jump: find its row again
  bool redraw;   // bring the window to the screen even with input waiting
  bool draw;     // every line must be drawn again
};

int TextLength(const Item* item) {
  return static_cast<int>(std::strlen(item->text));
}

void Jump(Loop& loop, Item* to) {
  loop.anchor = loop.current;
  loop.current = to;
  loop.rebuild = true;
}

// The bar moves to the item steps places away (negative: up) on the page.
void MoveBar(Loop& loop, int steps) {
  PaintLine(loop.box, loop.row, loop.current, false);
  for (; steps < 0; ++steps, --loop.row) loop.current = loop.current->previous;
  for (; steps > 0; --steps, ++loop.row) loop.current = loop.current->next;
  PaintLine(loop.box, loop.row, loop.current, true);
}

// The bar leaves the edge row, the page scrolls one line and the new
// current item's line comes in at that edge with the bar.
void ScrollOneLine(Loop& loop, Item* to, int16_t direction) {
  const Box& box = loop.box;
  PaintLine(box, loop.row, loop.current, false);
  ScrollArea(0, 1, static_cast<int16_t>(box.rows), static_cast<int16_t>(box.columns - 1), kNormal,
             1, direction);
  loop.current = to;
  DrawLine(box, loop.row, to, loop.offset, loop.line, true);
}

void KeyUpMove(Loop& loop) {
  Item* previous = loop.current->previous;
  if (previous == nullptr) return;
  if (loop.row > 0) {
    MoveBar(loop, -1);
  } else {
    ScrollOneLine(loop, previous, ScrollDown);
  }
}

void KeyDownMove(Loop& loop) {
  Item* next = loop.current->next;
  if (next == nullptr) return;
  if (loop.row < loop.box.rows - 1) {
    MoveBar(loop, 1);
  } else {
    ScrollOneLine(loop, next, ScrollUp);
  }
}

void PageUp(Loop& loop) {
  if (loop.row > 0) {
    MoveBar(loop, -loop.row);
    return;
  }
  Item* to = loop.current;
  for (int i = 0; i < loop.box.rows - 1 && to->previous != nullptr; ++i) to = to->previous;
  Jump(loop, to);
}

void PageDown(Loop& loop) {
  if (loop.row < loop.box.rows - 1) {
    int steps = 0;
    for (Item* i = loop.current; steps < loop.box.rows - 1 - loop.row && i->next != nullptr;
         i = i->next) {
      ++steps;
    }
    if (steps > 0) MoveBar(loop, steps);
    return;
  }
  Item* to = loop.current;
  for (int i = 0; i < loop.box.rows - 1 && to->next != nullptr; ++i) to = to->next;
  Jump(loop, to);
}

// Type-to-search with ch, or with the last character taken back (ch < 0):
// the first item from the search start whose text begins with the search
// text becomes current; when none does, the character goes again.
void Search(Loop& loop, int ch) {
  if (ch < 0) {
    if (loop.searchLength > 0) --loop.searchLength;
    loop.searchStart = FirstItem();
  } else {
    if (loop.searchLength == MaxLineText) {
      Beep();
      return;
    }
    loop.search[loop.searchLength++] = static_cast<char>(ch);
  }
  loop.search[loop.searchLength] = '\0';
  Item* found = nullptr;
  for (Item* i = loop.searchStart; i != nullptr; i = i->next) {
    if (loop.searchLength == 0 ||
        CollateCompare(i->text, loop.search, static_cast<int16_t>(loop.searchLength)) == 0) {
      found = i;
      break;
    }
  }
  if (found == nullptr) {
    Beep();
    if (ch >= 0) loop.search[--loop.searchLength] = '\0';
    return;
  }
  const int scroll = loop.box.scrollWidth;
  loop.offset = scroll > 0 && loop.searchLength > scroll ? loop.searchLength - scroll : 0;
  Jump(loop, found);
  loop.searchStart = found;
}

// Acts on a logical key; true with *code when the key ends the loop.
bool Act(Loop& loop, uint8_t key, int16_t* code) {
  const uint16_t flags = loop.flags;
  Item* const current = loop.current;
  auto end = [&](uint16_t flag, bool needsItem) {
    if ((flags & flag) == 0 || (needsItem && current == nullptr)) return false;
    *code = static_cast<int16_t>(flag);
    return true;
  };
  const int scroll = loop.box.scrollWidth;
  switch (key) {
    case KeyLeave:
      return end(ListLeave, false);
    case KeyInsert:
      return end(ListInsert, false);
    case KeyDelete:
      return end(ListDelete, true);
    case KeyEdit:
      return end(ListEdit, true);
    case KeyReturn:
      return end(ListChoose, true);
    case KeyTab:
      return end(ListTab, false);
    case KeyLeft:
      if (end(ListLeft, false)) return true;
      if (loop.offset > 0) {
        --loop.offset;
        loop.draw = true;
      }
      return false;
    case KeyRight:
      if (end(ListRight, false)) return true;
      if (current != nullptr && scroll > 0 && TextLength(current) - loop.offset > scroll) {
        ++loop.offset;
        loop.draw = true;
      }
      return false;
    case KeyRestore:
      ClearItemFlags();
      loop.draw = true;
      return false;
    case KeyLineStart:
      loop.offset = 0;
      loop.draw = true;
      return false;
    default:
      break;
  }
  if (current == nullptr) return false;  // the keys below move through the list
  switch (key) {
    case KeyMark:
      if ((flags & kMarkingFlags) != 0) {
        current->flags ^= ItemMarked;
        PaintLine(loop.box, loop.row, current, true);
      }
      break;
    case KeyUp:
      KeyUpMove(loop);
      break;
    case KeyDown:
      KeyDownMove(loop);
      break;
    case KeyTop:
      Jump(loop, FirstItem());
      break;
    case KeyBottom:
      Jump(loop, LastItem());
      break;
    case KeyLineEnd:
      if (scroll > 0 && TextLength(current) > scroll) {
        loop.offset = TextLength(current) - scroll;
        loop.draw = true;
      }
      break;
    case KeyPageUp:
      PageUp(loop);
      break;
    case KeyPageDown:
      PageDown(loop);
      break;
    default:
      break;
  }
  return false;
}

void DrawAll(Loop& loop, bool bar) {
  DrawListLines(static_cast<int16_t>(loop.row), loop.current, static_cast<int16_t>(loop.offset),
                loop.line, bar ? 1 : 0, static_cast<int16_t>(bar ? loop.searchLength : 0));
  loop.draw = false;
}

bool InList(const Item* item) {
  return Position(item) >= 0;
}

// The box's frame and title in attribute index 1, or 0 while a callback works.
void SetFrameLook(int16_t attribute) {
  const WindowHandle current = CurrentWindow(nullptr);
  if (current == NoWindow) return;
  SetFrameAttributes(current, attribute, attribute);
  DrawFrame();
}

}  // namespace

int16_t SetScrollWidth(int16_t width) {
  const int16_t old = listBox.scrollWidth;
  if (width >= 0) listBox.scrollWidth = width;
  return old;
}

int16_t CopyItemText(const Item* item, int16_t offset, char* buffer, int16_t width) {
  buffer[0] = '\0';
  if (item == nullptr || item->text == nullptr) return 0;
  const int length = static_cast<int>(std::strlen(item->text));
  const int from = std::clamp<int>(offset, 0, length);
  int count = std::min({length - from, std::max<int>(width, 0), MaxLineText});
  if (listBox.scrollWidth > 0) count = std::min<int>(count, listBox.scrollWidth);
  std::memcpy(buffer, item->text + from, static_cast<std::size_t>(count));
  buffer[count] = '\0';
  return 0;
}

void DrawListLines(int16_t row, Item* current, int16_t offset, ListLineRoutine line,
                   int16_t withBar, int16_t searchLength) {
  Box box;
  if (!CurrentBox(&box)) return;
  if (line == nullptr) line = CopyItemText;
  Item* item = TopItem(current, row);
  int currentRow = -1;
  for (int r = 0; r < box.rows; ++r) {
    if (item == nullptr) {
      BlankLine(box, r);
      continue;
    }
    const bool bar = withBar != 0 && item == current;
    if (item == current) currentRow = r;
    DrawLine(box, r, item, offset, line, bar);
    item = item->next;
  }
  if (withBar != 0 && searchLength > 0 && currentRow >= 0) {
    // On the last typed character, kept inside the window so that the view
    // never scrolls sideways.
    int column = std::clamp(searchLength - offset + 1, 2, std::max(box.columns - 1, 0));
    SetWindowCursor(static_cast<int16_t>(currentRow), static_cast<int16_t>(column));
    ShowWindowCursor();
  } else {
    HideWindowCursor();
  }
}

int16_t ListLoop(uint16_t flags, int16_t* offset, Item** current, ListLineRoutine line,
                 int16_t* row) {
  uint8_t savedKeys[EnabledKeyListSize];
  SaveEnabledKeys(savedKeys);
  RestoreEnabledKeys(kLoopKeys);

  Loop loop{};
  if (!CurrentBox(&loop.box)) {
    ReportError(ErrorNoWindow, NoWindow, SeverityError);
    RestoreEnabledKeys(savedKeys);
    return 1;
  }
  const Box& box = loop.box;
  loop.flags = flags;
  loop.line = line != nullptr ? line : CopyItemText;
  loop.current = current != nullptr && *current != nullptr ? *current : FirstItem();
  loop.row = row != nullptr ? *row : 0;
  loop.offset = offset != nullptr ? std::max<int>(*offset, 0) : 0;

  ClearWindow();
  FillArea(0, 1, static_cast<int16_t>(box.rows), 1, LineChar(kVerticalLine), kNormal);
  if (box.scrollWidth > 0) {
    FillArea(0, static_cast<int16_t>(box.scrollWidth + 2), static_cast<int16_t>(box.rows), 1,
             LineChar(kVerticalLine), kNormal);
  }
  loop.anchor = loop.current;
  loop.searchStart = FirstItem();
  loop.rebuild = true;
  loop.redraw = true;

  int16_t code = 0;
  for (;;) {
    if (loop.rebuild) {
      loop.row = PageRow(box, loop.anchor, &loop.current, loop.row);
      loop.draw = true;
      loop.rebuild = false;
    }
    // While typed input waits, the screen is brought up to date only later.
    if (loop.redraw || KeyPending() != 1) {
      loop.redraw = false;
      if (loop.draw) DrawAll(loop, true);
      DrawScrollMarks(box, loop.current, loop.row);
      RefreshWindow();
    }
    uint8_t byte = 0;
    const int16_t got = ReadKey(&byte);
    if (got < 0) {
      code = got;
      break;
    }
    if (got == 1 && byte != KeyBackspace) {
      HideWindowCursor();
      loop.searchLength = 0;
      loop.search[0] = '\0';
      loop.searchStart = FirstItem();
      if (Act(loop, byte, &code)) break;
    } else if (got == 1 || byte == kTakeBack) {
      Search(loop, -1);
    } else if (byte == kRepaint) {
      loop.anchor = loop.current;
      loop.rebuild = true;
    } else {
      Search(loop, byte);
    }
  }

  // The current line loses its bar once a key ended the loop.
  if (loop.rebuild) {
    loop.row = PageRow(box, loop.anchor, &loop.current, loop.row);
    loop.draw = true;
  }
  const bool keepBar = code < 0 || loop.current == nullptr;
  if (loop.draw) {
    DrawAll(loop, keepBar);
  } else if (!keepBar) {
    PaintLine(box, loop.row, loop.current, false);
  }
  DrawScrollMarks(box, loop.current, loop.row);
  RefreshWindow();

  if (current != nullptr) *current = loop.current;
  if (row != nullptr) *row = static_cast<int16_t>(loop.row);
  if (offset != nullptr) *offset = static_cast<int16_t>(loop.offset);
  RestoreEnabledKeys(savedKeys);
  return code;
}

int16_t ListBox(MessageNumber title, int16_t rowPlace, int16_t columnPlace, int16_t rows,
                int16_t width, uint16_t flags, Item** current, int16_t scrollWidth,
                ListLineRoutine line, ListCallback callback, const CallerWords& words) {
  const int16_t scroll = std::max<int16_t>(scrollWidth, 0);
  width = std::max(width, scroll);
  SortItems(nullptr);
  Item* item = current != nullptr && *current != nullptr ? *current : FirstItem();
  // A registered slot never filled gives no text: no title then.
  const bool titled = title != InvalidMessage && GetMessage(title) != nullptr;
  const int outerRows = rows + (titled ? 4 : 2);
  const int outerWidth = width + (scroll > 0 ? 6 : 4);
  if (line == nullptr) line = CopyItemText;

  uint8_t top = 0, left = 0;
  if (!PlacePopup(rowPlace, columnPlace, outerRows, outerWidth, &top, &left, {})) return 1;

  ClearItemFlags();
  const int16_t callerScroll = SetScrollWidth(scroll);
  CloseNote();
  const WindowHandle box = OpenWindow(
      top, left, static_cast<int16_t>(outerRows), static_cast<int16_t>(outerWidth),
      static_cast<int16_t>(outerRows - (titled ? 4 : 2)), static_cast<int16_t>(outerWidth - 2), 1,
      titled ? GetMessage(title) : nullptr, 1, 2, 1, 0, 0);
  if (!PopupOpened(box, outerRows, outerWidth, {})) {
    SetScrollWidth(callerScroll);
    return 1;
  }
  SelectWindow(box);
  Explode(' ', 1);

  int16_t offset = 0, row = 0, result = 0;
  for (;;) {
    const int16_t code = ListLoop(flags, &offset, &item, line, &row);

    // Which items the code acts on: those with bit 0 set. Marks wait in
    // bit 1 while the code acts on the current item alone.
    bool shifted = false;
    Item* flagged = nullptr;
    if (code >= 0) {
      bool changed = false;
      const bool alone = (code == ListDelete && (flags & ListDeleteMarked) == 0) ||
                         (code == ListEdit && (flags & ListEditMarked) == 0) ||
                         (code == ListChoose && (flags & ListChooseMarked) == 0);
      if (AnyItemMarked() != 0) {
        if (code == ListInsert || alone) {
          ShiftItemFlagsUp();
          shifted = changed = true;
          if (alone && item != nullptr) item->flags |= ItemMarked;
        }
      } else if (code != ListLeave && code != ListInsert && code != ListTab && item != nullptr) {
        item->flags |= ItemMarked;
        flagged = item;
        changed = true;
      }
      if (changed) {
        DrawListLines(row, item, offset, line, 0, 0);
        RefreshWindow();
      }
    }
    if (callback == nullptr) {
      result = code;
      break;
    }
    const bool dimmed = code >= 0;
    if (dimmed) SetFrameLook(0);
    SetScrollWidth(callerScroll);
    result = callback(code, &item, &row, words);
    if (shifted) {
      ShiftItemFlagsDown();
    } else if (flagged != nullptr && InList(flagged)) {
      // The item flagged for the callback, wherever the callback left the
      // current item (and only while it is still in the list).
      flagged->flags &= static_cast<uint8_t>(~ItemMarked);
    }
    CloseNote();
    if (result != -1) break;
    SetScrollWidth(scroll);
    SelectWindow(box);
    if (dimmed) SetFrameLook(1);
  }

  CloseWindow(box);
  SetScrollWidth(callerScroll);
  if (current != nullptr) *current = item;
  return result;
}

void ResetListBoxForTests() {
  listBox = {0};
}

}  // namespace orvane
