// The terminal back end's display side: the terminal's description read
// once (terminfo), the writer's strings, glyphs and looks built from it
// (runtime/terminal/screen_writer.h), the terminal taken and given back,
// and each update handed to the writer and sent in one write.
#include "runtime/terminal/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/cp437.h"
#include "runtime/dos/dos.h"
#include "runtime/files/rescue.h"
#include "runtime/screen/overlay_refusals.h"
#include "runtime/screen/screen.h"
#include "runtime/terminal/screen_writer.h"
#include "runtime/terminal/terminal_modes.h"
#include "runtime/terminal/terminal_signals.h"
#include "runtime/terminal/terminfo.h"

namespace orvane {
namespace {

constexpr const char* kTooSmallText =
    "The terminal is too small: make it at least 80 columns by 24 rows.";

// PC colour numbers (blue 1, red 4) to the terminal's (red 1, blue 4).
constexpr int8_t kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct TerminalState {
  int inFd = STDIN_FILENO, outFd = STDOUT_FILENO;
  bool active = false;
  bool resized = false;
  bool tooSmall = false;  // below the smallest size: only a line saying so is shown
  int rows = 0, columns = 0;
  char tooSmallText[256] = {};
  bool exitHookSet = false;
  bool utf8 = false;
  int colours = 0;
  // What takes the terminal and what gives it back.
  char start[256];
  size_t startLength = 0;
  char reset[512];
  size_t resetLength = 0;
  char held[8192];  // output kept until the terminal is restored
  size_t heldLength = 0;
  void (*changeHook)() = nullptr;
};
TerminalState term;

// --- Strings of the description ----------------------------------------------------

// Copies a terminfo string without its padding ($<5>, $<2*/>).
size_t WithoutPadding(const char* from, char* to, size_t room) {
  size_t n = 0;
  for (const char* p = from; p != nullptr && *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    if (n < room) to[n++] = *p;
  }
  return n;
}

WriterString StringOf(const char* text) {
  WriterString s{};
  if (text != nullptr) {
    s.length = static_cast<uint8_t>(WithoutPadding(text, s.bytes, sizeof s.bytes));
  }
  return s;
}

WriterString Capability(const char* name) {
  return StringOf(TerminfoString(name));
}

void Append(char* buffer, size_t* length, size_t room, const char* text) {
  if (text == nullptr) return;
  *length += WithoutPadding(text, buffer + *length, room - *length);
}

// A parameterised string as texts around decimal numbers, found by filling
// it with probe values and checked against more; parameters 0 when it is
// of another form.
WriterTemplate TemplateOf(const char* name, int parameters) {
  WriterTemplate t{};
  if (TerminfoString(name) == nullptr) return t;
  const int probeA = 11, probeB = 22;
  char filled[128];
  const size_t length =
      WithoutPadding(TerminfoWithParameters(name, probeA, probeB), filled, sizeof filled - 1);
  filled[length] = '\0';
  for (int offset = 1; offset >= 0; --offset) {
    for (int swapped = 0; swapped <= (parameters == 2 ? 1 : 0); ++swapped) {
      // The probes have two digits.
      auto twoDigits = [](int value, char* out) {
        out[0] = static_cast<char>('0' + value / 10);
        out[1] = static_cast<char>('0' + value % 10);
        out[2] = '\0';
      };
      char first[4], second[4];
      twoDigits((swapped ? probeB : probeA) + offset, first);
      twoDigits((swapped ? probeA : probeB) + offset, second);
      const char* at = std::strstr(filled, first);
      if (at == nullptr) continue;
      const char* after = at + std::strlen(first);
      const char* at2 = parameters == 2 ? std::strstr(after, second) : after;
      if (at2 == nullptr) continue;
      WriterTemplate c{};
      c.parameters = parameters;
      c.offset = offset;
      c.swapped = swapped != 0;
      auto text = [](const char* from, const char* to) {
        WriterString s{};
        s.length = static_cast<uint8_t>(std::min<size_t>(to - from, sizeof s.bytes));
        std::memcpy(s.bytes, from, s.length);
        return s;
      };
      c.texts[0] = text(filled, at);
      if (parameters == 2) {
        c.texts[1] = text(after, at2);
        const char* rest = at2 + std::strlen(second);
        c.texts[2] = text(rest, filled + length);
      } else {
        c.texts[1] = text(after, filled + length);
      }
      // The form must give the terminal's own string for other values too.
      bool same = true;
      for (auto [a, b] :
           {std::pair{0, 0}, std::pair{5, 77}, std::pair{123, 201}, std::pair{9, 10}}) {
        char mine[128], theirs[128];
        const int n = FillTemplate(c, a, b, mine);
        const size_t m = WithoutPadding(TerminfoWithParameters(name, a, b), theirs, sizeof theirs);
        same = same && static_cast<size_t>(n) == m && std::memcmp(mine, theirs, m) == 0;
      }
      if (same) return c;
    }
  }
  return t;
}

// Cursor addressing of another form than decimals: filled by the library.
int FillCursorAddress(int row, int column, char* out) {
  return static_cast<int>(WithoutPadding(TerminfoWithParameters("cup", row, column), out, 64));
}

WriterCapabilities Capabilities() {
  WriterCapabilities caps{};
  caps.cup = TemplateOf("cup", 2);
  if (caps.cup.parameters == 0) caps.cup.fill = FillCursorAddress;
  caps.csr = TemplateOf("csr", 2);
  caps.ech = TemplateOf("ech", 1);
  caps.cuf = TemplateOf("cuf", 1);
  caps.cub = TemplateOf("cub", 1);
  caps.cud = TemplateOf("cud", 1);
  caps.cuu = TemplateOf("cuu", 1);
  caps.indn = TemplateOf("indn", 1);
  caps.rin = TemplateOf("rin", 1);
  caps.enacs = Capability("enacs");
  caps.el = Capability("el");
  caps.ind = Capability("ind");
  caps.ri = Capability("ri");
  caps.il1 = Capability("il1");
  caps.dl1 = Capability("dl1");
  caps.cr = Capability("cr");
  caps.cub1 = Capability("cub1");
  caps.cud1 = Capability("cud1");
  caps.cuu1 = Capability("cuu1");
  caps.civis = Capability("civis");
  caps.cnorm = Capability("cnorm");
  caps.smacs = Capability("smacs");
  caps.rmacs = Capability("rmacs");
  caps.clear = Capability("clear");
  caps.sgr0 = Capability("sgr0");
  caps.bold = Capability("bold");
  caps.blink = Capability("blink");
  caps.underline = Capability("smul");
  caps.reverse = Capability("rev");
  caps.smam = Capability("smam");
  caps.rmam = Capability("rmam");
  caps.bce = TerminfoFlag("bce");
  caps.am = TerminfoFlag("am");
  caps.xenl = TerminfoFlag("xenl");
  // Without a clear string the screen is blanked row by row.
  if (caps.clear.length == 0) caps.bce = false;
  return caps;
}

// --- Glyphs ------------------------------------------------------------------------

// Outside UTF-8: line drawing, shades and arrows through the terminal's
// line-drawing set (or the ASCII stand-ins when it has none), other bytes
// above 0x7E and the control glyphs as '?'.
void NarrowGlyphs(WriterGlyph* glyphs) {
  for (int b = 0; b < 256; ++b) {
    const char c = b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '?';
    glyphs[b] = {{c}, 1, false};
  }
  glyphs[0x00] = glyphs[0xFF] = {{' '}, 1, false};
  const struct {
    const char* bytes;
    char vt100;  // the character in the line-drawing set
    char ascii;  // the stand-in without it
  } kLines[] = {
      {"\xB3\xBA", 'x', '|'},
      {"\xC4\xCD", 'q', '-'},
      {"\xDA\xC9\xD5\xD6", 'l', '+'},
      {"\xBF\xBB\xB8\xB7", 'k', '+'},
      {"\xC0\xC8\xD4\xD3", 'm', '+'},
      {"\xD9\xBC\xBE\xBD", 'j', '+'},
      {"\xC3\xCC\xC6\xC7", 't', '+'},
      {"\xB4\xB9\xB5\xB6", 'u', '+'},
      {"\xC2\xCB\xD1\xD2", 'w', '+'},
      {"\xC1\xCA\xCF\xD0", 'v', '+'},
      {"\xC5\xCE\xD7\xD8", 'n', '+'},
      {"\xB0\xB1\xB2", 'a', ':'},
      {"\xDB", '0', '#'},
      {"\x18\x1E", '-', '^'},
      {"\x19\x1F", '.', 'v'},
      {"\x1A\x10", '+', '>'},
      {"\x1B\x11", ',', '<'},
  };
  const char* acsc = TerminfoString("acsc");
  const bool set = acsc != nullptr && TerminfoString("smacs") != nullptr;
  for (const auto& line : kLines) {
    WriterGlyph g{{line.ascii}, 1, false};
    for (const char* p = set ? acsc : ""; p[0] != '\0' && p[1] != '\0'; p += 2) {
      if (p[0] == line.vt100) g = {{p[1]}, 1, true};
    }
    for (const char* p = line.bytes; *p != '\0'; ++p) glyphs[static_cast<uint8_t>(*p)] = g;
  }
}

void Utf8Glyphs(WriterGlyph* glyphs) {
  for (int b = 0; b < 256; ++b) {
    WriterGlyph& g = glyphs[b];
    const char32_t c = b == 0 ? U' ' : Cp437ToUnicode(static_cast<uint8_t>(b));
    g.lineDrawing = false;
    g.length = static_cast<decltype(g.length)>(EncodeUtf8(c, g.bytes));
  }
}

// --- Looks -------------------------------------------------------------------------

void SetMonochromeLooks() {
  WriterLook looks[256];
  for (int a = 0; a < 256; ++a) {
    uint8_t flags = 0;
    const int fg = a & 7, bg = a >> 4 & 7;
    if (bg != 0) {
      flags |= LookReverse;
    } else if (fg == 1) {
      flags |= LookUnderline;
    }
    if (a & 8) flags |= LookBold;
    if (a & 0x80) flags |= LookBlink;
    looks[a] = {flags, -1, -1};
  }
  SetWriterLooks(looks, nullptr, nullptr, NormalAttribute);
}

int8_t TerminalColourOf(int pcColour) {
  return static_cast<int8_t>(kTerminalColour[pcColour & 7] + (pcColour & 8));
}

// Bright foregrounds as the terminal's bright colours when it has 16, else
// as bold; the strings of each colour filled in once, here.
void SetColourLooks(uint8_t normal) {
  const bool bright = term.colours >= 16;
  WriterLook looks[256];
  for (int a = 0; a < 256; ++a) {
    uint8_t flags = 0;
    if ((a & 8) && !bright) flags |= LookBold;
    if (a & 0x80) flags |= LookBlink;
    looks[a] = {flags, TerminalColourOf(bright ? a & 15 : a & 7), TerminalColourOf(a >> 4 & 7)};
  }
  WriterString foregrounds[16] = {}, backgrounds[8] = {};
  for (int c = 0; c < (bright ? 16 : 8); ++c) {
    foregrounds[c] = StringOf(TerminfoWithParameters("setaf", c));
  }
  for (int c = 0; c < 8; ++c) backgrounds[c] = StringOf(TerminfoWithParameters("setab", c));
  SetWriterLooks(looks, foregrounds, backgrounds, normal);
}

// --- The terminal's use --------------------------------------------------------------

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

void Send(const char* bytes, size_t count) {
  WriteAll(term.outFd, bytes, count);
}

// The terminal's size: as the system has it, else as the description says
// (which LINES and COLUMNS may set); capped at the screen's largest here,
// so that no routine is ever handed more.
void ReadSize(int* rows, int* columns) {
  winsize size{};
  if (ioctl(term.outFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    *rows = size.ws_row;
    *columns = size.ws_col;
  } else {
    *rows = std::max(TerminfoNumber("lines"), 0);
    *columns = std::max(TerminfoNumber("cols"), 0);
  }
  *rows = std::min(*rows, MaxScreenRows);
  *columns = std::min(*columns, MaxScreenColumns);
}

// The strings that take the terminal (the alternate screen, keypad mode,
// Alt as Esc on an xterm) and give it back, built once.
void BuildStartAndReset() {
  const char* type = std::getenv("TERM");
  const bool xterm = type != nullptr && std::strncmp(type, "xterm", 5) == 0;
  term.startLength = term.resetLength = 0;
  Append(term.start, &term.startLength, sizeof term.start, TerminfoString("smcup"));
  Append(term.start, &term.startLength, sizeof term.start, TerminfoString("smkx"));
  // Alt keys send Esc first; the setting as it was is saved, then put back.
  if (xterm) Append(term.start, &term.startLength, sizeof term.start, "\033[?1036s\033[?1036h");
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
    Append(term.reset, &term.resetLength, sizeof term.reset, TerminfoString(name));
  }
  if (xterm) Append(term.reset, &term.resetLength, sizeof term.reset, "\033[?1036r");
}

void TakeTerminalAgain() {
  TakeTerminal(term.start, term.startLength);
  ForgetShadow();
  NoteTerminalResized();
  UpdateTerminal();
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
  if (!LoadTerminfo(term.outFd)) return OvlUnknownTerminal;
  // Without cursor addressing the screen cannot be drawn, only scrolled.
  if (TerminfoString("cup") == nullptr) {
    UnloadTerminfo();
    return OvlCursorNotPlaceable;
  }
  int height = 0, width = 0;
  ReadSize(&height, &width);
  if (height < MinScreenRows || width < MinScreenColumns) {
    UnloadTerminfo();
    return OvlTerminalTooSmall;
  }
  BuildStartAndReset();
  if (!SaveTerminalModes(term.inFd, term.outFd, term.reset, term.resetLength) ||
      !InstallSignalCatcher()) {
    UnloadTerminfo();
    return OvlNotATerminal;
  }
  const bool colour = TerminfoString("setaf") != nullptr && TerminfoString("setab") != nullptr;
  term.colours = colour ? std::max(TerminfoNumber("colors"), 0) : 0;
  WriterGlyph glyphs[256];
  if (term.utf8) {
    Utf8Glyphs(glyphs);
  } else {
    NarrowGlyphs(glyphs);
  }
  StartScreenWriter(Capabilities(), glyphs, Send);
  SetMonochromeLooks();
  TakeTerminal(term.start, term.startLength);
  term.rows = height;
  term.columns = width;
  ResetScreen(std::min(height, MaxScreenRows), std::min(width, MaxScreenColumns));
  term.heldLength = 0;
  term.resized = false;
  term.tooSmall = false;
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
  RestoreTerminal();
  RunChangeHook();
  RemoveSignalCatcher();
  UnloadTerminfo();
  WriteAll(term.outFd, term.held, term.heldLength);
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
    WriteSingleLine(term.tooSmallText[0] != '\0' ? term.tooSmallText : kTooSmallText, term.columns);
    return;
  }
  if (term.resized) {
    term.resized = false;
    ForgetShadow();
  }
  WriteScreenFrame(term.rows, term.columns);
}

void NoteTerminalResized() {
  ReadSize(&term.rows, &term.columns);
  term.resized = true;
  term.tooSmall = term.rows < MinScreenRows || term.columns < MinScreenColumns;
  // Below the smallest size the memory screen keeps what it holds until the
  // terminal is large enough again.
  if (!term.tooSmall) {
    ResizeScreen(std::min(term.rows, MaxScreenRows), std::min(term.columns, MaxScreenColumns));
  }
}

void SetTerminalTooSmallText(const char* text) {
  if (text == nullptr) text = "";
  std::snprintf(term.tooSmallText, sizeof term.tooSmallText, "%s", text);
}

int TerminalColours() {
  return term.active ? term.colours : 0;
}

void SetTerminalColourMode(bool colour, uint8_t normal) {
  if (!term.active) return;
  if (colour && term.colours > 0) {
    SetColourLooks(normal);
  } else {
    SetMonochromeLooks();
  }
  MarkScreenChanged();
}

bool RingTerminalBell() {
  if (!term.active) return false;
  static const char kBell = '\a';
  if (term.tooSmall) {
    Send(&kBell, 1);
  } else {
    // The bell goes out with the screen's output, in the same write.
    if (term.resized) {
      term.resized = false;
      ForgetShadow();
    }
    WriteScreenFrame(term.rows, term.columns, &kBell, 1);
  }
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
  RestoreTerminal();
  StopProgram();
  // The continue that woke the program is answered here; a signal that
  // ends it, once the terminal is taken again.
  const CaughtSignals caught = TakeCaughtSignals();
  TakeTerminalAgain();
  if (caught.ending != 0) EndForSignal(caught.ending);
}

void RetakeTerminal() {
  if (!term.active) return;
  TakeTerminalAgain();
}

void EndForSignal(int signal) {
  // The text goes to the disk first; the line saying where follows the
  // terminal's restoration, on the normal screen.
  RescueUnsavedText();
  EndTerminal();
  if (const char* line = RescueLine()) WriteAll(term.outFd, line, std::strlen(line));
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

bool StartWriterForTerminal(const char* type, bool utf8, bool colour,
                            void (*sink)(const char* bytes, std::size_t count)) {
  if (!LoadTerminfo(-1, type)) return false;
  WriterGlyph glyphs[256];
  if (utf8) {
    Utf8Glyphs(glyphs);
  } else {
    NarrowGlyphs(glyphs);
  }
  StartScreenWriter(Capabilities(), glyphs, sink);
  const bool colours = TerminfoString("setaf") != nullptr && TerminfoString("setab") != nullptr;
  term.colours = colours ? std::max(TerminfoNumber("colors"), 0) : 0;
  if (colour && term.colours > 0) {
    SetColourLooks(NormalAttribute);
  } else {
    SetMonochromeLooks();
  }
  UnloadTerminfo();
  term.colours = 0;
  return true;
}

void ResetTerminalForTests() {
  EndTerminal();
  SetTerminalDevice(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace orvane
