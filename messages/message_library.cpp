#include "messages/message_library.h"

#include <algorithm>
#include <cstring>

#include "messages/format.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/dos/dos.h"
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
  int16_t handle = -1;
  int32_t base = 0;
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

// Reads the index up to the lowest text offset it names (or the end of the
// file) to learn how many entries it holds.
int32_t CountIndexEntries() {
  if (DosSeek(library.handle, library.base, 0) != library.base) return 0;
  uint8_t chunk[kIndexChunk];
  int64_t firstText = INT64_MAX;  // lowest offset of a text, from base
  int32_t entries = 0;
  for (;;) {
    int16_t got = DosRead(library.handle, chunk, sizeof chunk);
    if (got <= 0) return entries;
    for (int i = 0; i + 4 <= got; i += 4) {
      if (int64_t{entries} * 4 + 4 > firstText) return entries;
      uint32_t offset = chunk[i] | chunk[i + 1] << 8 | chunk[i + 2] << 16 |
                        static_cast<uint32_t>(chunk[i + 3]) << 24;
      if (offset != 0 && offset < firstText) firstText = offset;
      if (int64_t{entries} * 4 + 4 > firstText) return entries;
      ++entries;
    }
    if (got < kIndexChunk) return entries;
  }
}

uint32_t Little32(const uint8_t* b) {
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The highest text offset the index names, from base; 0 when it names none,
// -1 when the index cannot be read again.
int64_t HighestTextOffset() {
  if (DosSeek(library.handle, library.base, 0) != library.base) return -1;
  uint8_t chunk[kIndexChunk];
  int64_t highest = 0;
  for (int32_t left = library.indexEntries; left > 0;) {
    int32_t want = left < kIndexChunk / 4 ? left : kIndexChunk / 4;
    if (DosRead(library.handle, chunk, static_cast<uint16_t>(4 * want)) != 4 * want) return -1;
    for (int i = 0; i < want; ++i) highest = std::max<int64_t>(highest, Little32(chunk + 4 * i));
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
  int16_t handle = OpenOnPath(MessageLibraryName, 0);
  if (handle == -1) return -2;
  library.handle = handle;
  int16_t header = ReadLibraryHeader(handle, LibraryKindMessages, 1, 0, &library.base);
  if (header != 0) {
    CloseMessageLibrary();
    return header == -3 ? -1 : -3;
  }
  library.indexEntries = CountIndexEntries();
  return 0;
}

bool MessageLibraryIsWhole(MessageNumber highest) {
  if (library.handle == -1) return false;
  library.cached = -1;  // the buffer is used below
  if (library.indexEntries <= (highest & 0x7FFF)) return false;
  const int32_t size = DosSeek(library.handle, 0, 2);
  const int64_t last = HighestTextOffset();
  if (size < 0 || last < 0) return false;
  if (last == 0) return true;
  // A lookup needs 2 bytes of a text. Every other text starts before the
  // last one, so it has them, and ends at the last one's NUL or sooner, or
  // has a whole buffer of bytes to be cut at.
  const int64_t at = int64_t{library.base} + last;
  if (at >= size) return false;
  if (DosSeek(library.handle, static_cast<int32_t>(at), 0) != at) return false;
  int16_t got = DosRead(library.handle, library.buffer, MessageBufferSize);
  if (got == MessageBufferSize) return true;
  return got >= 2 && std::memchr(library.buffer, '\0', static_cast<std::size_t>(got)) != nullptr;
}

void CloseMessageLibrary() {
  if (library.handle != -1) DosClose(library.handle);
  library.handle = -1;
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
  if (library.handle != -1 && n >= library.indexEntries)
    return FailedLookup(Failure::NoSuchMessage);
  ++library.fetches;
  int32_t entryAt = library.base + 4 * n;
  if (DosSeek(library.handle, entryAt, 0) != entryAt) return FailedLookup(Failure::SeekFailed);
  uint8_t entry[4];
  int16_t got = DosRead(library.handle, entry, 4);
  if (got < 4) return FailedLookup(Failure::ShortRead, got, 4);
  uint32_t offset =
      entry[0] | entry[1] << 8 | entry[2] << 16 | static_cast<uint32_t>(entry[3]) << 24;
  if (offset == 0) return FailedLookup(Failure::NoSuchMessage);
  int64_t textAt = int64_t{library.base} + offset;
  if (textAt > INT32_MAX || DosSeek(library.handle, static_cast<int32_t>(textAt), 0) != textAt) {
    return FailedLookup(Failure::SeekFailed);
  }
  got = DosRead(library.handle, library.buffer, MessageBufferSize);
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
