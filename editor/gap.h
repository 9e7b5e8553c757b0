// Inside the edit buffer: the character classes, shifting text across the
// gap, and setting stored positions with their sides. Only the edit
// buffer's own files include this.
#pragma once

#include <cstdint>
#include <cstring>

#include "editor/edit_buffer.h"
#include "runtime/core/cp437.h"

namespace orvane {

inline bool IsSeparator(uint8_t c) {
  return c == BlankCharacter || IsTerminator(c);
}

// The offset of the first LF or CR among the n bytes from address, or -1.
inline int FindTerminator(const EditBuffer& b, int address, int n) {
  for (int i = 0; i < n; ++i) {
    if (IsTerminator(b.memory[address + i])) return i;
  }
  return -1;
}

inline int CharsAfterCursor(const EditBuffer& b) {
  return b.bufferEnd - b.gapEnd;
}
inline int GapSize(const EditBuffer& b) {
  return b.gapEnd - b.gapStart;
}

// Copies the n bytes before gapStart to just before gapEnd: the cursor goes n back.
inline void ShiftBack(EditBuffer& b, int n) {
  std::memmove(b.memory + b.gapEnd - n, b.memory + b.gapStart - n, n);
  b.gapStart = static_cast<uint16_t>(b.gapStart - n);
  b.gapEnd = static_cast<uint16_t>(b.gapEnd - n);
}

// Copies the n bytes from gapEnd to gapStart: the cursor goes n forward.
inline void ShiftForward(EditBuffer& b, int n) {
  std::memmove(b.memory + b.gapStart, b.memory + b.gapEnd, n);
  b.gapStart = static_cast<uint16_t>(b.gapStart + n);
  b.gapEnd = static_cast<uint16_t>(b.gapEnd + n);
}

// The side of an address outside the gap.
inline int16_t SideOf(const EditBuffer& b, int address) {
  return address < b.gapStart ? 0 : 1;
}

// A stored position at or after the cursor has side 1; "not set" counts as
// at the cursor too, so that an edit then sets it.
inline bool UnsetOrAfterCursor(uint16_t address, int16_t afterGap) {
  return address == kNoPosition || afterGap != 0;
}

inline void SetChangedFrom(EditBuffer& b, int address, int16_t side) {
  b.changedFrom = static_cast<uint16_t>(address);
  b.changedFromAfterGap = side;
}

inline void SetRefreshTo(EditBuffer& b, int address, int16_t side) {
  b.refreshTo = static_cast<uint16_t>(address);
  b.refreshToAfterGap = side;
}

inline void RefreshToEnd(EditBuffer& b) {
  SetRefreshTo(b, b.bufferEnd, 1);
}

// The start of the text as a stored position: while nothing lies before the
// gap it is the cursor's own position, after the gap.
inline void SetChangedFromTextStart(EditBuffer& b) {
  if (b.gapStart == b.bufferStart) {
    SetChangedFrom(b, b.gapEnd, 1);
  } else {
    SetChangedFrom(b, b.bufferStart, 0);
  }
}

// changedFrom goes down to address (outside the gap) if that is earlier.
inline void LowerChangedFrom(EditBuffer& b, int address) {
  if (b.changedFrom == kNoPosition || address < b.changedFrom) {
    SetChangedFrom(b, address, SideOf(b, address));
  }
}

// refreshTo goes up to address (after the gap) if that is later.
inline void RaiseRefreshTo(EditBuffer& b, int address) {
  if (b.refreshTo == kNoPosition || address > b.refreshTo) SetRefreshTo(b, address, 1);
}

// True when the cursor's display line is cut at the width: more characters
// follow than the line has positions left, and none of those is a terminator.
inline bool CursorLineCutAtWidth(const EditBuffer& b) {
  const int rest = b.wrapWidth - b.cursorColumn;
  return CharsAfterCursor(b) > rest && FindTerminator(b, b.gapEnd, rest) < 0;
}

// CutBlock's new block (null when none could be had) replaces the old one.
void ReplaceCutBuffer(uint8_t* block);

}  // namespace orvane
