// The writer. The shadow holds, per cell, the byte and attribute the
// terminal shows, and per row whether it is known at all; a frame compares
// the memory screen's changed ranges with it, joins the cells that differ
// into runs over short gaps, and sends each run after the cheapest cursor
// move. Rows that moved (runtime/screen/screen.h TakeScreenMoves) are moved
// by the terminal first when that saves bytes, and the shadow with them.
#include "runtime/terminal/screen_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "runtime/core/cp437.h"
#include "runtime/screen/screen.h"

namespace orvane {
namespace {

// Equal cells between two that differ are sent along with them when there
// are at most this many: a cursor move costs about as much.
constexpr int kJoinGap = 4;
// A blank run is erased (ech) rather than written from this length on.
constexpr int kEraseRun = 10;
constexpr int kOutSize = 16384;
constexpr int kUnknown = -1;

struct WriterState {
  WriterCapabilities caps{};
  WriterGlyph glyphs[256]{};
  WriterSink sink = nullptr;
  WriterLook looks[256]{};
  WriterString foregrounds[16]{}, backgrounds[8]{};
  bool colour = false;
  uint8_t normal = NormalAttribute;
  // The shadow: character | attribute << 8 per cell, rows of `columns` cells.
  uint16_t cells[MaxScreenRows * MaxScreenColumns];
  bool known[MaxScreenRows] = {};
  int rows = 0, columns = 0;
  bool cleared = false;  // false: the next frame clears the terminal first
  // Columns to compare besides the memory screen's changes (rows the
  // terminal moved: their cells outside the rectangle moved too).
  int extraFirst[MaxScreenRows], extraLast[MaxScreenRows];
  // The terminal's state: the cursor (kUnknown when not known), the
  // attribute its text is drawn in, the line-drawing set.
  int row = kUnknown, column = kUnknown;
  int pen = kUnknown;
  int lineDrawing = kUnknown;
  int cursorShown = kUnknown;
  bool usesLineDrawing = false;
  bool sgr0EndsLineDrawing = false;  // its string holds rmacs's
  char out[kOutSize];
  int used = 0;
};
WriterState writer;

uint16_t Packed(const uint8_t* cell) {
  return static_cast<uint16_t>(cell[0] | cell[1] << 8);
}

uint16_t* ShadowRow(int r) {
  return writer.cells + r * writer.columns;
}

// --- Output ----------------------------------------------------------------------

void Flush() {
  if (writer.used > 0 && writer.sink != nullptr) writer.sink(writer.out, writer.used);
  writer.used = 0;
}

void Put(const char* bytes, int n) {
  if (writer.used + n > kOutSize) Flush();
  std::memcpy(writer.out + writer.used, bytes, n);
  writer.used += n;
}

// A glyph: its four bytes copied whole, the length counted.
void PutGlyph(const WriterGlyph& g) {
  if (writer.used + 4 > kOutSize) Flush();
  std::memcpy(writer.out + writer.used, g.bytes, 4);
  writer.used += g.length;
}

void Put(const WriterString& s) {
  Put(s.bytes, s.length);
}

bool Has(const WriterString& s) {
  return s.length > 0;
}

int Decimal(int value, char* out) {
  // Rows and columns: at most three digits.
  if (value < 10) {
    out[0] = static_cast<char>('0' + value);
    return 1;
  }
  if (value < 100) {
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
    return 2;
  }
  if (value < 1000) {
    out[0] = static_cast<char>('0' + value / 100);
    out[1] = static_cast<char>('0' + value / 10 % 10);
    out[2] = static_cast<char>('0' + value % 10);
    return 3;
  }
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

void PutTemplate(const WriterTemplate& t, int a, int b = 0) {
  // Filled where it goes: the texts and two numbers fit in this much.
  constexpr int kLongest = 3 * WriterStringMax + 64;
  if (writer.used + kLongest > kOutSize) Flush();
  writer.used += FillTemplate(t, a, b, writer.out + writer.used);
}

int Digits(int value) {
  return value < 10 ? 1 : value < 100 ? 2 : 3;
}

// A template the library fills: its cost is the length it fills.
[[gnu::noinline]] int FilledCost(const WriterTemplate& t, int a, int b) {
  char text[64];
  return t.fill(a, b, text);
}

inline int TemplateCost(const WriterTemplate& t, int a, int b = 0) {
  if (t.fill != nullptr) return FilledCost(t, a, b);
  int n = t.texts[0].length + t.texts[1].length + Digits(a + t.offset);
  if (t.parameters >= 2) n += t.texts[2].length + Digits(b + t.offset);
  return n;
}

// --- The pen ---------------------------------------------------------------------

// Whether s is one control sequence of numbers ending in m (\E[37m).
bool NumericSgr(const char* s, int n) {
  if (n < 3 || s[0] != '\033' || s[1] != '[' || s[n - 1] != 'm') return false;
  for (int i = 2; i < n - 1; ++i) {
    if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return false;
  }
  return true;
}

// The strings of one change of attribute, the numeric ones joined into one
// sequence (\E[97;44m for \E[97m\E[44m).
struct PenChange {
  char bytes[4 * WriterStringMax];
  int length = 0;
  int lastStart = -1;  // where the last string added starts, when numeric

  void Add(const WriterString& s) {
    if (s.length == 0) return;
    const char* start = s.bytes;
    int n = s.length;
    // sgr0 may be text and then a numeric sequence (\E(B\E[m).
    if (lastStart >= 0 && NumericSgr(start, n)) {
      bytes[length - 1] = ';';
      std::memcpy(bytes + length, start + 2, n - 2);
      length += n - 2;
      return;
    }
    const char* tail = start + n;
    const char* numeric = nullptr;
    for (const char* p = start; p < tail; ++p) {
      if (p[0] == '\033' && NumericSgr(p, static_cast<int>(tail - p))) numeric = p;
    }
    lastStart = numeric != nullptr ? length + static_cast<int>(numeric - start) : -1;
    std::memcpy(bytes + length, start, n);
    length += n;
  }
};

// Sets the attribute text is drawn in: only what changes, or everything
// after sgr0 when a flag must go off.
void SetPen(int attribute) {
  if (writer.pen == attribute) return;
  const WriterLook& to = writer.looks[attribute];
  bool fresh = writer.pen == kUnknown;
  const WriterLook from = fresh ? WriterLook{0, -2, -2} : writer.looks[writer.pen];
  PenChange change;
  if (fresh || (from.flags & ~to.flags) != 0) {
    change.Add(writer.caps.sgr0);
    fresh = true;
    writer.lineDrawing = writer.sgr0EndsLineDrawing ? 0 : kUnknown;
  }
  const uint8_t on = fresh ? to.flags : to.flags & ~from.flags;
  if (on & LookBold) change.Add(writer.caps.bold);
  if (on & LookBlink) change.Add(writer.caps.blink);
  if (on & LookUnderline) change.Add(writer.caps.underline);
  if (on & LookReverse) change.Add(writer.caps.reverse);
  if (writer.colour) {
    if (to.foreground >= 0 && (fresh || to.foreground != from.foreground)) {
      change.Add(writer.foregrounds[to.foreground]);
    }
    if (to.background >= 0 && (fresh || to.background != from.background)) {
      change.Add(writer.backgrounds[to.background]);
    }
  }
  Put(change.bytes, change.length);
  writer.pen = attribute;
}

// Whether the terminal erases in attribute's look: with the background
// colour (bce), or plain text without colours.
bool Erasable(int attribute) {
  const WriterLook& look = writer.looks[attribute];
  if (look.flags != 0) return false;
  if (!writer.colour) return true;
  return writer.caps.bce;
}

// --- Cursor moves ----------------------------------------------------------------

// Moving right along row r from the cursor by sending again the cells it
// passes: possible when the terminal shows them in the pen's attribute as
// one-byte glyphs of the set in use; their count, or -1.
int ResendCost(int r, int to, int limit) {
  if (writer.row != r || writer.column >= to || !writer.known[r]) return -1;
  if (to - writer.column > limit) return -1;
  const uint16_t* shadow = ShadowRow(r);
  for (int c = writer.column; c < to; ++c) {
    const int attribute = shadow[c] >> 8;
    const WriterGlyph& g = writer.glyphs[shadow[c] & 0xFF];
    if (attribute != writer.pen || g.length != 1 || (g.lineDrawing ? 1 : 0) != writer.lineDrawing) {
      return -1;
    }
  }
  return to - writer.column;
}

// A way along the cursor's row from column `from` to `to`, not sending
// cells: its cost in bytes, and how.
enum class Across { Stay, Forward, Back, BackMany, Return, ReturnForward };

struct AcrossMove {
  int cost;
  Across how;
};

AcrossMove Along(int from, int to) {
  const WriterCapabilities& caps = writer.caps;
  if (from == to) return {0, Across::Stay};
  AcrossMove best{1 << 20, Across::Stay};
  auto consider = [&best](int cost, Across how) {
    if (cost < best.cost) best = {cost, how};
  };
  if (to > from && caps.cuf.parameters > 0)
    consider(TemplateCost(caps.cuf, to - from), Across::Forward);
  if (to < from && Has(caps.cub1)) consider((from - to) * caps.cub1.length, Across::Back);
  if (to < from && caps.cub.parameters > 0)
    consider(TemplateCost(caps.cub, from - to), Across::BackMany);
  if (Has(caps.cr)) {
    if (to == 0) consider(caps.cr.length, Across::Return);
    if (to > 0 && caps.cuf.parameters > 0) {
      consider(caps.cr.length + TemplateCost(caps.cuf, to), Across::ReturnForward);
    }
  }
  return best;
}

void SendAlong(const AcrossMove& move, int from, int to) {
  const WriterCapabilities& caps = writer.caps;
  switch (move.how) {
    case Across::Stay:
      break;
    case Across::Forward:
      PutTemplate(caps.cuf, to - from);
      break;
    case Across::Back:
      for (int i = to; i < from; ++i) Put(caps.cub1);
      break;
    case Across::BackMany:
      PutTemplate(caps.cub, from - to);
      break;
    case Across::Return:
      Put(caps.cr);
      break;
    case Across::ReturnForward:
      Put(caps.cr);
      PutTemplate(caps.cuf, to);
      break;
  }
}

// The cost of moving the cursor from its row to row r in its column, or -1.
// cud1 (a line feed on most terminals) cannot scroll here: the cursor goes
// down only to a row of the screen, and the scroll region is the screen.
int UpDownCost(int r) {
  const WriterCapabilities& caps = writer.caps;
  const int n = std::abs(r - writer.row);
  int best = -1;
  auto consider = [&best](int cost) {
    if (best < 0 || cost < best) best = cost;
  };
  if (r > writer.row) {
    if (Has(caps.cud1)) consider(n * caps.cud1.length);
    if (caps.cud.parameters > 0) consider(TemplateCost(caps.cud, n));
  } else {
    if (Has(caps.cuu1)) consider(n * caps.cuu1.length);
    if (caps.cuu.parameters > 0) consider(TemplateCost(caps.cuu, n));
  }
  return best;
}

void SendUpDown(int r) {
  const WriterCapabilities& caps = writer.caps;
  const int n = std::abs(r - writer.row);
  if (r > writer.row) {
    const bool many = caps.cud.parameters > 0 &&
                      !(Has(caps.cud1) && n * caps.cud1.length <= TemplateCost(caps.cud, n));
    if (many) {
      PutTemplate(caps.cud, n);
    } else {
      for (int i = 0; i < n; ++i) Put(caps.cud1);
    }
  } else {
    const bool many = caps.cuu.parameters > 0 &&
                      !(Has(caps.cuu1) && n * caps.cuu1.length <= TemplateCost(caps.cuu, n));
    if (many) {
      PutTemplate(caps.cuu, n);
    } else {
      for (int i = 0; i < n; ++i) Put(caps.cuu1);
    }
  }
}

// Moves the cursor the cheapest way: addressed, along its row (or by
// sending again the cells it passes), or up or down and then along.
void MoveTo(int r, int c) {
  if (writer.row == r && writer.column == c) return;
  int best = TemplateCost(writer.caps.cup, r, c);
  enum { Cup, Resend, Row, Column } how = Cup;
  AcrossMove across{};
  const bool known = writer.row != kUnknown && writer.column != kUnknown;
  if (known && writer.row == r) {
    across = Along(writer.column, c);
    if (across.cost < best) {
      best = across.cost;
      how = Row;
    }
    const int resend = ResendCost(r, c, best);
    if (resend >= 0 && resend < best) {
      best = resend;
      how = Resend;
    }
  } else if (known) {
    const int upDown = UpDownCost(r);
    if (upDown >= 0 && upDown < best) {
      const AcrossMove then = Along(writer.column, c);
      if (upDown + then.cost < best) {
        best = upDown + then.cost;
        across = then;
        how = Column;
      }
    }
  }
  switch (how) {
    case Cup:
      PutTemplate(writer.caps.cup, r, c);
      break;
    case Resend: {
      const uint16_t* shadow = ShadowRow(r);
      for (int i = writer.column; i < c; ++i) Put(writer.glyphs[shadow[i] & 0xFF].bytes, 1);
      break;
    }
    case Row:
      SendAlong(across, writer.column, c);
      break;
    case Column:
      SendUpDown(r);
      SendAlong(across, writer.column, c);
      break;
  }
  writer.row = r;
  writer.column = c;
}

// --- Cells -----------------------------------------------------------------------

void SetLineDrawing(bool on) {
  const int want = on ? 1 : 0;
  if (writer.lineDrawing == want) return;
  Put(on ? writer.caps.smacs : writer.caps.rmacs);
  writer.lineDrawing = want;
}

// Sends one cell at the cursor (placed at (r, c) before).
void PutCell(int r, int c, const uint8_t* cell) {
  if (writer.pen != cell[1]) SetPen(cell[1]);
  const WriterGlyph& g = writer.glyphs[cell[0]];
  if (writer.usesLineDrawing) SetLineDrawing(g.lineDrawing);
  const bool lastColumn = c == writer.columns - 1;
  if (!lastColumn) {
    PutGlyph(g);
    ShadowRow(r)[c] = Packed(cell);
    writer.column = c + 1;
    return;
  }
  // The bottom-right cell on a terminal that scrolls as soon as it is
  // written: with the margins off for it.
  const bool guard = lastColumn && r == writer.rows - 1 && writer.caps.am && !writer.caps.xenl;
  if (guard && !Has(writer.caps.rmam)) {
    ShadowRow(r)[c] = Packed(cell);  // cannot be written safely: left as it is
    return;
  }
  if (guard) Put(writer.caps.rmam);
  PutGlyph(g);
  if (guard) Put(writer.caps.smam);
  ShadowRow(r)[c] = Packed(cell);
  // After the last column the cursor waits to wrap, or has wrapped.
  writer.column = kUnknown;
  writer.row = kUnknown;
}

// Sends cells from column c of row r (the cursor there) up to `to`: the
// first whatever it is, then as long as they are in its attribute and set
// and come before the last column, with no blank run to weigh; the column
// reached.
int PutPlainCells(int r, const uint8_t* now, int c, int to, int weighedTo) {
  PutCell(r, c, now + c * 2);
  ++c;
  const int end = std::min(to, writer.columns - 1);
  if (c >= end) return c;
  if (writer.used + 4 * (end - c) > kOutSize) Flush();
  uint16_t* shadow = ShadowRow(r);
  const int pen = writer.pen;
  const bool blanksWeighed = Erasable(pen);
  const bool sets = writer.usesLineDrawing;
  const int set = writer.lineDrawing;
  char* out = writer.out + writer.used;
  const int from = c;
  for (; c < end; ++c) {
    const uint8_t* cell = now + c * 2;
    if (cell[1] != pen || (blanksWeighed && cell[0] == BlankCharacter && c >= weighedTo)) break;
    const WriterGlyph& g = writer.glyphs[cell[0]];
    if (sets && (g.lineDrawing ? 1 : 0) != set) break;
    std::memcpy(out, g.bytes, 4);
    out += g.length;
    shadow[c] = Packed(cell);
  }
  writer.used = static_cast<int>(out - writer.out);
  if (c > from) writer.column = c;
  return c;
}

// The end of the run of cells equal to column c's in the memory screen's row.
int EqualRunEnd(const uint8_t* now, int c, int to) {
  const uint16_t cell = Packed(now + c * 2);
  int end = c + 1;
  while (end < to && Packed(now + end * 2) == cell) ++end;
  return end;
}

// Sends columns from .. to - 1 of row r as the memory screen has them,
// erasing where that is cheaper; false when the rest of the row was erased.
bool PutRun(int r, const uint8_t* now, int from, int to) {
  uint16_t* shadow = ShadowRow(r);
  MoveTo(r, from);
  bool tailWeighed = false;
  // Blanks before this column were found not to be worth erasing: each
  // run of blanks is weighed once, not once a cell.
  int weighedTo = from;
  for (int c = from; c < to;) {
    const uint8_t* cell = now + c * 2;
    if (c < weighedTo || cell[0] != BlankCharacter || !Erasable(cell[1])) {
      if (writer.column != c || writer.row != r) MoveTo(r, c);
      c = PutPlainCells(r, now, c, to, weighedTo);
      continue;
    }
    const int blankEnd = EqualRunEnd(now, c, writer.columns);
    weighedTo = blankEnd;
    if (!tailWeighed && Has(writer.caps.el) && blankEnd == writer.columns) {
      tailWeighed = true;
      int differing = 0;
      for (int i = c; i < writer.columns; ++i) differing += shadow[i] != Packed(now + i * 2);
      if (differing > writer.caps.el.length) {
        MoveTo(r, c);
        SetPen(cell[1]);
        Put(writer.caps.el);
        for (int i = c; i < writer.columns; ++i) shadow[i] = Packed(now + i * 2);
        return false;
      }
    }
    if (writer.caps.ech.parameters > 0) {
      const int n = std::min(blankEnd, to) - c;
      if (n >= kEraseRun && c + n < writer.columns) {
        MoveTo(r, c);
        SetPen(cell[1]);
        PutTemplate(writer.caps.ech, n);
        for (int i = c; i < c + n; ++i) shadow[i] = Packed(cell);
        c += n;
        continue;
      }
    }
    MoveTo(r, c);
    PutCell(r, c, cell);
    ++c;
  }
  return true;
}

void WriteRow(int r, int first, int last) {
  const uint8_t* now = ScreenRowCells(r);
  uint16_t* shadow = ShadowRow(r);
  if (!writer.known[r]) {
    first = 0;
    last = writer.columns - 1;
    // Anything but what is there: every cell differs. The row counts as
    // known once it is written, so that no cell of it is sent again as a
    // cursor move before.
    for (int c = 0; c < writer.columns; ++c)
      shadow[c] = static_cast<uint16_t>(~Packed(now + c * 2));
  }
  last = std::min(last, writer.columns - 1);
  for (int c = std::max(first, 0); c <= last;) {
    // Four equal cells at a time, then one.
    while (c + 4 <= last + 1 && std::memcmp(shadow + c, now + c * 2, 8) == 0) c += 4;
    if (c > last) break;
    if (shadow[c] == Packed(now + c * 2)) {
      ++c;
      continue;
    }
    int end = c + 1;
    for (int d = c + 1; d <= last && d - end <= kJoinGap; ++d) {
      if (shadow[d] != Packed(now + d * 2)) end = d + 1;
    }
    if (!PutRun(r, now, c, end)) break;
    c = end;
  }
  writer.known[r] = true;
}

// --- Moves by the terminal --------------------------------------------------------

// What sending rows top .. bottom - 1 again would cost, were the shadow
// moved up by lines (down when negative) first, the rows brought in blank
// in fill: a byte a differing cell, and a cursor move for each run of them.
int DifferingAfter(int top, int bottom, int lines, uint16_t fill) {
  constexpr int kRunCost = 8;
  int cost = 0;
  for (int r = top; r < bottom; ++r) {
    const uint8_t* now = ScreenRowCells(r);
    const int from = r + lines;
    const bool inside = from >= top && from < bottom;
    const uint16_t* shadow = inside ? ShadowRow(from) : nullptr;
    int lastDiffering = -kJoinGap - 2;
    for (int c = 0; c < writer.columns; ++c) {
      if ((inside ? shadow[c] : fill) == Packed(now + c * 2)) continue;
      cost += c - lastDiffering > kJoinGap + 1 ? kRunCost + 1 : 1;
      lastDiffering = c;
    }
  }
  return cost;
}

// Moves rows top .. bottom - 1 of the terminal by lines (up when > 0):
// through a scroll region, or by deleting and inserting lines.
bool SendMove(int top, int bottom, int lines) {
  const WriterCapabilities& caps = writer.caps;
  const int n = std::abs(lines);
  const bool region = caps.csr.parameters > 0 && (lines > 0 ? Has(caps.ind) : Has(caps.ri));
  const bool insert =
      (Has(caps.il1) || caps.il.parameters > 0) && (Has(caps.dl1) || caps.dl.parameters > 0);
  // The whole screen scrolls without a region.
  const bool whole =
      top == 0 && bottom == writer.rows && (lines > 0 ? Has(caps.ind) : Has(caps.ri));
  if (region || whole) {
    if (!whole) {
      PutTemplate(caps.csr, top, bottom - 1);
      writer.row = writer.column = kUnknown;  // csr may home the cursor
    }
    MoveTo(lines > 0 ? bottom - 1 : top, 0);
    const WriterTemplate& many = lines > 0 ? caps.indn : caps.rin;
    if (n > 1 && many.parameters > 0) {
      PutTemplate(many, n);
    } else {
      for (int i = 0; i < n; ++i) Put(lines > 0 ? caps.ind : caps.ri);
    }
    if (!whole) PutTemplate(caps.csr, 0, writer.rows - 1);
    writer.row = writer.column = kUnknown;
    return true;
  }
  if (!insert) return false;
  auto lineOps = [&](const WriterString& one, const WriterTemplate& many) {
    if (n > 1 && many.parameters > 0) {
      PutTemplate(many, n);
    } else {
      for (int i = 0; i < n; ++i) Put(one);
    }
  };
  MoveTo(lines > 0 ? top : bottom - n, 0);
  lineOps(caps.dl1, caps.dl);
  MoveTo(lines > 0 ? bottom - n : top, 0);
  lineOps(caps.il1, caps.il);
  return true;
}

// A move of the memory screen's rows: made by the terminal when that costs
// fewer bytes than sending the cells again, and the shadow moved to match.
void MoveRows(const ScreenMove& move) {
  const int top = move.top, bottom = std::min(move.bottom, writer.rows), lines = move.lines;
  const int n = std::abs(lines);
  if (n == 0 || n >= bottom - top) return;
  for (int r = top; r < bottom; ++r) {
    if (!writer.known[r]) return;
  }
  // The rows brought in are blank in the fill when the terminal erases so.
  const bool erasable = Erasable(move.attribute);
  const uint16_t fill = static_cast<uint16_t>(BlankCharacter | move.attribute << 8);
  const int now = DifferingAfter(top, bottom, 0, fill);
  const int after =
      DifferingAfter(top, bottom, lines, erasable ? fill : static_cast<uint16_t>(~fill));
  constexpr int kMoveCost = 24;  // the region and its reset, the cursor, the scroll
  if (now - after <= kMoveCost) return;
  if (erasable) SetPen(move.attribute);
  if (!SendMove(top, bottom, lines)) return;
  const size_t rowBytes = static_cast<size_t>(writer.columns) * sizeof(uint16_t);
  if (lines > 0) {
    std::memmove(ShadowRow(top), ShadowRow(top + n), (bottom - top - n) * rowBytes);
  } else {
    std::memmove(ShadowRow(top + n), ShadowRow(top), (bottom - top - n) * rowBytes);
  }
  const int freedTop = lines > 0 ? bottom - n : top;
  for (int r = freedTop; r < freedTop + n; ++r) {
    std::fill(ShadowRow(r), ShadowRow(r) + writer.columns, fill);
    writer.known[r] = erasable;
  }
  for (int r = top; r < bottom; ++r) {
    writer.extraFirst[r] = 0;
    writer.extraLast[r] = writer.columns - 1;
  }
}

// Whether row r of the memory screen shows what shadow row s holds. The
// shadow packs a cell as the memory screen lays it out (character, then
// attribute, little-endian), so rows compare as bytes.
bool SameRow(int r, int s) {
  return std::memcmp(ScreenRowCells(r), ShadowRow(s), writer.columns * sizeof(uint16_t)) == 0;
}
static_assert(std::endian::native == std::endian::little,
              "the shadow's cells are compared as bytes");

uint64_t RowHash(const void* cells, int columns) {
  const uint8_t* bytes = static_cast<const uint8_t*>(cells);
  uint64_t h = 0xcbf29ce484222325u;
  const int n = columns * 2;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * 0x100000001b3u;
  }
  for (; i < n; ++i) h = (h ^ bytes[i]) * 0x100000001b3u;
  return h;
}

// Text that moved by whole rows without the memory screen saying so (the
// edit window draws its lines again when it scrolls): the longest stretch
// of rows that the shadow holds a few rows away, when at least two of them
// changed. Rows are told apart by hashes, then compared whole. Found as a
// move, which MoveRows makes when it saves bytes.
bool FindMovedRows(const bool* changed, const int* changedFirst, const int* changedLast,
                   ScreenMove* move) {
  constexpr int kFurthest = 4;
  static uint64_t now[MaxScreenRows], was[MaxScreenRows];
  // Only rows near the changed ones can take part.
  int low = writer.rows, high = -1;
  for (int r = 0; r < writer.rows; ++r) {
    if (changed[r]) low = std::min(low, r), high = r;
  }
  low = std::max(0, low - kFurthest);
  high = std::min(writer.rows - 1, high + kFurthest);
  // A shift is worth following only when two changed rows show it. A row
  // that moved shows, where it changed, what the shadow has k rows away:
  // that is compared first, since most frames (a popup opening) move nothing.
  struct Changed {
    int row, first, last;
    const uint8_t* cells;
  };
  static Changed rows[MaxScreenRows];
  int count = 0;
  for (int r = low; r <= high; ++r) {
    if (!changed[r]) continue;
    rows[count++] = {r, changedFirst[r], std::min(changedLast[r], writer.columns - 1),
                     ScreenRowCells(r)};
  }
  bool any = false;
  for (int k = -kFurthest; k <= kFurthest && !any; ++k) {
    int shown = 0;
    for (int i = 0; i < count && k != 0 && shown < 2; ++i) {
      const Changed& c = rows[i];
      const int s = c.row + k;
      if (s < low || s > high || !writer.known[s]) continue;
      const uint16_t* shadow = ShadowRow(s);
      if (shadow[c.first] != Packed(c.cells + c.first * 2) ||
          shadow[c.last] != Packed(c.cells + c.last * 2)) {
        continue;
      }
      shown += std::memcmp(c.cells + c.first * 2, shadow + c.first,
                           (c.last - c.first + 1) * sizeof(uint16_t)) == 0;
    }
    any = shown >= 2;
  }
  if (!any) return false;
  for (int r = low; r <= high; ++r) {
    now[r] = RowHash(ScreenRowCells(r), writer.columns);
    was[r] = writer.known[r] ? RowHash(ShadowRow(r), writer.columns) : ~now[r];
  }
  int best = 1;
  for (int k = -kFurthest; k <= kFurthest; ++k) {
    if (k == 0) continue;
    int start = -1, saved = 0;
    for (int r = low; r <= high + 1; ++r) {
      const int s = r + k;
      const bool match = r <= high && s >= low && s <= high && writer.known[r] && writer.known[s] &&
                         now[r] == was[s] && SameRow(r, s);
      if (match) {
        if (start < 0) start = r, saved = 0;
        saved += changed[r];
        continue;
      }
      if (start >= 0 && saved > best) {
        best = saved;
        // Rows start .. r - 1 take shadow rows start + k .. r - 1 + k.
        const int top = std::min(start, start + k), bottom = std::max(r, r + k);
        // The rows brought in are erased in the attribute of the middle of
        // the first of them, which a window's text has rather than its frame.
        const uint8_t* freed = ScreenRowCells(k > 0 ? r : start + k);
        *move = {top, 0, bottom, writer.columns, k, freed[writer.columns / 2 * 2 + 1]};
      }
      start = -1;
    }
  }
  return best > 1;
}

// --- Frames ----------------------------------------------------------------------

// The attribute most blank cells of the memory screen have, to clear in.
int CommonBlank(int rows, int columns) {
  static int counts[256];
  std::fill(counts, counts + 256, 0);
  for (int r = 0; r < rows; ++r) {
    const uint8_t* cells = ScreenRowCells(r);
    for (int c = 0; c < columns; ++c) {
      if (cells[c * 2] == BlankCharacter) ++counts[cells[c * 2 + 1]];
    }
  }
  int best = writer.normal;
  for (int a = 0; a < 256; ++a) {
    if (counts[a] > counts[best] && Erasable(a)) best = a;
  }
  return best;
}

void ClearIfNeeded(int rows, int columns) {
  if (writer.cleared && rows == writer.rows && columns == writer.columns) return;
  writer.rows = rows;
  writer.columns = columns;
  writer.pen = writer.lineDrawing = kUnknown;
  const int blankIn = CommonBlank(rows, columns);
  // The line-drawing set made ready, as some terminals need before use.
  if (writer.usesLineDrawing) Put(writer.caps.enacs);
  SetPen(blankIn);
  Put(writer.caps.clear);
  writer.row = writer.column = 0;
  // The terminal is blank in that attribute where it erases so; otherwise
  // every row is sent whole.
  const bool blank = Erasable(blankIn);
  std::fill(writer.cells, writer.cells + rows * columns,
            static_cast<uint16_t>(BlankCharacter | blankIn << 8));
  std::fill(writer.known, writer.known + MaxScreenRows, blank);
  writer.cleared = true;
}

void PlaceCursor() {
  const ScreenCursor cursor = GetScreenCursor();
  const int visible =
      cursor.visible && cursor.row < writer.rows && cursor.column < writer.columns ? 1 : 0;
  if (visible != writer.cursorShown) {
    const WriterString& s = visible ? writer.caps.cnorm : writer.caps.civis;
    Put(s);
    writer.cursorShown = visible;
  }
  if (visible) MoveTo(cursor.row, cursor.column);
}

}  // namespace

int FillTemplate(const WriterTemplate& t, int a, int b, char* out) {
  if (t.fill != nullptr) return t.fill(a, b, out);
  if (t.swapped) std::swap(a, b);
  // The texts are a few bytes: copied here rather than by calls.
  int n = 0;
  auto text = [&n, out](const WriterString& s) {
    for (int i = 0; i < s.length; ++i) out[n + i] = s.bytes[i];
    n += s.length;
  };
  text(t.texts[0]);
  n += Decimal(a + t.offset, out + n);
  text(t.texts[1]);
  if (t.parameters >= 2) {
    n += Decimal(b + t.offset, out + n);
    text(t.texts[2]);
  }
  return n;
}

void StartScreenWriter(const WriterCapabilities& capabilities, const WriterGlyph* glyphs,
                       WriterSink sink) {
  writer.caps = capabilities;
  std::memcpy(writer.glyphs, glyphs, sizeof writer.glyphs);
  writer.sink = sink;
  writer.used = 0;
  writer.usesLineDrawing = false;
  for (const WriterGlyph& g : writer.glyphs) writer.usesLineDrawing |= g.lineDrawing;
  const WriterString& sgr0 = writer.caps.sgr0;
  const WriterString& rmacs = writer.caps.rmacs;
  writer.sgr0EndsLineDrawing =
      Has(rmacs) && std::search(sgr0.bytes, sgr0.bytes + sgr0.length, rmacs.bytes,
                                rmacs.bytes + rmacs.length) != sgr0.bytes + sgr0.length;
  ForgetShadow();
}

void SetWriterLooks(const WriterLook* looks, const WriterString* foregrounds,
                    const WriterString* backgrounds, uint8_t normal) {
  std::memcpy(writer.looks, looks, sizeof writer.looks);
  writer.colour = foregrounds != nullptr && backgrounds != nullptr;
  if (writer.colour) {
    std::memcpy(writer.foregrounds, foregrounds, sizeof writer.foregrounds);
    std::memcpy(writer.backgrounds, backgrounds, sizeof writer.backgrounds);
  }
  writer.normal = normal;
  ForgetShadow();
}

void ForgetShadow() {
  writer.cleared = false;
  writer.row = writer.column = kUnknown;
  writer.pen = writer.lineDrawing = writer.cursorShown = kUnknown;
  std::fill(writer.known, writer.known + MaxScreenRows, false);
}

void WriteScreenFrame(int rows, int columns, const char* tail, size_t tailLength) {
  rows = std::min(rows, ScreenRows());
  columns = std::min(columns, ScreenColumns());
  const bool fresh = !writer.cleared || rows != writer.rows || columns != writer.columns;
  ClearIfNeeded(rows, columns);
  std::fill(writer.extraFirst, writer.extraFirst + rows, columns);
  std::fill(writer.extraLast, writer.extraLast + rows, -1);
  static int changedFirst[MaxScreenRows], changedLast[MaxScreenRows];
  static bool changed[MaxScreenRows];
  std::fill(changedFirst, changedFirst + rows, columns);
  std::fill(changedLast, changedLast + rows, -1);
  std::fill(changed, changed + rows, false);
  int changedRows = 0;
  int firstRow = 0, lastRow = -1;
  if (fresh) {
    firstRow = 0;
    lastRow = ScreenRows() - 1;
  } else if (!TakeChangedRows(&firstRow, &lastRow)) {
    lastRow = -1;
  }
  for (int r = firstRow; r <= lastRow; ++r) {
    int first = columns, last = -1;
    if (!TakeScreenChanges(r, &first, &last)) continue;
    if (r >= rows) continue;
    changedFirst[r] = first;
    changedLast[r] = last;
    changed[r] = writer.known[r] && std::memcmp(ScreenRowCells(r) + first * 2, ShadowRow(r) + first,
                                                (std::min(last, columns - 1) - first + 1) * 2) != 0;
    changedRows += changed[r];
  }
  if (fresh) {
    std::fill(changedFirst, changedFirst + rows, 0);
    std::fill(changedLast, changedLast + rows, columns - 1);
  }
  ScreenMove moves[MaxScreenMoves];
  const int moveCount = TakeScreenMoves(moves);
  for (int i = 0; i < moveCount && !fresh; ++i) MoveRows(moves[i]);
  ScreenMove found{};
  if (moveCount == 0 && !fresh && changedRows >= 3 &&
      FindMovedRows(changed, changedFirst, changedLast, &found)) {
    MoveRows(found);
  }
  for (int r = 0; r < rows; ++r) {
    int first = changedFirst[r], last = changedLast[r];
    first = std::min(first, writer.extraFirst[r]);
    last = std::max(last, writer.extraLast[r]);
    if (first <= last || !writer.known[r]) WriteRow(r, first, last);
  }
  PlaceCursor();
  if (tail != nullptr) Put(tail, static_cast<int>(tailLength));
  Flush();
}

void WriteSingleLine(const char* text, int columns) {
  ForgetShadow();
  writer.pen = writer.lineDrawing = kUnknown;
  Put(writer.caps.sgr0);
  Put(writer.caps.clear);
  Put(writer.caps.civis);
  const int n = std::min(static_cast<int>(std::strlen(text)), columns);
  for (int i = 0; i < n; ++i) {
    const WriterGlyph& g = writer.glyphs[static_cast<uint8_t>(text[i])];
    if (g.lineDrawing) {
      Put("?", 1);
    } else {
      Put(g.bytes, g.length);
    }
  }
  Flush();
  ForgetShadow();
  writer.cursorShown = 0;
}

}  // namespace orvane
