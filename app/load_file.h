// Reading a file into the text buffer: the Read File prompt, whose check
// routine accepts only a name that matches an existing file, and the read
// itself with the file's line ends turned into the text's LF and its
// encoding into the buffer's CP437 (DecodeText, runtime/files/file_encoding.h).
#pragma once

#include <cstdint>

#include "dialogs/caller_words.h"
#include "fields/field_editor.h"
#include "messages/numbers.h"

namespace orvane {

// The text buffer of one menu choice; a file is loaded only when its text,
// as the buffer holds it, has at most TextBufferSize - 1 characters.
constexpr int TextBufferSize = 8191;
// Characters the file name prompts take; a name buffer holds one more byte.
constexpr int FileNameLength = 60;

// The list routine that both name prompts run on KeyInsert; the picker of
// existing files installs itself here. Null (the start) offers no list.
void InstallFileList(FieldListRoutine list);
FieldListRoutine FileList();

// True when some normal file matches name, which may hold wildcards.
bool FileMatches(const char* name);

// True, after telling the user, when name holds wildcards: a name to read
// or save must name one file.
bool RefuseWildcards(const char* name);

// The Read File prompt's check routine: 1 when the field was cancelled or
// left empty, -1 after telling the user that the name holds wildcards or
// that no file matches, 0 otherwise.
int16_t CheckLoadName(int16_t result, char* name, const CallerWords& context);

// Asks for a file name (name: FileNameLength + 1 bytes, the prompt's
// default) and reads that file into text (TextBufferSize bytes), its form
// made the text's (CurrentTextEncoding); a file read byte for byte under
// the utf-8 setting is shown as such in a message. 0 when the text was
// loaded; -1 when the user cancelled or the file was refused (too large, or
// holding a byte the buffer cannot hold: FindUnheldByte) or could not be
// read, the reason shown and the file untouched.
int16_t LoadFile(char* name, char* text);

// Why a read was refused, for a caller that tells the user itself (the
// command line, once the terminal is restored): an error of the error file
// with its system code, else a library message.
struct LoadRefusal {
  ErrorNumber error = 0;  // 0: message says why
  int16_t code = 0;
  MessageNumber message = 0;
};

// Reads the file that name reaches into text, as LoadFile does once its
// prompt accepted the name: 0 when loaded (a text read byte for byte under
// utf-8 shown as such); -1 when refused or failed, the reason shown, or,
// with a refusal given, put there instead of shown.
int16_t ReadNamedFile(const char* name, char* text, LoadRefusal* refusal);

// For tests: no list routine.
void ResetLoadFileForTests();

}  // namespace orvane
