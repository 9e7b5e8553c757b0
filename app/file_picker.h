// The picker of existing files: the list routine of the file name prompts.
// It shows a directory's folders and files in a list box of its own item
// list, so the caller's current list is left as it was; choosing a folder
// lists that folder.
#pragma once

#include <cstdint>

#include "dialogs/caller_words.h"
#include "dialogs/item_list.h"

namespace orvane {

// Lists the current directory in the box "Existing Files": ".." first when
// it has a parent, then its folders (a "/" after each name), then its
// files, sorted, each by the name the field shows (upper case; names that
// differ only in case each in its own spelling, which opens it) and only
// when its path from the current directory fits in maxlen. Choosing a
// folder lists it; a file chosen with KeyReturn replaces text (room for
// maxlen + 1 bytes) with that path (NOTES/TODO.TXT, ../NOTES.TXT) and gives
// 1. 0 when nothing was chosen or the list could not be built (reported).
// The box is as wide as the widest name, at least 14 columns and at most
// the screen's width, wider names shown cut with the list box's scroll
// marks. A FieldListRoutine.
int16_t PickExistingFile(char* text, uint8_t maxlen, const CallerWords& context);

// Orders the picker's list: ".." first, folders before files, each by
// CompareItemTexts, then names alike in it by their bytes.
int16_t CompareFileListItems(const Item* a, const Item* b);

// For tests: nothing kept.
void ResetFilePickerForTests();

}  // namespace orvane
