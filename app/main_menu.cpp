#include "app/main_menu.h"

#include <climits>
#include <cstring>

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
#include "messages/numbers.h"
#include "messages/report.h"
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
  return confirmed == 1 ? 0 : -1;
}

int16_t EditChoice(int16_t value) {
  state.textBuffer = static_cast<char*>(AllocateMemory(TextBufferSize));
  if (state.textBuffer == nullptr) {
    ReportError(ErrorNoMemory, 0, SeverityError, {FormatArg::Word(TextBufferSize)});
    return -1;
  }
  std::memset(state.textBuffer, 0, TextBufferSize);
  state.fileNameBuffer[0] = '\0';
  SetTextEncoding(NewTextEncoding());
  ForgetFileRead();
  if (value == EditExistingFile && LoadFile(state.fileNameBuffer, state.textBuffer) != 0) {
    FreeTextBuffer();
    return -1;
  }
  if (CurrentTextEncoding().form == TextForm::Bytes)
    SetEditOptions(EditOptions() | EditTypesAsciiOnly);
  // A text the program must end on goes beside the file it was read from.
  char hostPath[PATH_MAX];
  bool named = value == EditExistingFile &&
               DosHostName(state.fileNameBuffer, hostPath, sizeof hostPath) == 0;
  SetRescueTarget(named ? hostPath : nullptr);
  PushHelpContext(TopicEditWindow);
  EditText(0, 0, kEditRows, kEditColumns, MessageEditTitle, state.textBuffer, TextBufferSize,
           SaveFile, state.fileNameBuffer);
  PopHelpContext();
  FreeTextBuffer();
  return -1;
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

int EditorMain() {
  EnableSystemHelp();
  InstallShutDownRelease(FreeCutBuffer);
  InstallFileList(PickExistingFile);
  StartUp(MessageQuitSubject, kHelpFileName);
  SetQuitHelpTopic(TopicQuit);
  int16_t result = RunMainMenu();
  ShutDown();
  return result < 0 ? 1 : 0;
}

char* CurrentTextBuffer() {
  return state.textBuffer;
}

void ResetMainMenuForTests() {
  FreeTextBuffer();
  state = DriverState{};
}

}  // namespace orvane
