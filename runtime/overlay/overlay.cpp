// The overlay's start and end calls and its input routines: they tie the
// memory screen to the terminal back end, or to an input source that a test
// installs in place of the terminal.
#include "runtime/overlay/overlay.h"

#include <cstdlib>
#include <ctime>

#include "runtime/terminal/terminal.h"
#include "runtime/terminal/terminal_keys.h"

namespace orvane {
namespace {

// The animation's step count that OvlInit presets: the opening animation is
// paced by the clock on a terminal, so its steps need no calibration.
constexpr int16_t kDelayPreset = 8;

struct OverlayInput {
  const InputSource* source = nullptr;
};
OverlayInput overlay;

bool NoColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && value[0] != '\0';
}

void Sleep(int ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

}  // namespace

OverlayInitResult OvlInit(const uint8_t* tableA, const uint8_t* tableB) {
  bool colour = !NoColorRequested() && (!TerminalActive() || TerminalColours() >= 8);
  // A table that is missing or holds no sets gives way to the other one;
  // with neither holding a set, every attribute stays light grey on black.
  auto hasSets = [](const uint8_t* t) { return t != nullptr && t[0] > 0; };
  const uint8_t* table = colour ? tableA : tableB;
  const uint8_t* other = colour ? tableB : tableA;
  if (!hasSets(table)) table = other;
  // The terminal rests in the colours of normal text: set 0, attribute index 0.
  uint8_t normal = table != nullptr && table[0] > 0 ? table[1] : 0x07;
  SetTerminalColourMode(colour && table == tableA, normal);
  return {table, kDelayPreset};
}

void OvlTerm() {
  EndTerminal();
}

int16_t OvlInputOn() {
  if (overlay.source != nullptr || TerminalActive()) return 0;
  int16_t result = StartTerminal();
  if (result == 0) PrepareTerminalKeys();
  return result;
}

void OvlInputOff() {
  EndTerminal();
}

int16_t OvlPollByte(uint8_t* byte) {
  if (byte == nullptr) return 0;
  if (overlay.source != nullptr) return overlay.source->poll(byte);
  if (TerminalActive()) return TerminalPollByte(byte);
  return 0;
}

void OvlWaitInput(int timeoutMs) {
  if (overlay.source != nullptr) {
    if (overlay.source->wait != nullptr) overlay.source->wait(timeoutMs);
    return;
  }
  if (TerminalActive()) {
    TerminalWaitInput(timeoutMs);
    return;
  }
  // Nothing can arrive: a timed wait still takes its time, an endless one
  // returns rather than hang.
  if (timeoutMs > 0) Sleep(timeoutMs);
}

void OvlFlush() {
  UpdateTerminal();
}

void OvlSetTooSmallText(const char* text) {
  SetTerminalTooSmallText(text);
}

bool OvlOnTerminal() {
  return overlay.source == nullptr && TerminalActive();
}

void SetInputSource(const InputSource* source) {
  overlay.source = source;
}

}  // namespace orvane
