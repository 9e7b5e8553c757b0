#include "startup/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "dialogs/item_list.h"
#include "help/help_file.h"
#include "helpviewer/help_viewer.h"
#include "keyboard/keyboard.h"
#include "keyboard/modes.h"
#include "messages/format.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "reporter/error_reporter.h"
#include "runtime/dos/dos.h"
#include "runtime/files/file_encoding.h"
#include "runtime/files/rescue.h"
#include "runtime/overlay/overlay.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/screen/screen.h"
#include "startup/quit.h"
#include "windows/attributes.h"
#include "windows/frame.h"
#include "windows/window.h"

namespace orvane {
namespace {

struct StartUpState {
  bool started = false;
  void (*release)() = nullptr;
  char prefix[OverlayPrefixSize] = {};
  char tooSmallLine[MessageBufferSize] = {};
};
StartUpState startup;

// The message library cannot speak for itself when it fails to open, so
// these three texts live in the program.
constexpr const char* kLibraryReadError =
    "A Read error occurred while attempting to initialize\n"
    "the system message library file \"%s\".";
constexpr const char* kLibraryNotOpened =
    "The system message library file \"%s\" could not be opened.";
constexpr const char* kLibraryWrongVersion =
    "The system message library file \"%s\" is the wrong\n"
    "version for this utility.";

constexpr int16_t kStartUpSet = 1;

// Where the start-up's own texts go: standard output, or standard error
// when standard output takes nothing (closed, or not writable), so that
// the reason the program ends is still said.
constexpr int16_t kStartUpOutput = -1;

void Print(const char* text) {
  if (!PrintOn(1, text)) PrintOn(2, text);
}

// A failure text is a format with one string argument: a file name, the
// overlay's prefix or the terminal type.
// False when an explicit handle did not take the whole text.
bool PrintFormatted(const char* format, const char* argument, int16_t handle = kStartUpOutput) {
  char text[2 * MessageBufferSize];
  const FormatArg args[] = {FormatArg::Text(argument != nullptr ? argument : "")};
  FormatText(text, sizeof text, format != nullptr ? format : "", args);
  if (handle == kStartUpOutput) {
    Print(text);
    return true;
  }
  bool whole = false;
  PrintOn(handle, text, &whole);
  return whole;
}

[[noreturn]] void EndStartUp() {
  CloseMessageLibrary();
  UnloadOverlay();
  Print(StartUpFailureLine);
  std::exit(1);
}

void ClearWholeScreen() {
  ActivateAttributeSet(0);
  uint8_t rows = 0, columns = 0;
  OvlScreenSize(&rows, &columns);
  OvlFill({0, 0, rows, columns}, BlankCharacter, AttributeByte(0));
  OvlSetCursor(0, 0);
}

void OpenLibraryOrFail() {
  int16_t result = OpenMessageLibrary();
  // A library cut short would end the program on the first text it lacks,
  // in the middle of the work: it is refused now, as one of another version.
  if (result == 0 && !MessageLibraryIsWhole(HighestMessageInUse)) {
    CloseMessageLibrary();
    result = -3;
  }
  if (result == 0) return;
  const char* text = result == -1   ? kLibraryReadError
                     : result == -2 ? kLibraryNotOpened
                                    : kLibraryWrongVersion;
  PrintFormatted(text, MessageLibraryName);
  EndStartUp();
}

// The files' encoding is fixed before any file is read or named.
void ChooseFileEncodingOrFail() {
  const char* value = nullptr;
  if (ChooseHostFileEncoding(&value)) return;
  PrintFormatted(GetMessage(MessageUnknownFileEncoding), value);
  EndStartUp();
}

// So is the line end of new texts, as the encoding is.
void ChooseLineEndsOrFail() {
  const char* value = nullptr;
  if (ChooseHostLineEnds(&value)) return;
  PrintFormatted(GetMessage(MessageUnknownLineEnds), value);
  EndStartUp();
}

// The lines said after a rescue are copied now: when they are needed, the
// library may be what failed.
void TakeRescueLines() {
  SetRescueLine(RescueOutcome::Written, GetMessage(MessageTextRescued));
  SetRescueLine(RescueOutcome::NotWritten, GetMessage(MessageTextNotRescued));
}

// The line a terminal made too small shows is copied now too: it is shown
// from inside the key poll, where no lookup may fail.
void TakeTooSmallLine() {
  std::snprintf(startup.tooSmallLine, sizeof startup.tooSmallLine, "%s",
                GetMessage(MessageTerminalTooSmallNow));
  OvlSetTooSmallText(startup.tooSmallLine);
}

void LoadOverlayOrFail() {
  int16_t result = LoadOverlay(startup.prefix);
  if (result == 0) return;
  MessageNumber message = result == -1   ? MessageOverlayReadError
                          : result == -2 ? MessageOverlayNotFound
                                         : MessageOverlayWrongVersion;
  PrintFormatted(GetMessage(message), startup.prefix);
  EndStartUp();
}

// The terminal is refused before anything is sent to it, so the reason is
// printed on the screen as the user left it.
void StartInputOrFail() {
  int16_t result = OvlInputOn();
  if (result == 0) return;
  MessageNumber message = TerminalRefusalMessage(result);
  if (message == 0) message = MessageNotATerminal;
  const char* term = std::getenv("TERM");
  PrintFormatted(GetMessage(message), term != nullptr ? term : "");
  EndStartUp();
}

void OpenErrorFileOrFail() {
  int16_t result = OpenErrorFile();
  // A file cut short would end the program when a missing error comes.
  if (result == 0 && !ErrorFileIsWhole(HighestErrorInUse)) {
    CloseErrorFile();
    result = -1;
  }
  if (result == 0) return;
  ClearWholeScreen();
  // Printed while the terminal is in use, the text is held until the
  // terminal is given back below, where the user can read it.
  PrintFormatted(GetMessage(result == -1 ? MessageErrorFileUnusable : MessageErrorWindowNotOpened),
                 ErrorFileName);
  OvlInputOff();
  OvlTerm();
  EndStartUp();
}

}  // namespace

bool PrintOn(int16_t handle, const char* text, bool* whole) {
  std::size_t length = std::strlen(text);
  bool took = length == 0;
  while (length > 0) {
    uint16_t part = static_cast<uint16_t>(length > 0x7FFF ? 0x7FFF : length);
    int16_t put = DosWrite(handle, text, part);
    if (put <= 0) break;
    took = true;
    text += put;
    length -= static_cast<std::size_t>(put);
  }
  if (whole != nullptr) *whole = length == 0;
  return took;
}

bool PrintLibraryText(MessageNumber number, const char* argument, int16_t handle) {
  OpenLibraryOrFail();
  const bool whole = PrintFormatted(GetMessage(number), argument, handle);
  // An answer that standard output did not take is said on standard error.
  if (!whole && handle == 1) PrintFormatted(GetMessage(MessageOutputNotWritten), nullptr, 2);
  CloseMessageLibrary();
  return whole;
}

MessageNumber TerminalRefusalMessage(int16_t result) {
  switch (result) {
    case OvlNotATerminal:
      return MessageNotATerminal;
    case OvlTerminalTooSmall:
      return MessageTerminalTooSmall;
    case OvlUnknownTerminal:
      return MessageUnknownTerminal;
    case OvlCursorNotPlaceable:
      return MessageCursorNotPlaceable;
    default:
      return 0;
  }
}

void StartUp(MessageNumber quitSubject, const char* helpFileName) {
  // Fatal errors from here on run the shut-down; until the start-up is
  // complete it has nothing to do.
  InstallShutDown(ShutDown);
  OpenLibraryOrFail();
  ChooseFileEncodingOrFail();
  ChooseLineEndsOrFail();
  TakeRescueLines();
  TakeTooSmallLine();
  LoadOverlayOrFail();

  InstallKeySequenceTable(KeySequenceTable());
  ResetKeyboard();
  StartInputOrFail();
  InstallQuitHandler(QuitHandler);
  SetQuitSubject(quitSubject);

  OverlayInitResult init = OvlInit(OverlayTableA(), OverlayTableB());
  InstallAttributeSets(init.attributeTable);
  SetAnimationDelayPreset(init.delayPreset);

  PushAttributeSet(kStartUpSet);
  OvlSetCursor(0, 0);
  OvlHideCursor();
  ActivateAttributeSet(kStartUpSet);
  InitWindows();

  OpenErrorFileOrFail();

  ActivateAttributeSet(kStartUpSet);
  // Help files that fail are reported in the error window; the program
  // runs on without their help.
  OpenHelpFiles(helpFileName);
  InstallHelpViewer();
  ResetItemList();
  PopAttributeSet();
  startup.started = true;
}

void ShutDown() {
  if (!startup.started) return;
  if (startup.release != nullptr) startup.release();
  ClearWholeScreen();
  CloseHelpFiles();
  CloseErrorFile();
  OvlTerm();
  OvlInputOff();
  UnloadOverlay();
  CloseMessageLibrary();
  startup.started = false;
}

int16_t StartedUp() {
  return startup.started ? 1 : 0;
}

void InstallShutDownRelease(void (*release)()) {
  startup.release = release;
}

void ResetStartUpForTests() {
  startup = StartUpState{};
}

}  // namespace orvane
