#include "editor/edit_key_loop.h"

#include <cstring>

#include "dialogs/caller_words.h"
#include "dialogs/choice_box.h"
#include "dialogs/message_box.h"
#include "editor/edit_buffer.h"
#include "editor/edit_display.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/dos/dos.h"
#include "runtime/files/rescue.h"
#include "runtime/screen/screen.h"
#include "windows/window.h"

namespace orvane {
namespace {

// The keys the editor reads. KeyHelp and KeyQuit are not among them and
// stay hot: help works inside the editor, and so does the quit question.
constexpr uint8_t kEditorKeys[] = {
    KeyLeave,     KeyRestore,   KeyBackspace,  KeyDelete,   KeyInsert,   KeyReturn,
    KeyMark,      KeyUp,        KeyDown,       KeyLeft,     KeyRight,    KeyTop,
    KeyBottom,    KeyLineStart, KeyLineEnd,    KeyPageUp,   KeyPageDown, KeyWordLeft,
    KeyWordRight, KeyTab,       KeyInsertMode, EndOfKeyList};

constexpr int kTabStop = 5;  // tab stops every 5 columns of the display line

// A primitive's failure code and the message box it calls for.
struct Complaint {
  int16_t code;
  MessageNumber message;
  HelpTopic topic;
};

// One call of the key loop. The outcome of a command is 0 when the window
// needs a redraw, anything else when nothing happened.
struct Loop {
  WindowHandle window;
  int16_t rowPlace;
  int16_t columnPlace;
  char* callerText;
  uint16_t flags;
  EditBuffer record;
  bool changed;
  bool overwrite;
  bool firstDisplay;
  bool redrawPending;
  bool fullRedraw;
  bool ended;
};

// The key loop running now (null: none), for a resize that reaches it from
// inside the key read.
struct KeyLoopState {
  Loop* running = nullptr;
};
KeyLoopState keyLoop;

void Draw(Loop& loop) {
  DrawEditWindow(loop.fullRedraw ? 1 : 0);
  loop.redrawPending = false;
  loop.fullRedraw = false;
}

// A box opens over the window: what the user typed ahead is shown first,
// so that the box never stands over a text older than the one it is about.
void CatchUp(Loop& loop) {
  if (loop.redrawPending) Draw(loop);
}

void Alert(Loop& loop, MessageNumber message, HelpTopic topic) {
  CatchUp(loop);
  PushHelpContext(topic);
  AlertBox(message, loop.rowPlace, loop.columnPlace);
  PopHelpContext();
}

// 1 yes, 0 no, anything else neither.
int16_t Ask(Loop& loop, MessageNumber question, HelpTopic topic) {
  CatchUp(loop);
  PushHelpContext(topic);
  const CallerWords words{};
  int16_t answer = AskYesNo(question, loop.rowPlace, loop.columnPlace, 1, nullptr, words);
  PopHelpContext();
  return answer;
}

// An edit primitive's result: 0 changes the text; a listed failure shows its
// message.
int16_t Edited(Loop& loop, int16_t result, std::initializer_list<Complaint> complaints) {
  if (result == 0) {
    loop.changed = true;
    loop.fullRedraw = true;
    return 0;
  }
  for (const Complaint& c : complaints) {
    if (c.code == result) Alert(loop, c.message, c.topic);
  }
  return result;
}

void DrawWhole(Loop& loop) {
  loop.fullRedraw = true;
  Draw(loop);
  RefreshWindow();
}

// The text as the user leaves it goes back to the caller, soft breaks as
// the blanks they stand for.
void CopyBack(Loop& loop) {
  EditBuffer& b = loop.record;
  MoveToBottom();  // the whole text now lies before the gap
  b.memory[b.gapStart] = 0;
  const uint8_t* from = b.memory + b.bufferStart;
  char* to = loop.callerText;
  do {
    *to++ = *from == kSoftBreak ? static_cast<char>(BlankCharacter) : static_cast<char>(*from);
  } while (*from++ != 0);
}

void Leave(Loop& loop) {
  if (!loop.changed) {
    DrawWhole(loop);
    loop.ended = true;
    return;
  }
  int16_t answer = (loop.flags & EditKeepsSilently) != 0
                       ? int16_t{1}
                       : Ask(loop, MessageKeepChangesQuestion, TopicKeepChanges);
  if (answer == 1) {
    DrawWhole(loop);
    CopyBack(loop);
    loop.ended = true;
  } else if (answer == 0) {
    DrawWhole(loop);
    loop.changed = false;
    loop.ended = true;
  }
}

int16_t Restore(Loop& loop) {
  if (!loop.changed) return -1;
  int16_t answer = (loop.flags & EditRestoresSilently) != 0
                       ? int16_t{1}
                       : Ask(loop, MessageRestoreQuestion, TopicRestoreText);
  if (answer != 1) return -1;
  // A text that was left out at the start (EditStartsEmpty) may not fit.
  if (RestartEditBuffer(&loop.record, loop.callerText) != 0) {
    ShowMessage(MessageTextTooLong, SeverityError);
    return -1;
  }
  Reflow();
  MoveToTop();
  loop.firstDisplay = true;
  loop.changed = (loop.flags & EditStartsChanged) != 0;
  loop.fullRedraw = true;
  return 0;
}

// Blanks (or, in overwrite mode and over a block, moves) up to the next tab
// stop; at least one step is made.
int16_t Tab(Loop& loop) {
  const EditBuffer& b = loop.record;
  int16_t outcome = 1;
  do {
    int16_t step = loop.overwrite || b.markActive ? MoveRight() : InsertChar(BlankCharacter);
    if (step != 0) break;
    outcome = 0;
  } while (b.cursorColumn % kTabStop != 0);
  if (outcome == 0) {
    loop.changed = true;
    loop.fullRedraw = true;
  }
  return outcome;
}

int16_t TypeCharacter(Loop& loop, uint8_t ch) {
  if ((loop.flags & EditReadOnly) != 0 || ch == 0) return -1;
  if ((loop.flags & EditTypesAsciiOnly) != 0 && ch > 0x7F) {
    Beep();
    return -1;
  }
  const EditBuffer& b = loop.record;
  // Overwriting replaces any character but a hard line end, soft breaks included.
  if (loop.overwrite && !b.markActive && b.gapEnd != b.bufferEnd &&
      b.memory[b.gapEnd] != kLineFeed) {
    Edited(loop, DeleteChar(), {});
  }
  return Edited(loop, InsertChar(ch),
                {{-2, MessageNoRoom, TopicNoRoom}, {-1, MessageBlockMarked, TopicBlockMarked}});
}

// A move to the top or the bottom sets the cursor's row outright: the
// whole window is drawn again.
int16_t Jumped(Loop& loop, int16_t result) {
  if (result == 0) loop.fullRedraw = true;
  return result;
}

int16_t Command(Loop& loop, uint8_t key) {
  const bool readOnly = (loop.flags & EditReadOnly) != 0;
  const EditBuffer& b = loop.record;
  switch (key) {
    case KeyLeave:
      Leave(loop);
      return -1;
    case KeyRestore:
      return Restore(loop);
    case KeyBackspace:
      if (readOnly) return -1;
      if (b.markActive) {
        Alert(loop, MessageBlockMarked, TopicBlockMarked);
        return -1;
      }
      if (MoveLeft() != 0) return -1;
      return Edited(loop, DeleteChar(), {});
    case KeyInsert:
      if (readOnly) return -1;
      return Edited(loop, PasteBlock(),
                    {{-3, MessageBlockMarked, TopicBlockMarked},
                     {-2, MessageNoRoom, TopicNoRoom},
                     {-1, MessageNothingCut, TopicNothingCut}});
    case KeyDelete:
      if (readOnly) return -1;
      return Edited(loop, DeleteChar(),
                    {{-3, MessageEmptyBlock, TopicEmptyBlock},
                     {-2, MessageNoMemoryForCut, TopicNoMemoryForCut}});
    case KeyReturn:
      if (readOnly) return -1;
      return Edited(loop, InsertChar(kLineFeed),
                    {{-2, MessageNoRoom, TopicNoRoom}, {-1, MessageBlockMarked, TopicBlockMarked}});
    case KeyMark:
      if (readOnly) return -1;
      ToggleMark();
      loop.fullRedraw = true;  // the block's colours change; the text does not
      return 0;
    case KeyTab:
      return readOnly ? int16_t{-1} : Tab(loop);
    case KeyInsertMode:
      loop.overwrite = !loop.overwrite;  // nothing on the screen shows the mode
      return -1;
    case KeyUp:
      return MoveUp();
    case KeyDown:
      return MoveDown();
    case KeyLeft:
      return MoveLeft();
    case KeyRight:
      return MoveRight();
    case KeyTop:
      return Jumped(loop, MoveToTop());
    case KeyBottom:
      return Jumped(loop, MoveToBottom());
    case KeyLineStart:
      return MoveToLineStart();
    case KeyLineEnd:
      return MoveToLineEnd();
    case KeyPageUp:
      return MovePageUp();
    case KeyPageDown:
      return MovePageDown();
    case KeyWordLeft:
      return MoveWordLeft();
    case KeyWordRight:
      return MoveWordRight();
    default:
      return -1;  // KeyQuit and KeyHelp are hot; other keys do nothing here
  }
}

// The text as it stands in the work buffer, on both sides of the gap, for
// a rescue while it holds changes; a crash may call it in the middle of an
// edit, so a record out of order gives nothing.
bool UnsavedText(const void* owner, RescueText* text) {
  const Loop& loop = *static_cast<const Loop*>(owner);
  const EditBuffer& b = loop.record;
  if (!loop.changed || b.memory == nullptr || b.bufferStart > b.gapStart || b.gapStart > b.gapEnd ||
      b.gapEnd > b.bufferEnd) {
    return false;
  }
  text->runs[0] = b.memory + b.bufferStart;
  text->lengths[0] = b.gapStart - b.bufferStart;
  text->runs[1] = b.memory + b.gapEnd;
  text->lengths[1] = b.bufferEnd - b.gapEnd;
  return true;
}

void ChooseAttributes(uint16_t flags, int16_t* normal, int16_t* block) {
  const bool other = (flags & EditOtherColours) != 0;
  const bool blockColour = (flags & EditBlockColour) != 0;
  *normal = other ? 2 : 0;
  *block = other ? (blockColour ? 5 : 0) : (blockColour ? 3 : 2);
}

}  // namespace

int16_t EditKeyLoop(int16_t rowPlace, int16_t columnPlace, char* text, int size, uint16_t flags) {
  EditBuffer* previous = CurrentEditBuffer();
  const WindowHandle window = CurrentWindow(nullptr);
  if (window == NoWindow) return EditNoWindow;

  Loop loop{};
  loop.window = window;
  loop.rowPlace = rowPlace;
  loop.columnPlace = columnPlace;
  loop.callerText = text;
  loop.flags = flags;
  loop.changed = (flags & EditStartsChanged) != 0;
  std::size_t n = std::strlen(text);
  const bool startsEmpty = (flags & EditStartsEmpty) != 0;
  if (startsEmpty) {
    if (n > 0) loop.changed = true;
    n = 0;
  }
  if (size < 1 || n > static_cast<std::size_t>(size - 1)) {
    ShowMessage(MessageTextTooLong, SeverityError);
    return EditTooLong;
  }

  const WindowArea area = WritableArea(window);
  const int rows = area.rows;
  const int columns = area.columns;
  int16_t started = StartEditBuffer(&loop.record, startsEmpty ? "" : text, size, columns, rows - 1);
  if (started == -1) {
    ReportError(ErrorNoMemory, 0, SeverityError, {FormatArg::Word(static_cast<int16_t>(size))});
    return EditNoMemory;
  }
  if (started != 0) {
    // A size or a window the buffer cannot work with.
    ShowMessage(MessageTextTooLong, SeverityError);
    return EditTooLong;
  }
  SetCurrentEditBuffer(&loop.record);
  Loop* const outerLoop = keyLoop.running;
  keyLoop.running = &loop;
  const RescueSource rescue{UnsavedText, &loop};
  const RescueSource* callerRescue = SetRescueSource(&rescue);

  loop.overwrite = (flags & EditOverwrites) != 0;
  int16_t normal = 0, block = 0;
  ChooseAttributes(flags, &normal, &block);
  SetEditAttributes(normal, block);
  FillArea(0, 0, static_cast<int16_t>(rows), static_cast<int16_t>(columns), BlankCharacter, normal);

  Reflow();
  MoveToTop();
  if ((flags & EditCursorAtEnd) != 0) MoveToBottom();
  loop.firstDisplay = true;
  loop.fullRedraw = true;

  uint8_t callerKeys[EnabledKeyListSize];
  SaveEnabledKeys(callerKeys);
  RestoreEnabledKeys(kEditorKeys);

  while (!loop.ended) {
    // Typed-ahead input is worked off before the window catches up.
    if (loop.firstDisplay || (loop.redrawPending && KeyPending() == 0)) {
      const bool first = loop.firstDisplay;
      Draw(loop);
      if (first) {
        loop.firstDisplay = false;
        SetFramePending(window, false);
        OvlShowCursor();
      }
    }
    uint8_t byte = 0;
    int16_t read = ReadKey(&byte);
    int16_t outcome = -1;
    if (read == 1) {
      outcome = Command(loop, byte);
    } else if (read == 0) {
      outcome = TypeCharacter(loop, byte);
    }
    if (outcome == 0) loop.redrawPending = true;
  }

  RestoreEnabledKeys(callerKeys);
  int16_t result = loop.changed ? EditChanged : 0;
  if (text[0] == '\0') result |= EditEmpty;
  SetRescueSource(callerRescue);
  keyLoop.running = outerLoop;
  FreeEditBuffer(&loop.record);
  SetCurrentEditBuffer(previous);
  return result;
}

void EditWindowResized() {
  const WindowHandle window = CurrentWindow(nullptr);
  if (window == NoWindow) return;
  const WindowArea area = WritableArea(window);
  Loop* loop = keyLoop.running;
  if (loop == nullptr || loop->window != window) {
    FillArea(0, 0, static_cast<int16_t>(area.rows), static_cast<int16_t>(area.columns),
             BlankCharacter, 0);
    return;
  }
  EditBuffer* previous = CurrentEditBuffer();
  SetCurrentEditBuffer(&loop->record);
  RewrapEditBuffer(area.columns, area.rows - 1);
  ForgetEditDisplay();
  loop->fullRedraw = true;
  Draw(*loop);
  SetCurrentEditBuffer(previous);
}

void ResetEditKeyLoopForTests() {
  keyLoop = KeyLoopState{};
}

}  // namespace orvane
