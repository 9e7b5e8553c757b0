// The editor's main routine and its main menu: two choices, each editing
// one text in the edit window, and the quit question when the user leaves
// the menu.
#pragma once

#include <cstdint>

#include "dialogs/caller_words.h"
#include "dialogs/item_list.h"

namespace orvane {

// Menu item values.
constexpr int16_t EditExistingFile = 1;
constexpr int16_t CreateNewFile = 2;

// The main menu's callback. -1 (KeyLeave) asks the quit question and gives
// 0 once it is confirmed, which ends the menu; a choice allocates the text
// buffer, reads a file for EditExistingFile, runs the edit window, frees
// the buffer and gives -1, back to the menu.
int16_t MainMenuAction(int16_t value, Item** current, const CallerWords& words);

// Builds the main menu on an empty current item list and runs it until the
// quit question is confirmed; frees the items. The run-time must be up.
// MenuBox's result: 0 after the confirmed quit, negative when the menu
// could not be shown (reported).
int16_t RunMainMenu();

// The whole program: start-up, the main menu, shut-down. The exit code: 0
// after the confirmed quit, 1 when the menu could not be shown (a failing
// start-up and a fatal error end the program with 1 themselves).
int EditorMain();

// The text buffer of the choice being edited; null while the menu waits.
char* CurrentTextBuffer();

// For tests: the text buffer freed and the name empty.
void ResetMainMenuForTests();

}  // namespace orvane
