#include "app/main_menu.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "app/file_as_read.h"
#include "app/file_picker.h"
#include "app/load_file.h"
#include "app/save_file.h"
#include "dialogs/menu.h"
#include "editor/edit_buffer.h"
#include "editor/edit_key_loop.h"
#include "editor/edit_text.h"
#include "help/help_file.h"
#include "help/help_stack.h"
#include "messages/format.h"
#include "messages/message_library.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "reporter/error_reporter.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "runtime/files/file_encoding.h"
#include "runtime/files/rescue.h"
#include "startup/quit.h"
#include "startup/startup.h"

namespace orvane {
namespace {

constexpr const char* kHelpFileName = "EDITHLP.HLP";

// The edit window fills the screen with its frame and title (21 x 78 of
// text on 25 x 80), and follows the screen when it changes size.
constexpr int16_t kEditRows = EditFillsScreen;
constexpr int16_t kEditColumns = EditFillsScreen;
constexpr int16_t kMenuRow = 9;
constexpr int16_t kMenuColumn = 0;
constexpr int16_t kMenuFrame = 2;

struct DriverState {
  char* textBuffer = nullptr;
  // Room for the prompts' FileNameLength characters, the zero and one more.
  char fileNameBuffer[FileNameLength + 2] = {};
};
DriverState state;

void FreeTextBuffer() {
  FreeMemory(state.textBuffer);
  // The null shows CurrentTextBuffer's callers that no text is being edited.
  state.textBuffer = nullptr;
}

void AddMainMenuItem(MessageNumber text, int16_t value) {
  if (AddMenuItem(text, value, NoHelpTopic) == nullptr)
    ReportError(ErrorItemNotAdded, 0, SeverityFatal);
}

int16_t AskToQuit() {
  PushHelpContext(TopicQuit);
  int16_t confirmed = AskQuit();
  PopHelpContext();
  // A confirmed quit, 1, becomes the 0 that ends the menu; every other answer becomes -1.
  return confirmed == 1 ? 0 : -1;
}

// A new, empty text in a zero-filled buffer of its own, its name empty;
// false after the report when no buffer can be had.
bool StartText() {
  state.textBuffer = static_cast<char*>(AllocateMemory(TextBufferSize));
  if (state.textBuffer == nullptr) {
    ReportError(ErrorNoMemory, 0, SeverityError, {FormatArg::Word(TextBufferSize)});
    return false;
  }
  std::memset(state.textBuffer, 0, TextBufferSize);
  state.fileNameBuffer[0] = '\0';
  SetTextEncoding(NewTextEncoding());
  ForgetFileRead();
  return true;
}

// Runs the edit window on the text; named: the text belongs to the file
// the name buffer names, beside which a text the program must end on goes.
void EditTheText(bool named) {
  if (CurrentTextEncoding().form == TextForm::Bytes)
    SetEditOptions(EditOptions() | EditTypesAsciiOnly);
  char hostPath[PATH_MAX];
  named = named && DosHostName(state.fileNameBuffer, hostPath, sizeof hostPath) == 0;
  SetRescueTarget(named ? hostPath : nullptr);
  PushHelpContext(TopicEditWindow);
  EditText(0, 0, kEditRows, kEditColumns, MessageEditTitle, state.textBuffer, TextBufferSize,
           SaveFile, state.fileNameBuffer);
  PopHelpContext();
  FreeTextBuffer();
}

int16_t EditChoice(int16_t value) {
  if (!StartText()) return -1;
  if (value == EditExistingFile && LoadFile(state.fileNameBuffer, state.textBuffer) != 0) {
    FreeTextBuffer();
    return -1;
  }
  EditTheText(value == EditExistingFile);
  return -1;
}

// The lines that say why the file named on the command line was refused,
// formatted while the library is open, for after the terminal is restored:
// the error's text and the message that explains its code, or the message.
void SayRefusal(const LoadRefusal& refusal, const char* hostPath, char* said, int size) {
  const FormatArg args[] = {FormatArg::Text(hostPath), FormatArg::Word(0)};
  char detail[2 * MessageBufferSize];
  if (refusal.error == 0) {
    FormatText(detail, sizeof detail, GetMessage(refusal.message), args);
    std::snprintf(said, static_cast<std::size_t>(size), "%s\n", detail);
    return;
  }
  MessageNumber explanation = 0;
  char error[ErrorTextSize];
  std::snprintf(error, sizeof error, "%s", GetError(refusal.error, refusal.code, &explanation));
  FormatText(detail, sizeof detail, GetMessage(explanation), args);
  std::snprintf(said, static_cast<std::size_t>(size), "%s\n%s\n", error, detail);
}

// The file the command line names: read as Edit Existing File reads it,
// or, when it does not exist, a new text whose save offers its name; the
// program ends when the edit window is left. 0, or 1 after a refusal
// (said, size bytes, then holds its lines) or when no buffer could be had.
int EditCommandLineFile(const char* hostPath, char* said, int size) {
  if (!StartText()) return 1;
  if (int16_t code = DosNameHostPath(hostPath, state.fileNameBuffer, FileNameLength + 1)) {
    FreeTextBuffer();
    SayRefusal(LoadRefusal{ErrorFileNotOpened, code, 0}, hostPath, said, size);
    return 1;
  }
  DosFileStamp stamp;
  const int16_t found = DosGetNameStamp(state.fileNameBuffer, &stamp);
  // Only a file that is not there (nor a directory on its way) is new;
  // anything else is read, and refused as the read finds it.
  if (found != DosErrorFileNotFound && found != DosErrorPathNotFound) {
    LoadRefusal refusal;
    if (ReadNamedFile(state.fileNameBuffer, state.textBuffer, &refusal) != 0) {
      FreeTextBuffer();
      SayRefusal(refusal, hostPath, said, size);
      return 1;
    }
  }
  EditTheText(true);
  return 0;
}

}  // namespace

int16_t MainMenuAction(int16_t value, Item** /*current*/, const CallerWords& /*words*/) {
  if (value == -1) return AskToQuit();
  if (value == EditExistingFile || value == CreateNewFile) return EditChoice(value);
  return -1;
}

int16_t RunMainMenu() {
  ResetItemList();
  AddMainMenuItem(MessageEditExistingFile, EditExistingFile);
  AddMainMenuItem(MessageCreateNewFile, CreateNewFile);
  const CallerWords words = {};
  int16_t result = MenuBox(MessageMenuTitle, kMenuRow, kMenuColumn, kMenuFrame, nullptr, 0,
                           TopicMainMenu, MainMenuAction, words);
  FreeItems();
  return result;
}

int EditorMain(int argc, const char* const* argv) {
  const CommandLine line = ReadCommandLine(argc, argv);
  switch (line.action) {
    // An answer that could not be written is a failure, not a success.
    case CommandAction::Help:
      return PrintLibraryText(MessageUsage, nullptr, 1) ? 0 : 1;
    case CommandAction::Version:
      return PrintLibraryText(MessageVersion, ProgramVersion(), 1) ? 0 : 1;
    case CommandAction::Usage:
      PrintLibraryText(MessageUsage, nullptr, 2);
      return 2;
    case CommandAction::MainMenu:
    case CommandAction::EditFile:
      break;
  }
  EnableSystemHelp();
  InstallShutDownRelease(FreeCutBuffer);
  InstallFileList(PickExistingFile);
  StartUp(MessageQuitSubject, kHelpFileName);
  SetQuitHelpTopic(TopicQuit);
  char said[4 * MessageBufferSize] = {};
  int result = 0;
  if (line.action == CommandAction::EditFile) {
    result = EditCommandLineFile(line.file, said, sizeof said);
  } else {
    result = RunMainMenu() < 0 ? 1 : 0;
  }
  ShutDown();
  // The terminal is the user's again: the refusal stays readable there.
  if (said[0] != '\0') PrintOn(1, said);
  return result;
}

char* CurrentTextBuffer() {
  return state.textBuffer;
}

void ResetMainMenuForTests() {
  FreeTextBuffer();
  state = DriverState{};
}

}  // namespace orvane
