// The key decoder alone: a burst of typed characters (UTF-8 among them) and
// a burst of escape sequences, as one read would bring them, per byte.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/terminal/key_decoder.h"

namespace orvane {
namespace {

void Decode(benchmark::State& state, const std::string& burst) {
  KeyDecoderSetup setup;
  AddKeyString(&setup, "\033OA", 0, 0x48, 2);
  AddKeyString(&setup, "\033[3~", 0, 0x53, 2);
  KeyDecoder decoder;
  ResetKeyDecoder(&decoder, setup);
  long keys = 0;
  for (auto _ : state) {
    FeedKeyDecoder(&decoder, burst.data(), burst.size(), 0);
    for (DecodedKey key; (key = DecodeKey(&decoder, 0)).kind != DecodedKey::Nothing;) ++keys;
  }
  benchmark::DoNotOptimize(keys);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * burst.size()));
  state.counters["keys_per_burst"] =
      static_cast<double>(keys) / static_cast<double>(state.iterations());
}

void BM_DecodeTypedCharacters(benchmark::State& state) {
  std::string burst;
  while (burst.size() < 2000) burst += "The harbour at dawn, caf\xc3\xa9 and boats. ";
  Decode(state, burst);
}

void BM_DecodeEscapeSequences(benchmark::State& state) {
  std::string burst;
  while (burst.size() < 2000) {
    burst += "\033OA\033[B\033[1;5C\033[3~\033[5~\033OP\033[15~\033[<0;10;5M\033x";
  }
  Decode(state, burst);
}

BENCHMARK(BM_DecodeTypedCharacters);
BENCHMARK(BM_DecodeEscapeSequences);

}  // namespace
}  // namespace orvane
