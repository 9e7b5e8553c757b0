#include "tools/datafiles/library_file.h"

#include <string_view>

#include "runtime/core/bytes.h"
#include "runtime/library_file/library_header.h"

namespace orvane::datafiles {
namespace {

constexpr KindInfo kKinds[] = {
    {LibraryKindOverlay, "overlay", 1, 2},
    {LibraryKindMessages, "message", 1, 0},
    {LibraryKindErrors, "error", 1, 0},
    {LibraryKindHelp, "help", 1, 0},
};
// The header window less the 7 bytes that follow the preamble: end mark, signature, kind, major
// and minor.
constexpr std::size_t kMaxPreamble = LibraryHeaderWindow - 7;

}  // namespace

const KindInfo* FindKind(const std::string& name) {
  for (const KindInfo& k : kKinds) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

const KindInfo* FindKind(int16_t kind) {
  for (const KindInfo& k : kKinds) {
    if (kind == k.kind) return &k;
  }
  return nullptr;
}

bool ReadHeaderLines(const Source& source, HeaderSource& header, Diagnostic& error) {
  if (source.lines.empty()) return Refuse(source, 0, "empty source: no library line", error);
  const SourceLine& first = source.lines[0];
  if (first.tokens.size() != 3 || first.tokens[0].value != "library" ||
      first.tokens[1].kind != Token::Kind::Word || first.tokens[2].kind != Token::Kind::Word) {
    return Refuse(source, first.number, "expected: library <kind> <version>", error);
  }
  header.kind = FindKind(first.tokens[1].value);
  if (header.kind == nullptr) {
    return Refuse(source, first.number,
                  "unknown kind '" + first.tokens[1].value + "' (overlay, message, error, help)",
                  error);
  }
  // The version is compared as text, so an overlay has to say exactly 1.2; 1.02 is refused.
  std::string wanted =
      std::to_string(header.kind->major) + "." + std::to_string(header.kind->minor);
  if (first.tokens[2].value != wanted) {
    return Refuse(source, first.number,
                  "version " + first.tokens[2].value + " given; the " + header.kind->name +
                      " reader demands " + wanted,
                  error);
  }
  header.bodyStart = 1;
  // The preamble is recognised only right after the library line; any other line there is left as
  // the first body line. tokens[0] is read unchecked, so a source line must hold at least one
  // token.
  if (source.lines.size() > 1 && source.lines[1].tokens[0].value == "preamble" &&
      source.lines[1].tokens[0].kind == Token::Kind::Word) {
    const SourceLine& line = source.lines[1];
    if (line.tokens.size() != 2 || line.tokens[1].kind != Token::Kind::Text) {
      return Refuse(source, line.number, "expected: preamble \"<text>\"", error);
    }
    header.preamble = line.tokens[1].value;
    // Ctrl-Z is the byte that ends the preamble in the binary.
    if (header.preamble.find('\x1A') != std::string::npos) {
      return Refuse(source, line.number, "the preamble may not hold Ctrl-Z (\\x1A)", error);
    }
    if (header.preamble.size() > kMaxPreamble) {
      return Refuse(source, line.number,
                    "preamble of " + std::to_string(header.preamble.size()) + " bytes; at most " +
                        std::to_string(kMaxPreamble) + " fit the header",
                    error);
    }
    header.bodyStart = 2;
  }
  return true;
}

std::size_t WriteHeader(const KindInfo& kind, const std::string& preamble,
                        std::vector<uint8_t>& out) {
  out.assign(preamble.begin(), preamble.end());
  out.push_back(LibraryEndMark);
  for (uint8_t b : LibrarySignature) out.push_back(b);
  out.push_back(static_cast<uint8_t>(kind.kind));
  out.push_back(static_cast<uint8_t>(kind.major));
  out.push_back(static_cast<uint8_t>(kind.minor));
  // The size at this point is the base from which the body's offsets count.
  return out.size();
}

std::string HeaderText(const KindInfo& kind, const std::string& preamble) {
  std::string text = std::string("library ") + kind.name + " " + std::to_string(kind.major) + "." +
                     std::to_string(kind.minor) + "\n";
  if (!preamble.empty()) text += "preamble " + QuoteText(preamble) + "\n";
  return text;
}

bool ReadHeaderBytes(std::span<const uint8_t> bytes, const KindInfo& kind, int32_t& base,
                     std::string& preamble, Diagnostic& error) {
  int count =
      static_cast<int>(bytes.size() < LibraryHeaderWindow ? bytes.size() : LibraryHeaderWindow);
  switch (ParseLibraryHeader(bytes.data(), count, kind.kind, kind.major, kind.minor, &base)) {
    case 0:
      // base lies just past the header, so the preamble is what precedes the header's last 7
      // bytes: a base of 27 means a preamble of 20.
      preamble.assign(bytes.begin(), bytes.begin() + (base - 7));
      return true;
    case -2: {
      const bool vowel = std::string_view("aeiou").find(kind.name[0]) != std::string_view::npos;
      error.reason =
          std::string("wrong version for ") + (vowel ? "an " : "a ") + kind.name + " file";
      return false;
    }
    case -3:
      error.reason = "empty file";
      return false;
    default:
      error.reason = std::string("not a ") + kind.name + " library file (no valid header)";
      return false;
  }
}

void Put8(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 2);
  PutLittle16(out.data() + out.size() - 2, static_cast<uint16_t>(v));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  out.resize(out.size() + 4);
  PutLittle32(out.data() + out.size() - 4, v);
}

// Overwrites 4 bytes that must already be in out; it neither grows the vector nor checks the
// position.
void Set32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
  PutLittle32(out.data() + at, v);
}

// Like U16 and U32, leaves v unchanged when it returns false.
bool ByteReader::U8(uint64_t at, uint32_t& v) const {
  if (!Has(at, 1)) return false;
  v = bytes_[at];
  return true;
}

bool ByteReader::U16(uint64_t at, uint32_t& v) const {
  if (!Has(at, 2)) return false;
  v = Little16(bytes_.data() + at);
  return true;
}

bool ByteReader::U32(uint64_t at, uint32_t& v) const {
  if (!Has(at, 4)) return false;
  v = Little32(bytes_.data() + at);
  return true;
}

bool ByteReader::Text(uint64_t at, std::size_t maxLength, std::string& text) const {
  text.clear();
  for (uint64_t i = at; i < bytes_.size(); ++i) {
    // The NUL is tested before the length, so a text of exactly maxLength characters passes if its
    // NUL comes next. On false, text keeps the characters read so far.
    if (bytes_[i] == 0) return true;
    if (text.size() == maxLength) return false;
    text += static_cast<char>(bytes_[i]);
  }
  return false;
}

}  // namespace orvane::datafiles
