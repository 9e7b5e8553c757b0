// A deliberately plain model of an edited text for the edit buffer's tests:
// a string, a cursor index and a mark, wrapped again from scratch after
// every step. It shares no code with the edit buffer.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvane::test {

// The text wrapped from its start: soft breaks in place, and where each
// display line starts. The last line runs to the end of the text, which is a
// position of its own (an empty last line after a final LF, CR or full line).
struct Layout {
  std::string text;
  std::vector<int> starts;

  int LineOf(int position) const;
  int ColumnOf(int position) const { return position - starts[LineOf(position)]; }
  int LineCount() const { return static_cast<int>(starts.size()); }
  // The last column the cursor can take on a line.
  int LastColumn(int line) const;
  // What the window shows of each line: its characters without the
  // terminator, padded with blanks to the width.
  std::vector<std::string> Rows(int width) const;
};

// Wraps text (any CR counts as a blank) by the rule: a line ends with its LF,
// or fills up at width positions and then breaks at its last blank, which
// becomes a CR, or is cut after width characters if it has no blank.
Layout WrapText(const std::string& text, int width);

class TextModel {
 public:
  TextModel(const std::string& text, int size, int width, int lastRow);

  // The primitives, with the results the edit buffer must give.
  int MoveLeft();
  int MoveRight();
  int MoveUp();
  int MoveDown();
  int MovePageUp();
  int MovePageDown();
  int MoveToTop();
  int MoveToBottom();
  int MoveToLineStart();
  int MoveToLineEnd();
  int MoveWordLeft();
  int MoveWordRight();
  int InsertChar(char ch);
  int DeleteChar(bool allocationFails);
  void ToggleMark();
  int CutBlock(bool allocationFails);
  int PasteBlock();

  // What a redraw does to the row: the cursor's line stays inside the window
  // and the window never starts above the text.
  void ClampRow();

  const Layout& layout() const { return layout_; }
  int cursor() const { return cursor_; }
  int row() const { return row_; }
  int column() const { return layout_.ColumnOf(cursor_); }
  int goal() const { return goal_; }
  bool markActive() const { return markActive_; }
  int mark() const { return mark_; }
  int markRow() const { return markRow_; }
  int markColumn() const { return markColumn_; }
  const std::optional<std::string>& cut() const { return cut_; }
  int lineAboveStart() const;

 private:
  void Rewrap() { layout_ = WrapText(text_, width_); }
  // Moves the cursor to position; the row follows the line.
  void Place(int position);
  // Replaces [from, to) by inserted, and puts the cursor at cursorAfter; the
  // row follows from where the cursor's line was.
  void Edit(int from, int to, const std::string& inserted, int cursorAfter, int rowBase,
            int lineBase);

  std::string text_;  // blanks where the text has soft breaks
  int size_;
  int width_;
  int lastRow_;
  Layout layout_;
  int cursor_ = 0;
  int row_ = 0;
  int goal_ = 0;
  bool markActive_ = false;
  int mark_ = 0;
  int markRow_ = 0;
  int markColumn_ = 0;
  std::optional<std::string> cut_;
};

}  // namespace orvane::test
