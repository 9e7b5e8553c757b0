// A small program that drives the terminal through the overlay routines, for
// the tests that run it in a pseudo-terminal. It reports on descriptor 3 and
// takes its orders as keys typed on the terminal:
//   terminal_probe draw SEED STEPS all|narrow   random routine calls, batch by batch
//   terminal_probe keys                         reports every input byte in hex, and
//                                               "-" whenever it has taken all there was;
//                                               the key table is the built overlay's
//   terminal_probe rescue                       holds an unsaved text, as the editor does
//   terminal_probe stop start|end               sends itself SIGTSTP while the terminal
//                                               is being started or ended; q ends
// In draw mode: n draws the next batch and reports the memory screen, r only
// reports it, q ends through OvlTerm and OvlInputOff, x calls exit, a aborts,
// p prints a line on standard output and then ends, b writes a line on the
// screen and rings the bell. In rescue mode: s crashes with SIGSEGV, f does
// so with a text whose reading faults again.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "messages/format.h"
#include "messages/message_library.h"
#include "runtime/dos/dos.h"
#include "runtime/files/rescue.h"
#include "runtime/overlay/overlay.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/screen/screen.h"
#include "runtime/terminal/terminal.h"
#include "startup/startup.h"

namespace orvane {
namespace {

const uint8_t kTableA[] = {1, 0x17, 0x1F, 0x70, 0x30, 0x1B, 0x71};
const uint8_t kTableB[] = {1, 0x07, 0x0F, 0x70, 0x01, 0x0F, 0x09};

void Report(const std::string& line) {
  std::string text = line + "\n";
  (void)!write(3, text.data(), text.size());
}

void ReportScreen() {
  ScreenCursor cursor = GetScreenCursor();
  char head[64];
  std::snprintf(head, sizeof head, "screen %d %d %d %d %d", ScreenRows(), ScreenColumns(),
                cursor.row, cursor.column, cursor.visible ? 1 : 0);
  Report(head);
  for (int r = 0; r < ScreenRows(); ++r) {
    std::string line;
    for (int c = 0; c < ScreenColumns(); ++c) {
      char cell[8];
      std::snprintf(cell, sizeof cell, "%02X%02X", ScreenCharacter(r, c), ScreenAttribute(r, c));
      line += cell;
    }
    Report(line);
  }
}

// Characters whose look is fixed in every locale's terms: with narrow, only
// ASCII, line drawing, a shade and bytes that show as '?'.
std::vector<uint8_t> CharacterPool(bool narrow) {
  std::vector<uint8_t> pool;
  for (int b = 0; b < 256; ++b) {
    bool keep = !narrow || (b >= 0x20 && b < 0x7F) || (b >= 0xB0 && b <= 0xDA) ||
                (b >= 0x80 && b < 0xB0) || (b >= 0xE0 && b < 0xFF);
    if (keep) pool.push_back(static_cast<uint8_t>(b));
  }
  return pool;
}

class Drawer {
 public:
  Drawer(unsigned seed, bool narrow) : random_(seed), pool_(CharacterPool(narrow)) {
    for (int i = 0; i < kVirtualRows * kVirtualColumns; ++i) {
      virtual_[2 * i] = Character();
      virtual_[2 * i + 1] = Attribute();
    }
  }

  void Batch(int steps) {
    for (int i = 0; i < steps; ++i) Step();
  }

 private:
  static constexpr int kVirtualRows = 40, kVirtualColumns = 120;

  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  uint8_t Character() { return pool_[Below(static_cast<int>(pool_.size()))]; }
  uint8_t Attribute() { return static_cast<uint8_t>(Below(8) == 0 ? random_() : random_() & 0x7F); }

  ScreenRect Rect() {
    int top = Below(ScreenRows()), left = Below(ScreenColumns());
    int height = 1 + Below(ScreenRows() - top), width = 1 + Below(ScreenColumns() - left);
    return {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(height),
            static_cast<int16_t>(width)};
  }

  std::string Text(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += static_cast<char>(Character());
    return text;
  }

  void Step() {
    int16_t row = static_cast<int16_t>(Below(ScreenRows()));
    int16_t column = static_cast<int16_t>(Below(ScreenColumns()));
    std::string text = Text(1 + Below(30));
    int16_t count = static_cast<int16_t>(text.size());
    switch (Below(12)) {
      case 0:
      case 1:
        OvlPutText(row, column, text.c_str(), Attribute(), count);
        break;
      case 2:
        OvlPutChars(row, column, text.c_str(), count);
        break;
      case 3:
        OvlFill(Rect(), Character(), Attribute());
        break;
      case 4:
        OvlPaint(Rect(), Attribute());
        break;
      case 5: {
        // Whole-width scrolls let the terminal scroll; others are rewritten.
        ScreenRect rect = Rect();
        if (Below(2) == 0) rect = {rect.top, 0, rect.height, static_cast<int16_t>(ScreenColumns())};
        OvlScroll(rect, Attribute(), static_cast<int16_t>(1 + Below(3)),
                  Below(2) ? ScrollUp : ScrollDown);
        break;
      }
      case 6: {
        ScreenRect rect = Rect();
        std::vector<uint8_t> saved(rect.height * rect.width * 2);
        OvlSaveRect(rect, saved.data());
        OvlFill(rect, Character(), Attribute());
        if (Below(2) == 0) OvlFlush();
        OvlRestoreRect(rect, saved.data());
        break;
      }
      case 7: {
        ScreenRect rect = Rect();
        OvlShowVirtual(rect, virtual_, kVirtualColumns, static_cast<int16_t>(Below(10)),
                       static_cast<int16_t>(Below(10)));
        break;
      }
      case 8:
        OvlSetCursor(row, column);
        break;
      case 9:
        if (Below(2)) {
          OvlShowCursor();
        } else {
          OvlHideCursor();
        }
        break;
      case 10:
        OvlFlush();
        break;
      default:
        OvlVPutText(virtual_, kVirtualColumns, static_cast<int16_t>(Below(kVirtualRows)),
                    static_cast<int16_t>(Below(kVirtualColumns)), text.c_str(), Attribute(), count);
        break;
    }
  }

  std::mt19937 random_;
  std::vector<uint8_t> pool_;
  uint8_t virtual_[kVirtualRows * kVirtualColumns * 2];
};

void End() {
  OvlTerm();
  OvlInputOff();
}

// Every byte the program reads, until it is told to stop by a signal.
[[noreturn]] void ReportKeys() {
  for (;;) {
    OvlWaitInput(-1);
    uint8_t byte;
    while (OvlPollByte(&byte)) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", byte);
      Report(hex);
    }
    Report("-");
  }
}

[[noreturn]] void Draw(unsigned seed, int steps, bool narrow) {
  Drawer drawer(seed, narrow);
  for (;;) {
    OvlWaitInput(-1);
    uint8_t byte;
    while (OvlPollByte(&byte)) {
      switch (byte) {
        case 'n':
          drawer.Batch(steps);
          OvlFlush();
          ReportScreen();
          break;
        case 'r':
          OvlFlush();
          ReportScreen();
          break;
        case 'q':
          End();
          Report("bye");
          std::exit(0);
        case 'x':
          std::exit(0);
        case 'b':
          OvlPutText(0, 0, "before the bell", 0x17, 15);
          Beep();
          Report("rang");
          break;
        case 'a':
          std::abort();
        case 'p': {
          static const char kLine[] = "printed while the screen was in use\r\n";
          DosWrite(1, kLine, sizeof kLine - 1);
          End();
          std::exit(0);
        }
        default:
          break;
      }
    }
  }
}

// Two runs, as on both sides of the edit buffer's gap: a soft break (CR)
// and a line end inside.
constexpr char kUnsavedBefore[] = "Typed before\rthe cursor\nand ";
constexpr char kUnsavedAfter[] = "after it.";

bool Unsaved(const void* /*owner*/, RescueText* text) {
  text->runs[0] = reinterpret_cast<const uint8_t*>(kUnsavedBefore);
  text->lengths[0] = sizeof kUnsavedBefore - 1;
  text->runs[1] = reinterpret_cast<const uint8_t*>(kUnsavedAfter);
  text->lengths[1] = sizeof kUnsavedAfter - 1;
  return true;
}

// Reads the text's description from a page that may not be read.
bool FaultingUnsaved(const void* owner, RescueText* text) {
  std::memcpy(text, owner, sizeof *text);
  return true;
}

[[noreturn]] void HoldUnsavedText() {
  SetRescueTarget(nullptr);
  static const RescueSource source{Unsaved, nullptr};
  void* locked = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  static RescueSource faulting{FaultingUnsaved, nullptr};
  faulting.owner = locked;
  SetRescueSource(&source);
  Report("holding");
  for (;;) {
    OvlWaitInput(-1);
    uint8_t byte;
    while (OvlPollByte(&byte)) {
      if (byte == 'f') SetRescueSource(&faulting);
      if (byte == 's' || byte == 'f') raise(SIGSEGV);
    }
  }
}

void SendStop() {
  kill(getpid(), SIGTSTP);
}

// A screen to see again after the stop; q ends, with a stop while the
// terminal is being ended when atEnd.
[[noreturn]] void AwaitEnd(bool atEnd) {
  OvlPutText(2, 4, "The probe's screen", 0x1F, 18);
  for (;;) {
    OvlWaitInput(-1);
    uint8_t byte;
    while (OvlPollByte(&byte)) {
      if (byte != 'q') continue;
      if (atEnd) SetTerminalChangeHook(SendStop);
      End();
      Report("bye");
      std::exit(0);
    }
  }
}

int Run(int argc, char** argv) {
  if (argc < 2) return 2;
  // The data files of this build, never an installed copy.
  SetDosSearchDirectories(ORVANE_BUILD_DIR, "");
  bool stopAtStart =
      argc >= 3 && std::strcmp(argv[1], "stop") == 0 && std::strcmp(argv[2], "start") == 0;
  if (stopAtStart) SetTerminalChangeHook(SendStop);
  bool keys = std::strcmp(argv[1], "keys") == 0;
  if (keys && LoadOverlay(nullptr) != 0) {
    Report("no overlay");
    return 2;
  }
  int16_t started = OvlInputOn();
  SetTerminalChangeHook(nullptr);
  if (started != 0) {
    // What start-up prints for a refusal.
    char text[MessageBufferSize];
    const char* type = std::getenv("TERM");
    FormatArg args[] = {FormatArg::Text(type != nullptr ? type : "")};
    const char* format =
        OpenMessageLibrary() == 0 ? GetMessage(TerminalRefusalMessage(started)) : "";
    size_t n = FormatText(text, sizeof text, format, args);
    (void)!write(1, text, n);
    (void)!write(1, "\n", 1);
    Report("refused " + std::to_string(started));
    return 1;
  }
  OverlayInitResult init = OvlInit(kTableA, kTableB);
  Report("ready " + std::to_string(ScreenRows()) + " " + std::to_string(ScreenColumns()) + " " +
         std::to_string(init.delayPreset) + " " + (init.attributeTable == kTableA ? "A" : "B"));
  if (keys) ReportKeys();
  if (std::strcmp(argv[1], "rescue") == 0) HoldUnsavedText();
  if (std::strcmp(argv[1], "stop") == 0) AwaitEnd(!stopAtStart);
  if (std::strcmp(argv[1], "draw") == 0 && argc >= 5) {
    Draw(static_cast<unsigned>(std::atoi(argv[2])), std::atoi(argv[3]),
         std::strcmp(argv[4], "narrow") == 0);
  }
  End();
  return 2;
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  return orvane::Run(argc, argv);
}
