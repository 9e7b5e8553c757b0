// A small program that reads keys through the keyboard layer, the built
// run-time overlay's key table and the terminal back end, for the tests that
// run it in a pseudo-terminal. It reports on descriptor 3: "ready" once it
// reads, then each read as K<key> (a logical key, decimal) or c<byte> (a
// character, hex). The character Q ends it.
//   keyboard_probe          reads with no idle routine
//   keyboard_probe idle     reads with an idle routine that does nothing
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "keyboard/keyboard.h"
#include "runtime/dos/dos.h"
#include "runtime/overlay/overlay.h"
#include "runtime/screen/overlay_loader.h"

namespace orvane {
namespace {

void Report(const std::string& line) {
  std::string text = line + "\n";
  (void)!write(3, text.data(), text.size());
}

int16_t QuietIdle() {
  return 0;
}

int Run(bool idle) {
  // The data files of this build, never an installed copy.
  SetDosSearchDirectories(ORVANE_BUILD_DIR, "");
  if (LoadOverlay(nullptr) != 0) {
    Report("no overlay");
    return 2;
  }
  InstallKeySequenceTable(KeySequenceTable());
  ResetKeyboard();
  int16_t refused = OvlInputOn();
  if (refused != 0) {
    Report("refused " + std::to_string(refused));
    return 1;
  }
  OvlInit(OverlayTableA(), OverlayTableB());
  if (idle) SetIdleRoutine(QuietIdle, 0);
  Report("ready");
  for (;;) {
    uint8_t byte = 0;
    int16_t result = ReadKey(&byte);
    char text[16];
    if (result == 1) {
      std::snprintf(text, sizeof text, "K%d", byte);
    } else if (result == 0) {
      std::snprintf(text, sizeof text, "c%02X", byte);
    } else {
      std::snprintf(text, sizeof text, "F%d", result);
    }
    Report(text);
    if (result < 0 || (result == 0 && byte == 'Q')) break;
  }
  OvlTerm();
  OvlInputOff();
  UnloadOverlay();
  return 0;
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  return orvane::Run(argc > 1 && std::strcmp(argv[1], "idle") == 0);
}
