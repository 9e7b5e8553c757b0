// Speed of wrapping a whole text again when the terminal changes size: N
// bytes of prose paragraphs, the cursor in the middle, wrapped at 78 and at
// 130 columns by turns (an 80 and a 132 column terminal).
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "editor/edit_buffer.h"

namespace orvane {
namespace {

// Paragraphs of words of 1 to 10 letters, each about 7 lines of 78.
std::string Prose(int n) {
  std::mt19937 rng(2027);
  std::string text;
  while (static_cast<int>(text.size()) < n) {
    for (int length = 0; length < 7 * 70;) {
      const int letters = static_cast<int>(1 + rng() % 10);
      for (int i = 0; i < letters; ++i) text += static_cast<char>('a' + rng() % 26);
      text += ' ';
      length += letters + 1;
    }
    text.back() = '\n';
  }
  text.resize(n);
  return text;
}

void BM_RewrapEditBuffer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string text = Prose(n);
  EditBuffer record{};
  if (StartEditBuffer(&record, text.c_str(), 8191, 78, 20) != 0) {
    state.SkipWithError("no buffer");
    return;
  }
  SetCurrentEditBuffer(&record);
  Reflow();
  MoveToTop();
  while (record.gapStart - record.bufferStart < n / 2 && MoveRight() == 0) {
  }
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    RewrapEditBuffer(wide ? 130 : 78, wide ? 45 : 20);
    benchmark::DoNotOptimize(record.cursorColumn);
  }
  state.SetItemsProcessed(state.iterations());
  SetCurrentEditBuffer(nullptr);
  FreeEditBuffer(&record);
}
BENCHMARK(BM_RewrapEditBuffer)->Arg(1000)->Arg(8190);

}  // namespace
}  // namespace orvane
