// The key list: every logical key the run-time names, one per row, with
// the label of the terminal key that sends it, in pages over the screen.
#include <algorithm>

#include "dialogs/note.h"
#include "dialogs/window_text.h"
#include "help/viewer/help_viewer.h"
#include "keyboard/keyboard.h"
#include "messages/report.h"
#include "runtime/overlay_loader.h"
#include "windows/window.h"

namespace orvane {
namespace {

constexpr uint16_t kErrorWindowNotOpened = 0x8000;
constexpr MessageNumber kHeading = 0x80B2;
constexpr MessageNumber kNoFurtherHelp = 0x80B3;
constexpr MessageNumber kFirstPage = 0x8061;
constexpr MessageNumber kLastPage = 0x8062;

constexpr int16_t kText = 2;
constexpr int16_t kBlank = ' ';
constexpr int16_t kListColumns = 78;
constexpr int16_t kNameColumn = 0;
constexpr int16_t kLabelColumn = 20;
constexpr int16_t kMeaningColumn = 40;

constexpr int kListedKeys = 34;

// Each key's name and meaning.
constexpr MessageNumber kKeyTexts[kListedKeys][2] = {
    {0x806A, 0x8073}, {0x8074, 0x8075}, {0x8076, 0x8077}, {0x8078, 0x8079}, {0x807A, 0x807B},
    {0x807D, 0x807C}, {0x807E, 0x807F}, {0x8080, 0x8081}, {0x8068, 0x8083}, {0x8084, 0x8085},
    {0x8086, 0x8087}, {0x80B9, 0x80BA}, {0x8088, 0x8089}, {0x808A, 0x808B}, {0x808C, 0x808D},
    {0x808E, 0x808F}, {0x8090, 0x8091}, {0x8092, 0x8093}, {0x8096, 0x8094}, {0x8095, 0x8097},
    {0x8064, 0x8098}, {0x8066, 0x8099}, {0x809A, 0x809B}, {0x809C, 0x809D}, {0x809E, 0x809F},
    {0x80A0, 0x80A1}, {0x80A2, 0x80A3}, {0x80A4, 0x80A5}, {0x80A6, 0x80A7}, {0x80A8, 0x80A9},
    {0x80AA, 0x80AB}, {0x80AC, 0x80AD}, {0x80AE, 0x80AF}, {0x80B0, 0x80B1}};

// Writes the page that begins with key first into the current window, whose
// virtual screen has rows rows, and gives the key that begins the next page
// (kListedKeys after the last). A key that does not fit whole is blanked
// again and begins the next page, unless it is the page's only key: the
// list would otherwise never get past it.
int WritePage(int first, int16_t rows) {
  FillArea(0, 0, rows, kListColumns, kBlank, kText);
  int16_t row = WriteLines(0, 0, GetMessage(kHeading), kText);
  row = row < 0 ? rows : static_cast<int16_t>(row + 1);  // a blank row under the heading
  const char* const* labels = KeyLabelTable();
  for (int key = first; key < kListedKeys; ++key) {
    int16_t name = WriteLines(row, kNameColumn, GetMessage(kKeyTexts[key][0]), kText);
    int16_t label = WriteLines(row, kLabelColumn, labels[key], kText);
    int16_t meaning = WriteLines(row, kMeaningColumn, GetMessage(kKeyTexts[key][1]), kText);
    if (name < 0 || label < 0 || meaning < 0) {
      if (key == first) return key + 1;
      FillArea(row, 0, static_cast<int16_t>(rows - row), kListColumns, kBlank, kText);
      return key;
    }
    row = std::max({name, label, meaning});
  }
  return kListedKeys;
}

}  // namespace

void ShowKeyList() {
  const auto top = static_cast<int16_t>(ReservedRows());
  const auto height = static_cast<int16_t>(SharedScreenRows() - top);
  const auto width = static_cast<int16_t>(SharedScreenColumns());
  const auto rows = static_cast<int16_t>(height - 2);
  WindowHandle focus = SaveFocus();
  WindowHandle window =
      OpenWindow(top, 0, height, width, rows, kListColumns, 1, nullptr, kText, 2, kText, 0, 0);
  if (window < 0) {
    ReportError(kErrorWindowNotOpened, window, 2);
    RestoreFocus(focus);
    return;
  }
  SelectWindow(window);

  // The first key of every page seen so far, so that the user can go back;
  // a page holds at least one key, so there are at most kListedKeys pages.
  int starts[kListedKeys + 1] = {0};
  int page = 0, next = 0;
  bool firstShown = true;
  auto show = [&]() {
    ShowFilledNote(0, 0);
    next = WritePage(starts[page], rows);
    CloseNote();
    if (firstShown) Explode(kBlank, kText);
    firstShown = false;
    RefreshWindow();
  };
  auto turnTo = [&](int p) {
    page = p;
    show();
  };
  auto forward = [&]() {
    starts[page + 1] = next;
    turnTo(page + 1);
  };

  show();
  for (;;) {
    uint8_t byte = 0;
    int16_t got = ReadKey(&byte);
    if (got == 1 && byte == KeyLeave) break;
    if (got != 1) {
      ShowHelpKeys(0);
      SelectWindow(window);
      continue;
    }
    switch (byte) {
      case KeyHelp:
        ShowBriefMessage(kNoFurtherHelp);
        break;
      case KeyPageUp:
        if (page > 0) {
          turnTo(page - 1);
        } else {
          ShowBriefMessage(kFirstPage);
        }
        break;
      case KeyPageDown:
        if (next < kListedKeys) {
          forward();
        } else {
          ShowBriefMessage(kLastPage);
        }
        break;
      case KeyTab:
        if (next < kListedKeys) {
          forward();
        } else {
          turnTo(0);
        }
        break;
      default:
        ShowHelpKeys(0);
        SelectWindow(window);
        break;
    }
  }
  CloseWindow(window);
  RestoreFocus(focus);
}

}  // namespace orvane
