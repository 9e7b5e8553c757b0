// The system error file: an index of two 32-bit offsets per error number
// from 0x8000 (the error's text and its code list), the NUL-terminated
// texts, and the code lists that map a system code to a detail message.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "messages/numbers.h"
#include "runtime/library_file/library_formats.h"
#include "tools/datafiles/source_text.h"

namespace orvane::datafiles {

constexpr std::size_t MaxErrorTextLength = ErrorTextRead;  // the reporter reads 41 bytes of a text

// The message words of a code list's end pairs are the reader's
// (CodeListEnd, CodeListEndWithDetail in runtime/library_file/library_formats.h).

struct CodePair {
  uint16_t code;
  uint16_t message;
  bool operator==(const CodePair&) const = default;
};

struct ErrorEntry {
  std::string text;
  std::vector<CodePair> codes;  // searched in order; the last pair is an end pair
};

struct ErrorFile {
  std::string preamble;
  std::map<uint16_t, ErrorEntry> errors;  // by full number, 0x8000 up
};

// The detail message number the reporter takes from the list for code.
uint16_t DetailMessage(const ErrorEntry& entry, uint16_t code);

bool CompileErrors(const Source& source, std::vector<uint8_t>& out, Diagnostic& error);
bool ReadErrors(std::span<const uint8_t> bytes, ErrorFile& file, Diagnostic& error);
bool DecompileErrors(std::span<const uint8_t> bytes, std::string& text, Diagnostic& error);
bool SummariseErrors(std::span<const uint8_t> bytes, std::string& summary, Diagnostic& error);

}  // namespace orvane::datafiles
