#include "fields/field_cursor.h"

#include <algorithm>

namespace orvane {

namespace {

// The row that holds the end of the text, kept inside the virtual screen.
int LastRow(const FieldCursor& c, int length) {
  return std::min(length / c.columns, c.rows - 1);
}

bool IsWordGap(char c) {
  return c == ' ' || c == '_';
}

void Down(FieldCursor& c, int length) {
  if (length == 0) return;
  if (c.row < LastRow(c, length)) ++c.row;
  if (c.row == length / c.columns) {
    if (length % c.columns == 0) {
      // The end of the text opens a row of its own: stay on the last character.
      c.row -= 1;
      c.column = c.columns - 1;
    } else {
      c.column = std::min(c.column, length % c.columns);
    }
  }
}

void Bottom(FieldCursor& c, int length) {
  c.row = length / c.columns;
  c.column = length % c.columns;
  if (c.row >= c.rows) {
    c.row = c.rows - 1;
    c.column = c.columns - 1;
  }
}

void LineEnd(FieldCursor& c, int length) {
  c.column = c.row < length / c.columns ? c.columns - 1 : length % c.columns;
}

void PageUp(FieldCursor& c) {
  int m = c.row % c.pageRows;
  if (m > 0) {
    c.row -= m;
  } else if (c.row > 0) {
    c.row = std::max(0, c.row - (c.pageRows - 1));
  }
}

void PageDown(FieldCursor& c, int length) {
  int m = c.row % c.pageRows;
  c.row += m < c.pageRows - 1 ? c.pageRows - 1 - m : c.pageRows - 1;
  c.row = std::min(c.row, LastRow(c, length));
  if (c.row == length / c.columns) c.column = std::min(c.column, length % c.columns);
}

// To the first character of the word before the cursor, or to the start.
void WordLeft(FieldCursor& c, const char* text) {
  for (;;) {
    StepLeft(c);
    int p = c.Position();
    if (p <= 0) return;
    if (IsWordGap(text[p])) continue;
    if (IsWordGap(text[p - 1])) return;
  }
}

// To the first character of the next word, or to the end of the text.
void WordRight(FieldCursor& c, const char* text, int length) {
  bool gapSeen = false;
  for (;;) {
    int p = c.Position();
    if (p < length && IsWordGap(text[p])) gapSeen = true;
    StepRight(c, length);
    if (c.Position() == p || p + 1 >= length) return;  // no move: the end of the field
    if (gapSeen && !IsWordGap(text[p + 1])) return;
  }
}

}  // namespace

void PlaceAfterText(FieldCursor& c, int length, int maxlen) {
  c.row = length / c.columns;
  c.column = length % c.columns;
  if (length >= maxlen) {
    if (c.column > 0) {
      --c.column;
    } else if (c.row > 0) {
      --c.row;
      c.column = c.columns - 1;
    }
  }
  // A virtual screen smaller than the text cannot show its end.
  if (c.row >= c.rows) {
    c.row = c.rows - 1;
    c.column = c.columns - 1;
  }
}

bool StepLeft(FieldCursor& c) {
  if (c.column > 0) {
    --c.column;
  } else if (c.row > 0) {
    --c.row;
    c.column = c.columns - 1;
  } else {
    return false;
  }
  return true;
}

void StepRight(FieldCursor& c, int length) {
  if (c.row < length / c.columns) {
    if (c.column < c.columns - 1) {
      ++c.column;
    } else if (c.row < c.rows - 1) {
      ++c.row;
      c.column = 0;
    }
  } else if (c.row == length / c.columns && c.column < length % c.columns) {
    ++c.column;
  }
}

void StepAfterInsert(FieldCursor& c) {
  if (++c.column < c.columns) return;
  if (c.row < c.rows - 1) {
    ++c.row;
    c.column = 0;
  } else {
    c.column = c.columns - 1;
  }
}

void MoveFieldCursor(FieldCursor& c, LogicalKey key, const char* text, int length) {
  switch (key) {
    case KeyUp:
      if (c.row > 0) --c.row;
      break;
    case KeyDown:
      Down(c, length);
      break;
    case KeyLeft:
      StepLeft(c);
      break;
    case KeyRight:
      StepRight(c, length);
      break;
    case KeyTop:
      c.row = 0;
      c.column = 0;
      break;
    case KeyBottom:
      Bottom(c, length);
      break;
    case KeyLineStart:
      c.column = 0;
      break;
    case KeyLineEnd:
      LineEnd(c, length);
      break;
    case KeyPageUp:
      PageUp(c);
      break;
    case KeyPageDown:
      PageDown(c, length);
      break;
    case KeyWordLeft:
      WordLeft(c, text);
      break;
    case KeyWordRight:
      WordRight(c, text, length);
      break;
    default:
      break;
  }
}

}  // namespace orvane
