#include "runtime/terminal/terminfo_parameters.h"

#include <cstdio>
#include <cstring>

namespace orvane {
namespace {

constexpr int kStackDepth = 20;  // as deep as the library's

struct Evaluation {
  char* out = nullptr;
  size_t room = 0;
  size_t length = 0;
  int stack[kStackDepth] = {};
  int depth = 0;
  bool refused = false;

  void Push(int value) {
    if (depth == kStackDepth) {
      refused = true;
      return;
    }
    stack[depth++] = value;
  }
  // An empty stack gives 0, as the library's does.
  int Pop() { return depth > 0 ? stack[--depth] : 0; }
  void Put(char c) {
    if (length + 1 >= room) {
      refused = true;
      return;
    }
    out[length++] = c;
  }
};

// Writes value by a printf conversion: plain %d by hand, the rest (flags,
// width, precision, %o %x %X) through snprintf, since they are rare.
void PutNumber(Evaluation& e, const char* form, size_t formLength, char conversion, int value) {
  if (formLength == 0 && conversion == 'd') {
    char digits[12];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : value;
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) e.Put('-');
    while (n > 0) e.Put(digits[--n]);
    return;
  }
  char format[24];
  if (formLength + 3 > sizeof format) {
    e.refused = true;
    return;
  }
  format[0] = '%';
  for (size_t i = 0; i < formLength; ++i) format[1 + i] = form[i];
  format[1 + formLength] = conversion;
  format[2 + formLength] = '\0';
  char text[64];
  const int n = std::snprintf(text, sizeof text, format, value);
  if (n < 0 || static_cast<size_t>(n) >= sizeof text) {
    e.refused = true;
    return;
  }
  for (int i = 0; i < n; ++i) e.Put(text[i]);
}

// Skips from just after %t (when its condition is false) or %e (after a
// part that ran) to the text that runs next: past the matching %e (only
// when wanted) or %;, over nested conditionals. Null when it never comes.
const char* SkipPart(const char* p, bool stopAtElse) {
  int level = 0;
  while (*p != '\0') {
    if (*p++ != '%') continue;
    const char op = *p;
    if (op == '\0') return nullptr;
    ++p;
    if (op == '?') {
      ++level;
    } else if (op == ';') {
      if (level == 0) return p;
      --level;
    } else if (op == 'e' && level == 0 && stopAtElse) {
      return p;
    }
  }
  return nullptr;
}

}  // namespace

int FillTerminfoParameters(const char* s, int a, int b, char* out, size_t room) {
  if (s == nullptr || out == nullptr || room == 0) return -1;
  // Without %p the library takes the parameters the termcap way (pushed
  // for each %d to pop in turn): that form is its own.
  if (std::strstr(s, "%p") == nullptr) {
    for (const char* q = std::strchr(s, '%'); q != nullptr; q = std::strchr(q + 2, '%')) {
      if (q[1] != '%') return -1;
      if (q[1] == '\0') break;
    }
  }
  Evaluation e;
  e.out = out;
  e.room = room;
  int parameters[9] = {a, b};
  bool incremented = false;
  const char* p = s;
  while (*p != '\0' && !e.refused) {
    if (*p != '%') {
      e.Put(*p++);
      continue;
    }
    ++p;
    const char op = *p++;
    switch (op) {
      case '%':
        e.Put('%');
        break;
      case 'p':
        if (*p < '1' || *p > '9') return -1;
        e.Push(parameters[*p++ - '1']);
        break;
      case '\'':
        if (p[0] == '\0' || p[1] != '\'') return -1;
        e.Push(static_cast<unsigned char>(p[0]));
        p += 2;
        break;
      case '{': {
        int value = 0;
        bool digits = false;
        while (*p >= '0' && *p <= '9') {
          if (value > 100000000) return -1;
          value = value * 10 + (*p++ - '0');
          digits = true;
        }
        if (!digits || *p++ != '}') return -1;
        e.Push(value);
        break;
      }
      case 'c': {
        const int value = e.Pop();
        // The library sends a NUL as 0200; left to it.
        if ((value & 0xFF) == 0) return -1;
        e.Put(static_cast<char>(value));
        break;
      }
      case 'i':
        // Once only, as the library takes it (%i%i counts once).
        if (!incremented) ++parameters[0], ++parameters[1];
        incremented = true;
        break;
      case '+':
      case '-':
      case '*':
      case '/':
      case 'm':
      case '&':
      case '|':
      case '^':
      case '=':
      case '<':
      case '>':
      case 'A':
      case 'O': {
        const int y = e.Pop(), x = e.Pop();
        // Unsigned sums wrap where signed ones would overflow.
        const auto ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
        int value = 0;
        switch (op) {
          case '+':
            value = static_cast<int>(ux + uy);
            break;
          case '-':
            value = static_cast<int>(ux - uy);
            break;
          case '*':
            value = static_cast<int>(ux * uy);
            break;
          case '/':
            value = y == 0 || (x == -2147483647 - 1 && y == -1) ? 0 : x / y;
            break;
          case 'm':
            value = y == 0 || (x == -2147483647 - 1 && y == -1) ? 0 : x % y;
            break;
          case '&':
            value = x & y;
            break;
          case '|':
            value = x | y;
            break;
          case '^':
            value = x ^ y;
            break;
          case '=':
            value = x == y;
            break;
          case '<':
            value = x < y;
            break;
          case '>':
            value = x > y;
            break;
          case 'A':
            value = x && y;
            break;
          case 'O':
            value = x || y;
            break;
          default:
            break;
        }
        e.Push(value);
        break;
      }
      case '!':
        e.Push(!e.Pop());
        break;
      case '~':
        e.Push(~e.Pop());
        break;
      case '?':
      case ';':
        break;
      case 't':
        if (e.Pop() == 0) {
          p = SkipPart(p, true);
          if (p == nullptr) return -1;
        }
        break;
      case 'e':
        p = SkipPart(p, false);
        if (p == nullptr) return -1;
        break;
      default: {
        // A printf conversion: %[[:]flags][width[.precision]]conversion.
        const char* form = p - 1;
        if (*form == ':') ++form;
        const char* q = form;
        while (*q == '-' || *q == '+' || *q == '#' || *q == ' ') ++q;
        while (*q >= '0' && *q <= '9') ++q;
        if (*q == '.') {
          ++q;
          while (*q >= '0' && *q <= '9') ++q;
        }
        const char conversion = *q;
        // A flag is taken only after ':' (or '#' and ' ', which cannot be
        // operators); strings (%s, %l) and variables (%P, %g) are the
        // library's.
        if (conversion != 'd' && conversion != 'o' && conversion != 'x' && conversion != 'X') {
          return -1;
        }
        if ((form[0] == '-' || form[0] == '+') && p[-1] != ':') return -1;
        PutNumber(e, form, static_cast<size_t>(q - form), conversion, e.Pop());
        p = q + 1;
        break;
      }
    }
  }
  if (e.refused) return -1;
  out[e.length] = '\0';
  return static_cast<int>(e.length);
}

}  // namespace orvane
