#include "runtime/terminal/terminal_cells.h"

#include <cstring>

#include "runtime/core/cp437.h"
#include "runtime/screen/screen.h"

namespace orvane {
namespace {

constexpr int kCellBytes = 2;
// Equal cells between two that differ are given along with them when there
// are at most this many: one call of curses costs more than a few cells.
constexpr int kJoinGap = 4;
constexpr int kCachedCells = 512;
constexpr int kRunCells = 64;  // cells given to curses in one call at most

struct CellsState {
  bool utf8 = false;
  CellLook looks[256] = {};
  chtype narrow[256] = {};  // each byte outside UTF-8: itself, a line-drawing character or '?'
  // The cells curses was last given, rows of `columns` cells one after the
  // other as on the memory screen; a row not known goes over whole.
  uint8_t handed[MaxScreenRows * MaxScreenColumns * kCellBytes];
  int columns = 0;
  bool known[MaxScreenRows] = {};
  // Curses cells by byte and attribute, built on first use. A screen uses a
  // few hundred such pairs; a small table keeps the memory they take small.
  cchar_t wide[kCachedCells];
  uint16_t wideKey[kCachedCells];
  bool wideBuilt[kCachedCells] = {};
  bool pairDefined[256] = {};
  cchar_t wideRun[kRunCells];
  chtype narrowRun[kRunCells];
};
CellsState cells;

// Outside UTF-8: line drawing, shades and arrows through the terminal's
// alternate characters; other bytes above 0x7E, and the control glyphs, as '?'.
void BuildNarrowCharacters() {
  for (int b = 0; b < 256; ++b) cells.narrow[b] = b >= 0x20 && b < 0x7F ? b : '?';
  cells.narrow[0x00] = cells.narrow[0xFF] = ' ';
  const struct {
    const char* bytes;
    chtype acs;
  } kAcs[] = {
      {"\xB3\xBA", ACS_VLINE},
      {"\xC4\xCD", ACS_HLINE},
      {"\xDA\xC9\xD5\xD6", ACS_ULCORNER},
      {"\xBF\xBB\xB8\xB7", ACS_URCORNER},
      {"\xC0\xC8\xD4\xD3", ACS_LLCORNER},
      {"\xD9\xBC\xBE\xBD", ACS_LRCORNER},
      {"\xC3\xCC\xC6\xC7", ACS_LTEE},
      {"\xB4\xB9\xB5\xB6", ACS_RTEE},
      {"\xC2\xCB\xD1\xD2", ACS_TTEE},
      {"\xC1\xCA\xCF\xD0", ACS_BTEE},
      {"\xC5\xCE\xD7\xD8", ACS_PLUS},
      {"\xB0\xB1\xB2", ACS_CKBOARD},
      {"\xDB", ACS_BLOCK},
      {"\x18\x1E", ACS_UARROW},
      {"\x19\x1F", ACS_DARROW},
      {"\x1A\x10", ACS_RARROW},
      {"\x1B\x11", ACS_LARROW},
  };
  for (const auto& entry : kAcs) {
    for (const char* p = entry.bytes; *p != '\0'; ++p)
      cells.narrow[static_cast<uint8_t>(*p)] = entry.acs;
  }
}

const CellLook& Look(uint8_t attribute) {
  const CellLook& look = cells.looks[attribute];
  if (look.pair > 0 && look.pair < 256 && !cells.pairDefined[look.pair]) {
    init_pair(look.pair, look.foreground, look.background);
    cells.pairDefined[look.pair] = true;
  }
  return look;
}

const cchar_t& WideCell(uint8_t character, uint8_t attribute) {
  const auto key = static_cast<uint16_t>(attribute << 8 | character);
  const unsigned slot = (key * 40503u >> 6) % kCachedCells;
  cchar_t& cell = cells.wide[slot];
  if (!cells.wideBuilt[slot] || cells.wideKey[slot] != key) {
    const CellLook& look = Look(attribute);
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(character)), 0};
    setcchar(&cell, text, look.attributes, look.pair, nullptr);
    cells.wideKey[slot] = key;
    cells.wideBuilt[slot] = true;
  }
  return cell;
}

chtype NarrowCell(uint8_t character, uint8_t attribute) {
  const CellLook& look = Look(attribute);
  return cells.narrow[character] | look.attributes | COLOR_PAIR(look.pair);
}

// Cells from..to - 1 of a row, as they are now.
void Give(int row, const uint8_t* now, int from, int to) {
  for (; to - from > kRunCells; from += kRunCells) Give(row, now, from, from + kRunCells);
  const int n = to - from;
  if (cells.utf8) {
    for (int i = 0; i < n; ++i) {
      const uint8_t* cell = now + (from + i) * kCellBytes;
      cells.wideRun[i] = WideCell(cell[0], cell[1]);
    }
    mvwadd_wchnstr(stdscr, row, from, cells.wideRun, n);
  } else {
    for (int i = 0; i < n; ++i) {
      const uint8_t* cell = now + (from + i) * kCellBytes;
      cells.narrowRun[i] = NarrowCell(cell[0], cell[1]);
    }
    mvwaddchnstr(stdscr, row, from, cells.narrowRun, n);
  }
}

bool SameCell(const uint8_t* a, const uint8_t* b, int column) {
  const int i = column * kCellBytes;
  return a[i] == b[i] && a[i + 1] == b[i + 1];
}

}  // namespace

void StartTerminalCells(bool utf8) {
  cells.utf8 = utf8;
  BuildNarrowCharacters();
  ForgetHandedCells();
}

void SetCellLooks(const CellLook* looks) {
  std::memcpy(cells.looks, looks, sizeof cells.looks);
  std::memset(cells.wideBuilt, 0, sizeof cells.wideBuilt);
  std::memset(cells.pairDefined, 0, sizeof cells.pairDefined);
  ForgetHandedCells();
}

void ForgetHandedCells() {
  std::memset(cells.known, 0, sizeof cells.known);
}

int HandOverRow(int row, int first, int last, int width) {
  if (row < 0 || row >= MaxScreenRows) return 0;
  if (last >= width) last = width - 1;
  if (first < 0) first = 0;
  if (first > last) return 0;
  if (cells.columns != ScreenColumns()) {
    cells.columns = ScreenColumns();
    ForgetHandedCells();
  }
  const uint8_t* now = ScreenRowCells(row);
  uint8_t* handed = cells.handed + static_cast<size_t>(row) * cells.columns * kCellBytes;
  if (!cells.known[row]) {
    // Nothing is known of this row: all of it goes over, once.
    first = 0;
    last = width - 1;
    cells.known[row] = true;
  } else {
    const int bytes = (last - first + 1) * kCellBytes;
    if (std::memcmp(now + first * kCellBytes, handed + first * kCellBytes, bytes) == 0) return 0;
    while (SameCell(now, handed, first)) ++first;
    while (SameCell(now, handed, last)) --last;
    // Runs of differing cells, joined over short stretches of equal ones.
    int given = 0;
    int runStart = first, runEnd = first + 1;
    for (int c = first + 1; c <= last; ++c) {
      if (SameCell(now, handed, c)) continue;
      if (c - runEnd > kJoinGap) {
        Give(row, now, runStart, runEnd);
        given += runEnd - runStart;
        runStart = c;
      }
      runEnd = c + 1;
    }
    Give(row, now, runStart, runEnd);
    given += runEnd - runStart;
    std::memcpy(handed + first * kCellBytes, now + first * kCellBytes,
                (last - first + 1) * kCellBytes);
    return given;
  }
  Give(row, now, first, last + 1);
  std::memcpy(handed + first * kCellBytes, now + first * kCellBytes,
              (last - first + 1) * kCellBytes);
  return last - first + 1;
}

}  // namespace orvane
