#include "app/load_file.h"

#include <cstring>
#include <initializer_list>

#include "app/file_as_read.h"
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

constexpr uint16_t kFileNameFlags = FieldUpperCase | FieldBlankAsUnderscore;
// The limit is on the text as the buffer holds it, which a file may pass in
// bytes (CR LF line ends, UTF-8); a file larger than this cannot fit.
constexpr int kMostBytes = MostFileBytes(TextBufferSize - 1);

struct FileListState {
  FieldListRoutine list = nullptr;
};
FileListState state;

// Shows why a read was refused, or keeps it for a caller that says it
// itself.
void RefuseWithError(LoadRefusal* refusal, ErrorNumber error, int16_t code,
                     std::initializer_list<FormatArg> args) {
  if (refusal != nullptr) {
    *refusal = LoadRefusal{error, code, 0};
  } else {
    ReportError(error, code, SeverityError, args);
  }
}
void RefuseWithMessage(LoadRefusal* refusal, MessageNumber message) {
  if (refusal != nullptr) {
    *refusal = LoadRefusal{0, 0, message};
  } else {
    AlertBox(message, 0, 0);
  }
}

// After reading, a failing close loses nothing: it is only a warning.
void CloseReadFile(int16_t handle, const char* name) {
  if (DosClose(handle) != 0) {
    ReportError(ErrorFileNotClosed, LastDosError(), SeverityWarning, {FormatArg::Text(name)});
  }
}

void ReportReadError(const char* name, LoadRefusal* refusal) {
  RefuseWithError(refusal, ErrorFileNotRead, LastDosError(),
                  {FormatArg::Text(name), FormatArg::Word(0)});
}

// Reads until count bytes are in or the file ends: a read may give fewer
// bytes than asked while more follow. The bytes read, or -1.
int ReadUpTo(int16_t handle, char* buffer, int count) {
  int got = 0;
  while (got < count) {
    int16_t n = DosRead(handle, buffer + got, static_cast<uint16_t>(count - got));
    if (n < 0) return -1;
    if (n == 0) break;
    got += n;
  }
  return got;
}

// Reads the open file into text, in the form the setting gives it, and
// makes that form the text's; 0, or -1 after telling the user why not.
int16_t ReadText(int16_t handle, const char* name, char* text, LoadRefusal* refusal) {
  int32_t size = DosSeek(handle, 0, 2);
  // Without a sure start the read would load nothing, and the next save
  // would write that over the file.
  if (size < 0 || DosSeek(handle, 0, 0) != 0) {
    ReportReadError(name, refusal);
    return -1;
  }
  if (size > kMostBytes) {
    RefuseWithMessage(refusal, MessageFileTooLarge);
    return -1;
  }
  auto* buffer = static_cast<char*>(AllocateMemory(kMostBytes));
  if (buffer == nullptr) {
    RefuseWithError(refusal, ErrorNoMemory, 0, {FormatArg::Word(kMostBytes)});
    return -1;
  }
  int got = ReadUpTo(handle, buffer, kMostBytes);
  // A file that grew since its size was taken may hold more than fits; a
  // part of it, saved again, would lose the rest.
  char beyond = 0;
  int16_t more = got < 0 ? -1 : DosRead(handle, &beyond, 1);
  if (got < 0 || more < 0) {
    ReportReadError(name, refusal);
    FreeMemory(buffer);
    return -1;
  }
  TextEncoding encoding;
  if (more > 0 || DecodeText(buffer, got, nullptr, 0, &encoding) > TextBufferSize - 1) {
    FreeMemory(buffer);
    RefuseWithMessage(refusal, MessageFileTooLarge);
    return -1;
  }
  // The buffer would cut the text at a NUL and save a lone CR as a blank:
  // such a file is left as it is rather than changed by a save.
  if (UnheldByte unheld = FindUnheldByte(buffer, got); unheld != UnheldByte::None) {
    FreeMemory(buffer);
    RefuseWithMessage(refusal,
                      unheld == UnheldByte::Nul ? MessageFileHoldsNul : MessageFileHoldsLoneCr);
    return -1;
  }
  DecodeText(buffer, got, text, TextBufferSize, &encoding);
  FreeMemory(buffer);
  SetTextEncoding(encoding);
  return 0;
}

}  // namespace

void InstallFileList(FieldListRoutine list) {
  state.list = list;
}
FieldListRoutine FileList() {
  return state.list;
}
void ResetLoadFileForTests() {
  state = FileListState{};
}

bool FileMatches(const char* name) {
  return DosFindFirst(name, nullptr, 0) == 0;
}

bool RefuseWildcards(const char* name) {
  if (std::strpbrk(name, "*?") == nullptr) return false;
  AlertBox(MessageNoWildcards, 0, 0);
  return true;
}

int16_t CheckLoadName(int16_t result, char* name, const CallerWords&) {
  if (result & (FieldCancelled | FieldEmpty)) return 1;
  if (RefuseWildcards(name)) return -1;
  if (!FileMatches(name)) {
    AlertBox(MessageFileNotFound, 0, 0);
    return -1;
  }
  return 0;
}

int16_t LoadFile(char* name, char* text) {
  PushHelpContext(TopicReadFile);
  const CallerWords words{};
  int16_t answer = PromptBox(18, 0, 1, 40, InvalidMessage, MessageReadPrompt, name, FileNameLength,
                             kFileNameFlags, state.list, CheckLoadName, words);
  PopHelpContext();
  // Only an accepted name goes on; a prompt that could not be shown has
  // been reported and must not read whatever the buffer holds.
  if (answer != 0) return -1;
  return ReadNamedFile(name, text, nullptr);
}

int16_t ReadNamedFile(const char* name, char* text, LoadRefusal* refusal) {
  int16_t handle = DosOpen(name, 0);
  if (handle < 0) {
    RefuseWithError(refusal, ErrorFileNotOpened, LastDosError(), {FormatArg::Text(name)});
    return -1;
  }
  int16_t loaded = ReadText(handle, name, text, refusal);
  if (loaded == 0) NoteFileRead(handle, name);
  CloseReadFile(handle, name);
  if (loaded == 0 && CurrentTextEncoding().form == TextForm::Bytes) {
    AlertBox(MessageShownAsBytes, 0, 0);
  }
  return loaded;
}

}  // namespace orvane
