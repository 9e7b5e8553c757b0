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
#include "runtime/screen/screen.h"

namespace orvane {
namespace {

constexpr int kMinimumWidth = 13;       // a DOS name and a blank for the search cursor
constexpr int kFrameColumns = 4;        // the frame and the two columns of marks
constexpr int kScrollFrameColumns = 6;  // with the separator and the column after it
constexpr const char* kParent = "../";
constexpr int kFolderSize = 256;  // more than any path the field takes

struct PickerState {
  // The folder listed, as the field names it from the current directory:
  // empty for the current one, else ending in '/'.
  char folder[kFolderSize] = {};
  uint8_t maxlen = 0;
  bool full = false;  // a name could not be added
};
PickerState state;

bool IsFolder(const char* text) {
  const std::size_t length = std::strlen(text);
  return length > 0 && text[length - 1] == '/';
}

// Brings the caller's list back; without it the program cannot go on.
void RestoreCallerList() {
  if (PopItemList() == 0) ReportError(ErrorListNotRestored, 0, SeverityFatal);
}

// Adds an entry of the folder listed when its path fits the field.
bool AddEntry(const char* name, bool folder, void*) {
  const std::size_t length = std::strlen(state.folder) + std::strlen(name) + (folder ? 1 : 0);
  if (length > state.maxlen) return true;
  char text[kFolderSize];
  std::strcpy(text, name);
  if (folder) std::strcat(text, "/");
  if (AddItem(text, nullptr) == nullptr) {
    state.full = true;
    return false;
  }
  return true;
}

// Fills the private list with the folder's entries; false after a report
// when a name could not be added. A folder that cannot be read shows only
// the way back.
bool AddEntries() {
  state.full = false;
  if (DosHasParentDirectory(state.folder) &&
      std::strlen(state.folder) + std::strlen(kParent) <= state.maxlen &&
      AddItem(kParent, nullptr) == nullptr) {
    state.full = true;
  }
  if (!state.full && DosListDirectory(state.folder, AddEntry, nullptr) == DosErrorNotEnoughMemory)
    state.full = true;
  if (state.full) {
    ReportError(ErrorFileListNotBuilt, 0, SeverityError);
    return false;
  }
  return true;
}

// The folder that choosing entry (a folder's text) lists: ".." takes the
// last folder off the path, unless the path is only ".."s.
// True when two DOS names of folders reach the same folder.
bool SameFolder(const char* a, const char* b) {
  DosFileStamp x, y;
  return DosGetNameStamp(*a != '\0' ? a : ".", &x) == 0 &&
         DosGetNameStamp(*b != '\0' ? b : ".", &y) == 0 && x.device == y.device && x.file == y.file;
}

void EnterFolder(const char* entry) {
  char* folder = state.folder;
  const std::size_t length = std::strlen(folder);
  const bool up = std::strcmp(entry, kParent) == 0;
  if (!up && std::strncmp(folder, kParent, 3) == 0) {
    // Down again from above: "../WORK/" is "" when WORK is where we are.
    char down[kFolderSize];
    std::strcpy(down, folder);
    std::strcat(down, entry);
    if (SameFolder(down, folder + 3)) {
      std::memmove(folder, folder + 3, length - 3 + 1);
      return;
    }
  }
  if (!up || length == 0 || (length >= 3 && std::strcmp(folder + length - 3, kParent) == 0)) {
    std::strcat(folder, entry);
    return;
  }
  folder[length - 1] = '\0';  // the last folder's '/'
  char* slash = std::strrchr(folder, '/');
  if (slash != nullptr) {
    slash[1] = '\0';
  } else {
    folder[0] = '\0';
  }
}

// A name wider than the box: shown from the offset, cut at the scroll
// width, with the marks for more text on either side.
int16_t CutName(const Item* item, int16_t offset, char* buffer, int16_t width) {
  CopyItemText(item, offset, buffer, width);
  const int length = static_cast<int>(std::strlen(item->text));
  const int scroll = SetScrollWidth(-1);
  int16_t more = 0;
  if (length - offset > scroll) more |= LineMoreRight;
  if (offset > 0) more |= LineMoreLeft;
  return more;
}

// Shows the list once: the code and the item chosen.
int16_t ShowList(Item** chosen) {
  int widest = static_cast<int>(std::strlen(GetMessage(MessageFileListTitle)));
  widest = std::max(widest, kMinimumWidth);
  for (Item* i = FirstItem(); i != nullptr; i = i->next)
    widest = std::max(widest, static_cast<int>(std::strlen(i->text)));
  uint8_t rows = 0, columns = 0;
  OvlScreenSize(&rows, &columns);
  int width = widest;
  int16_t scroll = 0;
  ListLineRoutine line = nullptr;
  if (width + kFrameColumns > columns) {
    width = std::max(columns - kScrollFrameColumns, 1);
    scroll = static_cast<int16_t>(width);
    line = CutName;
  }
  const CallerWords words{};
  *chosen = nullptr;
  PushHelpContext(TopicFileList);
  const int16_t code = ListBox(MessageFileListTitle, 16, 40, 8, static_cast<int16_t>(width),
                               ListLeave | ListChoose, chosen, scroll, line, nullptr, words);
  PopHelpContext();
  return code;
}

}  // namespace

int16_t CompareFileListItems(const Item* a, const Item* b) {
  const bool parentA = std::strcmp(a->text, kParent) == 0;
  const bool parentB = std::strcmp(b->text, kParent) == 0;
  if (parentA != parentB) return parentA ? -1 : 1;
  const bool folderA = IsFolder(a->text);
  if (folderA != IsFolder(b->text)) return folderA ? -1 : 1;
  if (int16_t order = CompareItemTexts(a, b)) return order;
  // Names that differ only in case collate alike: byte order, capitals first.
  const int bytes = std::strcmp(a->text, b->text);
  return static_cast<int16_t>(bytes < 0 ? -1 : bytes > 0 ? 1 : 0);
}

int16_t PickExistingFile(char* text, uint8_t maxlen, const CallerWords&) {
  if (PushItemList() == 0) {
    ReportError(ErrorListNotSaved, 0, SeverityError);
    return 0;
  }
  state = PickerState{};
  state.maxlen = maxlen;
  bool picked = false;
  for (;;) {
    ResetItemList();
    SetItemCompare(CompareFileListItems);
    if (!AddEntries()) break;
    Item* chosen = nullptr;
    const int16_t code = ShowList(&chosen);
    if (code != ListChoose || chosen == nullptr) break;
    if (IsFolder(chosen->text)) {
      EnterFolder(chosen->text);
      FreeItems();
      continue;
    }
    // The field's buffer holds maxlen + 1 bytes; a path that does not fit
    // is not put in at all, since a cut one would be another file's.
    if (std::strlen(state.folder) + std::strlen(chosen->text) <= maxlen) {
      std::strcpy(text, state.folder);
      std::strcat(text, chosen->text);
      picked = true;
    }
    break;
  }
  FreeItems();
  RestoreCallerList();
  state = PickerState{};
  return picked ? 1 : 0;
}

void ResetFilePickerForTests() {
  state = PickerState{};
}

}  // namespace orvane
