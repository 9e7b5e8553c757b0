// Arbitrary bytes typed on a terminal, through the terminal back end on a
// curses screen over a pseudo-terminal, with the built overlay's key table:
// what it hands over must be a PC keyboard stream the table accounts for
// (a 00 always followed by the scan code of a key the table holds, Ctrl-Z
// never typed), never longer than what was typed, and an input without
// escapes keeps every ASCII character whatever bytes lie between them.

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/overlay/overlay.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/terminal/terminal.h"
#include "runtime/terminal/terminal_keys.h"

namespace {

constexpr size_t kMaxInput = 1024;  // well inside the terminal's input buffer

struct Terminal {
  int master = -1, slave = -1;
};

// The program's side of a pseudo-terminal under curses, once per run.
const Terminal& StartTerminalOnce() {
  static const Terminal terminal = [] {
    Terminal t;
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // Every byte is there before the first read: no need to wait for the
    // rest of a sequence.
    setenv("ESCDELAY", "0", 1);
    setenv("ORVANE_PATH", ORVANE_BUILD_DIR, 1);
    // Ctrl-Z must not stop the fuzzer: as under a shell without job control.
    std::signal(SIGTSTP, SIG_IGN);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&t.master, &t.slave, nullptr, nullptr, &size) != 0) std::abort();
    fcntl(t.master, F_SETFL, O_NONBLOCK);
    if (orvane::LoadOverlay(nullptr) != 0) std::abort();
    orvane::SetTerminalDevice(t.slave, t.slave);
    if (orvane::OvlInputOn() != 0) std::abort();
    return t;
  }();
  return terminal;
}

// What curses wrote to the terminal, thrown away so that it never blocks.
void DrainOutput(const Terminal& t) {
  char buffer[4096];
  while (read(t.master, buffer, sizeof buffer) > 0) {
  }
}

int Pending(const Terminal& t) {
  int pending = 0;
  ioctl(t.slave, FIONREAD, &pending);
  return pending;
}

bool TableHolds(uint8_t first, uint8_t second) {
  const uint8_t* table = orvane::KeySequenceTable();
  for (int k = 0; k < orvane::OverlayKeyCount; ++k) {
    const uint8_t* entry = table + k * orvane::OverlayKeyEntrySize;
    if (entry[1] == 2 && entry[2] == first && entry[3] == second) return true;
  }
  return false;
}

void CheckPcStream(const std::vector<uint8_t>& out) {
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == 0x1A) std::abort();
    if (out[i] != 0) continue;
    if (i + 1 >= out.size() || !TableHolds(0, out[i + 1])) std::abort();
    ++i;
  }
}

// Without an escape no key is decoded: the ASCII characters come through in
// order (Backspace as 08; NUL and Ctrl-Z never), and the other bytes only
// ever add characters above 0x7F.
void CheckAsciiKept(const uint8_t* data, size_t size, const std::vector<uint8_t>& out) {
  if (std::memchr(data, 0x1B, size) != nullptr) return;
  std::vector<uint8_t> typed, handed;
  for (size_t i = 0; i < size; ++i) {
    uint8_t b = data[i];
    if (b == 0 || b == 0x1A || b >= 0x80) continue;
    typed.push_back(b == 0x7F ? 0x08 : b);
  }
  for (uint8_t b : out) {
    if (b < 0x80) handed.push_back(b);
  }
  if (typed != handed) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Terminal& t = StartTerminalOnce();
  if (size > kMaxInput) size = kMaxInput;
  // A fresh decoder: nothing left over from the last input.
  orvane::PrepareTerminalKeys();
  for (size_t done = 0; done < size;) {
    ssize_t put = write(t.master, data + done, size - done);
    if (put <= 0) std::abort();
    done += static_cast<size_t>(put);
  }
  // The terminal passes what was typed on to the program's side a moment
  // later; a second at most.
  for (int tries = 0; Pending(t) < static_cast<int>(size) && tries < 20000; ++tries) usleep(50);
  std::vector<uint8_t> out;
  for (;;) {
    uint8_t byte;
    while (orvane::TerminalPollByte(&byte) == 1) out.push_back(byte);
    DrainOutput(t);
    if (Pending(t) == 0) break;
  }
  if (out.size() > size) std::abort();
  CheckPcStream(out);
  CheckAsciiKept(data, size, out);
  return 0;
}
