// The field editor: the user edits one string in place in the current
// window, whose virtual screen holds the text row after row from (0, 0).
// A one-row field wider than its view scrolls sideways; a field of several
// rows wraps at any character and scrolls up and down. Typed characters
// pass the field's character class (fields/field_characters.h); the field
// always inserts. The caller's string changes only when the edit is
// accepted.
#pragma once

#include <cstdint>

#include "dialogs/caller_words.h"
#include "fields/field_characters.h"
#include "help/help_file.h"
#include "messages/message_library.h"
#include "windows/window.h"

namespace orvane {

// Result bits of EditField; exactly one of FieldCancelled and FieldAccepted
// is set, and FieldChanged only comes with FieldAccepted.
constexpr int16_t FieldChanged = 0x01;    // the text was changed and accepted
constexpr int16_t FieldCancelled = 0x02;  // abandoned: the caller's string is as it was
constexpr int16_t FieldAccepted = 0x04;   // the caller's string holds the new text
constexpr int16_t FieldEmpty = 0x08;      // the caller's string is empty on return

// Failures, returned before the screen or the keys are touched.
constexpr int16_t FieldNoMemory = -1;  // no room for the working copy
constexpr int16_t FieldTooLong = -2;   // the caller's string is longer than maxlen
constexpr int16_t FieldNoWindow = -3;  // there is no current window to edit in

// A picker run by KeyInsert: it may replace text (room for maxlen + 1
// bytes) with a zero-terminated text of at most maxlen characters and then
// returns 1; any other result leaves the text as it was.
using FieldListRoutine = int16_t (*)(char* text, uint8_t maxlen, const CallerWords& context);

// Lets the user edit text (zero-terminated, room for maxlen + 1 bytes) in the
// current window. owner (or -1: the field window itself) is current while the
// list routine and the questions run, and the questions are centred on it.
// The result bits above, or a failure.
int16_t EditField(char* text, uint8_t maxlen, uint16_t flags, WindowHandle owner,
                  FieldListRoutine list, const CallerWords& context);

// The question asked before a changed field is left with KeyLeave, for the
// next EditField call only: ask nonzero turns it on. Returns helpTopic. The
// question is MessageKeepEntryQuestion with TopicKeepEntry until one is set.
int16_t SetCancelQuestion(int16_t ask, MessageNumber question, HelpTopic helpTopic);

// For tests: the cancel question at its defaults.
void ResetFieldEditorForTests();

}  // namespace orvane
