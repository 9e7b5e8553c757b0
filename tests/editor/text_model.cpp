/*
 * Wraps a text into display lines and moves or edits at a cursor index, wrapping the whole text
 * again after an edit. Text changes go through Edit, which rebuilds the layout before it derives
 * row and goal; moves only look lines up in the layout. The wrap swaps blanks for CRs without
 * changing the length, so one index serves both text_ and layout_.text. The row may lie outside
 * the window until ClampRow runs.
 */
#include "text_model.h"

#include <algorithm>

namespace orvane::test {
namespace {

bool IsSeparatorChar(char c) {
  return c == ' ' || c == '\n' || c == '\r';
}

// A CR marks a soft break of one wrap, so it goes back to a blank, one for one, before the text is
// wrapped anew.
std::string Plain(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

}  // namespace

int Layout::LineOf(int position) const {
  return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), position) -
                          starts.begin()) -
         1;
}

int Layout::LastColumn(int line) const {
  // On the last line the cursor may stand past the final character; on other lines that spot is
  // already the next line's start.
  if (line + 1 == LineCount()) return static_cast<int>(text.size()) - starts[line];
  return starts[line + 1] - starts[line] - 1;
}

std::vector<std::string> Layout::Rows(int width) const {
  std::vector<std::string> rows;
  for (int line = 0; line < LineCount(); ++line) {
    int end = line + 1 < LineCount() ? starts[line + 1] : static_cast<int>(text.size());
    std::string row;
    for (int p = starts[line]; p < end; ++p) {
      if (text[p] != '\n' && text[p] != '\r') row += text[p];
    }
    row.resize(width, ' ');
    rows.push_back(row);
  }
  return rows;
}

Layout WrapText(const std::string& original, int width) {
  Layout layout;
  layout.text = Plain(original);
  std::string& text = layout.text;
  const int length = static_cast<int>(text.size());
  int start = 0;
  layout.starts.push_back(0);
  for (;;) {
    int i = 0;
    while (i < width && start + i < length && text[start + i] != '\n') ++i;
    // A full line does not stop here even if the text ends with it: at width 5, "abcde" gives i ==
    // 5, so an empty line starting at 5 follows.
    if (i < width && start + i == length) break;  // the last line
    int next;
    if (i < width) {
      next = start + i + 1;  // after its LF
    } else {
      int blank = start + width - 1;
      while (blank >= start && text[blank] != ' ') --blank;
      if (blank >= start) {
        // At width 5, "ab cdef" breaks at index 2 and the next line starts at 3.
        text[blank] = '\r';
        next = blank + 1;
      } else {
        next = start + width;
      }
    }
    layout.starts.push_back(next);
    start = next;
  }
  return layout;
}

TextModel::TextModel(const std::string& text, int size, int width, int lastRow)
    : text_(Plain(text)), size_(size), width_(width), lastRow_(lastRow) {
  Rewrap();
}

int TextModel::lineAboveStart() const {
  int line = layout_.LineOf(cursor_);
  return line == 0 ? 0 : layout_.starts[line - 1];
}

void TextModel::Place(int position) {
  // Needs the old cursor_ for the difference, so it comes before the assignment.
  row_ += layout_.LineOf(position) - layout_.LineOf(cursor_);
  cursor_ = position;
}

void TextModel::Edit(int from, int to, const std::string& inserted, int cursorAfter, int rowBase,
                     int lineBase) {
  text_ = text_.substr(0, from) + Plain(inserted) + text_.substr(to);
  Rewrap();
  cursor_ = cursorAfter;
  row_ = rowBase + layout_.LineOf(cursor_) - lineBase;
  goal_ = column();
}

int TextModel::MoveLeft() {
  if (cursor_ == 0) return -1;
  Place(cursor_ - 1);
  goal_ = column();
  return 0;
}

int TextModel::MoveRight() {
  if (cursor_ == static_cast<int>(text_.size())) return -1;
  Place(cursor_ + 1);
  goal_ = column();
  return 0;
}

int TextModel::MoveUp() {
  int line = layout_.LineOf(cursor_);
  if (line == 0) return -1;
  Place(layout_.starts[line - 1] + std::min(goal_, layout_.LastColumn(line - 1)));
  return 0;
}

int TextModel::MoveDown() {
  int line = layout_.LineOf(cursor_);
  if (line + 1 == layout_.LineCount()) return -1;
  Place(layout_.starts[line + 1] + std::min(goal_, layout_.LastColumn(line + 1)));
  return 0;
}

int TextModel::MovePageUp() {
  // From row 3 this goes up 3 lines, to the window's top; from row 0 or a row outside the window
  // it goes lastRow_ lines. Fewer lines still count as success.
  int count = (row_ >= 1 && row_ <= lastRow_) ? row_ : lastRow_;
  int moved = 0;
  while (moved < count && MoveUp() == 0) ++moved;
  return moved > 0 ? 0 : -1;
}

int TextModel::MovePageDown() {
  int count = (row_ > 0 && row_ < lastRow_) ? lastRow_ - row_ : lastRow_;
  int moved = 0;
  while (moved < count && MoveDown() == 0) ++moved;
  return moved > 0 ? 0 : -1;
}

int TextModel::MoveToTop() {
  if (cursor_ == 0) return -1;
  cursor_ = 0;
  row_ = 0;
  goal_ = 0;
  return 0;
}

int TextModel::MoveToBottom() {
  if (cursor_ == static_cast<int>(text_.size())) return -1;
  cursor_ = static_cast<int>(text_.size());
  row_ = lastRow_ + 1;
  goal_ = column();
  return 0;
}

int TextModel::MoveToLineStart() {
  if (column() == 0) return -1;
  cursor_ -= column();
  goal_ = 0;
  return 0;
}

int TextModel::MoveToLineEnd() {
  if (cursor_ == static_cast<int>(text_.size())) return -1;
  int line = layout_.LineOf(cursor_);
  cursor_ = layout_.starts[line] + layout_.LastColumn(line);
  goal_ = column();
  return 0;
}

// A word starts at a character that is no separator and follows a separator
// or the start of the text.
int TextModel::MoveWordLeft() {
  if (cursor_ == 0) return -1;
  int p = cursor_ - 1;
  while (p > 0 && !(!IsSeparatorChar(text_[p]) && IsSeparatorChar(text_[p - 1]))) --p;
  Place(p);
  goal_ = column();
  return 0;
}

int TextModel::MoveWordRight() {
  const int length = static_cast<int>(text_.size());
  if (cursor_ == length) return -1;
  int p = cursor_ + 1;
  while (p < length && !(!IsSeparatorChar(text_[p]) && IsSeparatorChar(text_[p - 1]))) ++p;
  Place(p);
  goal_ = column();
  return 0;
}

int TextModel::InsertChar(char ch) {
  if (markActive_) return -1;
  if (static_cast<int>(text_.size()) == size_ - 1) return -2;
  Edit(cursor_, cursor_, std::string(1, ch), cursor_ + 1, row_, layout_.LineOf(cursor_));
  return 0;
}

int TextModel::DeleteChar(bool allocationFails) {
  if (markActive_) return CutBlock(allocationFails);
  if (cursor_ == static_cast<int>(text_.size())) return -1;
  Edit(cursor_, cursor_ + 1, "", cursor_, row_, layout_.LineOf(cursor_));
  return 0;
}

void TextModel::ToggleMark() {
  if (markActive_) {
    markActive_ = false;
    return;
  }
  markActive_ = true;
  mark_ = cursor_;
  markRow_ = row_;
  markColumn_ = column();
}

int TextModel::CutBlock(bool allocationFails) {
  if (!markActive_) return -3;
  int from = std::min(mark_, cursor_);
  int to = std::max(mark_, cursor_);
  if (from == to) return -3;
  // The old cut goes first, so a failed allocation leaves no cut, while text and mark stay. An
  // empty block has already returned and keeps it.
  cut_.reset();
  if (allocationFails) return -2;
  cut_ = layout_.text.substr(from, to - from);
  markActive_ = false;
  if (mark_ < cursor_) {
    // Nothing was edited since the mark, so the layout it was set in is this one.
    Edit(from, to, "", from, markRow_, layout_.LineOf(mark_));
  } else {
    Edit(from, to, "", cursor_, row_, layout_.LineOf(cursor_));
  }
  return 0;
}

int TextModel::PasteBlock() {
  if (markActive_) return -3;
  if (!cut_) return -1;
  int n = static_cast<int>(cut_->size());
  if (n > size_ - 1 - static_cast<int>(text_.size())) return -2;
  Edit(cursor_, cursor_, *cut_, cursor_ + n, row_, layout_.LineOf(cursor_));
  return 0;
}

void TextModel::ClampRow() {
  // After MoveToBottom with lastRow_ 9 and three lines of text, row 10 becomes 9 here and then 2,
  // the cursor's line.
  row_ = std::clamp(row_, 0, lastRow_);
  row_ = std::min(row_, layout_.LineOf(cursor_));
}

}  // namespace orvane::test
