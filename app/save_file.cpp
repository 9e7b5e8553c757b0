#include "app/save_file.h"

#include <cstring>

#include "app/file_as_read.h"
#include "app/load_file.h"
#include "dialogs/choice_box.h"
#include "dialogs/message_box.h"
#include "fields/prompt_box.h"
#include "help/help_stack.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "runtime/files/file_encoding.h"

namespace orvane {
namespace {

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

// Writes text in its form (line ends and encoding) to the temporary file beside the file
// that name reaches, and closes it, so that it is whole on the disk. Gives
// a second handle on it, open until the caller closes it, which keeps the
// file this save's own up to the replace; or -1 after the report.
// temporary (DosPlacedNameSize bytes) receives the temporary file's name
// for the reports.
int16_t WriteTemporaryFile(const char* text, const char* name, char* temporary) {
  int16_t handle = DosCreateBeside(name, TemporaryFileName, temporary, DosPlacedNameSize);
  const FormatArg temporaryArg = FormatArg::Text(temporary);
  if (handle < 0) {
    ReportError(ErrorFileNotCreated, LastDosError(), SeverityError, {temporaryArg});
    return -1;
  }
  int16_t kept = DosDuplicateHandle(handle);
  if (kept < 0) {
    ReportError(ErrorFileNotCreated, LastDosError(), SeverityError, {temporaryArg});
    DosClose(handle);
    return -1;
  }
  const TextEncoding encoding = CurrentTextEncoding();
  int length = static_cast<int>(std::strlen(text));
  int size = EncodeText(text, length, encoding, nullptr, 0) + 1;
  auto* buffer = static_cast<char*>(AllocateMemory(static_cast<std::size_t>(size)));
  if (buffer == nullptr) {
    ReportError(ErrorNoMemory, 0, SeverityError, {FormatArg::Word(static_cast<int16_t>(size))});
    DosClose(handle);
    DosClose(kept);
    return -1;
  }
  std::memset(buffer, 0, static_cast<std::size_t>(size));
  int count = EncodeText(text, length, encoding, buffer, size);
  int written = WriteAll(handle, buffer, count);
  FreeMemory(buffer);
  if (written != count) {
    ReportError(ErrorFileNotWritten, static_cast<int16_t>(written), SeverityError,
                {temporaryArg, FormatArg::Word(static_cast<int16_t>(count))});
    if (DosClose(handle) != 0)
      ReportError(ErrorFileNotClosed, LastDosError(), SeverityWarning, {temporaryArg});
    DosClose(kept);
    return -1;
  }
  // The close commits the data: until it succeeds the text is not known to
  // be on the disk, and the old file must stay.
  if (DosClose(handle) != 0) {
    ReportError(ErrorFileNotClosed, LastDosError(), SeverityError, {temporaryArg});
    DosClose(kept);
    return -1;
  }
  return kept;
}

// What a name that reaches no file is said to be.
MessageNumber NotAFileMessage(DosEntryKind kind) {
  switch (kind) {
    case DosEntryKind::Folder:
      return MessageSaveToFolder;
    case DosEntryKind::Pipe:
      return MessageSaveToPipe;
    case DosEntryKind::Socket:
      return MessageSaveToSocket;
    default:
      return MessageSaveToDevice;
  }
}

// A name that reaches a device, a folder, a pipe or a socket cannot take
// the text: true after telling the user what it is, before anything is
// made beside it.
bool RefuseNotAFile(const char* name) {
  DosFileStamp stamp;
  if (DosGetNameStamp(name, &stamp) != 0 || stamp.kind == DosEntryKind::File) return false;
  AlertBox(NotAFileMessage(stamp.kind), 0, 0, {FormatArg::Text(name)});
  return true;
}

}  // namespace

int16_t CheckSaveName(int16_t result, char* name, const CallerWords& context) {
  if (result & (FieldCancelled | FieldEmpty)) return 1;
  if (RefuseWildcards(name) || RefuseNotAFile(name)) return -1;
  if (!FileMatches(name)) return 0;
  // Changes made on the disk since the text was read would be lost: the
  // question says so.
  MessageNumber question =
      ChangedSinceRead(name) ? MessageChangedOnDiskQuestion : MessageOverwriteQuestion;
  PushHelpContext(TopicOverwrite);
  int16_t answer = AskYesNo(question, 18, 0, AnswerNo, nullptr, context);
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

  char temporary[DosPlacedNameSize];
  int16_t kept = WriteTemporaryFile(text, name, temporary);
  if (kept < 0) return -1;
  // The temporary file takes the old file's place in one step: until then
  // the old file keeps its name and text, and should the step fail, the
  // temporary file holds the new text. Closing the last handle on it lets
  // other saves take it.
  int16_t code = DosReplace(name, TemporaryFileName, kept);
  DosClose(kept);
  if (code != 0) {
    ReportError(ErrorFileNotRenamed, code, SeverityError,
                {FormatArg::Text(temporary), FormatArg::Text(name)});
    return -1;
  }
  return 0;
}

}  // namespace orvane
