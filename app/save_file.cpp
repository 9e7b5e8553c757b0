#include "app/save_file.h"

#include <cstring>

#include "app/load_file.h"
#include "dialogs/choice_box.h"
#include "fields/prompt_box.h"
#include "help/help_stack.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/dos.h"
#include "runtime/file_encoding.h"
#include "runtime/memory.h"

namespace orvane {
namespace {

constexpr int16_t kError = 2;
constexpr int16_t kWarning = 3;
constexpr int16_t kTextKept = 0x01;  // the key loop's bit: changed, and the changes kept
constexpr uint16_t kFileNameFlags = FieldUpperCase | FieldBlankAsUnderscore;
constexpr int kLargestWrite = 0x7FFF;  // DOS cuts larger counts

// Writes count bytes in pieces DOS takes whole; the bytes written (short
// when the disk is full), or -1 when nothing could be written.
int WriteAll(int16_t handle, const char* bytes, int count) {
  int done = 0;
  while (done < count) {
    int piece = count - done < kLargestWrite ? count - done : kLargestWrite;
    int16_t put = DosWrite(handle, bytes + done, static_cast<uint16_t>(piece));
    if (put < 0) return done > 0 ? done : -1;
    done += put;
    if (put < piece) break;
  }
  return done;
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// True when name, read as DOS reads it, is the temporary file itself
// ("EDIT.$$$", "./edit.$$$", "SUB/../EDIT.$$$"): deleting the "old file"
// would then delete the text just written.
bool NamesTemporaryFile(const char* name) {
  if (IsSeparator(*name)) return false;  // a name from the root is not told apart here
  // The components left once "." and ".." are applied.
  constexpr int kMostComponents = FileNameLength / 2 + 1;
  const char* starts[kMostComponents];
  int lengths[kMostComponents];
  int depth = 0;
  bool endsInDirectory = false;
  for (const char* p = name; *p != '\0';) {
    const char* start = p;
    while (*p != '\0' && !IsSeparator(*p)) ++p;
    int length = static_cast<int>(p - start);
    endsInDirectory = *p != '\0' || (length <= 2 && std::strncmp(start, "..", length) == 0);
    while (IsSeparator(*p)) ++p;
    if (length == 1 && *start == '.') continue;
    if (length == 2 && start[0] == '.' && start[1] == '.') {
      if (--depth < 0) return false;  // above the current directory
      continue;
    }
    if (depth == kMostComponents) return false;
    starts[depth] = start;
    lengths[depth++] = length;
  }
  if (depth != 1 || endsInDirectory) return false;
  int tempLength = static_cast<int>(std::strlen(TemporaryFileName));
  if (lengths[0] != tempLength) return false;
  for (int i = 0; i < tempLength; ++i) {
    char c = starts[0][i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != TemporaryFileName[i]) return false;
  }
  return true;
}

// Writes text with CR LF line ends, in the text's own encoding, to the
// temporary file and closes it, so that it is whole on the disk; 0, or -1
// after the report.
int16_t WriteTemporaryFile(const char* text) {
  const FormatArg temporary = FormatArg::Text(TemporaryFileName);
  int16_t handle = DosCreate(TemporaryFileName, 0);
  if (handle < 0) {
    ReportError(ErrorFileNotCreated, LastDosError(), kError, {temporary});
    return -1;
  }
  const TextEncoding encoding = CurrentTextEncoding();
  int length = static_cast<int>(std::strlen(text));
  int size = EncodeText(text, length, encoding, nullptr, 0) + 1;
  auto* buffer = static_cast<char*>(AllocateMemory(static_cast<std::size_t>(size)));
  if (buffer == nullptr) {
    ReportError(ErrorNoMemory, 0, kError, {FormatArg::Word(static_cast<int16_t>(size))});
    DosClose(handle);
    return -1;
  }
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  int count = EncodeText(text, length, encoding, buffer, size);
  int written = WriteAll(handle, buffer, count);
  FreeMemory(buffer);
  if (written != count) {
    ReportError(ErrorFileNotWritten, static_cast<int16_t>(written), kError,
                {temporary, FormatArg::Word(static_cast<int16_t>(count))});
    if (DosClose(handle) != 0)
      ReportError(ErrorFileNotClosed, LastDosError(), kWarning, {temporary});
    return -1;
  }
  // The close commits the data: until it succeeds the text is not known to
  // be on the disk, and the old file must stay.
  if (DosClose(handle) != 0) {
    ReportError(ErrorFileNotClosed, LastDosError(), kError, {temporary});
    return -1;
  }
  return 0;
}

}  // namespace

void LfToCrLf(char* destination, const char* source) {
  for (;; ++source) {
    if (*source == '\n') *destination++ = '\r';
    *destination++ = *source;
    if (*source == '\0') return;
  }
}

int16_t CheckSaveName(int16_t result, char* name, const CallerWords& context) {
  if (result & (FieldCancelled | FieldEmpty)) return 1;
  if (RefuseWildcards(name)) return -1;
  if (!FileMatches(name)) return 0;
  PushHelpContext(TopicOverwrite);
  int16_t answer = AskYesNo(MessageOverwriteQuestion, 18, 0, AnswerNo, nullptr, context);
  PopHelpContext();
  return answer == AnswerYes ? 0 : -1;
}

int16_t SaveFile(int16_t result, char* text, void* context) {
  if (result < 0 || !(result & kTextKept)) return 0;
  auto* name = static_cast<char*>(context);

  PushHelpContext(TopicSaveFile);
  const CallerWords words{};
  int16_t answer = PromptBox(10, 0, 1, 40, InvalidMessage, MessageSavePrompt, name, FileNameLength,
                             kFileNameFlags, FileList(), CheckSaveName, words);
  PopHelpContext();
  // Only a name the check accepted is saved to: a prompt that could not be
  // shown has asked nothing, not even the overwrite question.
  if (answer != 0) return -1;

  if (WriteTemporaryFile(text) != 0) return -1;
  // Saved to the temporary file's own name, the text is already in place.
  if (NamesTemporaryFile(name)) return 0;
  // The old file goes only now that its replacement is whole on the disk;
  // should the rename fail, the temporary file holds the text.
  if (FileMatches(name)) {
    if (int16_t code = DosDelete(name)) {
      ReportError(ErrorFileNotDeleted, code, kError, {FormatArg::Text(name)});
      return -1;
    }
    // A name that reaches the temporary file some other way (from the root,
    // through the parent) has just deleted the text: written again, it is
    // in place under that name.
    if (!FileMatches(TemporaryFileName)) {
      if (WriteTemporaryFile(text) != 0) return -1;
      if (FileMatches(name)) return 0;
    }
  }
  if (int16_t code = DosRename(TemporaryFileName, name)) {
    ReportError(ErrorFileNotRenamed, code, kError,
                {FormatArg::Text(TemporaryFileName), FormatArg::Text(name)});
    return -1;
  }
  return 0;
}

}  // namespace orvane
