// Saving the text: the Save File prompt, whose check routine refuses a name
// that reaches no file and asks before an existing file is overwritten, and
// the save itself, which writes the text with the line ends and encoding it
// was read with (EncodeText, runtime/files/file_encoding.h) to a temporary
// file beside the target, the save's own until it is done, that takes the
// target's place in one step, only once it is complete on the disk.
#pragma once

#include <cstdint>

#include "dialogs/caller_words.h"

namespace orvane {

// The temporary file of every save, in the directory of the file saved to
// (beside the file a symlink points to).
constexpr const char* TemporaryFileName = "EDIT.$$$";

// The Save File prompt's check routine: 1 when the field was cancelled or
// left empty; -1 (back into the field) after telling the user that the name
// holds wildcards, or that it reaches a device, a directory, a FIFO or a
// socket (through symlinks too); when a file matches the name, 0 if the user
// agrees to overwrite it and -1 otherwise, the question saying when the file
// changed on the disk since it was read; 0 for a new name.
int16_t CheckSaveName(int16_t result, char* name, const CallerWords& context);

// The edit window's save routine (editor/edit_text.h). result is the key
// loop's; unless it says the text was changed and kept (bit 0x01), nothing
// is saved and 0 closes the window. Otherwise asks for the name (context:
// the name buffer, FileNameLength + 1 bytes, offered as the default) and
// saves text there: 0 once saved, -1 (back to editing) when the user
// cancelled or a step failed, the failure shown. The text is written in its
// form (CurrentTextEncoding). Whatever fails, the old file or the temporary
// file holds a whole copy of the text; the old file is left as it was
// unless a write in place failed part-way, which the report then says.
int16_t SaveFile(int16_t result, char* text, void* context);

}  // namespace orvane
