// Changes to the text: typing, deleting, and the block mark with cut and paste. Each edit
// marks where the display went out of date and ends with Reflow.
#include <cstring>

#include "editor/edit_buffer.h"
#include "editor/gap.h"
#include "runtime/core/bytes.h"
#include "runtime/core/memory.h"

namespace orvane {
namespace {

EditBuffer& Current() {
  return *CurrentEditBuffer();
}

// The common ending of InsertChar and DeleteChar; typed after InsertChar.
int16_t EndEdit(EditBuffer& b, bool typed) {
  if (UnsetOrAfterCursor(b.changedFrom, b.changedFromAfterGap)) SetChangedFrom(b, b.gapEnd, 1);
  if (typed) {
    ReflowTyped();
  } else {
    Reflow();
  }
  b.goalColumn = b.cursorColumn;
  return 0;
}

}  // namespace

int16_t InsertChar(uint8_t ch) {
  EditBuffer& b = Current();
  if (b.markActive) return -1;
  if (b.gapStart == b.gapEnd) return -2;
  // A blank typed into a line cut at the width can end the cut while the soft
  // breaks only move: the rows below then move with no break change counted.
  if (CursorLineCutAtWidth(b)) RefreshToEnd(b);
  b.memory[b.gapStart] = ch;
  // A typed CR counts as a break added, as DeleteChar counts one removed;
  // Reflow takes it back off if the CR does not end a full line.
  if (IsTerminator(ch)) ++b.breakChanges;
  if (UnsetOrAfterCursor(b.changedFrom, b.changedFromAfterGap)) SetChangedFrom(b, b.gapStart, 0);
  ++b.gapStart;
  ++b.cursorColumn;
  return EndEdit(b, true);
}

int16_t DeleteChar() {
  EditBuffer& b = Current();
  if (b.markActive) return CutBlock();
  if (b.gapEnd == b.bufferEnd) return -1;
  if (CursorLineCutAtWidth(b)) RefreshToEnd(b);  // the lines below shift
  if (IsTerminator(b.memory[b.gapEnd])) --b.breakChanges;
  ++b.gapEnd;
  return EndEdit(b, false);
}

void ToggleMark() {
  EditBuffer& b = Current();
  if (b.markActive) {
    b.markActive = 0;
    return;
  }
  b.markActive = 1;
  b.markRow = b.cursorRow;
  b.markColumn = b.cursorColumn;
  b.markPosition = b.gapEnd;
  b.markAfterGap = 1;
}

int16_t CutBlock() {
  EditBuffer& b = Current();
  if (!b.markActive) return -3;
  const bool markBefore = b.markAfterGap == 0;
  const int first = markBefore ? b.markPosition : b.gapEnd;
  const int n = markBefore ? b.gapStart - b.markPosition : b.markPosition - b.gapEnd;
  if (n == 0) return -3;

  ReplaceCutBuffer(nullptr);
  auto* block = static_cast<uint8_t*>(AllocateMemory(n + 2));
  if (block == nullptr) return -2;
  PutLittle16(block, static_cast<uint16_t>(n));
  std::memcpy(block + 2, b.memory + first, n);
  ReplaceCutBuffer(block);

  if (markBefore) {
    b.gapStart = b.markPosition;
    b.cursorRow = b.markRow;
    b.cursorColumn = b.markColumn;
    SetChangedFromTextStart(b);  // the window may have scrolled since the mark
    FindLineAbove();
  } else {
    b.gapEnd = b.markPosition;
  }
  // A changedFrom inside the dropped block lies in the gap now.
  if (UnsetOrAfterCursor(b.changedFrom, b.changedFromAfterGap)) SetChangedFrom(b, b.gapEnd, 1);
  b.markActive = 0;
  RefreshToEnd(b);
  Reflow();
  b.goalColumn = b.cursorColumn;
  return 0;
}

int16_t PasteBlock() {
  EditBuffer& b = Current();
  if (b.markActive) return -3;
  const uint8_t* block = CutBuffer();
  if (block == nullptr) return -1;
  const int n = Little16(block);
  if (n > GapSize(b)) return -2;
  if (UnsetOrAfterCursor(b.changedFrom, b.changedFromAfterGap)) SetChangedFrom(b, b.gapStart, 0);
  std::memcpy(b.memory + b.gapStart, block + 2, n);
  b.gapStart = static_cast<uint16_t>(b.gapStart + n);
  b.cursorColumn = static_cast<int16_t>(b.cursorColumn + n);
  RefreshToEnd(b);
  Reflow();
  b.goalColumn = b.cursorColumn;
  return 0;
}

}  // namespace orvane
