// The readable source form shared by every kind of data file: lines of
// words and quoted texts, '#' comments, and the escapes a translator types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::datafiles {

// Where a source or a binary was refused, and why.
struct Diagnostic {
  std::string file;
  int line = 0;  // 0 for a binary or the file as a whole
  std::string reason;

  std::string ToString() const;
};

// Gives a reason to error and false, so that a check can end with
// `return Refuse(error, "...")`.
inline bool Refuse(Diagnostic& error, const std::string& reason) {
  error.reason = reason;
  return false;
}

struct Token {
  enum class Kind { Word, Text };
  Kind kind;
  std::string value;  // a text's bytes with its escapes resolved
};

struct SourceLine {
  int number;  // 1-based line in the file
  std::vector<Token> tokens;
};

struct Source {
  std::string file;
  std::vector<SourceLine> lines;  // without blank and comment lines
};

// Splits text into lines of tokens. False with a diagnostic on a bad quote,
// escape or raw byte.
bool ParseSource(const std::string& file, std::string_view text, Source& source, Diagnostic& error);

// A text as the source writes it: quoted, with escapes where needed.
std::string QuoteText(std::string_view bytes);

// Reads a hexadecimal number of at most maxDigits digits; false if word is not one.
bool ParseHex(const std::string& word, uint32_t& value, int maxDigits = 8);

// A diagnostic for a line of the source.
bool Refuse(const Source& source, int line, const std::string& reason, Diagnostic& error);

}  // namespace orvane::datafiles
