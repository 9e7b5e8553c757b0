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
  bool hasRoom_;
  std::size_t limit_;
  std::size_t length_ = 0;
};

struct Spec {
  bool leftAlign = false;
  bool zeroPad = false;
  int width = 0;
  int precision = -1;  // -1: none given
  bool isLong = false;
  char conversion = 0;
};

constexpr int kMaxWidth = 255;  // no field can be wider than a message buffer

// Writes body padded to the field width; zeros go after any sign.
void PutField(Output& out, const Spec& spec, const char* body, std::size_t length,
              bool numeric) {
  std::size_t width = static_cast<std::size_t>(spec.width);
  std::size_t pad = width > length ? width - length : 0;
  if (spec.leftAlign) {
    out.Put(body, length);
    out.Repeat(' ', pad);
    return;
  }
  if (spec.zeroPad && numeric) {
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

void PutNumber(Output& out, const Spec& spec, const FormatArg& arg) {
  // A word is read as 16 bits and a long as 32, whatever the argument held,
  // as the original stack of words would have been read.
  int32_t raw = arg.number;
  bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
  uint32_t magnitude;
  bool negative = false;
  if (spec.isLong) {
    if (isSigned && raw < 0) {
      negative = true;
      magnitude = 0u - static_cast<uint32_t>(raw);
    } else {
      magnitude = static_cast<uint32_t>(raw);
    }
  } else {
    uint16_t word = static_cast<uint16_t>(raw);
    if (isSigned && static_cast<int16_t>(word) < 0) {
      negative = true;
      magnitude = static_cast<uint32_t>(-static_cast<int32_t>(static_cast<int16_t>(word)));
    } else {
      magnitude = word;
    }
  }
  unsigned base = (spec.conversion == 'x' || spec.conversion == 'X') ? 16 : 10;
  char body[24];
  std::size_t length = 0;
  if (negative) body[length++] = '-';
  int minimum = spec.precision < 0 ? 1 : spec.precision;
  length += Digits(body + length, magnitude, base, spec.conversion == 'X', minimum);
  Spec field = spec;
  if (spec.precision >= 0) field.zeroPad = false;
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
    Spec spec;
    for (;; ++p) {
      if (*p == '-') spec.leftAlign = true;
      else if (*p == '0') spec.zeroPad = true;
      else break;
    }
    while (*p >= '0' && *p <= '9') {
      spec.width = spec.width * 10 + (*p++ - '0');
      if (spec.width > kMaxWidth) spec.width = kMaxWidth;
    }
    if (*p == '.') {
      ++p;
      spec.precision = 0;
      while (*p >= '0' && *p <= '9') {
        spec.precision = spec.precision * 10 + (*p++ - '0');
        if (spec.precision > kMaxWidth) spec.precision = kMaxWidth;
      }
    }
    if (*p == 'l') {
      spec.isLong = true;
      ++p;
    }
    spec.conversion = *p;
    bool known = spec.conversion == 's' || IsIntegerConversion(spec.conversion);
    if (spec.isLong && !(spec.conversion == 'd' || spec.conversion == 'u' ||
                         spec.conversion == 'x' || spec.conversion == 'X' ||
                         spec.conversion == 'i')) {
      known = false;
    }
    if (!known) {
      // Written as it stands: %n, %*d, %p, a trailing % and the like.
      const char* end = *p == '\0' ? p : p + 1;
      output.Put(start, static_cast<std::size_t>(end - start));
      p = end;
      continue;
    }
    ++p;
    const FormatArg* arg = next < args.size() ? &args[next] : nullptr;
    if (arg != nullptr) ++next;
    if (spec.conversion == 's') {
      const char* text = (arg != nullptr && arg->kind == FormatArg::Kind::Text) ? arg->text : nullptr;
      if (text == nullptr) text = "";
      std::size_t length = spec.precision >= 0 ? strnlen(text, spec.precision) : std::strlen(text);
      PutField(output, spec, text, length, false);
    } else if (arg == nullptr || arg->kind == FormatArg::Kind::Text) {
      PutField(output, spec, "", 0, false);
    } else if (spec.conversion == 'c') {
      char c = static_cast<char>(arg->number & 0xFF);
      PutField(output, spec, &c, c == '\0' ? 0 : 1, false);
    } else {
      PutNumber(output, spec, *arg);
    }
  }
  return output.Finish();
}

}  // namespace orvane
