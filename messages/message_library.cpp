#include "messages/message_library.h"

#include <algorithm>
#include <cstring>

#include "messages/format.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/core/bytes.h"
#include "runtime/dos/dos.h"
#include "runtime/library_file/library_file.h"
#include "runtime/library_file/library_formats.h"
#include "runtime/library_file/library_header.h"

namespace orvane {
namespace {

constexpr const char* kBuiltIn[BuiltInMessageCount] = {
    "Kestrane Editor",
    "Edit Existing File",
    "Create New File",
    "(F1 - Help)",
    "Edit?",
    "Orvane Editor  F1 - Help",
    " Save File To: ",
    " Read File: ",
    "The file is too large to edit.",
    "Overwrite existing file?",
    "Existing Files",
    "The specified file was not found.",
    "Option not implemented.",
    "Word Wrap Edit Window",
    "Orvane Editor  -  Press F1 for Help",
};

constexpr int kRegisteredSlots = LastRegisteredMessage - FirstRegisteredMessage + 1;
constexpr int kIndexChunk = 256;

struct MessageLibrary {
  LibraryFile file;
  // Entries before the first text; a number past them has no text. The
  // file stores no count, so it is found once when the library opens.
  int32_t indexEntries = 0;
  int32_t cached = -1;
  char buffer[MessageBufferSize] = {};
  int8_t depth = 0;
  const char* registered[kRegisteredSlots] = {};
  int fetches = 0;
};
MessageLibrary library;

// The highest text offset the index names, from base; 0 when it names none,
// -1 when the index cannot be read again.
int64_t HighestTextOffset() {
  if (!SeekLibraryFile(library.file, 0)) return -1;
  uint8_t chunk[kIndexChunk];
  int64_t highest = 0;
  for (int32_t left = library.indexEntries; left > 0;) {
    int32_t want = std::min(left, int32_t{kIndexChunk / MessageIndexEntrySize});
    const int bytes = MessageIndexEntrySize * want;
    if (DosRead(library.file.handle, chunk, static_cast<uint16_t>(bytes)) != bytes) return -1;
    for (int i = 0; i < bytes; i += MessageIndexEntrySize) {
      highest = std::max<int64_t>(highest, Little32(chunk + i));
    }
    left -= want;
  }
  return highest;
}

enum class Failure { InvalidNumber, SeekFailed, ShortRead, NoSuchMessage };

void Report(Failure failure, int16_t got, int16_t expected) {
  switch (failure) {
    case Failure::InvalidNumber:
      ShowMessage(MessageInvalidNumber, SeverityWarning);
      break;
    case Failure::SeekFailed:
      ReportError(ErrorSeekMissed, -1, SeverityWarning, {FormatArg::Text(MessageLibraryName)});
      break;
    case Failure::ShortRead:
      ReportError(ErrorShortRead, got, SeverityWarning,
                  {FormatArg::Text(MessageLibraryName), FormatArg::Word(expected)});
      break;
    case Failure::NoSuchMessage:
      ShowMessage(MessageNoText, SeverityWarning);
      break;
  }
}

// A failed lookup: a report while the nesting allows it, else the end. The
// reports fetch their own texts here, so a dead library nests to depth 3.
const char* FailedLookup(Failure failure, int16_t got = 0, int16_t expected = 0) {
  if (library.depth >= 3) {
    char first[MessageBufferSize];
    FormatArg name = FormatArg::Text(MessageLibraryName);
    FormatText(first, sizeof first,
               "GetMessage unable to access the system message file \"%s\".\r\n", {&name, 1});
    const char* lines[] = {first,
                           "The system message file is probably not the most current version.\r\n"};
    FatalExit(lines);
  }
  Report(failure, got, expected);
  library.cached = -1;
  library.buffer[0] = '\0';
  --library.depth;
  return library.buffer;
}

}  // namespace

int16_t OpenMessageLibrary() {
  CloseMessageLibrary();
  library.cached = -1;
  int16_t opened = OpenLibraryFile(MessageLibraryName, LibraryKindMessages, 1, 0, &library.file);
  if (opened == LibraryFileNotFound) return -2;
  if (opened != 0) {
    CloseMessageLibrary();
    return opened == -3 ? -1 : -3;
  }
  // No limit at the numbers a lookup reaches: the check of the file covers
  // every text the index names.
  library.indexEntries = CountIndexEntries(library.file, MessageIndexEntrySize, INT32_MAX);
  return 0;
}

bool MessageLibraryIsWhole(MessageNumber highest) {
  if (library.file.handle == -1) return false;
  library.cached = -1;  // the buffer is used below
  if (library.indexEntries <= (highest & 0x7FFF)) return false;
  const int32_t size = DosSeek(library.file.handle, 0, 2);
  const int64_t last = HighestTextOffset();
  if (size < 0 || last < 0) return false;
  if (last == 0) return true;
  // A lookup needs 2 bytes of a text. Every other text starts before the
  // last one, so it has them, and ends at the last one's NUL or sooner, or
  // has a whole buffer of bytes to be cut at.
  if (int64_t{library.file.base} + last >= size) return false;
  return LibraryTextIsWhole(library.file, last, library.buffer, MessageBufferSize);
}

void CloseMessageLibrary() {
  CloseLibraryFile(&library.file);
}

const char* GetMessage(MessageNumber number) {
  ++library.depth;
  if ((number & 0x8000) == 0) {
    --library.depth;
    return number < BuiltInMessageCount ? kBuiltIn[number] : "";
  }
  if (number >= FirstRegisteredMessage && number <= LastRegisteredMessage) {
    --library.depth;
    return library.registered[number - FirstRegisteredMessage];
  }
  if (number == InvalidMessage) return FailedLookup(Failure::InvalidNumber);

  int32_t n = number & 0x7FFF;
  if (n == library.cached) {
    --library.depth;
    return library.buffer;
  }
  // A number past the index has no entry; its bytes would be a text's.
  if (library.file.handle != -1 && n >= library.indexEntries)
    return FailedLookup(Failure::NoSuchMessage);
  ++library.fetches;
  if (!SeekLibraryFile(library.file, MessageIndexEntrySize * n))
    return FailedLookup(Failure::SeekFailed);
  uint8_t entry[MessageIndexEntrySize];
  int16_t got = DosRead(library.file.handle, entry, MessageIndexEntrySize);
  if (got < MessageIndexEntrySize)
    return FailedLookup(Failure::ShortRead, got, MessageIndexEntrySize);
  uint32_t offset = Little32(entry);
  if (offset == 0) return FailedLookup(Failure::NoSuchMessage);
  if (!SeekLibraryFile(library.file, offset)) return FailedLookup(Failure::SeekFailed);
  got = DosRead(library.file.handle, library.buffer, MessageBufferSize);
  if (got < 2) return FailedLookup(Failure::ShortRead, got, 2);
  // A text without its NUL inside the buffer is cut at the last byte.
  if (std::memchr(library.buffer, '\0', got) == nullptr) {
    library.buffer[got < MessageBufferSize ? got : MessageBufferSize - 1] = '\0';
  }
  library.cached = n;
  --library.depth;
  return library.buffer;
}

void RegisterMessage(MessageNumber number, const char* text) {
  if (number < FirstRegisteredMessage || number > LastRegisteredMessage) {
    ShowMessage(MessageNotRegistrable, SeverityError,
                {FormatArg::Word(static_cast<int16_t>(number))});
    return;
  }
  library.registered[number - FirstRegisteredMessage] = text;
}

int MessageFileFetches() {
  return library.fetches;
}

void ResetMessageLibraryForTests() {
  CloseMessageLibrary();
  library = MessageLibrary{};
}

}  // namespace orvane
