// Choice boxes: a question above a short list of answers, each answer an
// item of the current list whose data is the value that choosing it gives.
// AskYesNo asks with the two answers yes and no on a list of its own, so
// the caller's current list is left as it was.
#pragma once

#include <cstdint>

#include "dialogs/caller_words.h"
#include "dialogs/item_list.h"
#include "messages/message_library.h"

namespace orvane {

// The answers of AskYesNo; ChoiceBox gives the last two as well.
constexpr int16_t AnswerYes = 1;
constexpr int16_t AnswerNo = 0;
constexpr int16_t AnswerLeft = -1;    // the user pressed KeyLeave
constexpr int16_t AnswerFailed = -2;  // the box could not be shown (reported)

// Called with -1 after KeyLeave or the value of the chosen item after
// KeyReturn, while the box stays on the screen (dimmed). -1 keeps the box
// open; anything else ends it with that result.
using ChoiceCallback = int16_t (*)(int16_t value, const CallerWords& words);

// Appends an item with the text of message whose data word holds value.
// The item, or null when memory is short (nothing is added then).
Item* AddChoice(MessageNumber message, int16_t value);

// Sorts the current list (every item made by AddChoice) and shows it under
// the question (InvalidMessage: none) in a box at the places of PlaceWindow,
// starting on start (null: the first item). The chosen value after
// KeyReturn, AnswerLeft after KeyLeave, AnswerFailed when the box cannot be
// placed or opened or the keyboard fails; with a callback, its result.
int16_t ChoiceBox(MessageNumber question, int16_t rowPlace, int16_t columnPlace, Item* start,
                  ChoiceCallback callback, const CallerWords& words);

// Asks question with the answers yes and no, starting on yes when
// preselect is 1 and on no otherwise. AnswerYes, AnswerNo, AnswerLeft or
// AnswerFailed; with a callback, its result.
int16_t AskYesNo(MessageNumber question, int16_t rowPlace, int16_t columnPlace, int16_t preselect,
                 ChoiceCallback callback, const CallerWords& words);

}  // namespace orvane
