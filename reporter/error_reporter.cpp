#include "reporter/error_reporter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

#include "dialogs/note.h"
#include "dialogs/window_text.h"
#include "help/help_stack.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/format.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/dos/dos.h"
#include "runtime/library_file/library_header.h"
#include "runtime/screen/screen.h"
#include "windows/attributes.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr uint16_t kListEnd = 0xFFFF;            // detail: the default detail
constexpr uint16_t kListEndWithDetail = 0xFFFE;  // detail: the pair's code word

constexpr ScreenRect kBoxRect = {5, 5, 18, 70};
constexpr int16_t kVirtualRows = 14;
constexpr int16_t kVirtualColumns = 68;
constexpr int16_t kContinueRow = 13;
constexpr int16_t kBoxAttribute = 2;
constexpr int16_t kErrorSet = 3;
constexpr int kEntrySize = 8;
constexpr int kMaxEntries = 0x8000;
constexpr int kTextRead = ErrorTextSize - 1;
constexpr int kFirstLineSize = 80;
constexpr int kDetailSize = 400;

struct ErrorReporter {
  int16_t handle = -1;
  int32_t base = 0;
  // Entries before the first text or code list; a number past them has no
  // entry. The file stores no count, so it is found once at opening.
  int32_t indexEntries = 0;
  WindowHandle window = NoWindow;
  char text[ErrorTextSize] = {};
  uint8_t saveArea[2 * 18 * 70] = {};
  int8_t depth = 0;
};
ErrorReporter reporter;

uint32_t Little32(const uint8_t* b) {
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}
uint16_t Little16(const uint8_t* b) {
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

const char* Text(MessageNumber number) {
  const char* text = GetMessage(number);
  return text != nullptr ? text : "";
}

// Reads the index up to the lowest offset it names (or the end of the file)
// to learn how many entries it holds.
int32_t CountIndexEntries() {
  if (DosSeek(reporter.handle, reporter.base, 0) != reporter.base) return 0;
  uint8_t chunk[32 * kEntrySize];
  int64_t lowest = INT64_MAX;  // lowest offset of a text or code list, from base
  int32_t entries = 0;
  while (entries < kMaxEntries) {
    int16_t got = DosRead(reporter.handle, chunk, sizeof chunk);
    if (got <= 0) return entries;
    for (int i = 0; i + kEntrySize <= got && entries < kMaxEntries; i += kEntrySize) {
      int64_t end = int64_t{entries} * kEntrySize + kEntrySize;
      for (int k = 0; k < 2; ++k) {
        uint32_t offset = Little32(chunk + i + 4 * k);
        if (offset != 0) lowest = std::min<int64_t>(lowest, offset);
      }
      if (end > lowest) return entries;
      ++entries;
    }
    if (got < static_cast<int16_t>(sizeof chunk)) return entries;
  }
  return entries;
}

// --- Checking the file whole ------------------------------------------------------

bool ReadAt(int64_t position, void* buffer, int count, int16_t* got) {
  if (position > INT32_MAX ||
      DosSeek(reporter.handle, static_cast<int32_t>(position), 0) != position) {
    return false;
  }
  *got = DosRead(reporter.handle, buffer, static_cast<uint16_t>(count));
  return *got >= 0;
}

// A lookup reads 41 bytes of the text and needs 2; a shorter text ends at its NUL.
bool TextIsWhole(uint32_t offset) {
  char text[kTextRead];
  int16_t got = 0;
  if (!ReadAt(int64_t{reporter.base} + offset, text, kTextRead, &got) || got < 2) return false;
  return got == kTextRead || std::memchr(text, '\0', static_cast<std::size_t>(got)) != nullptr;
}

// Every pair up to the one that ends the list, so that a code the list
// does not name is answered too.
bool CodeListIsWhole(uint32_t offset) {
  uint8_t pairs[64 * 4];
  for (int64_t at = int64_t{reporter.base} + offset;; at += sizeof pairs) {
    int16_t got = 0;
    if (!ReadAt(at, pairs, sizeof pairs, &got)) return false;
    for (int i = 0; i + 4 <= got; i += 4) {
      uint16_t message = Little16(pairs + i + 2);
      if (message == kListEnd || message == kListEndWithDetail) return true;
    }
    if (got < static_cast<int16_t>(sizeof pairs)) return false;
  }
}

// --- Looking an error up -------------------------------------------------------

enum class Fault { NoEntry, SeekMissed, ReadShort };

struct FileFault {
  Fault kind = Fault::NoEntry;
  int16_t code = 0;      // low word of the position reached, or the count read
  int16_t expected = 0;  // the count a short read wanted
};

bool SeekTo(uint32_t offset, FileFault* fault) {
  int64_t target = int64_t{reporter.base} + offset;
  int32_t reached =
      target <= INT32_MAX ? DosSeek(reporter.handle, static_cast<int32_t>(target), 0) : -1;
  if (reached == target) return true;
  *fault = {Fault::SeekMissed, static_cast<int16_t>(reached & 0xFFFF), 0};
  return false;
}

bool ReadAtLeast(void* buffer, int count, int need, FileFault* fault, int16_t* got = nullptr) {
  int16_t n = DosRead(reporter.handle, buffer, static_cast<uint16_t>(count));
  if (got != nullptr) *got = n;
  if (n >= need) return true;
  *fault = {Fault::ReadShort, n, static_cast<int16_t>(need)};
  return false;
}

bool ReadWord(uint16_t* word, FileFault* fault) {
  uint8_t b[2];
  if (!ReadAtLeast(b, 2, 2, fault)) return false;
  *word = Little16(b);
  return true;
}

// The file's answer for the error, or false with the fault.
bool LookUp(ErrorNumber errorNumber, int16_t systemCode, MessageNumber* detail, FileFault* fault) {
  int32_t n = errorNumber & 0x7FFF;
  // Past the index the bytes are texts, not offsets.
  if (reporter.handle != -1 && n >= reporter.indexEntries) {
    *fault = {Fault::NoEntry, 0, 0};
    return false;
  }
  uint8_t entry[kEntrySize];
  if (!SeekTo(static_cast<uint32_t>(kEntrySize * n), fault) || !ReadAtLeast(entry, 4, 4, fault) ||
      !ReadAtLeast(entry + 4, 4, 4, fault)) {
    return false;
  }
  uint32_t textOffset = Little32(entry), listOffset = Little32(entry + 4);
  if (textOffset == 0 || listOffset == 0) {
    *fault = {Fault::NoEntry, 0, 0};
    return false;
  }

  int16_t got = 0;
  if (!SeekTo(textOffset, fault) || !ReadAtLeast(reporter.text, kTextRead, 2, fault, &got)) {
    return false;
  }
  // A text cut by the end of the file ends where the bytes did.
  reporter.text[std::min<int>(got, kTextRead)] = '\0';

  if (!SeekTo(listOffset, fault)) return false;
  for (;;) {
    uint16_t code, message;
    if (!ReadWord(&code, fault) || !ReadWord(&message, fault)) return false;
    if (message == kListEnd) {
      *detail = MessageDefaultDetail;
      return true;
    }
    if (message == kListEndWithDetail) {
      *detail = code;
      return true;
    }
    if (code == static_cast<uint16_t>(systemCode)) {
      *detail = message;
      return true;
    }
  }
}

void ShowReport(bool isError, uint16_t number, int16_t systemCode, int16_t severity,
                std::span<const FormatArg> args);

// A failing error file: reported while the nesting allows it, and the
// error asked for still comes up with a text of its own. A failure while
// one is being reported ends the program.
const char* Failed(const FileFault& fault, MessageNumber* detail) {
  if (reporter.depth >= 2) {
    char first[128];
    FormatArg name = FormatArg::Text(ErrorFileName);
    FormatText(first, sizeof first, "GetError unable to access the system error file \"%s\".\r\n",
               {&name, 1});
    const char* lines[] = {first,
                           "The system error file is probably not the most current version.\r\n"};
    FatalExit(lines);
  }
  const FormatArg name = FormatArg::Text(ErrorFileName);
  switch (fault.kind) {
    case Fault::NoEntry:
      ShowReport(false, MessageNoErrorEntry, 0, 3, {});
      break;
    case Fault::SeekMissed:
      ShowReport(true, ErrorSeekMissed, fault.code, 2, {&name, 1});
      break;
    case Fault::ReadShort: {
      const FormatArg args[] = {name, FormatArg::Word(fault.expected)};
      ShowReport(true, ErrorShortRead, fault.code, 2, args);
      break;
    }
  }
  *detail = MessageDefaultDetail;
  std::strncpy(reporter.text, Text(MessageErrorTextUnreadable), kTextRead);
  reporter.text[kTextRead] = '\0';
  return reporter.text;
}

// --- The error box -------------------------------------------------------------

// A library text copied out of the shared message buffer.
struct Copied {
  char text[MessageBufferSize];
  explicit Copied(MessageNumber number) {
    std::strncpy(text, Text(number), sizeof text - 1);
    text[sizeof text - 1] = '\0';
  }
};

// A label at column 1 and its text at column 4 below it; the row after the
// block, or -1 when the rows ran out.
int16_t WriteBlock(int16_t row, const char* label, const char* text) {
  row = WriteLines(row, 1, label, kBoxAttribute);
  if (row < 0) return -1;
  row = WriteLines(row, 4, text, kBoxAttribute);
  return row < 0 ? static_cast<int16_t>(-1) : row;
}

void ShowBox(const char* firstLine, const char* detail, int16_t severity, const uint8_t* saved) {
  PushHelpContext(NoHelpTopic);
  WindowHandle focus = SaveFocus();

  // Every text is fetched before the window is touched: a lookup that
  // fails reports in this same window, and its box must not show through.
  const Copied errorLabel(MessageErrorLabel), detailLabel(MessageDetailLabel),
      severityLabel(MessageSeverityLabel);
  const Copied severityLine(severity == SeverityFatal   ? MessageFatalLine
                            : severity == SeverityError ? MessageErrorLine
                                                        : MessageWarningLine);
  const Copied continueLine(MessageContinueLine);

  SelectWindow(reporter.window);
  SetFramePending(reporter.window, true);
  FillArea(0, 0, kVirtualRows, kVirtualColumns, BlankCharacter, kBoxAttribute);

  int16_t row = 0;
  if (firstLine != nullptr) {
    row = WriteBlock(row, errorLabel.text, firstLine);
    if (row >= 0) ++row;
  }
  if (row >= 0) {
    row = WriteBlock(row, detailLabel.text, detail);
    if (row >= 0) ++row;
  }
  if (row >= 0) WriteBlock(row, severityLabel.text, severityLine.text);

  // The continue line has its row to itself, even under a text that ran
  // into it.
  FillArea(kContinueRow, 0, 1, kVirtualColumns, BlankCharacter, kBoxAttribute);
  int length = static_cast<int>(std::strlen(continueLine.text));
  WriteText(kContinueRow, static_cast<int16_t>(std::max(0, (kVirtualColumns - length) / 2)),
            continueLine.text, kBoxAttribute,
            static_cast<int16_t>(std::min<int>(length, kVirtualColumns)));

  Explode(BlankCharacter, kBoxAttribute);
  RefreshWindow();
  Beep();
  WaitLeaveKey();

  if (severity == SeverityFatal) FatalExit({});
  OvlRestoreRect(kBoxRect, saved);
  RestoreFocus(focus);
  PopHelpContext();
}

// ReportError (isError) and ShowMessage: number is the error or the message.
void ShowReport(bool isError, uint16_t number, int16_t systemCode, int16_t severity,
                std::span<const FormatArg> args) {
  if (reporter.window == NoWindow) return;
  ++reporter.depth;
  bool switched = false;
  // A report made while a box waits for its key (from a hot key's dialog)
  // keeps what it covers apart, so that the waiting box comes back.
  uint8_t nestedArea[sizeof reporter.saveArea];
  uint8_t* saved = reporter.depth == 1 ? reporter.saveArea : nestedArea;
  if (reporter.depth == 1) {
    CloseNote();
    if (InApplicationMode() != 0) {
      EnterRunTimeMode();
      switched = true;
    }
  }
  OvlSaveRect(kBoxRect, saved);

  char firstLine[kFirstLineSize] = "";
  MessageNumber detail = number;
  if (isError) {
    // A copy: a lookup failing below reports, and that report's own
    // lookup reuses the text buffer.
    char text[ErrorTextSize];
    std::memcpy(text, GetError(number, systemCode, &detail), ErrorTextSize);
    const FormatArg lineArgs[] = {FormatArg::Text(text), FormatArg::Word(systemCode)};
    FormatText(firstLine, sizeof firstLine, Text(MessageErrorFirstLine), lineArgs);
  }
  char detailText[kDetailSize];
  FormatText(detailText, sizeof detailText, Text(detail), args);

  ShowBox(isError ? firstLine : nullptr, detailText, severity, saved);

  if (switched) EnterApplicationMode();
  --reporter.depth;
}

void ReportErrorRoutine(ErrorNumber errorNumber, int16_t systemCode, int16_t severity,
                        std::span<const FormatArg> args) {
  ShowReport(true, errorNumber, systemCode, severity, args);
}

void ShowMessageRoutine(MessageNumber messageNumber, int16_t severity,
                        std::span<const FormatArg> args) {
  ShowReport(false, messageNumber, 0, severity, args);
}

const ReportRoutines kRoutines = {ReportErrorRoutine, ShowMessageRoutine};

}  // namespace

int16_t OpenErrorFile() {
  CloseErrorFile();
  int16_t handle = OpenOnPath(ErrorFileName, 0);
  if (handle == -1) return -1;
  reporter.handle = handle;
  if (ReadLibraryHeader(handle, LibraryKindErrors, 1, 0, &reporter.base) != 0) {
    CloseErrorFile();
    return -1;
  }
  reporter.indexEntries = CountIndexEntries();

  PushAttributeSet(kErrorSet);
  WindowHandle window = OpenWindow(
      kBoxRect.top, kBoxRect.left, kBoxRect.height, kBoxRect.width, kVirtualRows, kVirtualColumns,
      0, GetMessage(MessageErrorWindowTitle), kBoxAttribute, 2, kBoxAttribute, 0, 0);
  PopAttributeSet();
  if (window < 0) {
    CloseErrorFile();
    return -2;
  }
  reporter.window = window;
  SetErrorWindow(window);
  InstallReportRoutines(&kRoutines);
  return 0;
}

void CloseErrorFile() {
  InstallReportRoutines(nullptr);
  if (reporter.window != NoWindow) CloseWindow(reporter.window);
  reporter.window = NoWindow;
  if (reporter.handle != -1) DosClose(reporter.handle);
  reporter.handle = -1;
}

bool ErrorFileIsWhole(uint16_t highest) {
  if (reporter.handle == -1 || reporter.indexEntries <= (highest & 0x7FFF)) return false;
  for (int32_t n = 0; n < reporter.indexEntries; ++n) {
    uint8_t entry[kEntrySize];
    int16_t got = 0;
    if (!ReadAt(int64_t{reporter.base} + kEntrySize * n, entry, kEntrySize, &got) ||
        got != kEntrySize) {
      return false;
    }
    uint32_t text = Little32(entry), list = Little32(entry + 4);
    if (text == 0 || list == 0) continue;  // no such error: a lookup says so
    if (!TextIsWhole(text) || !CodeListIsWhole(list)) return false;
  }
  return true;
}

WindowHandle ErrorWindowHandle() {
  return reporter.window;
}

const char* GetError(ErrorNumber errorNumber, int16_t systemCode, MessageNumber* detail) {
  FileFault fault;
  MessageNumber found = MessageDefaultDetail;
  if (!LookUp(errorNumber, systemCode, &found, &fault)) return Failed(fault, detail);
  *detail = found;
  return reporter.text;
}

int ReporterDepth() {
  return reporter.depth;
}

void ResetErrorReporterForTests() {
  CloseErrorFile();
  reporter = ErrorReporter{};
}

}  // namespace orvane
