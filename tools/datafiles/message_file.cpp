#include "tools/datafiles/message_file.h"

#include <cstdio>

#include "messages/message_library.h"
#include "runtime/library_file/library_file.h"
#include "runtime/library_file/library_formats.h"
#include "tools/datafiles/library_file.h"

namespace orvane::datafiles {
namespace {

// Entries before the first text: the index the reader sees.
uint32_t IndexEntries(const ByteReader& reader, uint32_t base) {
  IndexCount count(MessageIndexEntrySize);
  for (;;) {
    uint64_t at = base + uint64_t{MessageIndexEntrySize} * static_cast<uint32_t>(count.entries);
    // Has comes first so that Take is never handed an entry that is partly beyond the file.
    if (!reader.Has(at, MessageIndexEntrySize) || !count.Take(reader.Bytes().data() + at)) {
      return static_cast<uint32_t>(count.entries);
    }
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
    if (!ParseHex(line.tokens[0].value, number, 4) || number < FirstLibraryMessage ||
        number > LastLibraryMessage) {
      return Refuse(source, line.number,
                    "'" + line.tokens[0].value + "' is not a library message number (8000 to FFF4)",
                    error);
    }
    const std::string& text = line.tokens[1].value;
    // A stored text ends at its first NUL, so the rest of such a text would be lost.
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
  // The index runs from 8000 to the highest number given, gaps included: 8000 and 8003 alone make
  // 3 + 1 = 4 entries, and those for 8001 and 8002 stay zero, which ReadMessages takes as no text.
  uint32_t entries =
      file.texts.empty() ? 0 : (file.texts.rbegin()->first - FirstLibraryMessage) + 1;
  out.resize(base + MessageIndexEntrySize * entries, 0);
  for (const auto& [number, text] : file.texts) {
    // The entry is set before the text is appended, while the end of out is still where the text
    // will start.
    Set32(out, base + MessageIndexEntrySize * (number - FirstLibraryMessage),
          static_cast<uint32_t>(out.size() - base));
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
  // Stops at the last library number. Without this limit a longer index would carry
  // FirstLibraryMessage + n past 16 bits, and the cast below would wrap it to a wrong number.
  if (entries > LastLibraryMessage - FirstLibraryMessage + 1)
    entries = LastLibraryMessage - FirstLibraryMessage + 1;
  for (uint32_t n = 0; n < entries; ++n) {
    uint32_t offset;
    // The result needs no check: IndexEntries counted only entries that lie wholly in the file.
    reader.U32(base + uint64_t{n} * MessageIndexEntrySize, offset);
    if (offset == 0) continue;
    std::string text;
    uint64_t at = uint64_t(base) + offset;
    if (!reader.Has(at, 1)) {
      error.reason = "message " + Hex(FirstLibraryMessage + n) + " points outside the file";
      return false;
    }
    // Fails both for a text of more than 255 characters and for one that the file cuts off before
    // its NUL.
    if (!reader.Text(at, MaxMessageLength, text)) {
      error.reason =
          "message " + Hex(FirstLibraryMessage + n) + " has no NUL within 256 bytes of the file";
      return false;
    }
    // Only an empty text whose NUL is the file's last byte fails here, since any other text takes
    // at least 2 bytes with its NUL. CompileMessages avoids the case with its second NUL.
    if (!reader.Has(at, 2)) {
      error.reason = "message " + Hex(FirstLibraryMessage + n) +
                     " has only its NUL in the file; the reader needs 2 bytes";
      return false;
    }
    file.texts[static_cast<uint16_t>(FirstLibraryMessage + n)] = text;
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
