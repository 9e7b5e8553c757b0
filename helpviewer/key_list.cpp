// The key list: every logical key the run-time names, one per row, with
// the label of the terminal key that sends it, in pages over the screen.
#include <algorithm>
#include <array>

#include "dialogs/note.h"
#include "dialogs/window_text.h"
#include "helpviewer/help_viewer.h"
#include "keyboard/keyboard.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/cp437.h"
#include "runtime/screen/overlay_loader.h"
#include "windows/popup.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr int16_t kText = 2;
constexpr int16_t kListColumns = 78;
constexpr int16_t kNameColumn = 0;
constexpr int16_t kLabelColumn = 20;
constexpr int16_t kMeaningColumn = 40;

constexpr int kListedKeys = 34;

// Each key's name and meaning, by logical key number; the keys the program
// does not use follow with theirs in turn.
struct KeyTexts {
  MessageNumber name, meaning;
};
constexpr int kNamedKeys = 24;
constexpr auto kKeyTexts = [] {
  std::array<KeyTexts, kListedKeys> texts = {{
      {MessageKeyLeaveName, MessageKeyLeaveMeaning},
      {MessageKeyQuitName, MessageKeyQuitMeaning},
      {MessageKeyRestoreName, MessageKeyRestoreMeaning},
      {MessageKeyBackspaceName, MessageKeyBackspaceMeaning},
      {MessageKeyInsertName, MessageKeyInsertMeaning},
      {MessageKeyDeleteName, MessageKeyDeleteMeaning},
      {MessageKeyEditName, MessageKeyEditMeaning},
      {MessageKeyReturnName, MessageKeyReturnMeaning},
      {MessageKeyHelpName, MessageKeyHelpMeaning},
      {MessageKeyMarkName, MessageKeyMarkMeaning},
      {MessageKeyTabName, MessageKeyTabMeaning},
      {MessageKeyInsertModeName, MessageKeyInsertModeMeaning},
      {MessageKeyUpName, MessageKeyUpMeaning},
      {MessageKeyDownName, MessageKeyDownMeaning},
      {MessageKeyLeftName, MessageKeyLeftMeaning},
      {MessageKeyRightName, MessageKeyRightMeaning},
      {MessageKeyTopName, MessageKeyTopMeaning},
      {MessageKeyBottomName, MessageKeyBottomMeaning},
      {MessageKeyLineStartName, MessageKeyLineStartMeaning},
      {MessageKeyLineEndName, MessageKeyLineEndMeaning},
      {MessageKeyPageUpName, MessageKeyPageUpMeaning},
      {MessageKeyPageDownName, MessageKeyPageDownMeaning},
      {MessageKeyWordLeftName, MessageKeyWordLeftMeaning},
      {MessageKeyWordRightName, MessageKeyWordRightMeaning},
  }};
  for (int key = kNamedKeys; key < kListedKeys; ++key) {
    const int text = MessageFirstSpareKeyText + 2 * (key - kNamedKeys);
    texts[key] = {static_cast<MessageNumber>(text), static_cast<MessageNumber>(text + 1)};
  }
  return texts;
}();

// Writes the page that begins with key first into the current window, whose
// virtual screen has rows rows, and gives the key that begins the next page
// (kListedKeys after the last). A key that does not fit whole is blanked
// again and begins the next page, unless it is the page's only key: the
// list would otherwise never get past it.
int WritePage(int first, int16_t rows) {
  FillArea(0, 0, rows, kListColumns, BlankCharacter, kText);
  int16_t row = WriteLines(0, 0, GetMessage(MessageKeyListHeading), kText);
  row = row < 0 ? rows : static_cast<int16_t>(row + 1);  // a blank row under the heading
  const char* const* labels = KeyLabelTable();
  for (int key = first; key < kListedKeys; ++key) {
    int16_t name = WriteLines(row, kNameColumn, GetMessage(kKeyTexts[key].name), kText);
    int16_t label = WriteLines(row, kLabelColumn, labels[key], kText);
    int16_t meaning = WriteLines(row, kMeaningColumn, GetMessage(kKeyTexts[key].meaning), kText);
    if (name < 0 || label < 0 || meaning < 0) {
      if (key == first) return key + 1;
      FillArea(row, 0, static_cast<int16_t>(rows - row), kListColumns, BlankCharacter, kText);
      return key;
    }
    row = std::max({name, label, meaning});
  }
  return kListedKeys;
}

}  // namespace

void ShowKeyList() {
  const auto top = static_cast<int16_t>(ReservedRows());
  const auto height = static_cast<int16_t>(SharedScreenRows() - top);
  const auto width = static_cast<int16_t>(SharedScreenColumns());
  const auto rows = static_cast<int16_t>(height - 2);
  WindowHandle focus = SaveFocus();
  WindowHandle window =
      OpenWindow(top, 0, height, width, rows, kListColumns, 1, nullptr, kText, 2, kText, 0, 0);
  if (!PopupOpened(window, height, width, {.withSize = false})) {
    RestoreFocus(focus);
    return;
  }
  SelectWindow(window);

  // The first key of every page seen so far, so that the user can go back;
  // a page holds at least one key, so there are at most kListedKeys pages.
  int starts[kListedKeys + 1] = {0};
  int page = 0, next = 0;
  bool firstShown = true;
  auto show = [&]() {
    ShowFilledNote(0, 0);
    next = WritePage(starts[page], rows);
    CloseNote();
    if (firstShown) Explode(BlankCharacter, kText);
    firstShown = false;
    RefreshWindow();
  };
  auto turnTo = [&](int p) {
    page = p;
    show();
  };
  auto forward = [&]() {
    starts[page + 1] = next;
    turnTo(page + 1);
  };

  show();
  for (;;) {
    uint8_t byte = 0;
    int16_t got = ReadKey(&byte);
    if (got == 1 && byte == KeyLeave) break;
    if (got != 1) {
      ShowHelpKeys(0);
      SelectWindow(window);
      continue;
    }
    switch (byte) {
      case KeyHelp:
        ShowBriefMessage(MessageNoFurtherHelp);
        break;
      case KeyPageUp:
        if (page > 0) {
          turnTo(page - 1);
        } else {
          ShowBriefMessage(MessageFirstPage);
        }
        break;
      case KeyPageDown:
        if (next < kListedKeys) {
          forward();
        } else {
          ShowBriefMessage(MessageLastPage);
        }
        break;
      case KeyTab:
        if (next < kListedKeys) {
          forward();
        } else {
          turnTo(0);
        }
        break;
      default:
        ShowHelpKeys(0);
        SelectWindow(window);
        break;
    }
  }
  CloseWindow(window);
  RestoreFocus(focus);
}

}  // namespace orvane
