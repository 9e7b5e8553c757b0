// Arbitrary bytes as both help files: opening, looking topics up, following
// page chains and the stack's checks must stay inside what the file gave and
// never crash or leak.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "help/help_file.h"
#include "help/help_stack.h"
#include "runtime/core/bytes.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"

namespace {

// Follows a topic's chain forward a few pages, and back from the last.
void WalkTopic(orvane::HelpTopic topic) {
  uint32_t offset;
  if (orvane::LookUpHelpTopic(topic, &offset) != 0) return;
  for (int pages = 0; offset != 0 && pages < 8; ++pages) {
    orvane::HelpPage page;
    if (orvane::ReadHelpPage(offset, &page) != 0) {
      if (page.text != nullptr) std::abort();
      return;
    }
    if (page.text == nullptr || page.text[page.length] != '\0') std::abort();
    orvane::FreeMemory(page.text);
    offset = pages % 3 == 2 && page.previous != 0 ? page.previous : page.next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    orvane::fuzz::EnterWorkDirectory();
    orvane::EnableSystemHelp();
    return true;
  }();
  (void)ready;
  orvane::fuzz::WriteInputFile("EDITHLP.HLP", data, size);
  // The system file: the same bytes from their middle on, another preamble.
  orvane::fuzz::WriteInputFile("sys$help.dat", data + size / 2, size - size / 2);

  orvane::OpenHelpFiles("EDITHLP.HLP");
  for (orvane::HelpTopic t = 0; t < 4; ++t) {
    WalkTopic(t);
    WalkTopic(t | orvane::SystemHelpBit);
  }
  // Topics named by the input itself, pushed, replaced and looked up.
  for (size_t i = 0; i + 1 < size && i < 32; i += 2) {
    auto topic = static_cast<orvane::HelpTopic>(orvane::Little16(data + i));
    orvane::PushHelpContext(topic);
    if (i % 4 == 0) orvane::ReplaceHelpContext(topic ^ 1);
    WalkTopic(orvane::CurrentHelpContext());
  }
  for (size_t i = 0; i + 1 < size && i < 32; i += 2) orvane::PopHelpContext();
  if (orvane::HelpContextDepth() != 0 || orvane::HelpContextOverflow() != 0) std::abort();
  orvane::CloseHelpFiles();
  return 0;
}
