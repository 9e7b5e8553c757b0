/*
 * Stands in for the terminal and the clock, so that keyboard code runs against a prepared script.
 * StartScript wipes the global script and installs ScriptPoll, ScriptWait and ScriptClock, which
 * all work on it: a poll takes a byte from ready, and a wait that finds ready empty brings in one
 * arrival or lets the clock move on. Arrive, TypeAfter and ThenAtWait therefore come after
 * StartScript. StopScript takes the sources out again.
 */
#include "support/scripted_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "keyboard/modes.h"
#include "runtime/dos/dos.h"
#include "runtime/overlay/overlay.h"

namespace orvane::test {

Script script;

namespace {

// Milliseconds in a day; clockMs wraps here, which keeps the hour below 24.
constexpr int64_t kDayMs = 86400LL * 1000;
constexpr std::size_t kMaxWaits = 100000;

int16_t ScriptPoll(uint8_t* byte) {
  if (script.ready.empty()) {
    script.log += 'p';
    return 0;
  }
  // Runs while the byte is still in ready and before 'b' is logged, so whatever the hook adds to
  // the log stands ahead of it.
  if (script.beforeByte) script.beforeByte();
  script.log += 'b';
  *byte = static_cast<uint8_t>(script.ready.front());
  script.ready.erase(0, 1);
  return 1;
}

// A read that never ends would hang the test run instead of failing it.
[[noreturn]] void Stuck(const char* why) {
  std::fprintf(stderr, "scripted input: %s\n", why);
  std::abort();
}

void ScriptWait(int timeoutMs) {
  script.log += 'w';
  script.waitTimeouts.push_back(timeoutMs);
  // The current wait is already counted, so the abort comes at wait 100001.
  if (script.waitTimeouts.size() > kMaxWaits) Stuck("the keyboard went on waiting far too long");
  if (script.onWait) script.onWait(timeoutMs);
  if (!script.ready.empty()) return;
  if (!script.arrivals.empty()) {
    // Taken off the queue before its action runs, so that the action can call Arrive or ClearInput
    // without disturbing the chunk being delivered.
    Arrival next = std::move(script.arrivals.front());
    script.arrivals.pop_front();
    if (next.first) next.first();
    script.ready += next.bytes;
    if (!script.ready.empty()) return;  // the sleep ended when the bytes came
  } else if (timeoutMs < 0) {
    Stuck("input ran dry while the keyboard waited without limit");
  }
  // Nothing came: the sleep lasted as long as it was allowed to.
  if (script.clockRunning && timeoutMs > 0) {
    // At 23:59:59.50 clockMs is 86399500; a wait of 1000 makes it 86400500, which wraps to 500,
    // that is 00:00:00.50.
    script.clockMs = (script.clockMs + timeoutMs) % kDayMs;
  }
}

const InputSource kSource = {ScriptPoll, ScriptWait};

DosClock ScriptClock() {
  int64_t ms = script.clockMs;
  // The date is fixed and does not move on when the time wraps at midnight.
  DosClock clock = {2026, 12, 22, 2, 0, 0, 0, 0};
  clock.hour = static_cast<int>(ms / 3600000);
  clock.minute = static_cast<int>(ms / 60000 % 60);
  clock.second = static_cast<int>(ms / 1000 % 60);
  clock.hundredths = static_cast<int>(ms / 10 % 100);
  return clock;
}

}  // namespace

std::vector<uint8_t> MakeTable(const std::vector<Sequence>& entries) {
  // Keys without an entry stay all zero, so their length is 0. An entry's key is used directly as
  // an index and must lie within the table.
  std::vector<uint8_t> table(KeySequenceTableSize, 0);
  for (const Sequence& entry : entries) {
    uint8_t* slot = table.data() + entry.key * KeySequenceSize;
    slot[0] = entry.passThrough ? 1 : 0;
    slot[1] = static_cast<uint8_t>(entry.bytes.size());
    for (std::size_t i = 0; i < entry.bytes.size() && i < MaxSequenceLength; ++i) {
      slot[2 + i] = static_cast<uint8_t>(entry.bytes[i]);
    }
  }
  return table;
}

// Appends byte by byte because a plain literal would end at its first 00, losing all of a sequence
// such as 00 48.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text += static_cast<char>(b);
  return text;
}

const std::vector<Sequence>& HostKeys() {
  static const std::vector<Sequence> keys = {
      {KeyLeave, Bytes({0x1B})},        {KeyQuit, Bytes({0, 0x2D})},
      {KeyRestore, Bytes({0, 0x3C})},   {KeyBackspace, Bytes({0x08})},
      {KeyInsert, Bytes({0, 0x52})},    {KeyDelete, Bytes({0, 0x53})},
      {KeyEdit, Bytes({0, 0x3D})},      {KeyReturn, Bytes({0x0D})},
      {KeyHelp, Bytes({0, 0x3B})},      {KeyMark, Bytes({0, 0x3E})},
      {KeyTab, Bytes({0x09})},          {KeyInsertMode, Bytes({0, 0x3F})},
      {KeyUp, Bytes({0, 0x48})},        {KeyDown, Bytes({0, 0x50})},
      {KeyLeft, Bytes({0, 0x4B})},      {KeyRight, Bytes({0, 0x4D})},
      {KeyTop, Bytes({0, 0x77})},       {KeyBottom, Bytes({0, 0x75})},
      {KeyLineStart, Bytes({0, 0x47})}, {KeyLineEnd, Bytes({0, 0x4F})},
      {KeyPageUp, Bytes({0, 0x49})},    {KeyPageDown, Bytes({0, 0x51})},
      {KeyWordLeft, Bytes({0, 0x73})},  {KeyWordRight, Bytes({0, 0x74})},
  };
  return keys;
}

std::string KeyBytes(const std::string& notation, std::initializer_list<NamedKey> extra) {
  // In the order of HostKeys: the name of key k is kNames[k].
  static const char* const kNames[] = {"Esc",  "Quit", "F2",   "Bksp",  "Ins",   "Del",
                                       "F3",   "Ret",  "F1",   "F4",    "Tab",   "F5",
                                       "Up",   "Down", "Left", "Right", "Top",   "Bottom",
                                       "Home", "End",  "PgUp", "PgDn",  "WLeft", "WRight"};
  std::string bytes;
  for (std::size_t i = 0; i < notation.size(); ++i) {
    if (notation[i] != '[') {
      bytes += notation[i];
      continue;
    }
    const std::size_t end = notation.find(']', i);
    // For "[Up]a", i is 0 and end is 3, so two characters from position 1 are taken. Without a
    // closing bracket the name runs to the end of the text and is rejected below, even if it is a
    // known one.
    const std::string name = notation.substr(i + 1, end == std::string::npos ? end : end - i - 1);
    const std::string* found = nullptr;
    // Looked at before the host keys, so an extra name wins over a built-in one; among equal extra
    // names the last counts.
    for (const NamedKey& k : extra) {
      if (name == k.name) found = &k.bytes;
    }
    for (std::size_t k = 0; found == nullptr && k < std::size(kNames); ++k) {
      if (name == kNames[k]) found = &HostKeys()[k].bytes;
    }
    if (end == std::string::npos || found == nullptr) {
      ADD_FAILURE() << "no key named [" << name << "] in " << notation;
      std::abort();
    }
    bytes += *found;
    i = end;
  }
  return bytes;
}

void StartScript(std::vector<std::string> chunks, const std::vector<Sequence>& table) {
  ResetKeyboardForTests();
  ResetModesForTests();
  script = Script{};
  // With chunks "a" and "b", "a" can be polled at once and "b" comes at the first wait that finds
  // ready empty.
  if (!chunks.empty()) {
    script.ready = chunks.front();
    script.arrivals.assign(chunks.begin() + 1, chunks.end());
  }
  SetInputSource(&kSource);
  SetDosClockSource(ScriptClock);
  InstallKeySequenceTable(MakeTable(table).data());
  ResetKeyboard();
}

void Arrive(std::initializer_list<std::string> chunks) {
  script.arrivals.insert(script.arrivals.end(), chunks.begin(), chunks.end());
}

void TypeAfter(const std::string& bytes) {
  if (script.arrivals.empty()) {
    script.ready += bytes;
  } else {
    script.arrivals.back().bytes += bytes;
  }
}

void ThenAtWait(std::function<void()> action) {
  // This empty chunk becomes the last arrival, so a following TypeAfter puts its bytes here and
  // they turn up right after the action. If it stays empty, its wait counts as one in which
  // nothing came.
  script.arrivals.emplace_back(std::string(), std::move(action));
}

void ClearInput() {
  script.ready.clear();
  script.arrivals.clear();
}

void SetClock(int hour, int minute, int second, int hundredths) {
  script.clockRunning = true;
  // For 1:02:03.04 this gives 3723 seconds, so 3723000 plus 40 milliseconds.
  script.clockMs = ((hour * 60LL + minute) * 60 + second) * 1000 + hundredths * 10;
}

int32_t ClockSeconds() {
  return static_cast<int32_t>(script.clockMs / 1000);
}

// Clears the hooks one by one, since assigning a fresh Script would also drop the log and the
// unread bytes.
void StopScript() {
  // The hooks may hold a finished test's locals.
  script.beforeByte = nullptr;
  script.onWait = nullptr;
  for (Arrival& a : script.arrivals) a.first = nullptr;
  SetInputSource(nullptr);
  SetDosClockSource(nullptr);
  ResetKeyboardForTests();
  ResetModesForTests();
}

std::string Describe(int16_t result, uint8_t byte) {
  char text[16];
  if (result == 1) {
    std::snprintf(text, sizeof text, "K%d", byte);
  } else if (result == 0) {
    std::snprintf(text, sizeof text, "c%02X", byte);
  } else {
    std::snprintf(text, sizeof text, "F%d/%02X", result, byte);
  }
  return text;
}

std::string ReadKeys(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    // Preset so that a read which leaves the byte alone is described with 00 and not with a
    // leftover value.
    uint8_t byte = 0;
    int16_t result = ReadKey(&byte);
    if (!out.empty()) out += ' ';
    out += Describe(result, byte);
  }
  return out;
}

std::string PendingThenReadKey() {
  // A statement of its own, because within one expression ReadKeys might run first and take the
  // key before KeyPending looks.
  std::string pending = std::to_string(KeyPending());
  return pending + " " + ReadKeys(1);
}

// A read written as the argument finishes before the count is taken, so the number covers what
// that read left behind.
std::string AndPending(int16_t result) {
  return std::to_string(result) + " " + std::to_string(PendingInputCount());
}

}  // namespace orvane::test
