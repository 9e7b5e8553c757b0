// An independent reference for the collating compare: every text becomes a
// key of signed folded bytes ended by 0, and keys compare lexicographically.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane::test {

// What a byte compares as, from the folding rule in words: controls and
// underscore are blanks, lower case is upper case, backslash is slash, and
// the CP437 letters and signs below fold to a plain form.
inline uint8_t ReferenceFold(uint8_t byte) {
  struct Group {
    char to;
    const char* from;
  };
  static const Group groups[] = {
      {'C', "\x80\x87"},
      {'U', "\x81\x96\x97\x9A\xA3"},
      {'E', "\x82\x88\x89\x8A\x90"},
      {'A', "\x83\x84\x85\x86\x8E\x8F\x91\x92\xA0"},
      {'I', "\x8B\x8C\x8D\xA1"},
      {'O', "\x93\x94\x95\x99\xA2"},
      {'Y', "\x98"},
      {'$', "\x9B\x9C\x9D\x9E\x9F"},
      {'N', "\xA4\xA5"},
      {'?', "\xA8"},
      {'!', "\xAD"},
      {'"', "\xAE\xAF"},
      {'S', "\xE1"},
  };
  if (byte == 0) return 0;
  if (byte < 0x20 || byte == 0x7F || byte == '_') return ' ';
  if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 'a' + 'A');
  if (byte == '\\') return '/';
  for (const Group& group : groups) {
    if (std::string(group.from).find(static_cast<char>(byte)) != std::string::npos) {
      return static_cast<uint8_t>(group.to);
    }
  }
  return byte;
}

// The key of the first n characters of text (or up to its NUL), with the
// NUL itself as the last element when it is reached.
inline std::vector<int8_t> ReferenceKey(const char* text, int n) {
  std::vector<int8_t> key;
  for (int i = 0; i < n; ++i) {
    key.push_back(static_cast<int8_t>(ReferenceFold(static_cast<uint8_t>(text[i]))));
    if (text[i] == '\0') break;
  }
  return key;
}

inline int ReferenceCompare(const char* a, const char* b, int n) {
  const std::vector<int8_t> keyA = ReferenceKey(a, n);
  const std::vector<int8_t> keyB = ReferenceKey(b, n);
  if (std::lexicographical_compare(keyA.begin(), keyA.end(), keyB.begin(), keyB.end())) return -1;
  if (std::lexicographical_compare(keyB.begin(), keyB.end(), keyA.begin(), keyA.end())) return 1;
  return 0;
}

}  // namespace orvane::test
