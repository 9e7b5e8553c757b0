// What every kind of data file shares in the tool: the header lines of the
// source, the header bytes of the binary, and little-endian byte access.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/datafiles/source_text.h"

namespace orvane::datafiles {

struct KindInfo {
  int16_t kind;
  const char* name;  // as the source's library line names it
  int16_t major, minor;
};

// The four kinds and the versions the readers demand.
const KindInfo* FindKind(const std::string& name);
const KindInfo* FindKind(int16_t kind);

// The header the source gives: "library <kind> <major>.<minor>" and an
// optional "preamble <text>". Consumes those lines from the front.
struct HeaderSource {
  const KindInfo* kind = nullptr;
  std::string preamble;
  std::size_t bodyStart = 0;  // index of the first line after the header lines
};
bool ReadHeaderLines(const Source& source, HeaderSource& header, Diagnostic& error);

// Preamble, Ctrl-Z, signature, kind and version; returns the base offset.
std::size_t WriteHeader(const KindInfo& kind, const std::string& preamble,
                        std::vector<uint8_t>& out);

// The source lines that restate a binary's header.
std::string HeaderText(const KindInfo& kind, const std::string& preamble);

// Checks a binary's header against the kind; sets base and preamble.
bool ReadHeaderBytes(std::span<const uint8_t> bytes, const KindInfo& kind, int32_t& base,
                     std::string& preamble, Diagnostic& error);

void Put8(std::vector<uint8_t>& out, uint32_t v);
void Put16(std::vector<uint8_t>& out, uint32_t v);
void Put32(std::vector<uint8_t>& out, uint32_t v);
void Set32(std::vector<uint8_t>& out, std::size_t at, uint32_t v);

// Bounded little-endian reads over a binary: false past its end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Has(uint64_t at, uint64_t count) const { return at + count <= bytes_.size(); }
  bool U8(uint64_t at, uint32_t& v) const;
  bool U16(uint64_t at, uint32_t& v) const;
  bool U32(uint64_t at, uint32_t& v) const;
  // A NUL-terminated text starting at `at` of at most maxLength characters.
  bool Text(uint64_t at, std::size_t maxLength, std::string& text) const;
  std::size_t Size() const { return bytes_.size(); }
  std::span<const uint8_t> Bytes() const { return bytes_; }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace orvane::datafiles
