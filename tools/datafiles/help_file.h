// Help files: a topic count, an index of 32-bit first-page offsets, and
// pages chained next/previous, each with the descriptor of its window and
// its text.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "tools/datafiles/source_text.h"

namespace orvane::datafiles {

// The screen every help page must fit, the smallest the program runs on;
// the viewer centres each page on the screen it finds.
constexpr int HelpScreenRows = 24;
constexpr int HelpScreenColumns = 80;
constexpr uint32_t MaxHelpTopics = 0x8000;  // topic numbers carry 15 bits of index

// Positions of the window descriptor's fields 1 to 12 in a page.
enum HelpWindowField {
  PageTop,
  PageLeft,
  PageHeight,
  PageWidth,
  PageVirtualRows,
  PageVirtualColumns,
  PageCursorVisible,
  PageFrameStyle,
  PageFrameAttribute,
  PageSaveUnder,
  PageDirect,
  PageTitleAttribute,
  PageWindowFields
};

struct HelpPage {
  std::array<uint8_t, PageWindowFields> window{};
  std::string text;  // lines separated by \n
};

struct HelpFile {
  std::string preamble;
  uint16_t topicCount = 0;
  std::map<uint16_t, std::vector<HelpPage>> topics;  // topics with help, by index
};

// Checks that a page's window can be opened centred on the screen and that
// its text fits it as the window text writer breaks it; reason says why not.
bool CheckHelpPage(const HelpPage& page, std::string& reason);

bool CompileHelp(const Source& source, std::vector<uint8_t>& out, Diagnostic& error);
bool ReadHelp(std::span<const uint8_t> bytes, HelpFile& file, Diagnostic& error);
bool DecompileHelp(std::span<const uint8_t> bytes, std::string& text, Diagnostic& error);
bool SummariseHelp(std::span<const uint8_t> bytes, std::string& summary, Diagnostic& error);

}  // namespace orvane::datafiles
