#include "tools/datafiles/error_file.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "messages/message_library.h"
#include "runtime/library_file/library_header.h"
#include "tools/datafiles/library_file.h"

namespace orvane::datafiles {
namespace {

constexpr uint32_t kFirst = 0x8000;  // index entry 0

// Pads to at least four digits, so 7 becomes 0007. The buffer has room for the eight digits of a
// full 32-bit value and the NUL.
std::string Hex(uint32_t n) {
  char s[12];
  std::snprintf(s, sizeof s, "%04X", n);
  return s;
}

// Detail messages are library messages; registered slots may be empty and
// FFFE/FFFF end a list.
bool IsDetailMessage(uint32_t m) {
  return m >= FirstLibraryMessage && m <= LastLibraryMessage;
}

// Also false when the line has no token i, so callers can ask about a token without checking the
// count first.
bool IsWord(const SourceLine& line, std::size_t i) {
  return i < line.tokens.size() && line.tokens[i].kind == Token::Kind::Word;
}

const KindInfo& ErrorKind() {
  return *FindKind(int16_t{LibraryKindErrors});
}

// Why a text cannot be an error's text, or empty when it can.
std::string TextFault(const std::string& text) {
  if (text.empty()) return "an error needs a text";
  // A NUL ends the text in the file, so one inside it would cut the text short when it is read
  // back.
  if (text.find('\0') != std::string::npos) return "a text may not hold \\x00";
  if (text.size() > MaxErrorTextLength) {
    return "text of " + std::to_string(text.size()) + " characters; the error box shows at most " +
           std::to_string(MaxErrorTextLength);
  }
  return "";
}

// Reads one source line of a code list into entry; ended is set by an end line.
bool ReadCodeLine(const Source& source, const SourceLine& line, uint16_t number, ErrorEntry& entry,
                  bool& ended, Diagnostic& error) {
  const std::string& word = line.tokens[0].value;
  uint32_t a = 0, b = 0;
  if (word == "code") {
    if (line.tokens.size() != 3 || !IsWord(line, 1) || !IsWord(line, 2)) {
      return Refuse(source, line.number, "expected: code <system code> <detail message>", error);
    }
    if (!ParseHex(line.tokens[1].value, a, 4)) {
      return Refuse(source, line.number,
                    "'" + line.tokens[1].value + "' is not a system code (0000 to FFFF)", error);
    }
    if (!ParseHex(line.tokens[2].value, b, 4) || !IsDetailMessage(b)) {
      return Refuse(source, line.number,
                    "'" + line.tokens[2].value +
                        "' is not a library message number for a detail (8000 to FFF4)",
                    error);
    }
    // DetailMessage takes the first match, so a second pair for the same code could never be
    // reached. ReadCodeList refuses the same thing in a binary.
    for (const CodePair& p : entry.codes) {
      if (p.code == a) {
        return Refuse(source, line.number,
                      "code " + Hex(a) + " is listed twice for error " + Hex(number), error);
      }
    }
    entry.codes.push_back({static_cast<uint16_t>(a), static_cast<uint16_t>(b)});
    return true;
  }
  if (word == "default") {
    if (line.tokens.size() > 2 || (line.tokens.size() == 2 && !IsWord(line, 1))) {
      return Refuse(source, line.number, "expected: default [<code word>]", error);
    }
    if (line.tokens.size() == 2 && !ParseHex(line.tokens[1].value, a, 4)) {
      return Refuse(source, line.number,
                    "'" + line.tokens[1].value + "' is not a code word (0000 to FFFF)", error);
    }
    entry.codes.push_back({static_cast<uint16_t>(a), CodeListEnd});
    ended = true;
    return true;
  }
  // default-message
  if (line.tokens.size() != 2 || !IsWord(line, 1)) {
    return Refuse(source, line.number, "expected: default-message <detail message>", error);
  }
  if (!ParseHex(line.tokens[1].value, a, 4) || !IsDetailMessage(a)) {
    return Refuse(source, line.number,
                  "'" + line.tokens[1].value +
                      "' is not a library message number for a detail (8000 to FFF4)",
                  error);
  }
  // The message word is taken up by the end mark, so the detail number goes into the code word.
  // 'default-message 8011' is stored as the pair 8011, FFFE.
  entry.codes.push_back({static_cast<uint16_t>(a), CodeListEndWithDetail});
  ended = true;
  return true;
}

// Reads the code list at `at`: pairs up to and including an end pair.
bool ReadCodeList(const ByteReader& reader, uint64_t at, uint16_t number, ErrorEntry& entry,
                  Diagnostic& error) {
  const std::string who = "the code list of error " + Hex(number);
  std::set<uint32_t> listed;
  for (;; at += 4) {
    uint32_t code, message;
    if (!reader.U16(at, code) || !reader.U16(at + 2, message)) {
      return Refuse(error, who + " runs past the end of the file without an end pair (-1 or -2)");
    }
    CodePair pair{static_cast<uint16_t>(code), static_cast<uint16_t>(message)};
    if (message == CodeListEnd) {
      entry.codes.push_back(pair);
      return true;
    }
    if (message == CodeListEndWithDetail) {
      if (!IsDetailMessage(code)) {
        return Refuse(error, who + " ends with default detail " + Hex(code) +
                                 ", not a library message number (8000 to FFF4)");
      }
      entry.codes.push_back(pair);
      return true;
    }
    if (!IsDetailMessage(message)) {
      return Refuse(error, who + " gives code " + Hex(code) + " the detail " + Hex(message) +
                               ", not a library message number (8000 to FFF4)");
    }
    if (!listed.insert(code).second)
      return Refuse(error, who + " lists code " + Hex(code) + " twice");
    entry.codes.push_back(pair);
  }
}

}  // namespace

// Walks the list in order and stops at the first match or end pair. With the pairs (0002, 8010)
// and (8011, FFFE), code 0002 gives 8010 and code 0003 gives 8011. The end marks are tested before
// the code, or an end pair whose code word happened to equal the wanted code would return its mark
// as a message number. A list without an end pair falls back to the default detail.
uint16_t DetailMessage(const ErrorEntry& entry, uint16_t code) {
  for (const CodePair& p : entry.codes) {
    if (p.message == CodeListEnd) return MessageDefaultDetail;
    if (p.message == CodeListEndWithDetail) return p.code;
    if (p.code == code) return p.message;
  }
  return MessageDefaultDetail;
}

bool CompileErrors(const Source& source, std::vector<uint8_t>& out, Diagnostic& error) {
  HeaderSource header;
  if (!ReadHeaderLines(source, header, error)) return false;
  ErrorFile file;
  ErrorEntry* current = nullptr;
  uint16_t currentNumber = 0;
  int currentLine = 0;
  bool ended = true;
  auto unended = [&]() {
    return Refuse(source, currentLine,
                  "the code list of error " + Hex(currentNumber) +
                      " has no end: finish it with 'default' or 'default-message <message>'",
                  error);
  };

  for (std::size_t i = header.bodyStart; i < source.lines.size(); ++i) {
    const SourceLine& line = source.lines[i];
    const std::string& word = line.tokens[0].value;
    if (!IsWord(line, 0)) {
      return Refuse(source, line.number, "expected: error, code, default or default-message",
                    error);
    }
    if (word == "error") {
      if (!ended) return unended();
      uint32_t number;
      if (line.tokens.size() != 3 || !IsWord(line, 1) || line.tokens[2].kind != Token::Kind::Text) {
        return Refuse(source, line.number, "expected: error <hex number> \"<text>\"", error);
      }
      if (!ParseHex(line.tokens[1].value, number, 4) || number < kFirst) {
        return Refuse(source, line.number,
                      "'" + line.tokens[1].value + "' is not an error number (8000 to FFFF)",
                      error);
      }
      std::string fault = TextFault(line.tokens[2].value);
      if (!fault.empty()) return Refuse(source, line.number, fault, error);
      auto [it, added] = file.errors.emplace(static_cast<uint16_t>(number), ErrorEntry{});
      if (!added) {
        return Refuse(source, line.number, "error " + Hex(number) + " is given twice", error);
      }
      it->second.text = line.tokens[2].value;
      current = &it->second;
      currentNumber = static_cast<uint16_t>(number);
      currentLine = line.number;
      ended = false;
      continue;
    }
    if (word == "code" || word == "default" || word == "default-message") {
      if (current == nullptr) {
        return Refuse(source, line.number, "'" + word + "' before the first error line", error);
      }
      if (ended) {
        return Refuse(source, line.number,
                      "the code list of error " + Hex(currentNumber) +
                          " has already ended; start the next error with 'error'",
                      error);
      }
      if (!ReadCodeLine(source, line, currentNumber, *current, ended, error)) return false;
      continue;
    }
    return Refuse(source, line.number,
                  "'" + word + "': expected error, code, default or default-message", error);
  }
  if (!ended) return unended();
  if (file.errors.empty()) {
    return Refuse(source, source.lines[0].number, "the source holds no errors", error);
  }

  std::size_t base = WriteHeader(*header.kind, header.preamble, out);
  uint32_t entries = (file.errors.rbegin()->first - kFirst) + 1;
  out.resize(base + ErrorIndexEntrySize * entries, 0);
  // Each error's text, then its code list, in number order.
  for (const auto& [number, entry] : file.errors) {
    std::size_t slot = base + ErrorIndexEntrySize * (number - kFirst);
    Set32(out, slot, static_cast<uint32_t>(out.size() - base));
    out.insert(out.end(), entry.text.begin(), entry.text.end());
    out.push_back(0);
    Set32(out, slot + 4, static_cast<uint32_t>(out.size() - base));
    for (const CodePair& p : entry.codes) {
      Put16(out, p.code);
      Put16(out, p.message);
    }
  }
  return true;
}

bool ReadErrors(std::span<const uint8_t> bytes, ErrorFile& file, Diagnostic& error) {
  int32_t base;
  if (!ReadHeaderBytes(bytes, ErrorKind(), base, file.preamble, error)) return false;
  ByteReader reader(bytes);
  file.errors.clear();

  // The file stores no count: the index runs up to the lowest offset any
  // entry holds, so every offset must point past the index.
  struct Offsets {
    uint32_t number, text, list;
  };
  std::vector<Offsets> found;
  uint64_t lowest = UINT64_MAX;
  for (uint32_t n = 0; n <= 0x7FFF; ++n) {
    uint64_t entryEnd = uint64_t{ErrorIndexEntrySize} * (n + 1);
    if (entryEnd > lowest) break;
    uint64_t at = uint64_t(base) + ErrorIndexEntrySize * n;
    if (!reader.Has(at, ErrorIndexEntrySize)) {
      if (reader.Has(at, 1)) {
        return Refuse(error, "the file ends inside the index entry of error " + Hex(kFirst + n));
      }
      break;
    }
    uint32_t text, list;
    reader.U32(at, text);
    reader.U32(at + 4, list);
    if (text == 0 && list == 0) continue;
    if (text == 0 || list == 0) {
      return Refuse(error, "error " + Hex(kFirst + n) + " has only one of its two offsets");
    }
    lowest = std::min<uint64_t>({lowest, text, list});
    if (lowest < entryEnd) {
      return Refuse(error, "error " + Hex(kFirst + n) + " points into the error index");
    }
    found.push_back({kFirst + n, text, list});
  }
  if (found.empty()) return Refuse(error, "the error file holds no errors");

  for (const Offsets& o : found) {
    uint16_t number = static_cast<uint16_t>(o.number);
    ErrorEntry entry;
    uint64_t at = uint64_t(base) + o.text;
    if (!reader.Has(at, 1))
      return Refuse(error, "error " + Hex(number) + "'s text lies outside the file");
    if (!reader.Text(at, MaxErrorTextLength, entry.text)) {
      return Refuse(error, "error " + Hex(number) +
                               (reader.Has(at, MaxErrorTextLength + 1)
                                    ? "'s text is longer than 41 characters"
                                    : "'s text runs past the end of the file"));
    }
    std::string fault = TextFault(entry.text);
    if (!fault.empty()) return Refuse(error, "error " + Hex(number) + ": " + fault);
    at = uint64_t(base) + o.list;
    if (!reader.Has(at, 1)) {
      return Refuse(error, "the code list of error " + Hex(number) + " lies outside the file");
    }
    if (!ReadCodeList(reader, at, number, entry, error)) return false;
    file.errors[number] = std::move(entry);
  }
  return true;
}

// Everything comes from a validated ErrorFile, so the text uses only the line forms that
// CompileErrors accepts, and numbers come out in ascending order whatever their data order was in
// the binary.
bool DecompileErrors(std::span<const uint8_t> bytes, std::string& text, Diagnostic& error) {
  ErrorFile file;
  if (!ReadErrors(bytes, file, error)) return false;
  text =
      "# System error file. Each error: its number and short text (at most 41\n"
      "# characters), then its code list in hexadecimal: 'code <system code>\n"
      "# <detail message>' lines, searched in order, and one end line: 'default'\n"
      "# (detail 8002) or 'default-message <detail message>'.\n";
  text += HeaderText(ErrorKind(), file.preamble);
  for (const auto& [number, entry] : file.errors) {
    text += "\nerror " + Hex(number) + " " + QuoteText(entry.text) + "\n";
    for (const CodePair& p : entry.codes) {
      if (p.message == CodeListEnd) {
        text += p.code == 0 ? "default\n" : "default " + Hex(p.code) + "\n";
      } else if (p.message == CodeListEndWithDetail) {
        text += "default-message " + Hex(p.code) + "\n";
      } else {
        text += "code " + Hex(p.code) + " " + Hex(p.message) + "\n";
      }
    }
  }
  return true;
}

bool SummariseErrors(std::span<const uint8_t> bytes, std::string& summary, Diagnostic& error) {
  ErrorFile file;
  if (!ReadErrors(bytes, file, error)) return false;
  // A set, so a detail used by many errors is counted once. End pairs count too: the default
  // detail for one mark, the code word for the other.
  std::set<uint16_t> details;
  for (const auto& [number, entry] : file.errors) {
    for (const CodePair& p : entry.codes) {
      details.insert(p.message == CodeListEndWithDetail ? p.code
                     : p.message == CodeListEnd         ? MessageDefaultDetail
                                                        : p.message);
    }
  }
  summary = "error file 1.0, " + std::to_string(file.errors.size()) + " errors naming " +
            std::to_string(details.size()) + " detail messages";
  return true;
}

}  // namespace orvane::datafiles
