// Arbitrary bytes as the system error file: opening it, the check that
// start-up makes, and the error reporter's lookups and boxes must stay
// inside what the file gave. A file that the check calls whole answers every
// lookup it covers without a failure of its own.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "keyboard/keyboard.h"
#include "messages/message_library.h"
#include "messages/report.h"
#include "reporter/error_reporter.h"
#include "runtime/core/bytes.h"
#include "runtime/library_file/library_formats.h"
#include "runtime/library_file/library_header.h"
#include "runtime/overlay/overlay.h"
#include "runtime/screen/screen.h"
#include "windows/frame.h"
#include "windows/window.h"

namespace {

// A failure while a failure is being reported ends the program by design;
// here it ends the run of one input. The frames it leaves hold only plain
// data, so the jump skips no destructor.
std::jmp_buf endOfRun;
void EndRun() {
  std::longjmp(endOfRun, 1);
}

// Every box waits for the leave key: Esc, at once, counted.
int keysRead = 0;
int16_t Esc(uint8_t* byte) {
  *byte = 0x1B;
  ++keysRead;
  return 1;
}
const orvane::InputSource kEsc = {Esc, nullptr};

// The reporter's texts come from the built message library.
void SetUpOnce() {
  orvane::fuzz::EnterWorkDirectory();
  FILE* in = std::fopen(ORVANE_BUILD_DIR "/SYS$MSG.DAT", "rb");
  if (in == nullptr) std::abort();
  std::vector<uint8_t> library;
  for (int c; (c = std::fgetc(in)) != EOF;) library.push_back(static_cast<uint8_t>(c));
  std::fclose(in);
  orvane::fuzz::WriteInputFile(orvane::MessageLibraryName, library.data(), library.size());
  if (orvane::OpenMessageLibrary() != 0) std::abort();

  orvane::ResetScreen(25, 80);
  orvane::SetAnimationDelayPreset(8);  // as OvlInit presets it: no calibration
  static uint8_t keys[orvane::KeySequenceTableSize] = {0, 1, 0x1B};  // key 0, the leave key: Esc
  orvane::InstallKeySequenceTable(keys);
  orvane::ResetKeyboard();
  orvane::SetInputSource(&kEsc);
  // Each box beeps on standard output; libFuzzer reports on standard error.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

// True when the input's index entry for number names a text and a code list
// (whether the index reaches that far is the check's to say).
bool EntryNamed(const uint8_t* data, size_t size, uint16_t number) {
  int32_t base = 0;
  if (orvane::ParseLibraryHeader(data, static_cast<int>(size < 0x7FFFFFFF ? size : 0x7FFFFFFF),
                                 orvane::LibraryKindErrors, 1, 0, &base) != 0) {
    return false;
  }
  size_t at = static_cast<size_t>(base) + size_t{orvane::ErrorIndexEntrySize} * (number & 0x7FFF);
  return at + orvane::ErrorIndexEntrySize <= size && orvane::Little32(data + at) != 0 &&
         orvane::Little32(data + at + 4) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (SetUpOnce(), true);
  (void)ready;
  orvane::fuzz::WriteInputFile(orvane::ErrorFileName, data, size);

  orvane::ResetErrorReporterForTests();
  orvane::InitWindows();
  orvane::InstallShutDown(EndRun);  // spent by the end it runs
  if (setjmp(endOfRun) != 0) {
    orvane::ResetErrorReporterForTests();
    return 0;
  }
  if (orvane::OpenErrorFile() != 0) return 0;

  // The lookups: the reporter's own errors, the highest in use, and
  // numbers and codes taken from the input.
  uint16_t numbers[8] = {0x8000, 0x8002, 0x8003, orvane::HighestErrorInUse, 0x8010, 0x8050};
  int16_t codes[8] = {-1, -2, 0, 5, 2, 17};
  for (size_t i = 0; i + 3 < size && i < 8; i += 4) {
    numbers[6 + i / 4] = static_cast<uint16_t>(orvane::Little16(data + i) | 0x8000);
    codes[6 + i / 4] = static_cast<int16_t>(orvane::Little16(data + i + 2));
  }
  const bool whole = orvane::ErrorFileIsWhole(0x8000);
  for (int i = 0; i < 8; ++i) {
    keysRead = 0;
    orvane::MessageNumber detail = 0;
    const char* text = orvane::GetError(numbers[i], codes[i], &detail);
    if (text == nullptr || std::strlen(text) >= orvane::ErrorTextSize) std::abort();
    // No box at all: a failing lookup would have shown one.
    if (keysRead != 0 && whole && EntryNamed(data, size, numbers[i]) &&
        orvane::ErrorFileIsWhole(numbers[i])) {
      std::abort();
    }
  }
  // Whole reports, boxes included, for a few of them.
  for (int i = 0; i < 8; i += 3) {
    const orvane::FormatArg args[] = {orvane::FormatArg::Text("NAME.TXT"),
                                      orvane::FormatArg::Word(codes[i])};
    orvane::ReportError(numbers[i], codes[i], orvane::SeverityError, args);
  }
  orvane::ResetErrorReporterForTests();
  return 0;
}
