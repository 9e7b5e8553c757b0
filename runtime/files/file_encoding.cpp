#include "runtime/files/file_encoding.h"

#include <langinfo.h>
#include <strings.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/core/cp437.h"

namespace orvane {
namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr int kMarkLength = 3;

struct EncodingState {
  FileEncoding setting = FileEncoding::Cp437;
  LineEnd newLineEnd = LineEnd::Lf;
  TextEncoding text;
};
EncodingState encoding;

bool StartsWithMark(const char* bytes, int count) {
  if (count < kMarkLength) return false;
  for (int i = 0; i < kMarkLength; ++i) {
    if (bytes[i] != kByteOrderMark[i]) return false;
  }
  return true;
}

// True when every character of the bytes is UTF-8 with a CP437 form.
// Whether none of the 8 bytes at p has its top bit set.
bool AsciiWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

bool AllCp437Characters(const char* bytes, int count) {
  uint8_t byte = 0;
  for (int at = 0; at < count;) {
    // Most of a text is ASCII: skipped eight bytes at a time, without a call.
    while (at + 8 <= count && AsciiWord(bytes + at)) at += 8;
    if (at == count) break;
    if (static_cast<uint8_t>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    int length = Utf8ToCp437(bytes + at, count - at, &byte);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Whether a byte of a file is one character of the text as it stands.
bool Plain(uint8_t byte, bool decode) {
  return byte != '\r' && byte != '\n' && (byte < 0x80 || !decode);
}

}  // namespace

bool ChooseFileEncoding(const char* value, const char* codeset, FileEncoding* setting) {
  if (value != nullptr) {
    if (strcasecmp(value, "utf-8") == 0) {
      *setting = FileEncoding::Utf8;
    } else if (strcasecmp(value, "cp437") == 0) {
      *setting = FileEncoding::Cp437;
    } else {
      return false;
    }
    return true;
  }
  const bool utf8 =
      codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
  *setting = utf8 ? FileEncoding::Utf8 : FileEncoding::Cp437;
  return true;
}

bool ChooseHostFileEncoding(const char** value) {
  // The character set is the locale's only once the locale is taken from
  // the environment.
  std::setlocale(LC_CTYPE, "");
  *value = std::getenv(FileEncodingVariable);
  FileEncoding setting = FileEncoding::Cp437;
  if (!ChooseFileEncoding(*value, nl_langinfo(CODESET), &setting)) return false;
  SetFileEncoding(setting);
  return true;
}

bool ChooseLineEnds(const char* value, LineEnd* setting) {
  if (value == nullptr) {
    *setting = LineEnd::Lf;
  } else if (strcasecmp(value, "lf") == 0) {
    *setting = LineEnd::Lf;
  } else if (strcasecmp(value, "crlf") == 0) {
    *setting = LineEnd::CrLf;
  } else {
    return false;
  }
  return true;
}

bool ChooseHostLineEnds(const char** value) {
  *value = std::getenv(LineEndsVariable);
  LineEnd setting = LineEnd::Lf;
  if (!ChooseLineEnds(*value, &setting)) return false;
  SetNewLineEnd(setting);
  return true;
}

void SetNewLineEnd(LineEnd setting) {
  encoding.newLineEnd = setting;
}
LineEnd NewLineEndSetting() {
  return encoding.newLineEnd;
}

void SetFileEncoding(FileEncoding setting) {
  encoding.setting = setting;
}
FileEncoding FileEncodingSetting() {
  return encoding.setting;
}

TextEncoding NewTextEncoding() {
  return {encoding.setting == FileEncoding::Utf8 ? TextForm::Utf8 : TextForm::Cp437, false,
          encoding.newLineEnd};
}

void SetTextEncoding(TextEncoding text) {
  encoding.text = text;
}
TextEncoding CurrentTextEncoding() {
  return encoding.text;
}

UnheldByte FindUnheldByte(const char* bytes, int count) {
  if (count <= 0) return UnheldByte::None;
  // Searched for by memchr, which looks at many bytes at a time: the first
  // NUL, then a lone CR before it.
  const char* end = bytes + count;
  const char* nul = static_cast<const char*>(std::memchr(bytes, '\0', count));
  const char* limit = nul != nullptr ? nul : end;
  for (const char* cr = static_cast<const char*>(std::memchr(bytes, '\r', limit - bytes));
       cr != nullptr; cr = static_cast<const char*>(std::memchr(cr + 1, '\r', limit - cr - 1))) {
    if (cr + 1 == end || cr[1] != '\n') return UnheldByte::LoneCr;
  }
  return nul != nullptr ? UnheldByte::Nul : UnheldByte::None;
}

int DecodeText(const char* bytes, int count, char* text, int capacity, TextEncoding* form) {
  *form = TextEncoding{TextForm::Cp437, false, encoding.newLineEnd};
  int start = 0;
  if (encoding.setting == FileEncoding::Utf8) {
    const bool mark = StartsWithMark(bytes, count);
    const int after = mark ? kMarkLength : 0;
    if (AllCp437Characters(bytes + after, count - after)) {
      form->form = TextForm::Utf8;
      form->byteOrderMark = mark;
      start = after;
    } else {
      form->form = TextForm::Bytes;
    }
  }
  const bool decode = form->form == TextForm::Utf8;
  int characters = 0;
  int lfEnds = 0;
  int crLfEnds = 0;
  for (int at = start; at < count;) {
    // A run of bytes that are characters as they stand (no line end, no
    // UTF-8 sequence) is copied whole.
    int run = at;
    while (run < count && Plain(static_cast<uint8_t>(bytes[run]), decode)) ++run;
    if (run > at) {
      const int room = std::max(0, std::min(run - at, capacity - 1 - characters));
      if (room > 0) std::memcpy(text + characters, bytes + at, static_cast<size_t>(room));
      characters += run - at;
      at = run;
      if (at == count) break;
    }
    uint8_t byte = static_cast<uint8_t>(bytes[at]);
    int length = decode && byte >= 0x80 ? Utf8ToCp437(bytes + at, count - at, &byte) : 1;
    at += length;
    // A CR is dropped when an LF follows it (both are ASCII, one byte).
    if (byte == '\r' && at < count && bytes[at] == '\n') {
      ++crLfEnds;
      ++at;
      byte = '\n';
    } else if (byte == '\n') {
      ++lfEnds;
    }
    if (characters < capacity - 1) text[characters] = static_cast<char>(byte);
    ++characters;
  }
  if (capacity > 0) text[characters < capacity - 1 ? characters : capacity - 1] = '\0';
  if (lfEnds + crLfEnds > 0) form->lineEnd = crLfEnds >= lfEnds ? LineEnd::CrLf : LineEnd::Lf;
  return characters;
}

int EncodeText(const char* text, int count, TextEncoding form, char* out, int capacity) {
  int size = 0;
  auto put = [&](const char* bytes, int length) {
    for (int i = 0; i < length; ++i, ++size) {
      if (size < capacity) out[size] = bytes[i];
    }
  };
  const bool utf8 = form.form == TextForm::Utf8;
  const bool crLf = form.lineEnd == LineEnd::CrLf;
  if (utf8 && form.byteOrderMark) put(kByteOrderMark, kMarkLength);
  for (int i = 0; i < count; ++i) {
    auto byte = static_cast<uint8_t>(text[i]);
    char bytes[3];
    if (byte == '\n') {
      put(crLf ? "\r\n" : "\n", crLf ? 2 : 1);
    } else if (byte == '\r') {
      put(" ", 1);
    } else if (utf8) {
      put(bytes, Cp437ToUtf8(byte, bytes));
    } else {
      bytes[0] = static_cast<char>(byte);
      put(bytes, 1);
    }
  }
  return size;
}

void ResetFileEncodingForTests() {
  encoding = EncodingState{};
}

}  // namespace orvane
