#include "keyboard/keyboard.h"

#include <cstring>

#include "runtime/overlay/overlay.h"

namespace orvane {
namespace {

constexpr uint8_t kFailedByte = 0x80;  // the byte a failed read hands back

struct Keyboard {
  uint8_t table[KeySequenceTableSize] = {};
  bool startsASequence[256] = {};  // by byte: some key's sequence begins with it
  uint8_t state[KeyCount] = {};
  HotKeyHandler handler[KeyCount] = {};
  // Slot 0: the byte taken out last; slots 1..count: pending, oldest first.
  uint8_t typeAhead[TypeAheadSize] = {};
  int count = 0;
  // Set by every push; cleared when a raw read or a poll starts, so that
  // after the idle routine has run it says whether input was pushed.
  bool pushed = false;
  IdleRoutine idle = nullptr;
  bool idleBeforePoll = false;
  bool idleEnabled = false;
};
Keyboard kb;

bool ValidKey(int key) {
  return key >= 0 && key < KeyCount;
}

const uint8_t* Entry(int key) {
  return kb.table + key * KeySequenceSize;
}
int PassThrough(int key) {
  return Entry(key)[0];
}
int SequenceLength(int key) {
  return Entry(key)[1];
}
const uint8_t* Sequence(int key) {
  return Entry(key) + 2;
}

bool IdleActive() {
  return kb.idleEnabled && kb.idle != nullptr;
}

// --- Raw input ----------------------------------------------------------------

// What one turn of the idle routine, a raw read or a poll came to.
constexpr int kGotNothing = 0;
constexpr int kGotByte = 1;
constexpr int kGotPushed = 2;  // the idle routine put input into the buffer
// Negative values are the idle routine's failures.

int IdleTurn() {
  int16_t result = kb.idle();
  if (result < 0) {
    kb.pushed = false;
    return result;
  }
  return kb.pushed ? kGotPushed : kGotNothing;
}

// One byte from the overlay, or pushed input, or a failure. Sleeps while
// nothing comes, waking for the idle routine's turns.
int RawRead(uint8_t* byte) {
  kb.pushed = false;
  if (IdleActive() && kb.idleBeforePoll) {
    int turn = IdleTurn();
    if (turn != kGotNothing) return turn;
  }
  for (;;) {
    if (OvlPollByte(byte)) return kGotByte;
    if (IdleActive()) {
      int turn = IdleTurn();
      if (turn != kGotNothing) return turn;
    }
    WaitForInput(-1);
  }
}

// At most one byte; calls an enabled idle routine exactly once.
int Poll(uint8_t* byte) {
  kb.pushed = false;
  bool before = IdleActive() && kb.idleBeforePoll;
  if (before) {
    int turn = IdleTurn();
    if (turn != kGotNothing) return turn;
  }
  if (OvlPollByte(byte)) return kGotByte;
  if (!before && IdleActive()) return IdleTurn();
  return kGotNothing;
}

void Store(uint8_t byte) {
  kb.typeAhead[++kb.count] = byte;
}

// Grows the pending input by a raw read. 0, or the failure.
int Append() {
  uint8_t byte = 0;
  int got = RawRead(&byte);
  if (got < 0) return got;
  if (got == kGotByte) Store(byte);
  return 0;
}

// Grows the pending input by a poll. 1 when it grew, 0 when nothing came,
// or the failure.
int PollAppend() {
  uint8_t byte = 0;
  int got = Poll(&byte);
  if (got < 0) return got;
  if (got == kGotNothing) return 0;
  if (got == kGotByte) Store(byte);
  return 1;
}

// --- The matcher -------------------------------------------------------------------

// Matches the pending input against the table. For ReadKey (peek false) it
// delivers a key (1) or a character (0), waiting for bytes as needed; for
// KeyPending (peek true) it says whether one is ready (1) or not yet (0),
// taking out only hot and swallowed keys. Negative: the idle routine failed.
//
// Whenever the buffer changes (bytes arrive, a hot key ran, input was
// pushed in front) the match starts again from the first pending byte: the
// only state it keeps is the buffer, so nested reads and pushes cannot
// leave it matching stale bytes.
int16_t Match(bool peek, uint8_t* out) {
  for (;;) {
    bool again = false;
    bool more = true;
    for (int n = 1; more && n <= MaxSequenceLength && !again; ++n) {
      if (n > kb.count) {
        int grown = peek ? PollAppend() : Append();
        if (grown < 0) {
          *out = kFailedByte;
          return static_cast<int16_t>(grown);
        }
        if (peek && grown == 0) return 0;
        again = true;
        break;
      }
      more = false;
      // A typed character starts no key's sequence: nothing to compare.
      const int keys = n > 1 || kb.startsASequence[kb.typeAhead[1]] ? KeyCount : 0;
      for (int k = 0; k < keys; ++k) {
        int length = SequenceLength(k);
        if (length < n) continue;  // no sequence, or dealt with at a shorter n
        const uint8_t* sequence = Sequence(k);
        // Most sequences already differ in their first byte.
        if (sequence[0] != kb.typeAhead[1]) continue;
        if (n > 1 && std::memcmp(sequence + 1, kb.typeAhead + 2, n - 1) != 0) continue;
        if (length > n) {
          more = true;  // a longer sequence is still possible
          continue;
        }
        uint8_t state = kb.state[k];
        if (state == KeyEnabled) {
          if (peek) return 1;
          ConsumeInput(static_cast<int16_t>(n));
          *out = static_cast<uint8_t>(k);
          return 1;
        }
        if (state == KeyOff && PassThrough(k) != 0) continue;
        ConsumeInput(static_cast<int16_t>(n));
        if (state == KeyHot && kb.handler[k] != nullptr) kb.handler[k]();
        again = true;
        break;
      }
    }
    if (again) continue;
    if (peek) return 1;
    *out = static_cast<uint8_t>(ConsumeInput(1));
    return 0;
  }
}

}  // namespace

void InstallKeySequenceTable(const uint8_t* table) {
  std::memcpy(kb.table, table, KeySequenceTableSize);
  std::memset(kb.startsASequence, 0, sizeof kb.startsASequence);
  for (int k = 0; k < KeyCount; ++k) {
    if (SequenceLength(k) > 0) kb.startsASequence[Sequence(k)[0]] = true;
  }
}

// --- Reading ---------------------------------------------------------------------

int16_t ReadKey(uint8_t* byte) {
  return Match(false, byte);
}

int16_t KeyPending() {
  uint8_t unused = 0;
  return Match(true, &unused);
}

bool InputWaiting() {
  if (kb.count > 0) return true;
  uint8_t byte = 0;
  if (OvlPollByte(&byte) == 0) return false;
  // Counts as pushed input, so that a read whose idle routine got here
  // takes the byte instead of waiting for another.
  Store(byte);
  kb.pushed = true;
  return true;
}

int16_t ReadLogicalKey(uint8_t* key) {
  for (;;) {
    int16_t result = ReadKey(key);
    if (result != 0) return result;
  }
}

int16_t WaitAnyKey() {
  uint8_t saved[EnabledKeyListSize];
  SaveEnabledKeys(saved);
  for (int k = 0; k < KeyCount; ++k) {
    if (kb.state[k] == KeyOff) kb.state[k] = KeyEnabled;
  }
  uint8_t byte = 0;
  int16_t result = ReadKey(&byte);
  RestoreEnabledKeys(saved);
  return result < 0 ? result : 0;
}

int16_t WaitLeaveKey() {
  uint8_t remembered = kb.state[KeyLeave];
  kb.state[KeyLeave] = KeyEnabled;
  int16_t result;
  for (;;) {
    uint8_t byte = 0;
    result = ReadKey(&byte);
    if (result < 0 || (result == 1 && byte == KeyLeave)) break;
  }
  kb.state[KeyLeave] = remembered;
  return result < 0 ? result : 0;
}

int16_t ReadByte(uint8_t* byte) {
  // Pushed input is taken from the buffer; the loop also covers input that
  // a nested read inside the idle routine took out again.
  while (kb.count == 0) {
    int got = RawRead(byte);
    if (got < 0) {
      *byte = kFailedByte;
      return static_cast<int16_t>(got);
    }
    if (got == kGotByte) return 0;
  }
  *byte = static_cast<uint8_t>(ConsumeInput(1));
  return 0;
}

void WaitForInput(int timeoutMs) {
  if (IdleActive() && (timeoutMs < 0 || timeoutMs > IdleTurnMs)) timeoutMs = IdleTurnMs;
  OvlWaitInput(timeoutMs);
}

// --- Key states ------------------------------------------------------------------

void EnableKey(LogicalKey key) {
  if (ValidKey(key)) kb.state[key] = KeyEnabled;
}

void DisableKey(LogicalKey key) {
  if (ValidKey(key)) kb.state[key] = KeyOff;
}

int16_t KeyState(LogicalKey key) {
  return ValidKey(key) ? kb.state[key] : KeyOff;
}

void EnableAllKeys() {
  std::memset(kb.state, KeyEnabled, sizeof kb.state);
}

void DisableAllKeys() {
  for (uint8_t& state : kb.state) {
    if (state == KeyEnabled) state = KeyOff;
  }
}

void SaveEnabledKeys(uint8_t* list) {
  for (int k = 0; k < KeyCount; ++k) {
    if (kb.state[k] == KeyEnabled) *list++ = static_cast<uint8_t>(k);
  }
  *list = EndOfKeyList;
}

void RestoreEnabledKeys(const uint8_t* list) {
  DisableAllKeys();
  for (; *list != EndOfKeyList; ++list) EnableKey(*list);
}

// --- The type-ahead buffer ------------------------------------------------------

int16_t PushInput(int16_t kind, int16_t value) {
  int length;
  const uint8_t* bytes;
  uint8_t single = static_cast<uint8_t>(value);
  if (kind == PushKindByte) {
    length = 1;
    bytes = &single;
  } else if (kind == PushKindKey && ValidKey(value)) {
    length = SequenceLength(value);
    bytes = Sequence(value);
    // A longer length than the entry holds can never match, and copying it
    // would read past the entry.
    if (length == 0 || length > MaxSequenceLength) return -1;
  } else {
    return -1;
  }
  if (kb.count + length >= TypeAheadSize) return -1;
  std::memmove(kb.typeAhead + length, kb.typeAhead, kb.count + 1);
  std::memcpy(kb.typeAhead + 1, bytes, length);
  kb.count += length;
  kb.pushed = true;
  return 0;
}

int16_t ConsumeInput(int16_t n) {
  if (n < 0) n = 0;
  if (n <= kb.count) {
    std::memmove(kb.typeAhead, kb.typeAhead + n, kb.count - n + 1);
    kb.count -= n;
  } else if (kb.count > 0) {
    kb.typeAhead[0] = kb.typeAhead[kb.count];
    kb.count = 0;
  }
  return static_cast<int8_t>(kb.typeAhead[0]);
}

// --- Hot keys ---------------------------------------------------------------------

void BindHotKey(LogicalKey key, HotKeyHandler handler) {
  if (!ValidKey(key)) return;
  kb.state[key] = handler != nullptr ? KeyHot : KeyOff;
  kb.handler[key] = handler;
}

void SaveHotKeys(HotKeyRecord* records) {
  for (int k = 0; k < KeyCount; ++k) {
    if (kb.state[k] == KeyHot) *records++ = {kb.handler[k], static_cast<uint8_t>(k)};
  }
  *records = {nullptr, 0};
}

void ClearHotKeys() {
  for (uint8_t& state : kb.state) {
    if (state == KeyHot) state = KeyOff;
  }
}

void RestoreHotKeys(const HotKeyRecord* records) {
  ClearHotKeys();
  for (; records->handler != nullptr; ++records) BindHotKey(records->key, records->handler);
}

// --- The idle routine -------------------------------------------------------------

void SetIdleRoutine(IdleRoutine routine, int16_t callBeforePolling) {
  kb.idle = routine;
  kb.idleBeforePoll = callBeforePolling != 0;
  kb.idleEnabled = true;
}

void ClearIdleRoutine() {
  kb.idleEnabled = false;
}

int16_t GetIdleRoutine(IdleRoutine* routine, int16_t* callBeforePolling) {
  *routine = kb.idle;
  *callBeforePolling = kb.idleBeforePoll ? 1 : 0;
  return kb.idleEnabled ? 1 : 0;
}

// --- Life ---------------------------------------------------------------------------

void ResetKeyboard() {
  kb.idleEnabled = false;
  kb.count = 0;
  kb.pushed = false;
  EnableAllKeys();
}

void ResetKeyboardForTests() {
  kb = Keyboard{};
}

int PendingInputCount() {
  return kb.count;
}

}  // namespace orvane
