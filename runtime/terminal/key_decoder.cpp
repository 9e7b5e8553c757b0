// The key decoder: bytes in, PC keyboard bytes out. An escape sequence is
// read by the grammar of control sequences (CSI: ESC [ parameters final;
// SS3: ESC O parameters final), so that one the program has no use for is
// dropped whole, whatever it is; its meaning comes from the terminal's own
// key strings first, then from the forms of xterm, the linux console and
// rxvt. Esc alone waits for the escape delay only when nothing follows it in
// what came.
#include "runtime/terminal/key_decoder.h"

#include <cstring>

#include "runtime/core/cp437.h"

namespace orvane {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kSuspend = 0x1A;    // Ctrl-Z
constexpr int kLongestSequence = 32;  // longer ones are no key: dropped

// The keys of the PC's cursor block, and the function keys after them.
enum Pad { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Center, PadKeys };
constexpr int kF1 = PadKeys;  // kF1 + 0 .. 11: F1 .. F12

// Scan codes by modifier: none (and Shift, as the PC's cursor block), Ctrl, Alt.
constexpr uint8_t kPlainScans[PadKeys] = {0x48, 0x50, 0x4B, 0x4D, 0x47, 0x4F,
                                          0x49, 0x51, 0x52, 0x53, 0x4C};
constexpr uint8_t kCtrlScans[PadKeys] = {0x8D, 0x91, 0x73, 0x74, 0x77, 0x75,
                                         0x84, 0x76, 0x92, 0x93, 0x8F};
constexpr uint8_t kAltScans[PadKeys] = {0x98, 0xA0, 0x9B, 0x9D, 0x97, 0x9F,
                                        0x99, 0xA1, 0xA2, 0xA3, 0x00};
// F1 .. F10 and F11, F12 by modifier: none, Shift, Ctrl, Alt.
constexpr uint8_t kFunctionF1[4] = {0x3B, 0x54, 0x5E, 0x68};
constexpr uint8_t kFunctionF11[4] = {0x85, 0x87, 0x89, 0x8B};

// Alt with the letters A to Z: the PC scan codes of the letter keys.
constexpr uint8_t kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// xterm's modifier parameters: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
enum Modifier { Plain, Shift, Ctrl, Alt, Other };

Modifier ModifierOf(int parameter) {
  switch (parameter) {
    case 0:
    case 1:
      return Plain;
    case 2:
      return Shift;
    case 3:
      return Alt;
    case 5:
      return Ctrl;
    default:
      return Other;
  }
}

// The scan code of key (a Pad key or kF1 + n) with a modifier; 0 for none.
uint8_t ScanOf(int key, Modifier modifier) {
  if (modifier == Other) return 0;
  if (key >= kF1) {
    const int n = key - kF1;
    const int column = modifier == Plain ? 0 : modifier == Shift ? 1 : modifier == Ctrl ? 2 : 3;
    return static_cast<uint8_t>(n < 10 ? kFunctionF1[column] + n : kFunctionF11[column] + n - 10);
  }
  if (modifier == Ctrl) return kCtrlScans[key];
  if (modifier == Alt) return kAltScans[key];
  return kPlainScans[key];
}

bool IsLetter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsParameter(uint8_t c) {
  return c >= 0x30 && c <= 0x3F;
}
bool IsIntermediate(uint8_t c) {
  return c >= 0x20 && c <= 0x2F;
}
bool IsFinal(uint8_t c) {
  return c >= 0x40 && c <= 0x7E;
}

// What the bytes at the front make.
struct Step {
  enum Kind { Incomplete, Done } kind;
  int used;       // bytes taken
  uint8_t pc[2];  // what they give, when pcLength > 0
  int pcLength;
  bool filtered;  // a key: only when the key table holds it
};

Step Incomplete() {
  return {Step::Incomplete, 0, {0, 0}, 0, false};
}
Step Dropped(int used) {
  return {Step::Done, used, {0, 0}, 0, false};
}
Step Character(int used, uint8_t byte) {
  return {Step::Done, used, {byte, 0}, 1, false};
}
Step ScanKey(int used, uint8_t scan) {
  if (scan == 0) return Dropped(used);
  return {Step::Done, used, {0, scan}, 2, true};
}

// A control sequence's numeric parameters (at most 4; a missing one is 0)
// and whether it began with a private marker (< = > ?), as mouse reports do.
struct Parameters {
  int values[4];
  int count;
  bool marked;
};

Parameters ParseParameters(const uint8_t* p, int n) {
  Parameters out{{0, 0, 0, 0}, 0, false};
  if (n == 0) return out;
  if (p[0] >= 0x3C) out.marked = true;
  out.count = 1;
  for (int i = 0; i < n; ++i) {
    if (p[i] == ';') {
      if (out.count < 4) ++out.count;
    } else if (p[i] >= '0' && p[i] <= '9') {
      int& v = out.values[out.count - 1];
      if (v < 10000) v = v * 10 + (p[i] - '0');
    } else if (p[i] >= 0x3C) {
      out.marked = true;
    }
  }
  return out;
}

int ModifierParameter(const Parameters& p) {
  return p.count >= 2 ? p.values[1] : 1;
}

// The cursor keys' final bytes, in both CSI and SS3 forms.
int CursorKeyOf(uint8_t final) {
  switch (final) {
    case 'A':
      return Up;
    case 'B':
      return Down;
    case 'C':
      return Right;
    case 'D':
      return Left;
    case 'H':
      return Home;
    case 'F':
      return End;
    case 'E':
      return Center;
    default:
      return -1;
  }
}

// ESC [ n ~ (and rxvt's $ ^ @ endings): the keys by their number.
int TildeKeyOf(int n) {
  switch (n) {
    case 1:
    case 7:
      return Home;
    case 2:
      return Ins;
    case 3:
      return Del;
    case 4:
    case 8:
      return End;
    case 5:
      return PgUp;
    case 6:
      return PgDn;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return kF1 + n - 11;
  if (n >= 17 && n <= 21) return kF1 + 5 + n - 17;
  if (n == 23 || n == 24) return kF1 + 10 + n - 23;
  return -1;
}

Step MeaningOfCsi(int used, const Parameters& p, uint8_t final) {
  if (p.marked) return Dropped(used);
  const Modifier modifier = ModifierOf(ModifierParameter(p));
  const int cursor = CursorKeyOf(final);
  if (cursor >= 0) return ScanKey(used, ScanOf(cursor, modifier));
  if (final >= 'P' && final <= 'S') return ScanKey(used, ScanOf(kF1 + final - 'P', modifier));
  if (final == 'Z') return ScanKey(used, 0x0F);  // Shift-Tab
  if (final >= 'a' && final <= 'd') {            // rxvt: Shift and a cursor key
    constexpr int kKeys[4] = {Up, Down, Right, Left};
    return ScanKey(used, ScanOf(kKeys[final - 'a'], Shift));
  }
  Modifier ending = final == '~' ? modifier : final == '$' ? Shift : final == '^' ? Ctrl : Other;
  if (final == '@') ending = Other;  // rxvt's Ctrl-Shift
  if (final == '~' || final == '$' || final == '^' || final == '@') {
    const int key = TildeKeyOf(p.values[0]);
    if (key >= 0) return ScanKey(used, ScanOf(key, ending));
  }
  return Dropped(used);
}

// The keypad in application mode, as terminals send it through SS3.
int KeypadCharacterOf(uint8_t final) {
  if (final >= 'p' && final <= 'y') return '0' + final - 'p';
  static const char kOthers[] = "j*k+l,m-n.o/X=";
  for (const char* p = kOthers; *p != '\0'; p += 2) {
    if (p[0] == final) return p[1];
  }
  return -1;
}

Step MeaningOfSs3(int used, const Parameters& p, uint8_t final) {
  const Modifier modifier = ModifierOf(p.count >= 2 ? p.values[1] : p.count == 1 ? p.values[0] : 1);
  const int cursor = CursorKeyOf(final);
  if (cursor >= 0) return ScanKey(used, ScanOf(cursor, modifier));
  if (final >= 'P' && final <= 'S') return ScanKey(used, ScanOf(kF1 + final - 'P', modifier));
  if (final >= 'a' && final <= 'd') {  // rxvt: Ctrl and a cursor key
    constexpr int kKeys[4] = {Up, Down, Right, Left};
    return ScanKey(used, ScanOf(kKeys[final - 'a'], Ctrl));
  }
  if (final == 'M') return {Step::Done, used, {0x0D, 0}, 1, true};  // the keypad's Enter
  const int character = KeypadCharacterOf(final);
  if (character >= 0) return Character(used, static_cast<uint8_t>(character));
  return Dropped(used);
}

// The length of a control sequence at p (p[0] ESC, p[1] '[' or 'O'): 0 when
// it is not complete yet, negative (-bytes to drop) when a byte that cannot
// belong to it cuts it short.
int SequenceLength(const uint8_t* p, int n, bool csi, int* parameterEnd) {
  int i = 2;
  if (csi && n > 2 && p[2] == '[') {  // the linux console's ESC [ [ A .. E
    *parameterEnd = 2;
    return n > 3 ? 4 : 0;
  }
  while (i < n && IsParameter(p[i])) ++i;
  *parameterEnd = i;
  // rxvt's $ ends its sequences, though the grammar has it inside.
  while (i < n && IsIntermediate(p[i]) && !(csi && p[i] == '$')) ++i;
  if (i >= n) return 0;
  if (IsFinal(p[i]) || (csi && p[i] == '$')) return i + 1;
  return -i;
}

Step DecodeSequence(const uint8_t* p, int n, bool csi) {
  int parameterEnd = 0;
  const int length = SequenceLength(p, n, csi, &parameterEnd);
  if (length == 0) return Incomplete();
  if (length < 0) return Dropped(-length);
  if (length > kLongestSequence) return Dropped(length);
  const uint8_t final = p[length - 1];
  if (csi && parameterEnd == 2 && p[2] == '[') {
    return final >= 'A' && final <= 'E' ? ScanKey(4, ScanOf(kF1 + final - 'A', Plain)) : Dropped(4);
  }
  const Parameters parameters = ParseParameters(p + 2, parameterEnd - 2);
  if (!csi) return MeaningOfSs3(length, parameters, final);
  // The old mouse report: three bytes of any value follow ESC [ M.
  if (final == 'M' && length == 3) return n >= 6 ? Dropped(6) : Incomplete();
  return MeaningOfCsi(length, parameters, final);
}

// The terminal's own key string at p: the step when one matches in full
// (within limit bytes, when limit > 0), Incomplete when what came is the
// start of one.
bool MatchKeyString(const KeyDecoderSetup& setup, const uint8_t* p, int n, int limit, Step* out) {
  bool partial = false;
  for (int k = 0; k < setup.stringCount; ++k) {
    const KeyString& s = setup.strings[k];
    if (limit > 0 && s.length != limit) continue;
    if (s.length <= n) {
      if (std::memcmp(s.bytes, p, s.length) != 0) continue;
      *out = {Step::Done, s.length, {s.pc[0], s.pc[1]}, s.pcLength, true};
      return true;
    }
    if (std::memcmp(s.bytes, p, n) == 0) partial = true;
  }
  if (partial) *out = Incomplete();
  return partial;
}

// partial: the start of one of the terminal's own key strings waits for the rest.
Step DecodeEscape(const KeyDecoderSetup& setup, const uint8_t* p, int n, bool partial) {
  if (n == 1) return Incomplete();
  const uint8_t next = p[1];
  if (next == '[' || next == 'O') {
    Step step = DecodeSequence(p, n, next == '[');
    Step own{};
    if (step.kind == Step::Done && step.used > 2 && MatchKeyString(setup, p, n, step.used, &own) &&
        own.kind == Step::Done) {
      return own;
    }
    if (step.kind == Step::Incomplete) return step;
    // ESC O and a byte that cannot go on a sequence: Alt-O, then that byte.
    if (next == 'O' && step.used == 2 && step.pcLength == 0)
      return ScanKey(2, kLetterScans['o' - 'a']);
    return step;
  }
  Step own{};
  if (MatchKeyString(setup, p, n, 0, &own) && (partial || own.kind == Step::Done)) return own;
  if (next == kEsc) {
    // Esc and a key (some terminals send Alt with a key so): dropped whole.
    if (n == 2) return Incomplete();
    if (p[2] == '[' || p[2] == 'O') {
      const Step inner = DecodeSequence(p + 1, n - 1, p[2] == '[');
      if (inner.kind == Step::Incomplete) return inner;
      return Dropped(1 + inner.used);
    }
    return Character(1, kEsc);
  }
  if (IsLetter(next)) return ScanKey(2, kLetterScans[(next | 0x20) - 'a']);
  return Character(1, kEsc);
}

// What bytes held at the front become once the escape delay has passed
// without more: Esc alone is Esc, ESC O is Alt-O, Esc Esc is two Escs;
// anything else is a sequence cut short and dropped.
Step DecideOnTime(const uint8_t* p, int n) {
  if (n == 1 || p[1] == kEsc) return Character(1, kEsc);
  if (n == 2 && p[1] == 'O') return ScanKey(2, kLetterScans['o' - 'a']);
  return Dropped(n);
}

// A UTF-8 character at p: its length, 0 when it is not complete yet, -1 when
// the first byte cannot start one that the bytes after it make.
int Utf8Length(const uint8_t* p, int n) {
  const uint8_t b = p[0];
  int length;
  uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    if (i >= n) return 0;
    const uint8_t lo = i == 1 ? low : 0x80, hi = i == 1 ? high : 0xBF;
    if (p[i] < lo || p[i] > hi) return -1;
  }
  return length;
}

Step DecodeUpper(const KeyDecoderSetup& setup, const uint8_t* p, int n) {
  if (!setup.utf8) {
    const int byte = setup.narrow[p[0] - 0x80];
    return byte >= 0 ? Character(1, static_cast<uint8_t>(byte)) : Dropped(1);
  }
  const int length = Utf8Length(p, n);
  if (length == 0) return Incomplete();
  if (length < 0) return Dropped(1);
  char32_t c = p[0] & (0x7F >> length);
  for (int i = 1; i < length; ++i) c = c << 6 | (p[i] & 0x3F);
  const int byte = UnicodeToCp437(c);
  return byte >= 0 ? Character(length, static_cast<uint8_t>(byte)) : Dropped(length);
}

bool TableHolds(const KeyDecoderSetup& setup, const uint8_t* bytes, int length) {
  if (setup.keyTable == nullptr) return true;
  for (int k = 0; k < setup.keyTableCount; ++k) {
    const uint8_t* entry = setup.keyTable + k * setup.keyTableEntrySize;
    if (entry[1] == length && std::memcmp(entry + 2, bytes, length) == 0) return true;
  }
  return false;
}

}  // namespace

void ResetKeyDecoder(KeyDecoder* decoder, const KeyDecoderSetup& setup) {
  decoder->setup = setup;
  decoder->start = decoder->end = 0;
  decoder->arrivedMs = 0;
}

void AddKeyString(KeyDecoderSetup* setup, const char* bytes, uint8_t pc0, uint8_t pc1,
                  int pcLength) {
  if (bytes == nullptr || bytes[0] != '\033' || setup->stringCount >= KeyStringCount) return;
  const size_t length = std::strlen(bytes);
  if (length < 2 || length > static_cast<size_t>(KeyStringMax)) return;
  KeyString& s = setup->strings[setup->stringCount++];
  std::memcpy(s.bytes, bytes, length);
  s.length = static_cast<uint8_t>(length);
  s.pc[0] = pc0;
  s.pc[1] = pc1;
  s.pcLength = static_cast<uint8_t>(pcLength);
}

uint8_t* KeyDecoderSpace(KeyDecoder* decoder, size_t* room) {
  if (decoder->start > 0) {
    std::memmove(decoder->bytes, decoder->bytes + decoder->start, decoder->end - decoder->start);
    decoder->end -= decoder->start;
    decoder->start = 0;
  }
  *room = static_cast<size_t>(KeyDecoderBufferSize - decoder->end);
  return decoder->bytes + decoder->end;
}

void KeyDecoderTook(KeyDecoder* decoder, size_t count, int64_t nowMs) {
  decoder->end += static_cast<int>(count);
  decoder->arrivedMs = nowMs;
}

void FeedKeyDecoder(KeyDecoder* decoder, const void* bytes, size_t count, int64_t nowMs) {
  const uint8_t* from = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    size_t room = 0;
    uint8_t* to = KeyDecoderSpace(decoder, &room);
    if (room == 0) return;
    const size_t n = count < room ? count : room;
    std::memcpy(to, from, n);
    KeyDecoderTook(decoder, n, nowMs);
    from += n;
    count -= n;
  }
}

DecodedKey DecodeKey(KeyDecoder* decoder, int64_t nowMs) {
  const KeyDecoderSetup& setup = decoder->setup;
  while (decoder->start < decoder->end) {
    const uint8_t* p = decoder->bytes + decoder->start;
    const int n = decoder->end - decoder->start;
    Step step;
    if (p[0] == kEsc) {
      step = DecodeEscape(setup, p, n, true);
      if (step.kind == Step::Incomplete) {
        if (nowMs < KeyDecoderDeadline(*decoder)) return {DecodedKey::Nothing, {0, 0}, 0};
        step = DecodeEscape(setup, p, n, false);
        if (step.kind == Step::Incomplete) step = DecideOnTime(p, n);
      }
    } else if (p[0] >= 0x80) {
      step = DecodeUpper(setup, p, n);
      // The rest of the character may come with the next read.
      if (step.kind == Step::Incomplete) return {DecodedKey::Nothing, {0, 0}, 0};
    } else if (p[0] == 0) {
      step = Dropped(1);  // Ctrl-Space, Ctrl-@: not the start of a PC key
    } else if (p[0] == kSuspend) {
      ++decoder->start;
      return {DecodedKey::Suspend, {0, 0}, 0};
    } else {
      step = Character(1, p[0] == 0x7F ? 0x08 : p[0]);
    }
    decoder->start += step.used;
    if (step.pcLength == 0) continue;
    if (step.filtered && !TableHolds(setup, step.pc, step.pcLength)) continue;
    return {DecodedKey::Key, {step.pc[0], step.pc[1]}, step.pcLength};
  }
  return {DecodedKey::Nothing, {0, 0}, 0};
}

int64_t KeyDecoderDeadline(const KeyDecoder& decoder) {
  if (decoder.start >= decoder.end || decoder.bytes[decoder.start] != kEsc) return -1;
  const Step step =
      DecodeEscape(decoder.setup, decoder.bytes + decoder.start, decoder.end - decoder.start, true);
  if (step.kind != Step::Incomplete) return -1;
  return decoder.arrivedMs + decoder.setup.escapeDelayMs;
}

bool KeyDecoderHoldsBytes(const KeyDecoder& decoder) {
  return decoder.start < decoder.end;
}

int EscapeDelayFromSetting(const char* setting) {
  if (setting == nullptr) return DefaultEscapeDelayMs;
  const char* p = setting;
  int delay = 0;
  int digits = 0;
  // Digits beyond the limit are counted, not added: no overflow.
  for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
    if (delay <= MaxEscapeDelayMs) delay = delay * 10 + (*p - '0');
  }
  if (digits == 0 || *p != '\0' || delay > MaxEscapeDelayMs) return DefaultEscapeDelayMs;
  return delay;
}

}  // namespace orvane
