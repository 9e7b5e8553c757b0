// Keys from curses to PC bytes. Curses decodes the terminal's sequences
// (keypad mode, its escape delay); this side names what it returns in PC
// terms, pairs Esc with a letter typed at once into Alt with that letter,
// and decodes characters from the locale's multibyte form. A key reaches
// the program only when the loaded key table holds its PC bytes; any other
// key, and any sequence that no key of the terminal's description matches,
// is dropped whole.
#include "runtime/terminal/terminal_keys.h"

#include <curses.h>
#include <poll.h>

#include <climits>
#include <csignal>
#include <cstring>
#include <cwchar>

#include "runtime/core/cp437.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/terminal/job_control.h"
#include "runtime/terminal/terminal.h"
#include "runtime/terminal/terminal_guard.h"

namespace orvane {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kSuspend = 0x1A;  // Ctrl-Z

struct ScanOf {
  int code;
  uint8_t scan;
};

constexpr ScanOf kKeyScans[] = {
    {KEY_UP, 0x48},     {KEY_DOWN, 0x50},      {KEY_LEFT, 0x4B},   {KEY_RIGHT, 0x4D},
    {KEY_HOME, 0x47},   {KEY_END, 0x4F},       {KEY_PPAGE, 0x49},  {KEY_NPAGE, 0x51},
    {KEY_IC, 0x52},     {KEY_DC, 0x53},        {KEY_BTAB, 0x0F},   {KEY_A1, 0x47},
    {KEY_A3, 0x49},     {KEY_B2, 0x4C},        {KEY_BEG, 0x4C},    {KEY_C1, 0x4F},
    {KEY_C3, 0x51},     {KEY_FIND, 0x47},      {KEY_SELECT, 0x4F}, {KEY_SLEFT, 0x4B},
    {KEY_SRIGHT, 0x4D}, {KEY_SR, 0x48},        {KEY_SF, 0x50},     {KEY_SHOME, 0x47},
    {KEY_SEND, 0x4F},   {KEY_SPREVIOUS, 0x49}, {KEY_SNEXT, 0x51},  {KEY_SIC, 0x52},
    {KEY_SDC, 0x53},
};

// Function keys by curses number: F1-F12, then shifted, control and alt ones
// as terminal descriptions number them (13-24, 25-36, 49-60).
struct FunctionRange {
  int first;
  uint8_t scanF1;   // F1 .. F10
  uint8_t scanF11;  // F11, F12
};
constexpr FunctionRange kFunctionRanges[] = {
    {1, 0x3B, 0x85}, {13, 0x54, 0x87}, {25, 0x5E, 0x89}, {49, 0x68, 0x8B}};

// Modified keys by their terminfo names, with the xterm sequence used when
// the terminal's description has none.
struct ModifiedKey {
  const char* name;
  const char* xterm;
  uint8_t scan;
};
constexpr ModifiedKey kModifiedKeys[] = {
    {"kHOM5", "\033[1;5H", 0x77}, {"kEND5", "\033[1;5F", 0x75}, {"kLFT5", "\033[1;5D", 0x73},
    {"kRIT5", "\033[1;5C", 0x74}, {"kUP5", "\033[1;5A", 0x8D},  {"kDN5", "\033[1;5B", 0x91},
    {"kPRV5", "\033[5;5~", 0x84}, {"kNXT5", "\033[6;5~", 0x76}, {"kIC5", "\033[2;5~", 0x92},
    {"kDC5", "\033[3;5~", 0x93},  {"kHOM3", "\033[1;3H", 0x97}, {"kEND3", "\033[1;3F", 0x9F},
    {"kLFT3", "\033[1;3D", 0x9B}, {"kRIT3", "\033[1;3C", 0x9D}, {"kUP3", "\033[1;3A", 0x98},
    {"kDN3", "\033[1;3B", 0xA0},  {"kPRV3", "\033[5;3~", 0x99}, {"kNXT3", "\033[6;3~", 0xA1},
    {"kIC3", "\033[2;3~", 0xA2},  {"kDC3", "\033[3;3~", 0xA3},
};
constexpr int kModifiedCount = sizeof kModifiedKeys / sizeof kModifiedKeys[0];
// Key codes of our own for sequences bound here, far above curses' own.
constexpr int kFirstOwnCode = 0x7000;

// The cursor keys, whose sequences a terminal sends as ESC [ x or ESC O x
// by its cursor-key mode.
constexpr const char* kCursorKeys[] = {"kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend"};

// Alt with the letters A to Z: the PC scan codes of the letter keys.
constexpr uint8_t kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct Input {
  enum Kind { None, Byte, Key } kind;
  int value;
};

struct KeyState {
  uint8_t queue[64];
  int head = 0, count = 0;
  ScanOf modified[kModifiedCount];
  int modifiedCount = 0;
  // An input read ahead to see whether it continued an escape, given back.
  Input held{Input::None, 0};
  // The bytes of a character not yet complete, as the terminal split it.
  char partial[MB_LEN_MAX];
  int partialLength = 0;
  // Mouse reports after curses' KEY_MOUSE: the SGR form (parameters and a
  // final byte) or the old one (three bytes).
  bool mouseReportsSgr = false;
  // Curses found nothing at its last read and the terminal had no bytes since.
  bool drained = false;
  // The last wait saw bytes on the terminal and nothing has read since: curses
  // may read at once instead of looking first.
  bool readable = false;
};
KeyState keys;

void Push(uint8_t byte) {
  if (keys.count == static_cast<int>(sizeof keys.queue)) return;
  keys.queue[(keys.head + keys.count++) % sizeof keys.queue] = byte;
}

// A key's PC bytes, when the loaded key table holds them as some key's
// sequence; otherwise the key is dropped, as the matcher would otherwise hand
// its bytes over as characters.
void PushKey(const uint8_t* bytes, int length) {
  const uint8_t* table = KeySequenceTable();
  for (int k = 0; k < OverlayKeyCount; ++k) {
    const uint8_t* entry = table + k * OverlayKeyEntrySize;
    if (entry[1] == length && std::memcmp(entry + 2, bytes, length) == 0) {
      for (int i = 0; i < length; ++i) Push(bytes[i]);
      return;
    }
  }
}

void PushScan(uint8_t scan) {
  const uint8_t bytes[2] = {0, scan};
  PushKey(bytes, 2);
}

void PushSingle(uint8_t byte) {
  PushKey(&byte, 1);
}

Input Read() {
  if (keys.held.kind != Input::None) {
    Input in = keys.held;
    keys.held.kind = Input::None;
    return in;
  }
  int c;
  if (keys.readable) {
    // Its read cannot block: the wait saw the bytes, and only we read.
    keys.readable = false;
    wtimeout(stdscr, -1);
    c = wgetch(stdscr);
    wtimeout(stdscr, 0);
  } else {
    c = wgetch(stdscr);
  }
  if (c == ERR) return {Input::None, 0};
  if (c >= KEY_MIN) return {Input::Key, c};
  return {Input::Byte, c & 0xFF};
}

void GiveBack(Input in) {
  keys.held = in;
}

bool IsLetter(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsParameterByte(Input in) {
  return in.kind == Input::Byte && in.value >= 0x20 && in.value <= 0x3F;
}

bool IsFinalByte(Input in) {
  return in.kind == Input::Byte && in.value >= 0x40 && in.value <= 0x7E;
}

void DropBytes(int n) {
  for (int i = 0; i < n; ++i) {
    Input in = Read();
    if (in.kind != Input::Byte) return GiveBack(in);
  }
}

// The rest of a control sequence that curses did not know, after ESC [: its
// parameter bytes and its final byte. The old mouse report, ESC [ M, carries
// three bytes more.
void DropSequence() {
  Input in = Read();
  bool parameters = false;
  while (IsParameterByte(in)) {
    parameters = true;
    in = Read();
  }
  if (!IsFinalByte(in)) return GiveBack(in);
  if (!parameters && in.value == 'M') DropBytes(3);
}

void DropMouseReport() {
  if (!keys.mouseReportsSgr) return DropBytes(3);
  Input in = Read();
  while (IsParameterByte(in)) in = Read();
  if (!IsFinalByte(in)) GiveBack(in);
}

void TranslateKey(int code) {
  if (code == KEY_RESIZE) return NoteTerminalResized();
  if (code == KEY_MOUSE) return DropMouseReport();
  if (code == KEY_BACKSPACE) return PushSingle(0x08);
  if (code == KEY_ENTER) return PushSingle(0x0D);
  for (const ScanOf& k : kKeyScans) {
    if (k.code == code) return PushScan(k.scan);
  }
  for (int i = 0; i < keys.modifiedCount; ++i) {
    if (keys.modified[i].code == code) return PushScan(keys.modified[i].scan);
  }
  for (const FunctionRange& range : kFunctionRanges) {
    int n = code - KEY_F(range.first);
    if (n >= 0 && n < 10) return PushScan(static_cast<uint8_t>(range.scanF1 + n));
    if (n == 10 || n == 11) return PushScan(static_cast<uint8_t>(range.scanF11 + n - 10));
  }
  // Any other key (one the PC lacks) gives nothing.
}

// Esc and what follows it at once: Alt with a letter, Alt with a key (some
// terminals send Alt-Up as Esc and Up: a modified key, dropped whole), the
// rest of a sequence curses did not know, or Esc itself.
void TranslateEscape() {
  Input next = Read();
  if (next.kind == Input::Key && next.value != KEY_RESIZE && next.value != KEY_MOUSE) return;
  if (next.kind == Input::Byte && next.value == '[') return DropSequence();
  if (next.kind == Input::Byte && IsLetter(next.value)) {
    if (next.value == 'O') {
      Input after = Read();  // SS3 and one byte, or Alt-O when nothing follows
      if (after.kind != Input::None) return;
    }
    return PushScan(kLetterScans[(next.value | 0x20) - 'a']);
  }
  Push(kEsc);
  GiveBack(next);
}

void TranslateCharacter(wchar_t c) {
  if (c == 0) return;  // Ctrl-Space, Ctrl-@: not the start of a PC key
  if (c == kSuspend) return SuspendTerminal();
  if (c == kEsc) return TranslateEscape();
  if (c == 0x7F || c == 0x08) return Push(0x08);
  int byte = UnicodeToCp437(static_cast<char32_t>(c));
  if (byte >= 0) Push(static_cast<uint8_t>(byte));
}

void DropPartial(int n) {
  keys.partialLength -= n;
  std::memmove(keys.partial, keys.partial + n, keys.partialLength);
}

// Adds a byte to the character being decoded. A byte that cannot belong to
// it shows the bytes before it to be invalid: the first is dropped alone and
// the others are decoded again, so no character after it is lost.
void TranslateByte(uint8_t byte) {
  // An ASCII byte outside a character is itself in every locale the program
  // runs in: the decoder is not needed for it.
  if (byte < 0x80 && keys.partialLength == 0) return TranslateCharacter(byte);
  keys.partial[keys.partialLength++] = static_cast<char>(byte);
  while (keys.partialLength > 0) {
    std::mbstate_t state{};
    wchar_t c = 0;
    size_t used = std::mbrtowc(&c, keys.partial, keys.partialLength, &state);
    if (used == static_cast<size_t>(-2)) {
      // Incomplete: the rest may come with the next read.
      if (keys.partialLength < static_cast<int>(sizeof keys.partial)) return;
      DropPartial(1);
    } else if (used == static_cast<size_t>(-1)) {
      DropPartial(1);
    } else {
      DropPartial(used == 0 ? 1 : static_cast<int>(used));
      TranslateCharacter(c);
    }
  }
}

void Translate(Input in) {
  if (in.kind == Input::Byte) return TranslateByte(static_cast<uint8_t>(in.value));
  // A key between the bytes of a character ends it unfinished.
  if (in.value != KEY_RESIZE) keys.partialLength = 0;
  TranslateKey(in.value);
}

// What the guard and job control caught since the last read is acted on
// here, outside the handlers.
// The wake-up pipes are read only when a flag is up or a wait saw them
// readable, so that a key costs no reads that find nothing.
void ActOnSignals(bool pipesReadable = false) {
  if (!pipesReadable && !SignalCaught() && !JobRequestsPending()) return;
  int signal = TakeCaughtSignal();
  if (signal != 0) EndForSignal(signal);
  JobRequests requests = TakeJobRequests();
  // Another reader may take the bytes while the program is stopped.
  if (requests.stop || requests.continued) keys.readable = false;
  if (requests.stop) {
    SuspendTerminal();
  } else if (requests.continued) {
    RetakeTerminal();
  }
}

bool HungUp(short events) {
  return (events & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Moves what curses can give at once into the queue. Once curses has found
// nothing, what it holds is known to be empty until the terminal has bytes
// again: a poll of our own, which also sees a hang-up, stands in for its
// read, and a wait goes straight to sleep (a resize wakes it through the
// guard's pipe).
void Fill(bool waiting) {
  if (keys.drained && keys.held.kind == Input::None) {
    if (waiting) return;
    pollfd terminal{TerminalInputFd(), POLLIN, 0};
    if (poll(&terminal, 1, 0) <= 0) return;
    if (HungUp(terminal.revents)) EndForSignal(SIGHUP);
    keys.readable = true;
  }
  keys.drained = false;
  while (keys.count == 0) {
    Input in = Read();
    if (in.kind == Input::None) {
      keys.drained = true;
      return;
    }
    Translate(in);
  }
}

bool Usable(const char* sequence) {
  return sequence != nullptr && sequence != reinterpret_cast<char*>(-1);
}

// Each cursor key also in its other form: ESC O x for ESC [ x and back.
void BindOtherCursorForms() {
  for (const char* name : kCursorKeys) {
    const char* sequence = tigetstr(name);
    if (!Usable(sequence) || std::strlen(sequence) != 3 || sequence[0] != '\033') continue;
    if (sequence[1] != '[' && sequence[1] != 'O') continue;
    int code = key_defined(sequence);
    const char other[4] = {'\033', sequence[1] == '[' ? 'O' : '[', sequence[2], '\0'};
    if (code > 0 && key_defined(other) == 0) define_key(other, code);
  }
}

}  // namespace

void PrepareTerminalKeys() {
  keys = KeyState{};
  for (int i = 0; i < kModifiedCount; ++i) {
    const ModifiedKey& key = kModifiedKeys[i];
    const char* sequence = tigetstr(key.name);
    if (!Usable(sequence)) sequence = key.xterm;
    int code = key_defined(sequence);
    if (code == 0 && define_key(sequence, kFirstOwnCode + i) == OK) code = kFirstOwnCode + i;
    if (code > 0) keys.modified[keys.modifiedCount++] = {code, key.scan};
  }
  BindOtherCursorForms();
  const char* mouse = tigetstr("kmous");
  keys.mouseReportsSgr = Usable(mouse) && std::strcmp(mouse, "\033[<") == 0;
}

int16_t TerminalPollByte(uint8_t* byte) {
  ActOnSignals();
  if (keys.count == 0) Fill(false);
  if (keys.count == 0) return 0;
  *byte = keys.queue[keys.head];
  keys.head = (keys.head + 1) % static_cast<int>(sizeof keys.queue);
  --keys.count;
  return 1;
}

void TerminalWaitInput(int timeoutMs) {
  ActOnSignals();
  if (keys.count == 0) Fill(true);
  if (keys.count > 0) return;
  UpdateTerminal();
  pollfd watched[3] = {{TerminalInputFd(), POLLIN, 0},
                       {TerminalWakeFd(), POLLIN, 0},
                       {JobControlWakeFd(), POLLIN, 0}};
  int woken = poll(watched, 3, timeoutMs < 0 ? -1 : timeoutMs);
  if (HungUp(watched[0].revents)) EndForSignal(SIGHUP);
  // A wait that timed out saw nothing arrive; whatever else woke it (bytes,
  // a signal, a resize), curses is asked again.
  if (woken == 0) return;
  keys.drained = false;
  bool signalled = (watched[1].revents | watched[2].revents) != 0;
  keys.readable = woken > 0 && !signalled && (watched[0].revents & POLLIN) != 0;
  ActOnSignals(signalled);
}

}  // namespace orvane
