// Arbitrary terminfo strings (a user's own description can hold anything)
// and parameters through the evaluator: it must never read or write out of
// bounds, and what it fills must fit the room and match the length it gives.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/terminal/terminfo_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int a = data[0], b = data[1];
  const size_t room = 1 + data[2] % 128;
  const std::string s(reinterpret_cast<const char*>(data + 3), size - 3);
  char* out = static_cast<char*>(std::malloc(room));
  const int n = orvane::FillTerminfoParameters(s.c_str(), a, b, out, room);
  if (n >= 0 && (static_cast<size_t>(n) >= room || std::strlen(out) != static_cast<size_t>(n))) {
    std::abort();
  }
  std::free(out);
  return 0;
}
