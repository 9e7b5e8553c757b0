// The edit buffer's module state, starting a buffer, and the routines that
// keep the stored positions and the line above right after a move.
#include "editor/edit_buffer.h"

#include <algorithm>
#include <cstring>

#include "editor/gap.h"
#include "runtime/core/memory.h"

namespace orvane {
namespace {

struct EditBufferModule {
  EditBuffer* current = nullptr;
  uint8_t* cutBuffer = nullptr;
};
EditBufferModule module;

// A side 1 address that the gap has passed now lies before it, a side 0
// address that it has passed now lies after it.
void KeepPosition(const EditBuffer& b, uint16_t& address, int16_t& afterGap) {
  if (afterGap && address < b.gapEnd) {
    address = static_cast<uint16_t>(address - b.gapEnd + b.gapStart);
    afterGap = 0;
  } else if (!afterGap && address >= b.gapStart) {
    address = static_cast<uint16_t>(address + GapSize(b));
    afterGap = 1;
  }
}

}  // namespace

EditBuffer* CurrentEditBuffer() {
  return module.current;
}
void SetCurrentEditBuffer(EditBuffer* record) {
  module.current = record;
}

const uint8_t* CutBuffer() {
  return module.cutBuffer;
}

void FreeCutBuffer() {
  FreeMemory(module.cutBuffer);
  module.cutBuffer = nullptr;
}

void ResetEditBufferForTests() {
  FreeCutBuffer();
  module = EditBufferModule{};
}

void ReplaceCutBuffer(uint8_t* block) {
  FreeCutBuffer();
  module.cutBuffer = block;
}

int16_t StartEditBuffer(EditBuffer* record, const char* text, int size, int wrapWidth,
                        int lastRow) {
  if (size < 1 || size > MaxEditBufferSize || wrapWidth < 1 || wrapWidth > 0x7FFF) return -2;
  if (std::strlen(text) > static_cast<std::size_t>(size - 1)) return -2;
  auto* memory = static_cast<uint8_t*>(AllocateMemory(size));
  if (memory == nullptr) return -1;
  *record = EditBuffer{};
  record->memory = memory;
  record->bufferStart = 0;
  record->bufferEnd = static_cast<uint16_t>(size - 1);
  record->wrapWidth = static_cast<uint16_t>(wrapWidth);
  record->lastRow = static_cast<int16_t>(lastRow);
  record->lastTextRow = -1;
  return RestartEditBuffer(record, text);
}

int16_t RestartEditBuffer(EditBuffer* record, const char* text) {
  EditBuffer& b = *record;
  const std::size_t n = std::strlen(text);
  if (n > static_cast<std::size_t>(b.bufferEnd - b.bufferStart)) return -2;
  std::memcpy(b.memory + b.bufferStart, text, n + 1);
  b.gapStart = static_cast<uint16_t>(b.bufferStart + n);
  b.gapEnd = b.bufferEnd;
  b.lineAboveStart = b.bufferStart;
  b.markPosition = kNoPosition;
  b.markActive = b.markColumn = b.markRow = b.markAfterGap = 0;
  SetChangedFromTextStart(b);
  RefreshToEnd(b);
  b.cursorColumn = b.cursorRow = b.goalColumn = 0;
  b.breakChanges = 0;
  return 0;
}

int16_t RewrapEditBuffer(int wrapWidth, int lastRow) {
  if (wrapWidth < 1 || wrapWidth > 0x7FFF || lastRow < 0) return -2;
  EditBuffer& b = *CurrentEditBuffer();
  // Text positions of the cursor, the mark and the window's top line.
  const int cursor = b.gapStart - b.bufferStart;
  const int mark = !b.markActive    ? -1
                   : b.markAfterGap ? b.markPosition - b.gapEnd + cursor
                                    : b.markPosition - b.bufferStart;
  int top = b.gapStart - b.cursorColumn;
  for (int row = std::min<int>(b.cursorRow, b.lastRow); row > 0 && top > b.bufferStart; --row) {
    top = LineStartAbove(b, top);
  }
  top -= b.bufferStart;

  // Wrapped with the whole text before the gap, as a buffer starts.
  MoveToBottom();
  b.wrapWidth = static_cast<uint16_t>(wrapWidth);
  b.lastRow = static_cast<int16_t>(lastRow);
  b.lineAboveStart = b.bufferStart;
  b.cursorColumn = b.cursorRow = 0;
  SetChangedFromTextStart(b);
  RefreshToEnd(b);
  Reflow();
  MoveToTop();

  // The moves keep the columns and count the lines from the top of the text.
  int topLine = 0, markLine = 0, markColumn = 0;
  const int last = std::max(cursor, mark);
  for (int i = 0;; ++i) {
    if (i == top) topLine = b.cursorRow;
    if (i == mark) {
      markLine = b.cursorRow;
      markColumn = b.cursorColumn;
    }
    if (i == last) break;
    MoveRight();
  }
  for (int i = last; i > cursor; --i) MoveLeft();
  // The window starts with the same character where the cursor stays in
  // view; otherwise the cursor's line is its last row.
  const int cursorLine = b.cursorRow;
  b.cursorRow = static_cast<int16_t>(std::clamp(cursorLine - topLine, 0, lastRow));
  if (b.markActive) {
    b.markColumn = static_cast<int16_t>(markColumn);
    b.markRow = static_cast<int16_t>(b.cursorRow - (cursorLine - markLine));
  }
  b.lastTextRow = static_cast<int16_t>(lastRow);
  return 0;
}

void FreeEditBuffer(EditBuffer* record) {
  FreeMemory(record->memory);
  record->memory = nullptr;
}

void KeepPositions() {
  EditBuffer& b = *CurrentEditBuffer();
  if (b.changedFrom != kNoPosition) KeepPosition(b, b.changedFrom, b.changedFromAfterGap);
  if (b.refreshTo != kNoPosition) KeepPosition(b, b.refreshTo, b.refreshToAfterGap);
  if (b.markActive) KeepPosition(b, b.markPosition, b.markAfterGap);
}

uint16_t LineStartAbove(const EditBuffer& b, int lineStart) {
  const int w = b.wrapWidth;
  const int t = lineStart - 1;  // the last position of the line above
  if (lineStart <= b.bufferStart || t == b.bufferStart) return b.bufferStart;
  // A line that does not end with a terminator was cut at the width.
  if (!IsTerminator(b.memory[t]))
    return static_cast<uint16_t>(std::max(lineStart - w, int{b.bufferStart}));
  // After the previous terminator come pieces of w positions cut at the
  // width, then the line that t ends.
  int q = t - 1;
  while (q >= b.bufferStart && !IsTerminator(b.memory[q])) --q;
  ++q;
  while (q < lineStart - w) q += w;
  return static_cast<uint16_t>(q);
}

void FindLineAbove() {
  EditBuffer& b = *CurrentEditBuffer();
  b.lineAboveStart = LineStartAbove(b, b.gapStart - b.cursorColumn);
}

}  // namespace orvane
