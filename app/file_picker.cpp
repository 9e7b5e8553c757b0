#include "app/file_picker.h"

#include <algorithm>
#include <cstring>

#include "dialogs/item_list.h"
#include "dialogs/list_box.h"
#include "help/help_stack.h"
#include "messages/message_library.h"
#include "messages/numbers.h"
#include "messages/report.h"
#include "runtime/dos/dos.h"

namespace orvane {
namespace {

constexpr int kMinimumWidth = 13;  // a DOS name and a blank for the search cursor

struct PickerState {
  // A search left unfinished ends when the next one starts on this area.
  FindData found;
};
PickerState state;

// Brings the caller's list back; without it the program cannot go on.
void RestoreCallerList() {
  if (PopItemList() == 0) ReportError(ErrorListNotRestored, 0, SeverityFatal);
}

// Fills the private list with the names of the directory's files; false
// after a report when a name could not be added.
bool AddFileNames() {
  for (int16_t code = DosFindFirst("*.*", &state.found, 0); code == 0;
       code = DosFindNext(&state.found)) {
    if (AddItem(FindName(state.found), nullptr) == nullptr) {
      ReportError(ErrorFileListNotBuilt, 0, SeverityError);
      return false;
    }
  }
  return true;
}

}  // namespace

int16_t PickExistingFile(char* text, uint8_t maxlen, const CallerWords&) {
  if (PushItemList() == 0) {
    ReportError(ErrorListNotSaved, 0, SeverityError);
    return 0;
  }
  ResetItemList();
  if (!AddFileNames()) {
    FreeItems();
    RestoreCallerList();
    return 0;
  }

  const int16_t width = static_cast<int16_t>(
      std::max<std::size_t>(kMinimumWidth, std::strlen(GetMessage(MessageFileListTitle))));
  Item* chosen = nullptr;
  const CallerWords words{};
  PushHelpContext(TopicFileList);
  const int16_t code = ListBox(MessageFileListTitle, 16, 40, 8, width, ListLeave | ListChoose,
                               &chosen, 0, nullptr, nullptr, words);
  PopHelpContext();

  // The field's buffer holds maxlen + 1 bytes; a name that does not fit
  // is not put in at all, since a cut name would be another file's.
  const bool picked =
      code == ListChoose && chosen != nullptr && std::strlen(chosen->text) <= maxlen;
  if (picked) std::strcpy(text, chosen->text);
  FreeItems();
  RestoreCallerList();
  return picked ? 1 : 0;
}

void ResetFilePickerForTests() {
  state = PickerState{};
}

}  // namespace orvane
