// A program that brings the run-time up as the editor does, for the start-up
// tests. "startup_probe scripted" reads no terminal (every key is Esc): it
// prints "started" on standard output once StartUp returns, shuts down and
// ends with 0. Without an argument it runs on its terminal: it puts a line on
// the screen, reports "started" on descriptor 3 once the terminal shows it,
// and then reads keys, reporting each character as "char X"; the quit key
// asks the quit question.
#include <cstdio>
#include <cstring>
#include <string>

#include "help/help_file.h"
#include "keyboard/keyboard.h"
#include "messages/numbers.h"
#include "runtime/dos/dos.h"
#include "runtime/overlay/overlay.h"
#include "runtime/screen/screen.h"
#include "startup/startup.h"
#include "tests/support/probe_report.h"

namespace orvane {
namespace {

using test::Report;

// Without a terminal every key is Esc, so that a report the start-up shows
// (a help file that is missing) is acknowledged at once.
int16_t EscapeKeys(uint8_t* byte) {
  *byte = 0x1B;
  return 1;
}
const InputSource kEscapeKeys = {EscapeKeys, nullptr};

int Run(bool scripted) {
  // Only the files of the current directory and of ORVANE_PATH: the tests
  // choose them by the directory they start the probe in.
  SetDosSearchDirectories("", "");
  if (scripted) SetInputSource(&kEscapeKeys);
  EnableSystemHelp();
  StartUp(MessageQuitSubject, "EDITHLP.HLP");
  if (scripted) {
    std::fputs("started\n", stdout);
    std::fflush(stdout);
    ShutDown();
    return 0;
  }
  const char line[] = "The probe is reading keys.";
  OvlPutText(3, 5, line, 0x1E, static_cast<int16_t>(std::strlen(line)));
  OvlFlush();
  Report("started");
  for (;;) {
    uint8_t byte = 0;
    int16_t result = ReadKey(&byte);
    if (result < 0) return 2;
    if (result == 0) Report(std::string("char ") + static_cast<char>(byte));
  }
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  return orvane::Run(argc > 1 && std::strcmp(argv[1], "scripted") == 0);
}
