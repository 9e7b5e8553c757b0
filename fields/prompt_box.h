// The prompt: a framed popup that asks for one string. A prompt text (and
// an optional title) stand above or before a field in which the user edits
// the caller's string; a check routine of the caller can look at the result
// and send the user back into the field.
#pragma once

#include <cstdint>

#include "dialogs/caller_words.h"
#include "fields/field_editor.h"
#include "messages/message_library.h"

namespace orvane {

// Called with the result of the edit just made (EditField's bits, or 2 when
// the edit failed) and the caller's string. -1 sends the user back into the
// field; any other value ends PromptBox with that value. The frame window
// is current and has been given up as focus, so the routine can open boxes
// of its own over it.
using PromptCheckRoutine = int16_t (*)(int16_t result, char* text, const CallerWords& context);

// What PromptBox gives when a window cannot be placed or opened (after the
// report); the same value stands for a failed edit.
constexpr int16_t PromptFailed = 2;

// Asks for text (zero-terminated, room for maxlen + 1 bytes) in a frame at
// the places of PlaceWindow, rows x width inside (grown to fit the title and
// the prompt; rows 1 puts the field after the prompt on the same row).
// title and prompt are message numbers, InvalidMessage for none; flags,
// list and context go to EditField, context also to check. The check
// routine's result; without one, EditField's result bits; PromptFailed when
// a window fails or the edit fails. Both windows are closed on return, and
// no window is current then.
int16_t PromptBox(int16_t rowPlace, int16_t columnPlace, uint8_t rows, uint8_t width,
                  MessageNumber title, MessageNumber prompt, char* text, uint8_t maxlen,
                  uint16_t flags, FieldListRoutine list, PromptCheckRoutine check,
                  const CallerWords& context);

}  // namespace orvane
