// The terminal back end's cells: what each memory screen cell becomes in
// curses, and the hand-over of the cells that differ from what curses was
// last given. Curses still works out what to send; it is only spared the
// cells it already holds.
#pragma once

#include <curses.h>

#include <cstdint>

namespace orvane {

// An attribute byte as curses shows it: the pair, other than 0, is
// defined with its colours when a cell first uses it.
struct CellLook {
  attr_t attributes;
  short pair;
  short foreground, background;
};

// Starts over for a new use of the terminal: utf8 shows each byte as its
// Unicode glyph, otherwise through the terminal's line-drawing set. Call
// once curses is started (the line-drawing characters come from it).
void StartTerminalCells(bool utf8);

// Takes each attribute byte's look (256 of them); every cell goes over again
// at the next hand-over.
void SetCellLooks(const CellLook* looks);

// What curses holds is no longer known (a resize, a repaint): every cell goes
// over again at the next hand-over.
void ForgetHandedCells();

// Gives curses the cells of a memory screen row from column first to last
// that differ from what it was last given; columns from width on are left
// out. Returns the number of cells given.
int HandOverRow(int row, int first, int last, int width);

}  // namespace orvane
