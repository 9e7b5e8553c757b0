// Reading the terminal: the decoder is set up from the description's key
// strings, each wake-up reads once, and a read that found fewer bytes than
// it had room for shows the terminal drained, so that the next poll for a
// byte costs no system call until a wait or a few milliseconds have passed.
#include "runtime/terminal/terminal_keys.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "runtime/core/cp437.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/terminal/key_decoder.h"
#include "runtime/terminal/terminal.h"
#include "runtime/terminal/terminal_signals.h"
#include "runtime/terminal/terminfo.h"

namespace orvane {
namespace {

// A drained terminal is taken at its word for this long.
constexpr int64_t kDrainedMs = 5;

// The description's key strings and their PC bytes (0x00 and a scan code).
struct KeyName {
  const char* name;
  uint8_t scan;
};
constexpr KeyName kKeyNames[] = {
    {"kcuu1", 0x48}, {"kcud1", 0x50}, {"kcub1", 0x4B}, {"kcuf1", 0x4D}, {"khome", 0x47},
    {"kend", 0x4F},  {"kpp", 0x49},   {"knp", 0x51},   {"kich1", 0x52}, {"kdch1", 0x53},
    {"kcbt", 0x0F},  {"kb2", 0x4C},   {"kfnd", 0x47},  {"kslt", 0x4F},  {"kHOM5", 0x77},
    {"kEND5", 0x75}, {"kLFT5", 0x73}, {"kRIT5", 0x74}, {"kUP5", 0x8D},  {"kDN5", 0x91},
    {"kPRV5", 0x84}, {"kNXT5", 0x76}, {"kIC5", 0x92},  {"kDC5", 0x93},  {"kHOM3", 0x97},
    {"kEND3", 0x9F}, {"kLFT3", 0x9B}, {"kRIT3", 0x9D}, {"kUP3", 0x98},  {"kDN3", 0xA0},
    {"kPRV3", 0x99}, {"kNXT3", 0xA1}, {"kIC3", 0xA2},  {"kDC3", 0xA3},
};

// Function keys by terminfo number: F1-F12, then shifted ones as
// descriptions number them (13-24). Control and alt ones, and the shifted
// cursor keys, come in the common forms on every terminal here, whose
// grammar the decoder knows: looking each up would cost more than it brings.
struct FunctionRange {
  int first;
  uint8_t scanF1;   // F1 .. F10
  uint8_t scanF11;  // F11, F12
};
constexpr FunctionRange kFunctionRanges[] = {{1, 0x3B, 0x85}, {13, 0x54, 0x87}};

struct KeyState {
  KeyDecoder decoder;
  uint8_t queue[2];
  int head = 0, count = 0;
  // The last read found the terminal drained, at drainedAt.
  bool drained = false;
  int64_t drainedAt = 0;
  // The last wait saw bytes on the terminal: a read will not block.
  bool readable = false;
};
KeyState keys;

int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void AddTerminfoKeys(KeyDecoderSetup* setup) {
  for (const KeyName& k : kKeyNames) AddKeyString(setup, TerminfoString(k.name), 0, k.scan, 2);
  for (const FunctionRange& range : kFunctionRanges) {
    for (int n = 0; n < 12; ++n) {
      char name[8];
      std::snprintf(name, sizeof name, "kf%d", range.first + n);
      const uint8_t scan = static_cast<uint8_t>(n < 10 ? range.scanF1 + n : range.scanF11 + n - 10);
      AddKeyString(setup, TerminfoString(name), 0, scan, 2);
    }
  }
  AddKeyString(setup, TerminfoString("kent"), 0x0D, 0, 1);
}

// Outside UTF-8, each upper-half byte as the locale has it.
void NarrowCharacters(KeyDecoderSetup* setup) {
  for (int b = 0x80; b < 0x100; ++b) {
    const char c = static_cast<char>(b);
    std::mbstate_t state{};
    wchar_t w = 0;
    const size_t used = std::mbrtowc(&w, &c, 1, &state);
    setup->narrow[b - 0x80] =
        used == 1 ? static_cast<int16_t>(UnicodeToCp437(static_cast<char32_t>(w))) : -1;
  }
}

bool HungUp(short events) {
  return (events & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// What the signal catcher caught since the last read is acted on here,
// outside the handlers; pipeReadable: a wait saw its pipe.
void ActOnSignals(bool pipeReadable = false) {
  if (!pipeReadable && !SignalsCaught()) return;
  const CaughtSignals caught = TakeCaughtSignals();
  if (caught.ending != 0) EndForSignal(caught.ending);
  // Another reader may take the bytes while the program is stopped.
  if (caught.stop || caught.continued) keys.readable = false;
  if (caught.stop) {
    SuspendTerminal();
  } else if (caught.continued) {
    RetakeTerminal();
  } else if (caught.resized) {
    NoteTerminalResized();
  }
}

// Reads what the terminal has, waiting up to timeoutMs for it; false when
// nothing came. End of file or an error of the terminal is a hang-up.
bool ReadTerminal(int timeoutMs) {
  const int64_t now = NowMs();
  if (!keys.readable) {
    if (timeoutMs == 0 && keys.drained && now - keys.drainedAt < kDrainedMs) return false;
    pollfd watched[2] = {{TerminalInputFd(), POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    const int woken = poll(watched, 2, timeoutMs);
    if (woken <= 0) {
      keys.drained = woken == 0;
      keys.drainedAt = now;
      return false;
    }
    if (HungUp(watched[0].revents)) EndForSignal(SIGHUP);
    if (watched[1].revents != 0) ActOnSignals(true);
    if ((watched[0].revents & POLLIN) == 0) return false;
  }
  keys.readable = false;
  size_t room = 0;
  uint8_t* space = KeyDecoderSpace(&keys.decoder, &room);
  if (room == 0) return false;
  const ssize_t n = read(TerminalInputFd(), space, room);
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) EndForSignal(SIGHUP);
  if (n < 0) return false;
  KeyDecoderTook(&keys.decoder, static_cast<size_t>(n), NowMs());
  keys.drained = static_cast<size_t>(n) < room;
  keys.drainedAt = NowMs();
  return true;
}

// Decodes what is held into the queue; false when no key is complete yet.
bool Decode() {
  for (;;) {
    const DecodedKey key = DecodeKey(&keys.decoder, NowMs());
    if (key.kind == DecodedKey::Suspend) {
      SuspendTerminal();
      continue;
    }
    if (key.kind == DecodedKey::Nothing) return false;
    for (int i = 0; i < key.length; ++i) keys.queue[keys.count++] = key.bytes[i];
    keys.head = 0;
    return true;
  }
}

}  // namespace

void PrepareTerminalKeys() {
  KeyDecoderSetup setup;
  setup.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!setup.utf8) NarrowCharacters(&setup);
  setup.escapeDelayMs = EscapeDelayFromSetting(std::getenv("ESCDELAY"));
  setup.keyTable = KeySequenceTable();
  setup.keyTableCount = OverlayKeyCount;
  setup.keyTableEntrySize = OverlayKeyEntrySize;
  AddTerminfoKeys(&setup);
  keys = KeyState{};
  ResetKeyDecoder(&keys.decoder, setup);
}

int16_t TerminalPollByte(uint8_t* byte) {
  ActOnSignals();
  while (keys.count == 0 && !Decode()) {
    // A sequence begun waits, at most until the escape delay has passed.
    const int64_t deadline = KeyDecoderDeadline(keys.decoder);
    if (deadline >= 0) {
      const int64_t left = deadline - NowMs();
      ReadTerminal(left > 0 ? static_cast<int>(left) : 0);
      continue;
    }
    if (!ReadTerminal(0)) return 0;
  }
  *byte = keys.queue[keys.head++];
  --keys.count;
  return 1;
}

void TerminalWaitInput(int timeoutMs) {
  ActOnSignals();
  if (keys.count > 0 || Decode()) return;
  UpdateTerminal();
  const int64_t deadline = KeyDecoderDeadline(keys.decoder);
  if (deadline >= 0) {
    const int64_t left = deadline - NowMs();
    const int wait = left > 0 ? static_cast<int>(left) : 0;
    if (timeoutMs < 0 || wait < timeoutMs) timeoutMs = wait;
  }
  pollfd watched[2] = {{TerminalInputFd(), POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  const int woken = poll(watched, 2, timeoutMs);
  if (woken <= 0) return;
  if (HungUp(watched[0].revents)) EndForSignal(SIGHUP);
  keys.readable = (watched[0].revents & POLLIN) != 0;
  keys.drained = false;
  if (watched[1].revents != 0) ActOnSignals(true);
}

}  // namespace orvane
