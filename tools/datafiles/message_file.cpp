/*
 * Compiles numbered message texts into an index with the texts behind it, and turns such a binary
 * back into source. Compiling collects the texts in a map ordered by number, so the order of the
 * source lines does not matter. The index has a slot for each number from 0x8000 to the highest
 * one given, with 0 for a number without text, and offsets count from the end of the library
 * header. The binary stores no entry count, so reading must first work out where the index ends.
 */
#include "tools/datafiles/message_file.h"

#include <cstdio>

#include "tools/datafiles/library_file.h"

namespace orvane::datafiles {
namespace {

constexpr uint32_t kFirst = 0x8000;
constexpr uint32_t kLast = 0xFFF4;

// Entries before the first text: the index the reader sees.
uint32_t IndexEntries(const ByteReader& reader, uint32_t base) {
  // Texts start behind the index, so the smallest non-zero offset seen so far bounds it. With
  // offsets 8 and 14, the first sets the bound to 8; a third slot would end at 12, so the count is
  // 2.
  uint64_t firstText = UINT64_MAX;
  uint32_t entries = 0;
  for (;;) {
    uint64_t at = base + uint64_t{entries} * 4;
    uint32_t offset;
    if (uint64_t{entries} * 4 + 4 > firstText || !reader.U32(at, offset)) return entries;
    if (offset != 0 && offset < firstText) firstText = offset;
    // The offset just read may have moved the bound into its own slot, which then does not count
    // as an entry.
    if (uint64_t{entries} * 4 + 4 > firstText) return entries;
    ++entries;
  }
}

std::string Hex(uint32_t n) {
  char s[8];
  std::snprintf(s, sizeof s, "%04X", n);
  return s;
}

}  // namespace

bool CompileMessages(const Source& source, std::vector<uint8_t>& out, Diagnostic& error) {
  HeaderSource header;
  if (!ReadHeaderLines(source, header, error)) return false;
  MessageFile file;
  for (std::size_t i = header.bodyStart; i < source.lines.size(); ++i) {
    const SourceLine& line = source.lines[i];
    uint32_t number;
    if (line.tokens.size() != 2 || line.tokens[0].kind != Token::Kind::Word ||
        line.tokens[1].kind != Token::Kind::Text) {
      return Refuse(source, line.number, "expected: <hex number> \"<text>\"", error);
    }
    if (!ParseHex(line.tokens[0].value, number, 4) || number < kFirst || number > kLast) {
      return Refuse(source, line.number,
                    "'" + line.tokens[0].value + "' is not a library message number (8000 to FFF4)",
                    error);
    }
    const std::string& text = line.tokens[1].value;
    if (text.find('\0') != std::string::npos) {
      return Refuse(source, line.number, "a text may not hold \\x00", error);
    }
    if (text.size() > MaxMessageLength) {
      return Refuse(source, line.number,
                    "text of " + std::to_string(text.size()) + " characters; at most 255", error);
    }
    if (!file.texts.emplace(static_cast<uint16_t>(number), text).second) {
      return Refuse(source, line.number, "message " + Hex(number) + " is given twice", error);
    }
  }

  std::size_t base = WriteHeader(*header.kind, header.preamble, out);
  // The last key is the highest number: texts 8000 and 8003 give 4 slots, and the two between stay
  // 0.
  uint32_t entries = file.texts.empty() ? 0 : (file.texts.rbegin()->first - kFirst) + 1;
  out.resize(base + 4 * entries, 0);
  for (const auto& [number, text] : file.texts) {
    // The offset is taken before the text is appended, so it is the place where the text is about
    // to start.
    Set32(out, base + 4 * (number - kFirst), static_cast<uint32_t>(out.size() - base));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
  }
  // The reader takes a text only when at least 2 bytes of it are in the
  // file, so an empty last text gets a second NUL.
  if (!file.texts.empty() && file.texts.rbegin()->second.empty()) out.push_back(0);
  return true;
}

bool ReadMessages(std::span<const uint8_t> bytes, MessageFile& file, Diagnostic& error) {
  int32_t base;
  if (!ReadHeaderBytes(bytes, *FindKind(int16_t{2}), base, file.preamble, error)) return false;
  ByteReader reader(bytes);
  uint32_t entries = IndexEntries(reader, static_cast<uint32_t>(base));
  // The cap keeps kFirst + n at or below FFF4, within the 16-bit key of the map.
  if (entries > kLast - kFirst + 1) entries = kLast - kFirst + 1;
  for (uint32_t n = 0; n < entries; ++n) {
    uint32_t offset;
    // The result needs no test, because IndexEntries counted this slot only after reading the same
    // four bytes.
    reader.U32(base + uint64_t{n} * 4, offset);
    if (offset == 0) continue;
    std::string text;
    uint64_t at = uint64_t(base) + offset;
    if (!reader.Has(at, 1)) {
      error.reason = "message " + Hex(kFirst + n) + " points outside the file";
      return false;
    }
    if (!reader.Text(at, MaxMessageLength, text)) {
      error.reason = "message " + Hex(kFirst + n) + " has no NUL within 256 bytes of the file";
      return false;
    }
    if (!reader.Has(at, 2)) {
      error.reason =
          "message " + Hex(kFirst + n) + " has only its NUL in the file; the reader needs 2 bytes";
      return false;
    }
    file.texts[static_cast<uint16_t>(kFirst + n)] = text;
  }
  return true;
}

bool DecompileMessages(std::span<const uint8_t> bytes, std::string& text, Diagnostic& error) {
  MessageFile file;
  if (!ReadMessages(bytes, file, error)) return false;
  text = "# System message library: one text per line, numbers in hexadecimal.\n";
  text += HeaderText(*FindKind(int16_t{2}), file.preamble);
  for (const auto& [number, message] : file.texts) {
    text += Hex(number) + " " + QuoteText(message) + "\n";
  }
  return true;
}

}  // namespace orvane::datafiles
