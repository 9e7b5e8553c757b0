#include "dialogs/choice_box.h"

#include <algorithm>
#include <cstring>

#include "dialogs/list_box.h"
#include "dialogs/note.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/memory.h"
#include "windows/popup.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr uint16_t kChoiceKeys = ListLeave | ListChoose;

int16_t ValueOf(const Item* item) {
  int16_t value = 0;
  std::memcpy(&value, item->data, sizeof value);
  return value;
}

bool InList(const Item* item) {
  for (Item* i = FirstItem(); i != nullptr; i = i->next) {
    if (i == item) return true;
  }
  return false;
}

}  // namespace

Item* AddChoice(MessageNumber message, int16_t value) {
  auto* word = static_cast<int16_t*>(AllocateMemory(sizeof(int16_t)));
  if (word == nullptr) return nullptr;
  *word = value;
  const char* text = GetMessage(message);
  Item* item = AddItem(text != nullptr ? text : "", word);
  // A failed AddItem leaves the word with us.
  if (item == nullptr) FreeMemory(word);
  return item;
}

int16_t ChoiceBox(MessageNumber question, int16_t rowPlace, int16_t columnPlace, Item* start,
                  ChoiceCallback callback, const CallerWords& words) {
  SortItems(nullptr);

  // The question is copied: the text of a library number lasts only until
  // the next one is looked up. A registered slot never filled is no question.
  char title[MessageBufferSize] = "";
  const char* text = question != InvalidMessage ? GetMessage(question) : nullptr;
  const bool asked = text != nullptr;
  if (asked) {
    std::strncpy(title, text, sizeof title - 1);
    title[sizeof title - 1] = '\0';
  }

  // A start item that is not in the list (or none) means the first.
  Item* current = FirstItem();
  int width = asked ? static_cast<int>(std::strlen(title)) : 0;
  int position = 0, count = 0;
  for (Item* i = FirstItem(); i != nullptr; i = i->next, ++count) {
    if (i == start) {
      current = i;
      position = count;
    }
    width = std::max(width, static_cast<int>(std::strlen(i->text)));
  }

  int rows = count + (asked ? 4 : 2);
  width += 4;
  const int usable = SharedScreenRows() - ReservedRows();
  if (rows > usable) rows = usable;

  uint8_t top = 0, left = 0;
  if (!PlacePopup(rowPlace, columnPlace, rows, width, &top, &left, {})) return AnswerFailed;

  const int16_t callerScroll = SetScrollWidth(0);
  ClearItemFlags();
  CloseNote();
  const WindowHandle box =
      OpenWindow(top, left, static_cast<int16_t>(rows), static_cast<int16_t>(width),
                 static_cast<int16_t>(rows - (asked ? 4 : 2)), static_cast<int16_t>(width - 2), 1,
                 asked ? title : nullptr, 1, 2, 1, 0, 0);
  if (!PopupOpened(box, rows, width, {})) {
    SetScrollWidth(callerScroll);
    return AnswerFailed;
  }
  SelectWindow(box);
  Explode(' ', 1);

  int16_t offset = 0;
  auto row = static_cast<int16_t>(position);
  int16_t result = AnswerFailed;
  for (;;) {
    const int16_t code = ListLoop(kChoiceKeys, &offset, &current, CopyItemText, &row);
    // A failing keyboard is no answer: taking the current item's value
    // would say yes (or no) for the user.
    if (code < 0 || (code != ListLeave && current == nullptr)) {
      result = AnswerFailed;
      break;
    }
    const bool chosen = code != ListLeave;
    const int16_t value = chosen ? ValueOf(current) : AnswerLeft;
    if (callback == nullptr) {
      result = value;
      break;
    }
    // The chosen answer stays lit (as a marked line) while the callback works.
    if (chosen) current->flags |= ItemMarked;
    DrawListLines(row, current, offset, CopyItemText, 0, 0);
    RefreshWindow();
    SaveFocus();
    result = callback(value, words);
    if (chosen && InList(current)) current->flags &= static_cast<uint8_t>(~ItemMarked);
    CloseNote();
    if (result != -1) break;
    RestoreFocus(box);
  }

  SetScrollWidth(callerScroll);
  CloseWindow(box);
  return result;
}

int16_t AskYesNo(MessageNumber question, int16_t rowPlace, int16_t columnPlace, int16_t preselect,
                 ChoiceCallback callback, const CallerWords& words) {
  if (PushItemList() == 0) {
    ReportError(ErrorListNotSaved, 0, SeverityError);
    return AnswerFailed;
  }
  ResetItemList();
  int16_t result = AnswerFailed;
  Item* yes = AddChoice(MessageYes, AnswerYes);
  Item* no = yes != nullptr ? AddChoice(MessageNo, AnswerNo) : nullptr;
  if (no == nullptr) {
    ReportError(ErrorItemNotAdded, 0, SeverityError);
  } else {
    const WindowHandle caller = SaveFocus();
    result = ChoiceBox(question, rowPlace, columnPlace, preselect == 1 ? yes : no, callback, words);
    RestoreFocus(caller);
  }
  // Also after a failed AddChoice: the yes item must not outlive the list.
  FreeItems();
  if (PopItemList() == 0) ReportError(ErrorListNotRestored, 0, SeverityFatal);
  return result;
}

}  // namespace orvane
