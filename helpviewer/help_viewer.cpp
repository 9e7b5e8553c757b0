#include "helpviewer/help_viewer.h"

#include <algorithm>
#include <cstring>

#include "dialogs/message_box.h"
#include "dialogs/window_text.h"
#include "help/help_file.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "keyboard/timed_wait.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/cp437.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "windows/attributes.h"
#include "windows/popup.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr int16_t kHelpSet = 2;   // the attribute set help draws in
constexpr int16_t kHelpText = 2;  // and its attribute index
constexpr int16_t kBriefSeconds = 3;

// The keys that work in help; KeyHelp among them, so that it is no longer hot.
constexpr uint8_t kViewerKeys[] = {KeyPageUp, KeyPageDown, KeyHelp,  KeyTab,  KeyLeave,
                                   KeyUp,     KeyDown,     KeyRight, KeyLeft, EndOfKeyList};

constexpr int16_t kNoHelpHeight = 7;
constexpr int16_t kNoHelpWidth = 40;
constexpr int16_t kHelpKeysWidth = 50;

// The summary's pairs of key name and meaning; the third is the KeyHelp line.
constexpr MessageNumber kHelpKeyPairs[][2] = {{MessageKeyPageUpName, MessageSummaryPageUp},
                                              {MessageKeyPageDownName, MessageSummaryPageDown},
                                              {MessageKeyHelpName, MessageSummaryHelp},
                                              {MessageKeyLeaveName, MessageSummaryLeave}};
constexpr int kHelpKeyLine = 2;

// Opens a framed box of height x width centred on the screen, with a virtual
// screen two rows and columns smaller, and makes it current; -1 after a
// report when it cannot be shown.
WindowHandle OpenCentredBox(int16_t height, int16_t width) {
  uint8_t top = 0, left = 0;
  if (!PlacePopup(0, 0, height, width, &top, &left, {})) return NoWindow;
  WindowHandle box = OpenWindow(top, left, height, width, static_cast<int16_t>(height - 2),
                                static_cast<int16_t>(width - 2), 1, nullptr, 0, 1, kHelpText, 0, 0);
  if (!PopupOpened(box, height, width, {.withSize = false})) return NoWindow;
  SelectWindow(box);
  FillArea(0, 0, static_cast<int16_t>(height - 2), static_cast<int16_t>(width - 2), BlankCharacter,
           kHelpText);
  return box;
}

// WriteLines in the help attribute; a text longer than its window is a
// warning, and what fitted stays shown.
int16_t WriteHelpText(int16_t row, int16_t column, const char* text) {
  int16_t next = WriteLines(row, column, text, kHelpText);
  if (next < 0) ReportError(ErrorTextDoesNotFit, next, SeverityWarning);
  return next;
}

void BringUp() {
  Explode(BlankCharacter, kHelpText);
  RefreshWindow();
}

// What the keys of a page or of the no-help box asked for.
enum class PageMove { Stay, Leave, Previous, Next, Cycle };

// One key read in a page (or, with no topic, in the no-help box): the brief
// messages at either end and the key summary are shown here, with window
// current again afterwards.
PageMove ReadPageKey(WindowHandle window, bool inTopic, bool hasPrevious, bool hasNext) {
  uint8_t byte = 0;
  if (ReadKey(&byte) == 1) {
    switch (byte) {
      case KeyLeave:
        return PageMove::Leave;
      case KeyHelp:
        return PageMove::Stay;
      case KeyTab:
        return PageMove::Cycle;
      case KeyPageUp:
        if (hasPrevious) return PageMove::Previous;
        ShowBriefMessage(inTopic ? MessageFirstPage : MessageNoOtherPage);
        return PageMove::Stay;
      case KeyPageDown:
        if (hasNext) return PageMove::Next;
        ShowBriefMessage(inTopic ? MessageLastPage : MessageNoOtherPage);
        return PageMove::Stay;
      default:
        break;
    }
  }
  // The arrows, a character or a failed read.
  ShowHelpKeys(1);
  SelectWindow(window);
  return PageMove::Stay;
}

}  // namespace

void ShowBriefMessage(MessageNumber message) {
  WindowHandle focus = SaveFocus();
  int16_t box = InfoBox(0, 0, message);
  Beep();
  Pause(kBriefSeconds);
  CloseBox(box);
  RestoreFocus(focus);
}

void ShowHelpKeys(int16_t withHelpKey) {
  const auto height = static_cast<int16_t>(withHelpKey != 0 ? 13 : 11);
  WindowHandle box = OpenCentredBox(height, kHelpKeysWidth);
  if (box == NoWindow) return;

  int16_t row = WriteHelpText(0, 0, GetMessage(MessageSummaryHeading));
  if (row >= 0) {
    ++row;  // a blank row under the heading
    for (int i = 0; i < 4; ++i) {
      if (i == kHelpKeyLine && withHelpKey == 0) continue;
      if (WriteHelpText(row, 2, GetMessage(kHelpKeyPairs[i][0])) < 0) break;
      row = WriteHelpText(row, 15, GetMessage(kHelpKeyPairs[i][1]));
      if (row < 0) break;
    }
  }
  const char* continueLine = GetMessage(MessageContinueLine);
  const int length = static_cast<int>(std::strlen(continueLine));
  WriteText(static_cast<int16_t>(height - 3),
            static_cast<int16_t>(std::max(0, (kHelpKeysWidth - 2 - length) / 2)), continueLine,
            kHelpText, static_cast<int16_t>(length));

  BringUp();
  Beep();
  WaitAnyKey();
  CloseWindow(box);
}

void ShowNoHelp() {
  WindowHandle box = OpenCentredBox(kNoHelpHeight, kNoHelpWidth);
  if (box == NoWindow) return;
  WriteHelpText(0, 0, GetMessage(MessageNoHelp));
  BringUp();
  for (;;) {
    PageMove move = ReadPageKey(box, false, false, false);
    if (move == PageMove::Leave) break;
  }
  CloseWindow(box);
}

void ShowHelpTopic(uint32_t first) {
  uint32_t offset = first;
  for (;;) {
    HelpPage page{};
    if (ReadHelpPage(offset, &page) != 0) return;

    // The page gives the window's shape; the viewer centres it.
    WindowDescriptor d = page.window;
    if (!PlacePopup(0, 0, d.height, d.width, &d.top, &d.left, {})) {
      FreeMemory(page.text);
      return;
    }
    d.title = nullptr;
    WindowHandle window = OpenWindowFromDescriptor(&d);
    if (!PopupOpened(window, d.height, d.width,
                     {.withSize = false, .notOpened = ErrorPageNotOpened})) {
      FreeMemory(page.text);
      return;
    }
    SelectWindow(window);
    FillArea(0, 0, d.virtualRows, d.virtualColumns, BlankCharacter, kHelpText);
    WriteHelpText(0, 0, page.text);
    BringUp();
    FreeMemory(page.text);

    PageMove move = PageMove::Stay;
    while (move == PageMove::Stay)
      move = ReadPageKey(window, true, page.previous != 0, page.next != 0);
    CloseWindow(window);
    switch (move) {
      case PageMove::Previous:
        offset = page.previous;
        break;
      case PageMove::Next:
        offset = page.next;
        break;
      case PageMove::Cycle:
        offset = page.next != 0 ? page.next : first;
        break;
      default:
        return;
    }
  }
}

void ShowHelp() {
  const bool application = InApplicationMode() != 0;
  if (application) EnterRunTimeMode();
  HotKeyRecord hotKeys[HotKeyListSize];
  uint8_t enabledKeys[EnabledKeyListSize];
  SaveHotKeys(hotKeys);
  SaveEnabledKeys(enabledKeys);
  DisableAllKeys();
  RestoreEnabledKeys(kViewerKeys);
  WindowHandle focus = SaveFocus();
  // A push refused on a full stack must not be matched by a pop, which
  // would take the caller's set away.
  const bool pushed = PushAttributeSet(kHelpSet) == 0;

  const HelpTopic topic = CurrentHelpContext();
  if (HelpContextDepth() == 0 || topic == NoHelpTopic || HelpContextOverflow() > 0) {
    ShowNoHelp();
  } else {
    uint32_t first = 0;
    if (LookUpHelpTopic(topic, &first) == 0) {
      if (first == 0) {
        ShowNoHelp();
      } else {
        ShowHelpTopic(first);
      }
    }
  }

  if (pushed) PopAttributeSet();
  RestoreFocus(focus);
  RestoreHotKeys(hotKeys);
  RestoreEnabledKeys(enabledKeys);
  if (application) EnterApplicationMode();
}

void InstallHelpViewer() {
  InstallShowHelp(ShowHelp);
  BindHotKey(KeyHelp, ShowHelp);
}

}  // namespace orvane
