#include "keyboard/timed_wait.h"

#include "keyboard/keyboard.h"
#include "runtime/dos/dos.h"

namespace orvane {
namespace {

constexpr int32_t kSecondsPerDay = 86400;

// Sleeps until input may be waiting or the clock's second changes, when
// the deadline can next be reached.
void SleepUntilNextSecond() {
  int16_t hundredths = 0;
  DosGetTime(nullptr, nullptr, nullptr, &hundredths);
  int ms = (100 - hundredths) * 10;
  WaitForInput(ms > 0 ? ms : 10);
}

// A hot KeyLeave's handler, or null: enabling the key for the wait would
// otherwise leave it off once the enabled set is put back.
HotKeyHandler HotLeaveHandler() {
  if (KeyState(KeyLeave) != KeyHot) return nullptr;
  HotKeyRecord records[HotKeyListSize];
  SaveHotKeys(records);
  for (const HotKeyRecord* r = records; r->handler != nullptr; ++r) {
    if (r->key == KeyLeave) return r->handler;
  }
  return nullptr;
}

}  // namespace

void WaitSeconds(int32_t start, int16_t n) {
  uint8_t saved[EnabledKeyListSize];
  SaveEnabledKeys(saved);
  HotKeyHandler leaveHandler = HotLeaveHandler();
  EnableKey(KeyLeave);
  int32_t deadline = start + n;
  int32_t last = SecondsOfDay();
  for (;;) {
    // A failed poll reads nothing: reading on would wait for a key past
    // the deadline.
    int16_t pending = KeyPending();
    if (pending > 0) {
      uint8_t byte = 0;
      if (ReadKey(&byte) == 1 && byte == KeyLeave) break;
    }
    // The deadline moves back a day before it is compared, so that a wait
    // ending at midnight ends there and not a sleep later.
    int32_t now = SecondsOfDay();
    if (now < last) deadline -= kSecondsPerDay;  // midnight has passed
    last = now;
    if (now >= deadline) break;
    if (pending <= 0) SleepUntilNextSecond();
  }
  RestoreEnabledKeys(saved);
  if (leaveHandler != nullptr) BindHotKey(KeyLeave, leaveHandler);
}

void Pause(int16_t n) {
  WaitSeconds(SecondsOfDay(), n);
}

}  // namespace orvane
