// The data tool's front: compile a source of any kind, decompile or check
// a binary of any kind, chosen by the source's library line or the
// binary's header.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/datafiles/source_text.h"

namespace orvane::datafiles {

bool CompileSource(const std::string& file, const std::string& text, std::vector<uint8_t>& out,
                   Diagnostic& error);
bool DecompileBinary(std::span<const uint8_t> bytes, std::string& text, Diagnostic& error);

// Validates a binary as its reader will; summary says what it holds.
bool CheckBinary(std::span<const uint8_t> bytes, std::string& summary, Diagnostic& error);

// The kind byte of a library file's header, or -1 when it has none.
int16_t BinaryKind(std::span<const uint8_t> bytes);

}  // namespace orvane::datafiles
