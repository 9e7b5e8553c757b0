#include "fields/field_editor.h"

#include <algorithm>
#include <cstring>

#include "dialogs/choice_box.h"
#include "fields/field_cursor.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "messages/numbers.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"

namespace orvane {

namespace {

struct CancelSettings {
  int16_t ask = 0;
  MessageNumber question = MessageKeepEntryQuestion;
  HelpTopic helpTopic = TopicKeepEntry;
};

struct FieldEditorState {
  CancelSettings cancel;  // spent by the call that follows SetCancelQuestion
};
FieldEditorState state;

// The keys a field reads; the help and quit keys stay hot meanwhile.
constexpr uint8_t kFieldKeys[] = {KeyLeave,    KeyRestore,   KeyBackspace, KeyDelete,   KeyInsert,
                                  KeyReturn,   KeyUp,        KeyDown,      KeyLeft,     KeyRight,
                                  KeyTop,      KeyBottom,    KeyLineStart, KeyLineEnd,  KeyPageUp,
                                  KeyPageDown, KeyWordRight, KeyWordLeft,  EndOfKeyList};

// One call of EditField.
struct Edit {
  char* callerText;
  char* work;  // maxlen + 1 bytes, zero-terminated
  int maxlen;
  int length;
  uint16_t flags;
  bool changed;
  WindowHandle field;
  WindowHandle owner;  // the field itself when the caller names none
  int16_t centreRow;
  int16_t centreColumn;
  FieldListRoutine list;
  const CallerWords* context;
  FieldCursor cursor;
};

// Writes count characters of text as they lie from text position from on:
// each virtual row takes its own run, since a run stops at the row's end.
void WriteRun(const Edit& e, const char* text, int from, int count) {
  int columns = e.cursor.columns;
  while (count > 0) {
    int row = from / columns, column = from % columns;
    int n = count < columns - column ? count : columns - column;
    WriteChars(static_cast<int16_t>(row), static_cast<int16_t>(column), text + from,
               static_cast<int16_t>(n));
    from += n;
    count -= n;
  }
}

void SetCursor(const Edit& e) {
  SetWindowCursor(static_cast<int16_t>(e.cursor.row), static_cast<int16_t>(e.cursor.column));
}

// The field blanked and a whole text laid into it.
void ShowWhole(const Edit& e, const char* text) {
  ClearWindow();
  WriteRun(e, text, 0, static_cast<int>(std::strlen(text)));
}

void PlaceCursorAfterText(Edit& e) {
  PlaceAfterText(e.cursor, e.length, e.maxlen);
  SetCursor(e);
}

// A yes-or-no question with yes preselected, centred on the owner: 1 yes,
// 0 no, anything else neither.
int16_t Ask(const Edit& e, MessageNumber question, HelpTopic topic) {
  SelectWindow(e.owner);
  PushHelpContext(topic);
  int16_t answer = AskYesNo(question, e.centreRow, e.centreColumn, 1, nullptr, CallerWords{});
  PopHelpContext();
  SelectWindow(e.field);
  return answer;
}

void DeleteAtCursor(Edit& e) {
  int p = e.cursor.Position();
  if (p >= e.length) return;
  e.changed = true;
  std::memmove(e.work + p, e.work + p + 1, static_cast<std::size_t>(e.length - p));
  --e.length;
  WriteRun(e, e.work, p, e.length - p);
  WriteChars(static_cast<int16_t>(e.length / e.cursor.columns),
             static_cast<int16_t>(e.length % e.cursor.columns), " ", 1);
}

void Insert(Edit& e, uint8_t typed) {
  if (e.length >= e.maxlen) return;
  int16_t c = FieldCharacter(e.flags, typed);
  if (c < 0) return;
  int p = e.cursor.Position();
  std::memmove(e.work + p + 1, e.work + p, static_cast<std::size_t>(e.length - p + 1));
  e.work[p] = static_cast<char>(c);
  ++e.length;
  e.changed = true;
  WriteRun(e, e.work, p, e.length - p);
  StepAfterInsert(e.cursor);
}

void RunList(Edit& e) {
  if (e.list == nullptr) {
    Beep();
    return;
  }
  SelectWindow(e.owner);
  SaveFocus();
  int16_t replaced = e.list(e.work, static_cast<uint8_t>(e.maxlen), *e.context);
  RestoreFocus(e.owner);
  SelectWindow(e.field);
  if (replaced != 1) return;
  e.work[e.maxlen] = '\0';  // a picker that overran its room still leaves a text that fits
  e.changed = true;
  e.length = static_cast<int>(std::strlen(e.work));
  ShowWhole(e, e.work);
  PlaceCursorAfterText(e);
}

void RestoreEntryText(Edit& e) {
  if (!e.changed || Ask(e, MessageRestoreQuestion, TopicRestoreEntry) != 1) return;
  std::strcpy(e.work, e.callerText);
  e.length = static_cast<int>(std::strlen(e.work));
  e.changed = false;
  ShowWhole(e, e.work);
  PlaceCursorAfterText(e);
}

// KeyLeave: FieldAccepted or FieldCancelled to end the call, 0 to go on.
int16_t Leave(Edit& e) {
  if (state.cancel.ask != 0 && e.changed && std::strcmp(e.work, e.callerText) != 0) {
    int16_t answer = Ask(e, state.cancel.question, state.cancel.helpTopic);
    if (answer == 1) return FieldAccepted;
    if (answer != 0) return 0;
  }
  e.changed = false;
  ShowWhole(e, e.callerText);
  RefreshWindow();
  return FieldCancelled;
}

// One logical key; FieldAccepted or FieldCancelled ends the call.
int16_t DoKey(Edit& e, LogicalKey key) {
  switch (key) {
    case KeyLeave:
      return Leave(e);
    case KeyReturn:
      return FieldAccepted;
    case KeyRestore:
      RestoreEntryText(e);
      break;
    case KeyBackspace:
      if (StepLeft(e.cursor)) {
        SetCursor(e);
        DeleteAtCursor(e);
      }
      break;
    case KeyInsert:
      RunList(e);
      break;
    case KeyDelete:
      DeleteAtCursor(e);
      break;
    default:
      if (key >= KeyUp && key <= KeyWordRight) {
        MoveFieldCursor(e.cursor, key, e.work, e.length);
        SetCursor(e);
      }
      break;
  }
  return 0;
}

}  // namespace

int16_t EditField(char* text, uint8_t maxlen, uint16_t flags, WindowHandle owner,
                  FieldListRoutine list, const CallerWords& context) {
  Window* record = nullptr;
  WindowHandle field = CurrentWindow(&record);
  if (field == NoWindow || record == nullptr) return FieldNoWindow;

  Edit e{};
  e.callerText = text;
  e.maxlen = maxlen;
  e.flags = flags;
  e.field = field;
  e.owner = field;
  e.list = list;
  e.context = &context;
  // A window without rows or columns still gets a field of one cell, so
  // that no position is ever divided by zero.
  const WindowArea area = WritableArea(field);
  e.cursor.columns = std::max(area.columns, 1);
  e.cursor.rows = std::max(area.rows, 1);
  e.cursor.pageRows = std::max(area.shownRows, 1);

  const WindowDescriptor* centred = &record->descriptor;
  if (owner != NoWindow) {
    SelectWindow(owner);
    Window* ownerRecord = nullptr;
    if (CurrentWindow(&ownerRecord) == owner && ownerRecord != nullptr) {
      e.owner = owner;
      centred = &ownerRecord->descriptor;
    }
    SelectWindow(field);
  }
  e.centreRow = static_cast<int16_t>(centred->top + centred->height / 2);
  e.centreColumn = static_cast<int16_t>(centred->left + centred->width / 2);

  e.work = static_cast<char*>(AllocateMemory(static_cast<std::size_t>(maxlen) + 1));
  if (e.work == nullptr) return FieldNoMemory;
  std::size_t length = std::strlen(text);
  if (length > maxlen) {
    FreeMemory(e.work);
    return FieldTooLong;
  }
  e.length = static_cast<int>(length);
  WriteRun(e, text, 0, e.length);
  std::memcpy(e.work, text, length + 1);

  PlaceCursorAfterText(e);
  ShowWindowCursor();
  uint8_t callerKeys[EnabledKeyListSize];
  SaveEnabledKeys(callerKeys);
  RestoreEnabledKeys(kFieldKeys);

  int16_t result = 0;
  for (bool first = true; result == 0; first = false) {
    // Typed-ahead input is worked off before the screen catches up.
    if (first || KeyPending() != 1) RefreshWindow();
    uint8_t byte = 0;
    int16_t read = ReadKey(&byte);
    if (read == 1) {
      result = DoKey(e, byte);
    } else if (read == 0) {
      Insert(e, byte);
      SetCursor(e);
    }
  }

  if (result == FieldAccepted) std::memcpy(text, e.work, static_cast<std::size_t>(e.length) + 1);
  state.cancel = CancelSettings{};
  RefreshWindow();
  RestoreEnabledKeys(callerKeys);
  if (e.changed) result |= FieldChanged;
  if (text[0] == '\0') result |= FieldEmpty;
  FreeMemory(e.work);
  return result;
}

int16_t SetCancelQuestion(int16_t ask, MessageNumber question, HelpTopic helpTopic) {
  state.cancel = {ask, question, helpTopic};
  return static_cast<int16_t>(helpTopic);
}

void ResetFieldEditorForTests() {
  state = FieldEditorState{};
}

}  // namespace orvane
