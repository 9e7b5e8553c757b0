// The run-time overlay $RUN.OVL: after the library header, an offset header
// of eight 16-bit words (H0 to H7) locating the two attribute-set tables,
// the key sequence table, the line characters, the key label pool, the
// entry table and the code image.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/screen/overlay_format.h"
#include "tools/datafiles/source_text.h"

namespace orvane::datafiles {

// The tables' sizes are the loader's (runtime/screen/overlay_format.h). A
// table of attribute sets may hold none: the program then uses the other
// one, or light grey on black everywhere when neither holds a set.
//
// The key list writes a label at column 20 and the key's meaning at column
// 40; one column stays blank between them.
constexpr std::size_t MaxKeyLabelLength = 19;

using AttributeBytes = std::array<uint8_t, OverlaySetSize>;  // one attribute set, by index 0 to 5

// One entry of the key sequence table.
struct KeySequence {
  uint8_t passThrough = 0;  // nonzero: an off key's bytes reach the reader as characters
  uint8_t length = 0;       // 0: no sequence
  std::array<uint8_t, OverlayMaxSequenceLength> bytes{};
};

struct OverlayFile {
  std::string preamble;
  std::vector<AttributeBytes> colour;  // table A
  std::vector<AttributeBytes> mono;    // table B
  std::array<KeySequence, OverlayKeyCount> keys{};
  std::array<uint8_t, OverlayLineCharCount> lineChars{};
  std::vector<std::string> labels;                    // label k names key k
  std::array<uint16_t, OverlayEntryCount> entries{};  // offsets within the code image
  std::vector<uint8_t> code;
};

bool CompileOverlay(const Source& source, std::vector<uint8_t>& out, Diagnostic& error);
// Validates everything the loader and the table readers rely on.
bool ReadOverlay(std::span<const uint8_t> bytes, OverlayFile& file, Diagnostic& error);
bool DecompileOverlay(std::span<const uint8_t> bytes, std::string& text, Diagnostic& error);
bool SummariseOverlay(std::span<const uint8_t> bytes, std::string& summary, Diagnostic& error);

// The file in the compiler's one layout.
void WriteOverlay(const OverlayFile& file, std::vector<uint8_t>& out);

}  // namespace orvane::datafiles
