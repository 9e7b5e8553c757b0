// Arbitrary bytes typed on a terminal, through the key decoder with the
// built overlay's key table, split into reads and given times as the input
// says: what it hands over must be a PC keyboard stream the table accounts
// for (a 00 always followed by the scan code of a key the table holds),
// never longer than what was typed, and an input without escapes keeps
// every ASCII character whatever bytes lie between them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/dos/dos.h"
#include "runtime/screen/overlay_loader.h"
#include "runtime/terminal/key_decoder.h"

namespace {

const orvane::KeyDecoderSetup& Setup() {
  static const orvane::KeyDecoderSetup setup = [] {
    orvane::SetDosSearchDirectories(ORVANE_BUILD_DIR, "");
    if (orvane::LoadOverlay(nullptr) != 0) std::abort();
    orvane::KeyDecoderSetup s;
    s.keyTable = orvane::KeySequenceTable();
    s.keyTableCount = orvane::OverlayKeyCount;
    s.keyTableEntrySize = orvane::OverlayKeyEntrySize;
    orvane::AddKeyString(&s, "\033OA", 0, 0x48, 2);
    orvane::AddKeyString(&s, "\033[[A", 0, 0x3B, 2);
    orvane::AddKeyString(&s, "\033[1~", 0, 0x47, 2);
    return s;
  }();
  return setup;
}

bool TableHolds(uint8_t second) {
  const uint8_t* table = orvane::KeySequenceTable();
  for (int k = 0; k < orvane::OverlayKeyCount; ++k) {
    const uint8_t* entry = table + k * orvane::OverlayKeyEntrySize;
    if (entry[1] == 2 && entry[2] == 0 && entry[3] == second) return true;
  }
  return false;
}

void CheckPcStream(const std::vector<uint8_t>& out) {
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == 0x1A) std::abort();
    if (out[i] != 0) continue;
    if (i + 1 >= out.size() || !TableHolds(out[i + 1])) std::abort();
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
    const uint8_t b = data[i];
    if (b == 0 || b == 0x1A || b >= 0x80) continue;
    typed.push_back(b == 0x7F ? 0x08 : b);
  }
  for (uint8_t b : out) {
    if (b < 0x80) handed.push_back(b);
  }
  if (typed != handed) std::abort();
}

}  // namespace

// The first byte picks the read size (1-64) and the time between reads.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t chunk = 1 + (data[0] & 63);
  const int64_t step = data[0] >> 6 == 3 ? 100 : data[0] >> 6;
  ++data;
  --size;
  static orvane::KeyDecoder decoder;
  orvane::ResetKeyDecoder(&decoder, Setup());
  std::vector<uint8_t> out;
  int64_t now = 0;
  auto drain = [&] {
    for (orvane::DecodedKey key;
         (key = orvane::DecodeKey(&decoder, now)).kind != orvane::DecodedKey::Nothing;) {
      if (key.kind == orvane::DecodedKey::Key)
        out.insert(out.end(), key.bytes, key.bytes + key.length);
    }
  };
  for (size_t at = 0; at < size; at += chunk) {
    orvane::FeedKeyDecoder(&decoder, data + at, std::min(chunk, size - at), now);
    drain();
    now += step;
  }
  now += 1000;
  drain();
  if (out.size() > size) std::abort();
  CheckPcStream(out);
  CheckAsciiKept(data, size, out);
  return 0;
}
