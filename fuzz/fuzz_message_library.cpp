// Arbitrary bytes as the system message library: opening and every kind of
// lookup must stay inside what the file gave and never crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_files.h"
#include "messages/format.h"
#include "messages/message_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvane::fuzz::EnterWorkDirectory();
  orvane::fuzz::WriteInputFile("SYS$MSG.DAT", data, size);

  orvane::ResetMessageLibraryState();
  if (orvane::OpenMessageLibrary() == 0) {
    // Numbers from the input itself, plus the usual neighbourhood.
    uint16_t numbers[] = {0x8000, 0x8001, 0x8047, 0x8047, 0xFFFF, 0xFFF5, 0x8003, 0xFFF4};
    for (uint16_t n : numbers) {
      const char* text = orvane::GetMessage(n);
      if (text == nullptr) continue;
      char out[80];
      orvane::FormatArg args[] = {orvane::FormatArg::Text("SYS$MSG.DAT"),
                                  orvane::FormatArg::Word(4), orvane::FormatArg::Long(-1)};
      orvane::FormatText(out, sizeof out, text, args);
    }
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
      uint16_t n = static_cast<uint16_t>(data[i] | data[i + 1] << 8) | 0x8000;
      const char* text = orvane::GetMessage(n);
      if (text != nullptr && std::strlen(text) > 255) std::abort();
    }
  }
  orvane::CloseMessageLibrary();
  return 0;
}
