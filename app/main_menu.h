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

// The whole program, as its command line (app/command_line.h) asks:
// start-up, the main menu or the edit window on the file named, shut-down.
// The exit code: 0 after the confirmed quit or once the edit window on the
// file named is left; 1 when the menu could not be shown or the file named
// was refused (the reason said once the terminal is restored; a failing
// start-up and a fatal error end the program with 1 themselves); for
// --help and --version 0 and for a wrong command line 2, without a terminal.
int EditorMain(int argc, const char* const* argv);

// The text buffer of the choice being edited; null while the menu waits.
char* CurrentTextBuffer();

// For tests: the text buffer freed and the name empty.
void ResetMainMenuForTests();

}  // namespace orvane
