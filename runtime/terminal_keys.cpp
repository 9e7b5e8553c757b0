// Keys from curses to PC bytes. Curses decodes the terminal's sequences
// (keypad mode, its escape delay); this side names what it returns in PC
// terms, pairs Esc with a letter typed at once into Alt with that letter,
// and drops sequences that no key of the terminal's description matches.
#include "runtime/terminal_keys.h"

#include <curses.h>
#include <poll.h>

#include <csignal>

#include "runtime/cp437.h"
#include "runtime/terminal.h"
#include "runtime/terminal_guard.h"

namespace orvane {
namespace {

constexpr uint8_t kEsc = 0x1B;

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

// Alt with the letters A to Z: the PC scan codes of the letter keys.
constexpr uint8_t kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

struct KeyState {
  uint8_t queue[64];
  int head = 0, count = 0;
  ScanOf modified[kModifiedCount];
  int modifiedCount = 0;
};
KeyState keys;

void Push(uint8_t byte) {
  if (keys.count == static_cast<int>(sizeof keys.queue)) return;
  keys.queue[(keys.head + keys.count++) % sizeof keys.queue] = byte;
}

void PushScan(uint8_t scan) {
  Push(0);
  Push(scan);
}

struct Input {
  enum Kind { None, Character, Key } kind;
  wint_t value;
};

Input Read() {
  wint_t value = 0;
  int result = wget_wch(stdscr, &value);
  if (result == OK) return {Input::Character, value};
  if (result == KEY_CODE_YES) return {Input::Key, value};
  return {Input::None, 0};
}

bool IsLetter(wint_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void TranslateKey(int code) {
  if (code == KEY_RESIZE) return NoteTerminalResized();
  if (code == KEY_BACKSPACE) return Push(0x08);
  if (code == KEY_ENTER) return Push(0x0D);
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
  // Any other key (a mouse event, a key the PC lacks) gives nothing.
}

void TranslateCharacter(wint_t c) {
  if (c == 0x7F || c == 0x08) return Push(0x08);
  int byte = UnicodeToCp437(static_cast<char32_t>(c));
  if (byte >= 0) Push(static_cast<uint8_t>(byte));
}

// A sequence that starts like a key's but that curses did not know: its
// remaining bytes are dropped rather than typed.
void DropSequence() {
  for (;;) {
    Input in = Read();
    if (in.kind != Input::Character || in.value < 0x20 || in.value > 0x3F) return;
  }
}

void Translate(Input in) {
  while (in.kind != Input::None) {
    if (in.kind == Input::Key) return TranslateKey(static_cast<int>(in.value));
    if (in.value != kEsc) return TranslateCharacter(in.value);
    Input next = Read();
    if (next.kind == Input::Character && next.value == '[') return DropSequence();
    if (next.kind == Input::Character && IsLetter(next.value)) {
      if (next.value == 'O') {
        Input after = Read();  // SS3 and one byte, or Alt-O when nothing follows
        if (after.kind != Input::None) return;
      }
      int letter = static_cast<int>(next.value | 0x20) - 'a';
      return PushScan(kLetterScans[letter]);
    }
    Push(kEsc);
    in = next;
  }
}

// What the guard caught since the last read is acted on here, outside the
// handler.
void ActOnSignals() {
  int signal = TakeCaughtSignal();
  if (signal != 0) EndForSignal(signal);
}

bool HungUp(short events) {
  return (events & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Moves what curses can give at once into the queue.
void Fill() {
  while (keys.count == 0) {
    Input in = Read();
    if (in.kind == Input::None) {
      pollfd terminal{TerminalInputFd(), POLLIN, 0};
      if (poll(&terminal, 1, 0) > 0 && HungUp(terminal.revents)) EndForSignal(SIGHUP);
      return;
    }
    Translate(in);
  }
}

}  // namespace

void PrepareTerminalKeys() {
  keys = KeyState{};
  for (int i = 0; i < kModifiedCount; ++i) {
    const ModifiedKey& key = kModifiedKeys[i];
    const char* sequence = tigetstr(key.name);
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) sequence = key.xterm;
    int code = key_defined(sequence);
    if (code == 0 && define_key(sequence, kFirstOwnCode + i) == OK) code = kFirstOwnCode + i;
    if (code > 0) keys.modified[keys.modifiedCount++] = {code, key.scan};
  }
}

int16_t TerminalPollByte(uint8_t* byte) {
  ActOnSignals();
  if (keys.count == 0) Fill();
  if (keys.count == 0) return 0;
  *byte = keys.queue[keys.head];
  keys.head = (keys.head + 1) % static_cast<int>(sizeof keys.queue);
  --keys.count;
  return 1;
}

void TerminalWaitInput(int timeoutMs) {
  ActOnSignals();
  if (keys.count == 0) Fill();
  if (keys.count > 0) return;
  UpdateTerminal();
  pollfd watched[2] = {{TerminalInputFd(), POLLIN, 0}, {TerminalWakeFd(), POLLIN, 0}};
  poll(watched, 2, timeoutMs < 0 ? -1 : timeoutMs);
  if (HungUp(watched[0].revents)) EndForSignal(SIGHUP);
  ActOnSignals();
}

}  // namespace orvane
