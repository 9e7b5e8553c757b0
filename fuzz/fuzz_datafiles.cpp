// Arbitrary bytes as any kind of library file: the decompiler and the
// check must refuse what is damaged and never crash; what they accept must
// compile again.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "tools/datafiles/datafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  orvane::datafiles::Diagnostic error;
  std::string summary;
  bool checked = orvane::datafiles::CheckBinary(bytes, summary, error);
  std::string source;
  bool decompiled = orvane::datafiles::DecompileBinary(bytes, source, error);
  if (checked != decompiled) std::abort();  // both validate the same way
  if (decompiled) {
    std::vector<uint8_t> again;
    if (!orvane::datafiles::CompileSource("decompiled", source, again, error)) std::abort();
    std::string second;
    if (!orvane::datafiles::DecompileBinary(again, second, error) || second != source) {
      std::abort();
    }
  }
  return 0;
}
