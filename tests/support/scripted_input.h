// The scripted terminal of every test that types keys: input bytes that
// arrive in chunks (each wait lets the next chunk arrive; an empty chunk is
// a wait in which nothing came), a log of polls, waits and idle calls, and a
// DOS clock that stands still except while the keyboard sleeps with nothing
// arriving.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "keyboard/keyboard.h"

namespace orvane::test {

// One key sequence table entry.
struct Sequence {
  int key;
  std::string bytes;
  bool passThrough = false;
};

// A 480-byte table holding the entries given; a byte count above 6 is
// stored as the entry's length with the first 6 bytes.
std::vector<uint8_t> MakeTable(const std::vector<Sequence>& entries);

// The keys 0 to 23 as the run-time overlay carries them for this host.
const std::vector<Sequence>& HostKeys();

// A chunk that arrives at a wait; first, when set, runs as it arrives,
// before its bytes can be polled (a look at the screen while the program
// waits, say).
struct Arrival {
  std::string bytes;
  std::function<void()> first;
  Arrival(std::string chunk = {}, std::function<void()> action = {})
      : bytes(std::move(chunk)), first(std::move(action)) {}
  Arrival(const char* chunk) : bytes(chunk) {}
};

struct Script {
  std::string ready;             // what a poll can take now
  std::deque<Arrival> arrivals;  // later chunks, one per wait
  std::vector<int> waitTimeouts;
  std::string log;  // 'p' empty poll, 'b' byte polled, 'w' wait; tests add their own
  bool clockRunning = false;
  int64_t clockMs = 0;  // time of day; advanced by each wait in which nothing came
  // Runs before each byte a poll takes: a look at what the user saw when
  // the key was typed.
  std::function<void()> beforeByte;
  // Runs first in each wait; it may put bytes into ready (a model that picks
  // the next key once the program has dealt with the last one).
  std::function<void(int timeoutMs)> onWait;
};
extern Script script;

// Installs the scripted source (first chunk ready at once, the others
// arriving one per wait), the table, and every key enabled.
void StartScript(std::vector<std::string> chunks, const std::vector<Sequence>& table = HostKeys());
// Later arrivals, one per wait.
void Arrive(std::initializer_list<std::string> chunks);
// Bytes typed after everything arranged so far: added to the last arrival,
// or ready at once while none is arranged.
void TypeAfter(const std::string& bytes);
// An action at the wait that follows the bytes arranged so far; the bytes
// arranged after it arrive with it.
void ThenAtWait(std::function<void()> action);
// Drops what is ready and every arrival still to come.
void ClearInput();
// Puts the DOS clock at hh:mm:ss.hundredths; it then moves only while the
// keyboard sleeps and nothing comes, by the time each sleep was allowed.
void SetClock(int hour, int minute, int second, int hundredths = 0);
int32_t ClockSeconds();
// The terminal and the host clock back, the keyboard as at process start,
// the hooks dropped; the log and what was left unread stay to be looked at.
void StopScript();

// What a read gave, in a form a table can hold: "K7" logical key 7, "c61"
// character 0x61, "F-3/80" failure -3 with its byte.
std::string Describe(int16_t result, uint8_t byte);
// ReadKey count times, the descriptions joined by blanks.
std::string ReadKeys(int count);
// KeyPending's result, then what one ReadKey gives: "1 K12".
std::string PendingThenReadKey();
// A result, then the number of bytes still pending: "0 2".
std::string AndPending(int16_t result);

// Bytes as a string (for sequences that hold 00).
std::string Bytes(std::initializer_list<int> bytes);

// A key name and the bytes it types, for names a test adds of its own.
struct NamedKey {
  const char* name;
  std::string bytes;
};

// Typed characters as they stand and a key of HostKeys by its name in
// brackets: "ab[Ret][PgDn]". The names: Esc Quit F2 Bksp Ins Del F3 Ret F1 F4
// Tab F5 Up Down Left Right Top Bottom Home End PgUp PgDn WLeft WRight. An
// unknown name fails the test and ends the program, since every key typed
// after it would go astray.
std::string KeyBytes(const std::string& notation, std::initializer_list<NamedKey> extra = {});

}  // namespace orvane::test
