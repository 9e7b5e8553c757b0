// The terminal back end's display side: curses started and ended, attribute
// bytes turned into colour pairs, and the changed cells handed over
// (terminal_cells.cpp). Curses works out the cheapest output.
#include "runtime/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/dos/dos.h"
#include "runtime/files/rescue.h"
#include "runtime/screen/overlay_refusals.h"
#include "runtime/screen/screen.h"
#include "runtime/terminal/job_control.h"
#include "runtime/terminal/terminal_cells.h"
#include "runtime/terminal/terminal_guard.h"

// Last: it defines the terminal's capabilities as macros (lines, columns ...).
#include <term.h>

namespace orvane {
namespace {

constexpr const char* kTooSmallText =
    "The terminal is too small: make it at least 80 columns by 24 rows.";

// PC colour numbers (blue 1, red 4) to the terminal's (red 1, blue 4).
constexpr short kTerminalColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct TerminalState {
  int inFd = STDIN_FILENO, outFd = STDOUT_FILENO;
  bool active = false;
  bool resized = false;
  bool tooSmall = false;  // below the smallest size: only a line saying so is shown
  char tooSmallText[256] = {};
  bool exitHookSet = false;
  SCREEN* screen = nullptr;
  FILE* in = nullptr;
  FILE* out = nullptr;
  bool utf8 = false;
  CellLook looks[256];  // each attribute byte
  int cursorShown = -1;
  char held[8192];  // output kept until the terminal is restored
  size_t heldLength = 0;
  void (*changeHook)() = nullptr;
};
TerminalState term;

// The pair for PC foreground fg (0-15 when bright colours have pairs of
// their own) on background bg. Pairs 0-63 use the 8 x 8 base colours so that
// a 64-pair terminal serves; 64-127 the bright foregrounds. Pair numbers
// count so that white on black would be 0; the normal text's colours take
// pair 0 instead and trade numbers with it.
short NaturalPair(int fg, int bg) {
  return static_cast<short>((fg & 8) * 8 + bg * 8 + (7 - (fg & 7)));
}

struct PairColours {
  int fg, bg;
};

PairColours ColoursOfNaturalPair(int pair) {
  int fg = 7 - pair % 8, bg = pair % 64 / 8;
  return {pair >= 64 ? fg + 8 : fg, bg};
}

short TerminalColourOf(int pcColour) {
  return static_cast<short>(kTerminalColour[pcColour & 7] + (pcColour & 8));
}

CellLook MonochromeLook(uint8_t attribute) {
  attr_t a = A_NORMAL;
  int fg = attribute & 7, bg = attribute >> 4 & 7;
  if (bg != 0) {
    a |= A_REVERSE;
  } else if (fg == 1) {
    a |= A_UNDERLINE;
  }
  if (attribute & 8) a |= A_BOLD;
  if (attribute & 0x80) a |= A_BLINK;
  return {a, 0, 0, 0};
}

void SetColourLooks(uint8_t normal) {
  bool bright = COLORS >= 16 && COLOR_PAIRS >= 128;
  int normalFg = bright ? normal & 15 : normal & 7, normalBg = normal >> 4 & 7;
  short normalPair = NaturalPair(normalFg, normalBg);
  // The terminal rests in pair 0 after every update, so normal text costs
  // no colour changes.
  assume_default_colors(TerminalColourOf(normalFg), TerminalColourOf(normalBg));
  int pairs = std::min(bright ? 128 : 64, COLOR_PAIRS);
  for (int a = 0; a < 256; ++a) {
    int fg = bright ? a & 15 : a & 7, bg = a >> 4 & 7;
    short pair = NaturalPair(fg, bg);
    if (pair == normalPair) {
      pair = 0;
    } else if (pair == 0) {
      pair = normalPair;
    }
    attr_t extra = A_NORMAL;
    if ((a & 8) && !bright) extra |= A_BOLD;
    if (a & 0x80) extra |= A_BLINK;
    if (pair >= pairs) pair = 0;
    // Each pair is defined when a cell first uses it (terminal_cells.cpp).
    PairColours c = ColoursOfNaturalPair(pair == normalPair ? 0 : pair);
    term.looks[a] = {extra, pair, TerminalColourOf(c.fg), TerminalColourOf(c.bg)};
  }
}

void SetMonochromeLooks() {
  for (int a = 0; a < 256; ++a) term.looks[a] = MonochromeLook(static_cast<uint8_t>(a));
  SetCellLooks(term.looks);
}

void ReleaseCurses() {
  if (term.screen != nullptr) delscreen(term.screen);
  if (term.in != nullptr) std::fclose(term.in);
  if (term.out != nullptr) std::fclose(term.out);
  term.screen = nullptr;
  term.in = term.out = nullptr;
}

// Stop signals wait while the terminal changes hands, so that the terminal
// is never given back or taken half way.
struct StopSignalsHeld {
  StopSignalsHeld() { HoldStopSignals(); }
  ~StopSignalsHeld() { ReleaseStopSignals(); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
};

void RunChangeHook() {
  if (term.changeHook != nullptr) term.changeHook();
}

// Curses, ended with endwin, puts the terminal back into the program's
// modes and screen at the next update; everything is painted again.
void TakeTerminalAgain() {
  term.cursorShown = -1;
  NoteTerminalResized();
  UpdateTerminal();
}

void RemoveSignalHandlers() {
  RemoveJobControl();
  RemoveTerminalGuard();
}

// Text for the terminal's output handle and the bell, taken from the DOS
// layer while the terminal shows the screen.
const DosConsole kTerminalConsole{HoldTerminalOutput, RingTerminalBell};

}  // namespace

int16_t StartTerminal() {
  if (term.active) return 0;
  StopSignalsHeld held;
  if (!isatty(term.inFd) || !isatty(term.outFd)) return OvlNotATerminal;
  std::setlocale(LC_CTYPE, "");
  term.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // The description alone, to check the size before anything is sent.
  int error = 0;
  if (setupterm(nullptr, term.outFd, &error) != OK) return OvlUnknownTerminal;
  // Without cursor addressing the screen cannot be drawn, only scrolled.
  char* placeCursor = tigetstr("cup");
  if (placeCursor == nullptr || placeCursor == reinterpret_cast<char*>(-1)) {
    del_curterm(cur_term);
    return OvlCursorNotPlaceable;
  }
  int height = LINES, width = COLS;
  if (height < MinScreenRows || width < MinScreenColumns) {
    del_curterm(cur_term);
    return OvlTerminalTooSmall;
  }
  bool guarded = InstallTerminalGuard(term.inFd, term.outFd);
  guarded = InstallJobControl() && guarded;
  del_curterm(cur_term);
  int in = dup(term.inFd), out = dup(term.outFd);
  term.in = in >= 0 ? fdopen(in, "r") : nullptr;
  term.out = out >= 0 ? fdopen(out, "w") : nullptr;
  if (term.in == nullptr || term.out == nullptr || !guarded) {
    if (term.in == nullptr && in >= 0) close(in);
    if (term.out == nullptr && out >= 0) close(out);
    ReleaseCurses();
    RemoveSignalHandlers();
    return OvlNotATerminal;
  }
  term.screen = newterm(nullptr, term.out, term.in);
  if (term.screen == nullptr) {
    ReleaseCurses();
    RemoveSignalHandlers();
    return OvlUnknownTerminal;
  }
  set_term(term.screen);
  WakeOnResize();
  // A lone Esc is told from a key's sequence within 25 ms, unless the user
  // set the delay.
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  idlok(stdscr, TRUE);
  // Updates are made only once the input is worked off, so curses need not
  // look for typed-ahead keys in the middle of one.
  typeahead(-1);
  // A new window counts as changed, and reading would refresh it: the
  // blank screen would be sent once before the first real one.
  untouchwin(stdscr);
  StartTerminalCells(term.utf8);
  SetMonochromeLooks();
  ResetScreen(std::min(height, MaxScreenRows), std::min(width, MaxScreenColumns));
  term.cursorShown = -1;
  term.heldLength = 0;
  term.resized = false;
  term.active = true;
  SetDosConsole(&kTerminalConsole);
  if (!term.exitHookSet) {
    term.exitHookSet = true;
    std::atexit([] { EndTerminal(); });
  }
  RunChangeHook();
  return 0;
}

void EndTerminal() {
  if (!term.active) return;
  StopSignalsHeld held;
  term.active = false;
  SetDosConsole(nullptr);
  endwin();
  RunChangeHook();
  ReleaseCurses();
  RemoveSignalHandlers();
  for (size_t done = 0; done < term.heldLength;) {
    ssize_t put = write(term.outFd, term.held + done, term.heldLength - done);
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  term.heldLength = 0;
}

bool TerminalActive() {
  return term.active;
}

void UpdateTerminal() {
  if (!term.active) return;
  if (term.tooSmall) {
    if (!term.resized) return;
    term.resized = false;
    erase();
    curs_set(0);
    term.cursorShown = 0;
    mvaddnstr(0, 0, term.tooSmallText[0] != '\0' ? term.tooSmallText : kTooSmallText, COLS);
    refresh();
    return;
  }
  if (term.resized) {
    // Paint everything again.
    term.resized = false;
    MarkScreenChanged();
    ForgetHandedCells();
    clearok(curscr, TRUE);
  }
  const int width = std::min(COLS, ScreenColumns());
  for (int r = 0; r < ScreenRows(); ++r) {
    int first, last;
    if (!TakeScreenChanges(r, &first, &last) || r >= LINES) continue;
    HandOverRow(r, first, last, width);
  }
  ScreenCursor cursor = GetScreenCursor();
  int visible = cursor.visible && cursor.row < LINES && cursor.column < COLS ? 1 : 0;
  if (visible != term.cursorShown) {
    curs_set(visible);
    term.cursorShown = visible;
  }
  // A hidden cursor need not be put back after the update.
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible) wmove(stdscr, cursor.row, cursor.column);
  wnoutrefresh(stdscr);
  doupdate();
}

void NoteTerminalResized() {
  term.resized = true;
  term.tooSmall = LINES < MinScreenRows || COLS < MinScreenColumns;
  // Below the smallest size the memory screen keeps what it holds until the
  // terminal is large enough again.
  if (!term.tooSmall)
    ResizeScreen(std::min(LINES, MaxScreenRows), std::min(COLS, MaxScreenColumns));
}

void SetTerminalTooSmallText(const char* text) {
  if (text == nullptr) text = "";
  std::snprintf(term.tooSmallText, sizeof term.tooSmallText, "%s", text);
}

int TerminalColours() {
  if (!term.active || !has_colors()) return 0;
  return std::max(tigetnum("colors"), 0);
}

void SetTerminalColourMode(bool colour, uint8_t normal) {
  if (!term.active) return;
  if (colour && has_colors()) {
    start_color();
    SetColourLooks(normal);
    SetCellLooks(term.looks);
  } else {
    SetMonochromeLooks();
  }
  MarkScreenChanged();
}

bool RingTerminalBell() {
  if (!term.active) return false;
  UpdateTerminal();
  static const char kBellByte = '\a';
  (void)!write(term.outFd, &kBellByte, 1);
  return true;
}

bool HoldTerminalOutput(int handle, const void* bytes, std::size_t count) {
  if (!term.active || handle != term.outFd) return false;
  size_t n = std::min(count, sizeof term.held - term.heldLength);
  std::memcpy(term.held + term.heldLength, bytes, n);
  term.heldLength += n;
  return true;
}

void SuspendTerminal() {
  if (!term.active || !JobControlAvailable()) return;
  endwin();
  StopProgram();
  // The continue that woke the program is answered here.
  TakeJobRequests();
  TakeTerminalAgain();
}

void RetakeTerminal() {
  if (!term.active) return;
  endwin();
  TakeTerminalAgain();
}

void EndForSignal(int signal) {
  // The text goes to the disk first; the line saying where follows the
  // terminal's restoration, on the normal screen.
  RescueUnsavedText();
  EndTerminal();
  if (const char* line = RescueLine()) (void)!write(term.outFd, line, std::strlen(line));
  std::signal(signal, SIG_DFL);
  raise(signal);
  _exit(128 + signal);
}

void SetTerminalChangeHook(void (*hook)()) {
  term.changeHook = hook;
}

void SetTerminalDevice(int inFd, int outFd) {
  term.inFd = inFd;
  term.outFd = outFd;
}

int TerminalInputFd() {
  return term.inFd;
}

void ResetTerminalForTests() {
  EndTerminal();
  SetTerminalDevice(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace orvane
