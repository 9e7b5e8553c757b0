#include "reporter/error_reporter.h"

#include <algorithm>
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
#include "reporter/error_file.h"
#include "runtime/dos/dos.h"
#include "runtime/screen/screen.h"
#include "windows/attributes.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr ScreenRect kBoxRect = {5, 5, 18, 70};
constexpr int16_t kVirtualRows = 14;
constexpr int16_t kVirtualColumns = 68;
constexpr int16_t kContinueRow = 13;
constexpr int16_t kBoxAttribute = 2;
constexpr int16_t kErrorSet = 3;
constexpr int kFirstLineSize = 80;
constexpr int kDetailSize = 400;

struct ErrorReporter {
  WindowHandle window = NoWindow;
  char text[ErrorTextSize] = {};
  uint8_t saveArea[2 * 18 * 70] = {};
  int8_t depth = 0;
};
ErrorReporter reporter;

const char* Text(MessageNumber number) {
  const char* text = GetMessage(number);
  return text != nullptr ? text : "";
}

void ShowReport(bool isError, uint16_t number, int16_t systemCode, int16_t severity,
                std::span<const FormatArg> args);

// A failing error file: reported while the nesting allows it, and the
// error asked for still comes up with a text of its own. A failure while
// one is being reported ends the program.
const char* Failed(const ErrorFileFault& fault, MessageNumber* detail) {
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
    case ErrorFileFault::NoEntry:
      ShowReport(false, MessageNoErrorEntry, 0, SeverityWarning, {});
      break;
    case ErrorFileFault::SeekMissed:
      ShowReport(true, ErrorSeekMissed, fault.code, SeverityError, {&name, 1});
      break;
    case ErrorFileFault::ReadShort: {
      const FormatArg args[] = {name, FormatArg::Word(fault.expected)};
      ShowReport(true, ErrorShortRead, fault.code, SeverityError, args);
      break;
    }
  }
  *detail = MessageDefaultDetail;
  std::strncpy(reporter.text, Text(MessageErrorTextUnreadable), ErrorTextRead);
  reporter.text[ErrorTextRead] = '\0';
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
  if (OpenErrorFileReader() != 0) {
    CloseErrorFile();
    return -1;
  }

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
  CloseErrorFileReader();
}

WindowHandle ErrorWindowHandle() {
  return reporter.window;
}

const char* GetError(ErrorNumber errorNumber, int16_t systemCode, MessageNumber* detail) {
  ErrorFileFault fault;
  MessageNumber found = MessageDefaultDetail;
  if (!LookUpError(errorNumber, systemCode, reporter.text, &found, &fault)) {
    return Failed(fault, detail);
  }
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
