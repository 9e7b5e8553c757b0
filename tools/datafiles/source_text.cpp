/*
 * Turns line-based source text into numbered lists of word and quoted-text tokens, and turns bytes
 * back into quoted text. ParseSource strips the line ends, splits each line and hands quoted parts
 * to ReadQuoted, which decodes the escapes. QuoteText writes the same escapes, so its output reads
 * back as the same bytes. Failures return false with a reason, which the parser pairs with the
 * file and line.
 */
#include "tools/datafiles/source_text.h"

#include <cstdio>

namespace orvane::datafiles {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting after its opening quote; i ends after the
// closing one.
bool ReadQuoted(std::string_view line, std::size_t& i, std::string& out, std::string& reason) {
  while (i < line.size()) {
    char c = line[i++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash that ends the line has nothing to escape, so it is reported as a missing closing
    // quote.
    if (i >= line.size()) break;
    char e = line[i++];
    switch (e) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'x': {
        // Exactly two digits are taken, each checked against the line's end first: \x41 gives 4 *
        // 16 + 1 = 65, and a third digit would be ordinary text.
        int hi = i < line.size() ? HexDigit(line[i]) : -1;
        int lo = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
          reason = "\\x needs two hexadecimal digits";
          return false;
        }
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default:
        reason = std::string("unknown escape \\") + e;
        return false;
    }
  }
  reason = "text has no closing quote";
  return false;
}

}  // namespace

std::string Diagnostic::ToString() const {
  if (line > 0) return file + ":" + std::to_string(line) + ": " + reason;
  return file + ": " + reason;
}

// Always returns false, so a caller can fill in the error and fail in one return statement.
bool Refuse(const Source& source, int line, const std::string& reason, Diagnostic& error) {
  error = Diagnostic{source.file, line, reason};
  return false;
}

bool ParseSource(const std::string& file, std::string_view text, Source& source,
                 Diagnostic& error) {
  source.file = file;
  source.lines.clear();
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Blank and comment lines count too, so reported numbers match the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    SourceLine parsed{number, {}};
    std::size_t i = 0;
    while (i < line.size()) {
      unsigned char c = static_cast<unsigned char>(line[i]);
      if (c == ' ' || c == '\t') {
        ++i;
        continue;
      }
      if (c < 0x20 || c > 0x7E) {
        error = {file, number, "raw byte " + std::to_string(c) + " (write it as \\x escape)"};
        return false;
      }
      // A # opens a comment only before the first token; later in the line it is part of a word.
      if (c == '#' && parsed.tokens.empty()) break;
      if (c == '"') {
        std::string value, reason;
        ++i;
        std::size_t start = i;
        for (std::size_t k = start; k < line.size(); ++k) {
          unsigned char b = static_cast<unsigned char>(line[k]);
          if (b < 0x20 || b > 0x7E) {
            error = {file, number, "raw byte " + std::to_string(b) + " (write it as \\x escape)"};
            return false;
          }
        }
        if (!ReadQuoted(line, i, value, reason)) {
          error = {file, number, reason};
          return false;
        }
        parsed.tokens.push_back({Token::Kind::Text, value});
        continue;
      }
      // A quote ends a word without a blank: ab"cd" gives the word ab, then the text cd.
      std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"') ++i;
      parsed.tokens.push_back({Token::Kind::Word, std::string(line.substr(start, i - start))});
    }
    if (!parsed.tokens.empty()) source.lines.push_back(std::move(parsed));
  }
  return true;
}

std::string QuoteText(std::string_view bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      default:
        if (c < 0x20 || c > 0x7E) {
          // Room for the backslash, the x, two digits and the terminating null.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

// Takes bare digits without a prefix: "1F" gives 1 * 16 + 15 = 31. More than 8 for maxDigits would
// let high bits drop out of value. After a bad digit, value holds a partial result.
bool ParseHex(const std::string& word, uint32_t& value, int maxDigits) {
  if (word.empty() || static_cast<int>(word.size()) > maxDigits) return false;
  value = 0;
  for (char c : word) {
    int d = HexDigit(c);
    if (d < 0) return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return true;
}

}  // namespace orvane::datafiles
