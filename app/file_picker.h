// The picker of existing files: the list routine of the file name prompts.
// It shows the current directory's files in a list box of its own item
// list, so the caller's current list is left as it was.
#pragma once

#include <cstdint>

#include "dialogs/caller_words.h"

namespace orvane {

// Lists the normal files of the current directory, sorted, in the box
// "Existing Files"; a name chosen with KeyReturn replaces text (room for
// maxlen + 1 bytes) and gives 1. 0 when nothing was chosen or the list
// could not be built (reported). A FieldListRoutine.
int16_t PickExistingFile(char* text, uint8_t maxlen, const CallerWords& context);

// For tests: no search area in use.
void ResetFilePickerForTests();

}  // namespace orvane
