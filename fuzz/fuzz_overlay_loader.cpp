// Arbitrary bytes as the run-time overlay: the loader must refuse what it
// cannot use and keep only tables that lie inside what the file gave.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "fuzz/fuzz_files.h"
#include "runtime/screen/overlay_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvane::fuzz::EnterWorkDirectory();
  orvane::fuzz::WriteInputFile("$RUN.OVL", data, size);

  char prefix[orvane::OverlayPrefixSize] = {};
  if (orvane::LoadOverlay(prefix) == 0) {
    // Everything a reader may touch: both tables whole, every label to its NUL.
    for (const uint8_t* table : {orvane::OverlayTableA(), orvane::OverlayTableB()}) {
      if (table == nullptr || table[0] > orvane::OverlayMaxSets) std::abort();
      volatile uint8_t sum = 0;
      for (int i = 0; i < 1 + table[0] * orvane::OverlaySetSize; ++i) sum = sum + table[i];
    }
    volatile size_t lengths = 0;
    for (int i = 0; i < orvane::KeyLabelCount(); ++i) {
      const char* label = orvane::KeyLabelTable()[i];
      if (label == nullptr) std::abort();
      lengths = lengths + std::strlen(label);
    }
    volatile uint8_t line = orvane::LineCharTable()[orvane::OverlayLineCharCount - 1];
    volatile uint8_t key = orvane::KeySequenceTable()[orvane::OverlayKeyTableSize - 1];
    (void)line;
    (void)key;
  }
  orvane::UnloadOverlay();
  return 0;
}
