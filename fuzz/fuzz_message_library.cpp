// Arbitrary bytes as the system message library: opening and every kind of
// lookup must stay inside what the file gave and never crash. A library that
// start-up's check calls whole gives every text it names without a failed
// seek or read.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_files.h"
#include "messages/format.h"
#include "messages/message_library.h"
#include "messages/report.h"
#include "runtime/core/bytes.h"
#include "runtime/library_file/library_formats.h"
#include "runtime/library_file/library_header.h"

namespace {

// Lookups report their failures; seeks and reads that fail are errors, an
// entry of 0 is a message.
int fileErrors = 0;
void CountError(uint16_t, int16_t, int16_t, std::span<const orvane::FormatArg>) {
  ++fileErrors;
}
void IgnoreMessage(uint16_t, int16_t, std::span<const orvane::FormatArg>) {}
const orvane::ReportRoutines kCounter = {CountError, IgnoreMessage};

// True when the input's index entry for number names a text (whether the
// index reaches that far is the check's to say).
bool EntryNamed(const uint8_t* data, size_t size, uint16_t number) {
  int32_t base = 0;
  if (orvane::ParseLibraryHeader(data, static_cast<int>(size < 0x7FFFFFFF ? size : 0x7FFFFFFF),
                                 orvane::LibraryKindMessages, 1, 0, &base) != 0) {
    return false;
  }
  size_t at = static_cast<size_t>(base) + size_t{orvane::MessageIndexEntrySize} * (number & 0x7FFF);
  return at + orvane::MessageIndexEntrySize <= size && orvane::Little32(data + at) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvane::fuzz::EnterWorkDirectory();
  orvane::fuzz::WriteInputFile("SYS$MSG.DAT", data, size);

  orvane::ResetMessageLibraryForTests();
  orvane::InstallReportRoutines(&kCounter);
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
    const bool whole = orvane::MessageLibraryIsWhole(0x8000);
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
      uint16_t n = orvane::Little16(data + i) | 0x8000;
      if (n == orvane::InvalidMessage || n >= orvane::FirstRegisteredMessage) continue;
      fileErrors = 0;
      const char* text = orvane::GetMessage(n);
      if (text != nullptr && std::strlen(text) > 255) std::abort();
      if (fileErrors != 0 && whole && EntryNamed(data, size, n) &&
          orvane::MessageLibraryIsWhole(n)) {
        std::abort();
      }
    }
  }
  orvane::CloseMessageLibrary();
  orvane::InstallReportRoutines(nullptr);
  return 0;
}
