/*
 * Expands a format string into a fixed buffer in one pass. FormatText copies plain characters,
 * parses each conversion into a Conversion record, takes the next argument and has PutField pad
 * the result to its width; integers go through PutNumber and Digits first. The text reaches the
 * buffer through Output, which drops the excess, so the parsing never checks for space. The
 * argument index moves only for a known conversion, so one copied as it stands takes none.
 */
#include "messages/format.h"

#include <cstring>

namespace orvane {
namespace {

// Output bounded by the caller's buffer; characters past it are dropped.
class Output {
 public:
  Output(char* out, std::size_t size)
      : out_(out), hasRoom_(out != nullptr && size > 0), limit_(hasRoom_ ? size - 1 : 0) {}
  void Put(char c) {
    // limit_ is size - 1, which keeps a byte for the NUL: with size 4, "abcdef" leaves "abc" and
    // Finish returns 3.
    if (length_ < limit_) out_[length_++] = c;
  }
  void Put(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Put(s[i]);
  }
  void Repeat(char c, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) Put(c);
  }
  std::size_t Finish() {
    if (hasRoom_) out_[length_] = '\0';
    return length_;
  }

 private:
  char* out_;
  // Must stay declared before limit_, whose initializer reads it.
  bool hasRoom_;
  std::size_t limit_;
  std::size_t length_ = 0;
};

struct Conversion {
  bool leftAlign = false;
  bool zeroPad = false;
  int width = 0;
  int precision = -1;  // -1: none given
  bool isLong = false;
  char letter = 0;  // the conversion character: d, s, x ...
};

constexpr int kMaxWidth = 255;  // no field can be wider than a message buffer

// Writes body padded to the field width; zeros go after any sign.
void PutField(Output& out, const Conversion& conv, const char* body, std::size_t length,
              bool numeric) {
  std::size_t width = static_cast<std::size_t>(conv.width);
  std::size_t pad = width > length ? width - length : 0;
  // Tested first, so left alignment overrides the 0 flag.
  if (conv.leftAlign) {
    out.Put(body, length);
    out.Repeat(' ', pad);
    return;
  }
  if (conv.zeroPad && numeric) {
    // For -42 under %05d, length is 3 and pad is 2: the sign goes out first, then "00", then "42",
    // giving "-0042".
    std::size_t sign = (length > 0 && body[0] == '-') ? 1 : 0;
    out.Put(body, sign);
    out.Repeat('0', pad);
    out.Put(body + sign, length - sign);
    return;
  }
  out.Repeat(' ', pad);
  out.Put(body, length);
}

// Digits of value in base 10 or 16, at least `minimum` of them.
std::size_t Digits(char* buffer, uint32_t value, unsigned base, bool upper, int minimum) {
  // The digits come out lowest first and are reversed at the end. Zero yields none by itself, so
  // the minimum of 1 supplies its "0" and a precision of 0 leaves it empty. At most 16 digits
  // result, whatever the precision, so with a sign they fit PutNumber's body.
  char reversed[16];
  std::size_t n = 0;
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  while (value != 0) {
    reversed[n++] = digits[value % base];
    value /= base;
  }
  while (n < static_cast<std::size_t>(minimum) && n < sizeof reversed) reversed[n++] = '0';
  for (std::size_t i = 0; i < n; ++i) buffer[i] = reversed[n - 1 - i];
  return n;
}

void PutNumber(Output& out, const Conversion& conv, const FormatArg& arg) {
  // A word is read as 16 bits and a long as 32, whatever the argument held,
  // as the original stack of words would have been read.
  int32_t raw = arg.number;
  bool isSigned = conv.letter == 'd' || conv.letter == 'i';
  uint32_t magnitude;
  bool negative = false;
  if (conv.isLong) {
    if (isSigned && raw < 0) {
      negative = true;
      // Negating as unsigned keeps the lowest value defined: -2147483648 gives 2147483648, which
      // int32_t cannot hold.
      magnitude = 0u - static_cast<uint32_t>(raw);
    } else {
      magnitude = static_cast<uint32_t>(raw);
    }
  } else {
    // 40000 becomes the word 0x9C40: %u prints 40000 and %d prints -25536.
    uint16_t word = static_cast<uint16_t>(raw);
    if (isSigned && static_cast<int16_t>(word) < 0) {
      negative = true;
      magnitude = static_cast<uint32_t>(-static_cast<int32_t>(static_cast<int16_t>(word)));
    } else {
      magnitude = word;
    }
  }
  unsigned base = (conv.letter == 'x' || conv.letter == 'X') ? 16 : 10;
  char body[24];
  std::size_t length = 0;
  if (negative) body[length++] = '-';
  int minimum = conv.precision < 0 ? 1 : conv.precision;
  length += Digits(body + length, magnitude, base, conv.letter == 'X', minimum);
  Conversion field = conv;
  // A precision cancels the 0 flag: 5 under %06.3d is "005" behind three blanks.
  if (conv.precision >= 0) field.zeroPad = false;
  PutField(out, field, body, length, true);
}

bool IsIntegerConversion(char c) {
  return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'c';
}

}  // namespace

std::size_t FormatText(char* out, std::size_t size, const char* format,
                       std::span<const FormatArg> args) {
  Output output(out, size);
  std::size_t next = 0;
  const char* p = format == nullptr ? "" : format;
  while (*p != '\0') {
    if (*p != '%') {
      output.Put(*p++);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      output.Put('%');
      ++p;
      continue;
    }
    Conversion conv;
    for (;; ++p) {
      if (*p == '-')
        conv.leftAlign = true;
      else if (*p == '0')
        conv.zeroPad = true;
      else
        break;
    }
    while (*p >= '0' && *p <= '9') {
      conv.width = conv.width * 10 + (*p++ - '0');
      // Clamping after each digit keeps a long run of digits from overflowing the int.
      if (conv.width > kMaxWidth) conv.width = kMaxWidth;
    }
    if (*p == '.') {
      ++p;
      conv.precision = 0;
      while (*p >= '0' && *p <= '9') {
        conv.precision = conv.precision * 10 + (*p++ - '0');
        if (conv.precision > kMaxWidth) conv.precision = kMaxWidth;
      }
    }
    if (*p == 'l') {
      conv.isLong = true;
      ++p;
    }
    conv.letter = *p;
    bool known = conv.letter == 's' || IsIntegerConversion(conv.letter);
    if (conv.isLong && !(conv.letter == 'd' || conv.letter == 'u' || conv.letter == 'x' ||
                         conv.letter == 'X' || conv.letter == 'i')) {
      known = false;
    }
    if (!known) {
      // Written as it stands: %n, %*d, %p, a trailing % and the like.
      const char* end = *p == '\0' ? p : p + 1;
      output.Put(start, static_cast<std::size_t>(end - start));
      // At the end of the format p stays on the NUL, so the outer loop stops there.
      p = end;
      continue;
    }
    ++p;
    const FormatArg* arg = next < args.size() ? &args[next] : nullptr;
    if (arg != nullptr) ++next;
    if (conv.letter == 's') {
      const char* text =
          (arg != nullptr && arg->kind == FormatArg::Kind::Text) ? arg->text : nullptr;
      if (text == nullptr) text = "";
      // With a precision, strnlen reads no further than that many bytes, so the text needs no NUL
      // within them.
      std::size_t length = conv.precision >= 0 ? strnlen(text, conv.precision) : std::strlen(text);
      PutField(output, conv, text, length, false);
    } else if (arg == nullptr || arg->kind == FormatArg::Kind::Text) {
      // The width still applies: %5d without an argument gives five blanks.
      PutField(output, conv, "", 0, false);
    } else if (conv.letter == 'c') {
      char c = static_cast<char>(arg->number & 0xFF);
      // A zero character gives an empty body, since a NUL in the output would end the text early.
      PutField(output, conv, &c, c == '\0' ? 0 : 1, false);
    } else {
      PutNumber(output, conv, *arg);
    }
  }
  return output.Finish();
}

}  // namespace orvane
