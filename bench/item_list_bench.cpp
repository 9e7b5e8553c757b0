// Sorting the current item list: directory-like lists of distinct 8.3 names
// (the file picker's case), and lists where every item compares equal, on
// which the quicksort's partitions are one item each.
//
// Each iteration builds the list with the timer stopped, sorts it, and
// frees it with the timer stopped again.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "dialogs/item_list.h"

namespace orvane {
namespace {

std::string FileName(std::mt19937& rng) {
  std::string name;
  const int letters = static_cast<int>(1 + rng() % 8);
  for (int i = 0; i < letters; ++i) name += static_cast<char>('A' + rng() % 26);
  name += '.';
  for (int i = 0; i < 3; ++i) name += static_cast<char>('A' + rng() % 26);
  return name;
}

void BM_SortFileNames(benchmark::State& state) {
  std::mt19937 rng(12);
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ResetItemList();
    for (int k = 0; k < count; ++k) AddItem(FileName(rng).c_str(), nullptr);
    state.ResumeTiming();
    SortItems(nullptr);
    state.PauseTiming();
    FreeItems();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SortFileNames)->Arg(64)->Arg(512)->Arg(4096)->Arg(32767);

void BM_SortEqualTexts(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ResetItemList();
    for (int k = 0; k < count; ++k) AddItem(k % 2 == 0 ? "readme" : "README", nullptr);
    state.ResumeTiming();
    SortItems(nullptr);
    state.PauseTiming();
    FreeItems();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SortEqualTexts)->Arg(64)->Arg(512)->Arg(4096);

}  // namespace
}  // namespace orvane
