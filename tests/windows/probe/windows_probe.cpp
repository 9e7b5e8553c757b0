// A small program that shows the editor's window and a popup over it through
// the real terminal back end, for the test that runs it in a pseudo-terminal.
// It reads the tables of the built $RUN.OVL, reports on descriptor 3
// once the terminal is up to date, and takes its orders as keys typed on the
// terminal: p opens the popup (animation included), c closes it, n shows the
// "Please wait" note over a long job that reads no keys and lasts until the
// test sends SIGUSR1, q ends.
#include <signal.h>

#include <string>

#include "dialogs/note.h"
#include "editor/edit_buffer.h"
#include "editor/edit_display.h"
#include "keyboard/keyboard.h"
#include "messages/message_library.h"
#include "runtime/dos/dos.h"
#include "runtime/overlay/overlay.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/screen/screen.h"
#include "tests/support/probe_report.h"
#include "windows/attributes.h"
#include "windows/frame.h"
#include "windows/window.h"

namespace orvane {
namespace {

using test::Report;

const char kText[] =
    "Windows are drawn through the overlay routines onto the memory screen, and the terminal "
    "back end shows what changed.\nA popup saves the screen beneath it and puts it back when "
    "it closes.\n";

int ReadKeyByte() {
  uint8_t byte = 0;
  ReadByte(&byte);
  return byte;
}

int Run() {
  // Held until the job waits for it, so that a signal sent early is not lost.
  sigset_t goOn;
  sigemptyset(&goOn);
  sigaddset(&goOn, SIGUSR1);
  sigprocmask(SIG_BLOCK, &goOn, nullptr);
  // The data files of this build, never an installed copy.
  SetDosSearchDirectories(ORVANE_BUILD_DIR, "");
  if (LoadOverlay(nullptr) != 0) {
    Report("no overlay");
    return 1;
  }
  if (OpenMessageLibrary() != 0) {
    Report("no message library");
    return 1;
  }
  if (OvlInputOn() != 0) {
    Report("no terminal");
    return 1;
  }
  OverlayInitResult init = OvlInit(OverlayTableA(), OverlayTableB());
  InstallAttributeSets(init.attributeTable);
  SetAnimationDelayPreset(init.delayPreset);
  InitWindows();

  // The edit window as the editor opens it: the whole screen, direct.
  WindowHandle edit = OpenWindow(0, 0, 25, 80, 21, 78, 1, "Notes", 1, 2, 1, 1, 1);
  SelectWindow(edit);
  RefreshWindow();
  ClearWindow();
  EditBuffer buffer{};
  StartEditBuffer(&buffer, kText, 8191, 78, 20);
  SetCurrentEditBuffer(&buffer);
  Reflow();
  MoveToTop();
  DrawEditWindow(1);
  OvlShowCursor();
  OvlFlush();
  Report("edit");

  WindowHandle focus = NoWindow, popup = NoWindow;
  for (;;) {
    switch (ReadKeyByte()) {
      case 'p': {
        focus = SaveFocus();
        uint8_t top = 0, left = 0;
        PlaceWindow(0, 0, 7, 40, &top, &left);
        popup = OpenWindow(top, left, 7, 40, 3, 38, 1, "Popup", 2, 1, 2, 0, 0);
        SelectWindow(popup);
        WriteText(1, 2, "Hello from a popup", 2, 18);
        Explode(' ', 2);
        RefreshWindow();
        OvlFlush();
        Report("popup");
        break;
      }
      case 'c':
        CloseWindow(popup);
        RestoreFocus(focus);
        OvlFlush();
        Report("closed");
        break;
      case 'n':
        // The note must be on the terminal during the job, before any read.
        ShowPlainNote(0, 0);
        Report("note");
        int signal;
        sigwait(&goOn, &signal);
        CloseNote();
        Report("job done");
        break;
      case 'q':
        FreeEditBuffer(&buffer);
        OvlTerm();
        OvlInputOff();
        return 0;
      default:
        break;
    }
  }
}

}  // namespace
}  // namespace orvane

int main() {
  return orvane::Run();
}
