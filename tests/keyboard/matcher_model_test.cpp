// The matcher against a simple model of it, on random tables, key states
// and input, with the input arriving in random pieces and KeyPending asked
// at random moments: neither may change what the reader gets.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "keyboard/keyboard.h"
#include "support/module_reset.h"
#include "support/scripted_input.h"

namespace orvane {
namespace {

using test::Sequence;

// Compares the real matcher with Model, a short version that sees the whole input at once. Each
// run draws keys, states, input and chunk sizes, reads up to the closing z and logs what arrives
// in seen, where the hot key handlers log as well, so their place among the reads is compared too.
// Model then builds the same text from the same keys and input, and the first difference ends the
// test. Model relies on the keys being in ascending number.
struct KeySetup {
  Sequence sequence;
  uint8_t state;
};

// Both numbers and bytes are in hex here, so key 12 is "K0C ". Callers pass bytes through uint8_t
// first, since a negative char would print as a long row of F digits and be cut off.
std::string Item(char kind, int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%c%02X ", kind, value);
  return text;
}

// What a reader sees, given all input at once: "K" keys, "c" characters,
// "H" hot key handlers run.
std::string Model(const std::vector<KeySetup>& keys, const std::string& input) {
  std::string out;
  std::size_t pos = 0;
  while (pos < input.size()) {
    std::string rest = input.substr(pos);
    bool restart = false;
    bool delivered = false;
    // When the longest length is reached without an acting key the loop simply ends, so a
    // seven-byte sequence can hold the match open for six bytes but never act.
    for (std::size_t n = 1; n <= MaxSequenceLength && !restart && !delivered; ++n) {
      const KeySetup* acting = nullptr;
      bool longer = false;
      for (const KeySetup& k : keys) {  // keys are in ascending number
        const std::string& bytes = k.sequence.bytes;
        // Compares the first n bytes of both. For sequence ab and rest abz the lengths 1 and 2
        // agree, and at 3 ab differs from abz, so the key drops out.
        if (bytes.empty() || bytes.compare(0, n, rest, 0, n) != 0) continue;
        // Counts for off keys with pass-through too: they cannot act but still keep the match
        // open.
        if (bytes.size() > n) longer = true;
        bool acts = k.state != KeyOff || !k.sequence.passThrough;
        if (bytes.size() == n && acts && acting == nullptr) acting = &k;
      }
      if (acting != nullptr) {
        pos += n;
        if (acting->state == KeyEnabled) {
          out += Item('K', acting->sequence.key);
          delivered = true;
        } else {
          if (acting->state == KeyHot) out += Item('H', acting->sequence.key);
          restart = true;
        }
      } else if (!longer) {
        break;
      }
    }
    // Both outcomes have already moved pos past the key's bytes; going on would also deliver the
    // next byte as a character.
    if (restart || delivered) continue;
    out += Item('c', static_cast<uint8_t>(input[pos]));
    ++pos;
  }
  return out;
}

std::string seen;

template <int K>
void Handler() {
  seen += Item('H', K);
}
template <std::size_t... K>
constexpr std::array<HotKeyHandler, KeyCount> MakeHandlers(std::index_sequence<K...>) {
  return {Handler<K>...};
}
constexpr auto kHandlers = MakeHandlers(std::make_index_sequence<KeyCount>());

class MatcherModel : public ::testing::Test {
 protected:
  void TearDown() override { test::ResetEveryModule(); }
};

TEST_F(MatcherModel, RandomTablesAndInputAgreeWithTheModel) {
  const char alphabet[] = {0x00, 'a', 'b', 0x1B};  // 'z' ends every input and starts no key
  // With a fixed seed, and the remainder taken directly from the generator, a failing run number
  // names the same table and input each time.
  std::mt19937 random(1234);
  auto pick = [&](int n) { return static_cast<int>(random() % n); };
  for (int run = 0; run < 3000; ++run) {
    // A few keys, in ascending number, some sharing sequences.
    std::vector<KeySetup> keys;
    std::vector<Sequence> table;
    // At most 8 keys, starting at 3 or lower and at most 8 apart, so the highest possible number
    // is 3 + 7 * 8 = 59, the last key.
    int key = pick(4);
    for (int i = 0, count = 1 + pick(8); i < count && key < KeyCount; ++i) {
      std::string bytes;
      // Lengths run from 0 to 7, which takes in the empty sequence and one byte more than the
      // matcher can match.
      for (int b = 0, length = pick(8); b < length; ++b) bytes += alphabet[pick(4)];
      if (!keys.empty() && pick(4) == 0) bytes = keys[pick(keys.size())].sequence.bytes;
      const uint8_t states[] = {KeyOff, KeyEnabled, KeyHot};
      keys.push_back({{key, bytes, pick(2) == 1}, states[pick(3)]});
      table.push_back(keys.back().sequence);
      key += 1 + pick(8);
    }
    std::string input;
    for (int i = 0, length = pick(24); i < length; ++i) input += alphabet[pick(4)];
    input += 'z';

    std::vector<std::string> chunks;
    for (std::size_t at = 0; at < input.size();) {
      // A size of 0 makes an empty chunk, a sleep that brings nothing, and does not move at.
      std::size_t size = pick(4);
      chunks.push_back(input.substr(at, size));
      at += size;
    }
    test::StartScript(chunks, table);
    for (const KeySetup& k : keys) {
      if (k.state == KeyOff) DisableKey(static_cast<LogicalKey>(k.sequence.key));
      if (k.state == KeyHot)
        BindHotKey(static_cast<LogicalKey>(k.sequence.key), kHandlers[k.sequence.key]);
    }

    seen.clear();
    // Each read takes at least one byte, so this bound is never short; a good run stops at the z.
    for (int reads = 0; reads <= 2 * static_cast<int>(input.size()); ++reads) {
      if (pick(3) == 0) {
        for (int asks = pick(3); asks >= 0; --asks) KeyPending();
      }
      uint8_t byte = 0;
      int16_t result = ReadKey(&byte);
      seen += Item(result == 1 ? 'K' : 'c', byte);
      if (result == 0 && byte == 'z') break;
    }
    std::string expected = Model(keys, input);
    if (seen != expected) {
      std::string tableText;
      for (const KeySetup& k : keys) {
        tableText += std::to_string(k.sequence.key) + ":" + std::to_string(k.state) +
                     (k.sequence.passThrough ? "p" : "") + ":";
        for (char b : k.sequence.bytes) tableText += Item('x', static_cast<uint8_t>(b));
        tableText += " | ";
      }
      FAIL() << "run " << run << "\ntable " << tableText << "\ngot      " << seen << "\nexpected "
             << expected;
    }
  }
}

}  // namespace
}  // namespace orvane
