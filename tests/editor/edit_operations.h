// The edit buffer's primitives as the random runs drive them: one table of
// the operations with their names and how often a run picks each, and the
// call of each on the current edit buffer.
#pragma once

#include <cstdint>
#include <iterator>

#include "editor/edit_buffer.h"

namespace orvane::test {

enum class EditOp {
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Top,
  Bottom,
  LineStart,
  LineEnd,
  WordLeft,
  WordRight,
  Insert,
  Delete,
  Mark,
  Cut,
  Paste,
};

struct EditOpRow {
  EditOp op;
  const char* name;  // the primitive's
  int weight;        // relative to the others: typing most, moves often, blocks now and then
};

// In the order of EditOp.
inline constexpr EditOpRow kEditOps[] = {
    {EditOp::Left, "MoveLeft", 6},
    {EditOp::Right, "MoveRight", 6},
    {EditOp::Up, "MoveUp", 5},
    {EditOp::Down, "MoveDown", 5},
    {EditOp::PageUp, "MovePageUp", 1},
    {EditOp::PageDown, "MovePageDown", 1},
    {EditOp::Top, "MoveToTop", 1},
    {EditOp::Bottom, "MoveToBottom", 1},
    {EditOp::LineStart, "MoveToLineStart", 2},
    {EditOp::LineEnd, "MoveToLineEnd", 2},
    {EditOp::WordLeft, "MoveWordLeft", 3},
    {EditOp::WordRight, "MoveWordRight", 3},
    {EditOp::Insert, "InsertChar", 30},
    {EditOp::Delete, "DeleteChar", 10},
    {EditOp::Mark, "ToggleMark", 3},
    {EditOp::Cut, "CutBlock", 2},
    {EditOp::Paste, "PasteBlock", 3},
};

constexpr bool RowsInOrder() {
  for (int i = 0; i < static_cast<int>(std::size(kEditOps)); ++i) {
    if (static_cast<int>(kEditOps[i].op) != i) return false;
  }
  return static_cast<int>(std::size(kEditOps)) == static_cast<int>(EditOp::Paste) + 1;
}
static_assert(RowsInOrder(), "kEditOps holds every operation once, in the order of EditOp");

constexpr int TotalWeight() {
  int total = 0;
  for (const EditOpRow& row : kEditOps) total += row.weight;
  return total;
}
inline constexpr int kEditOpWeights = TotalWeight();

// The operation a draw r in [0, kEditOpWeights) picks, by weight.
constexpr EditOp PickEditOp(int r) {
  for (const EditOpRow& row : kEditOps) {
    if (r < row.weight) return row.op;
    r -= row.weight;
  }
  return EditOp::Insert;
}

inline const char* EditOpName(EditOp op) {
  return kEditOps[static_cast<int>(op)].name;
}

inline bool IsMove(EditOp op) {
  return op <= EditOp::WordRight;
}

// Runs op on the current edit buffer, typing ch for Insert; its result, 0
// for ToggleMark, which has none.
inline int RunEditOp(EditOp op, uint8_t ch) {
  switch (op) {
    case EditOp::Left:
      return MoveLeft();
    case EditOp::Right:
      return MoveRight();
    case EditOp::Up:
      return MoveUp();
    case EditOp::Down:
      return MoveDown();
    case EditOp::PageUp:
      return MovePageUp();
    case EditOp::PageDown:
      return MovePageDown();
    case EditOp::Top:
      return MoveToTop();
    case EditOp::Bottom:
      return MoveToBottom();
    case EditOp::LineStart:
      return MoveToLineStart();
    case EditOp::LineEnd:
      return MoveToLineEnd();
    case EditOp::WordLeft:
      return MoveWordLeft();
    case EditOp::WordRight:
      return MoveWordRight();
    case EditOp::Insert:
      return InsertChar(ch);
    case EditOp::Delete:
      return DeleteChar();
    case EditOp::Mark:
      ToggleMark();
      return 0;
    case EditOp::Cut:
      return CutBlock();
    case EditOp::Paste:
      return PasteBlock();
  }
  return 99;
}

}  // namespace orvane::test
