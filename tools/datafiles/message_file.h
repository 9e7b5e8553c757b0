// The system message library: an index of 32-bit text offsets, one per
// library number from 0x8000, followed by the NUL-terminated texts.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "messages/message_library.h"
#include "tools/datafiles/source_text.h"

namespace orvane::datafiles {

constexpr std::size_t MaxMessageLength = MessageBufferSize - 1;  // a lookup reads 256 bytes

struct MessageFile {
  std::string preamble;
  std::map<uint16_t, std::string> texts;  // by full number, 0x8000 up
};

bool CompileMessages(const Source& source, std::vector<uint8_t>& out, Diagnostic& error);
bool ReadMessages(std::span<const uint8_t> bytes, MessageFile& file, Diagnostic& error);
bool DecompileMessages(std::span<const uint8_t> bytes, std::string& text, Diagnostic& error);

}  // namespace orvane::datafiles
