// The terminal's bytes turned into the PC keyboard's byte stream: a pure
// step over bytes and time, with no terminal behind it. Characters become
// their CP437 byte (UTF-8 decoded in place, an invalid byte dropped alone);
// escape sequences are matched against the terminal's own key strings and
// the forms terminals commonly send whatever their description says, and
// become 0x00 and the PC scan code; any other sequence is dropped whole. A
// key reaches the stream only when the key table holds its PC bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane {

constexpr int KeyDecoderBufferSize = 4096;
constexpr int KeyStringMax = 16;    // bytes of a key string the decoder keeps
constexpr int KeyStringCount = 96;  // key strings of a terminal's description
constexpr int DefaultEscapeDelayMs = 25;
constexpr int MaxEscapeDelayMs = 1000;

// A key string of the terminal's description and the PC bytes it stands for.
struct KeyString {
  uint8_t bytes[KeyStringMax];
  uint8_t length;
  uint8_t pc[2];
  uint8_t pcLength;
};

struct KeyDecoderSetup {
  bool utf8 = true;
  // Outside UTF-8: the CP437 byte of each byte 0x80-0xFF, or -1 for none.
  int16_t narrow[128] = {};
  int escapeDelayMs = DefaultEscapeDelayMs;
  // The key table (runtime/screen/overlay_loader.h layout): only keys it
  // holds come through; null lets every key through.
  const uint8_t* keyTable = nullptr;
  int keyTableCount = 0;
  int keyTableEntrySize = 0;
  KeyString strings[KeyStringCount] = {};
  int stringCount = 0;
};

struct KeyDecoder {
  KeyDecoderSetup setup;
  uint8_t bytes[KeyDecoderBufferSize];
  int start = 0, end = 0;
  int64_t arrivedMs = 0;  // when the last bytes came
};

// What the next step gave: nothing (or not yet: see KeyDecoderDeadline), a
// key's PC bytes, or Ctrl-Z, which asks for the program to be suspended.
struct DecodedKey {
  enum Kind { Nothing, Key, Suspend } kind;
  uint8_t bytes[2];
  int length;
};

// Starts the decoder afresh: no bytes held.
void ResetKeyDecoder(KeyDecoder* decoder, const KeyDecoderSetup& setup);

// Adds a key string of the terminal's description (strings that do not
// start with Esc, or too long, are left out: the common forms cover them).
void AddKeyString(KeyDecoderSetup* setup, const char* bytes, uint8_t pc0, uint8_t pc1,
                  int pcLength);

// Where the next read puts its bytes, and how many fit.
uint8_t* KeyDecoderSpace(KeyDecoder* decoder, size_t* room);
// The read put count bytes there at nowMs.
void KeyDecoderTook(KeyDecoder* decoder, size_t count, int64_t nowMs);
// Adds bytes as a read would (for tests and the fuzzer).
void FeedKeyDecoder(KeyDecoder* decoder, const void* bytes, size_t count, int64_t nowMs);

// The next key from the bytes held, as of nowMs.
DecodedKey DecodeKey(KeyDecoder* decoder, int64_t nowMs);

// The time at which bytes held that may begin a key (an Esc at the end of
// what came) are decided without more, or -1 when nothing waits on time.
int64_t KeyDecoderDeadline(const KeyDecoder& decoder);

bool KeyDecoderHoldsBytes(const KeyDecoder& decoder);

// The escape delay an ESCDELAY setting asks for: a whole number of
// milliseconds from 0 to MaxEscapeDelayMs, in decimal digits alone; the
// program's own delay for none, or for anything else.
int EscapeDelayFromSetting(const char* setting);

}  // namespace orvane
