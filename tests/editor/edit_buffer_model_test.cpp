// The edit buffer against the plain model of text_model.h: long random runs
// of every primitive, compared after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buffer_probe.h"
#include "edit_operations.h"
#include "editor/edit_buffer.h"
#include "runtime/core/memory.h"
#include "text_model.h"

namespace orvane::test {
namespace {

// Steps the real edit buffer and a plain text model through the same random operations and ends a
// run at the first disagreement. RunAgainstModel makes a text from a seed, then draws an
// operation, a character, an allocation failure and a redraw for each step. ModelRun applies the
// step to both sides and compares text, cursor, mark, cut block and out-of-date region. The region
// check needs the rows of the last redraw, so a redraw has to come before the first step. The
// primitives share one current buffer and one cut block, so runs follow one another. Visible
// escapes bytes for the failure messages.
std::string Visible(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Where the display would put each line of text, by its own rule: a line
// ends with an LF or CR, or after width positions.
std::vector<int> DisplayLineStarts(const std::string& text, int width) {
  // An empty text still has one line. At width 5, "abcde" gives 0 and 5, an empty line after the
  // full one, and "abcde\n" gives 0, 5 and 6, with the LF alone on its line.
  std::vector<int> starts{0};
  const int length = static_cast<int>(text.size());
  int start = 0;
  for (;;) {
    int next = -1;
    for (int i = 0; start + i < length; ++i) {
      // A terminator takes up a position of the line it ends, so in the last column it gives the
      // same next start as the width does: "abcd\rx" at width 5 gives 0 and 5.
      if (text[start + i] == '\n' || text[start + i] == '\r') {
        next = start + i + 1;
        break;
      }
      if (i + 1 == width) {
        next = start + width;
        break;
      }
    }
    if (next < 0) return starts;
    starts.push_back(next);
    start = next;
  }
}

// One draw out of 100 picks the kind: 62 letters, 22 blanks, 8 LFs, 3 CRs, 2 tabs and 3 other
// bytes.
char RandomTypedChar(std::mt19937& rng) {
  int r = static_cast<int>(rng() % 100);
  if (r < 62) return static_cast<char>('a' + rng() % 26);
  if (r < 84) return ' ';
  if (r < 92) return '\n';
  if (r < 95) return '\r';
  if (r < 97) return '\t';
  // 0xE9 is negative where char is signed, which is why Step casts to uint8_t before it hands the
  // character to the buffer.
  return static_cast<char>(r < 98 ? 0x7F : 0xE9);
}

// Prose with the awkward parts: long words, runs of blanks, LFs, lone CRs
// as a loaded file may hold them, and other control characters.
std::string RandomText(std::mt19937& rng, int length, int width) {
  std::string text;
  while (static_cast<int>(text.size()) < length) {
    int r = static_cast<int>(rng() % 100);
    if (r < 58) {
      int n = 1 + static_cast<int>(rng() % 9);
      for (int i = 0; i < n; ++i) text += static_cast<char>('a' + rng() % 26);
    } else if (r < 64) {
      // From width - 1 to 3 * width + 2 letters, so at width 5 a word of 4 to 17: it may just fit
      // or be split over several lines. At width 1 the count can be 0, and the loop simply draws
      // again.
      int n = width - 1 + static_cast<int>(rng() % (2 * width + 4));
      for (int i = 0; i < n; ++i) text += static_cast<char>('A' + rng() % 26);
    } else if (r < 80) {
      text += ' ';
    } else if (r < 85) {
      // At least two blanks and at most width + 3, so a run of blanks can itself be longer than a
      // line.
      text.append(2 + rng() % (width + 2), ' ');
    } else if (r < 93) {
      text.append(1 + rng() % 2, '\n');
    } else if (r < 97) {
      text += '\r';
    } else {
      text += static_cast<char>(r < 99 ? '\t' : 0x01);
    }
  }
  // The last piece may overshoot; cutting it gives exactly the length that the buffer size is
  // worked out from.
  text.resize(length);
  return text;
}

// lastRow counts from 0, so a lastRow of 0 is a window of one row.
struct RunConfig {
  const char* name;
  unsigned seed;
  int width;
  int lastRow;
  int textLength;
  int slack;  // free bytes of the buffer at the start
  int steps;
};

class ModelRun {
 public:
  // Both sides get the same size, the text plus one byte plus the slack. With slack 0 the buffer
  // is full at the start, and typing is refused until something is deleted.
  ModelRun(const RunConfig& config, const std::string& text)
      : config_(config),
        buffer_(text, static_cast<int>(text.size()) + 1 + config.slack, config.width,
                config.lastRow),
        model_(text, static_cast<int>(text.size()) + 1 + config.slack, config.width,
               config.lastRow) {}

  bool started() const { return buffer_.ok(); }

  // Runs one primitive on both; the empty string when they agree.
  std::string Step(EditOp op, char ch, bool failAllocation, bool redraw) {
    // The record holds positions but not the characters they refer to, so the text is copied as
    // well.
    EditBuffer before = buffer_.record();
    std::string textBefore = buffer_.Text();
    // This has to be known before the step runs, because a cut ends the mark. Delete with a marked
    // block cuts that block instead of one character.
    const bool cuts = op == EditOp::Cut || (op == EditOp::Delete && model_.markActive());
    if (cuts) {
      if (failAllocation) FailAllocationsAfter(0);
    } else {
      FailAllocationsAfter(1);  // the probe below finds out if the step took it
    }
    int got = RunEditOp(op, static_cast<uint8_t>(ch));
    if (!cuts) {
      // One allocation was allowed. If the step used it, the probe gets null, which shows that an
      // operation other than a cut took memory.
      void* probe = AllocateMemory(1);
      AllowAllocations();
      if (probe == nullptr) return std::string(EditOpName(op)) + " allocated memory";
      FreeMemory(probe);
    }
    AllowAllocations();
    // The model is told of the failure only for a cut, as the other operations ran without one.
    int expected = RunModel(op, ch, cuts && failAllocation);
    std::ostringstream out;
    if (got != expected) {
      out << EditOpName(op) << " gave " << got << ", the model " << expected << "\n";
    }
    // A refused step must leave the record as it was, down to the out-of-date region. The cut
    // block lies outside the record and may still be lost, which Compare checks against the model.
    if (got < 0 && !(before == buffer_.record())) {
      out << EditOpName(op) << " failed with " << got << " but changed the record\n";
    }
    if (got < 0 && textBefore != buffer_.Text()) {
      out << EditOpName(op) << " failed with " << got << " but changed the text\n";
    }
    out << Compare();
    // After a disagreement the state stays as it is for Describe. When a redraw is skipped,
    // changes pile up against the older rows, as with input typed ahead.
    if (redraw && out.str().empty()) Redraw();
    return out.str();
  }

  std::string Describe() const {
    std::ostringstream out;
    const EditBuffer& b = buffer_.record();
    out << "buffer text: \"" << Visible(buffer_.Text()) << "\"\n"
        << "model text:  \"" << Visible(model_.layout().text) << "\"\n"
        << "cursor " << buffer_.Cursor() << " (model " << model_.cursor() << "), row "
        << b.cursorRow << " (" << model_.row() << "), column " << b.cursorColumn << " ("
        << model_.column() << "), goal " << b.goalColumn << " (" << model_.goal() << ")\n";
    return out.str();
  }

  // What a redraw does: consume the out-of-date region and keep the window's
  // row inside the window.
  void Redraw() {
    buffer_.Redrawn();
    model_.ClampRow();
    // Moves may leave cursorRow outside the window until a redraw. No display runs here, so the
    // buffer takes over the row that the model has clamped.
    buffer_.record().cursorRow = static_cast<int16_t>(model_.row());
    shown_ = model_.layout().Rows(config_.width);
  }

 private:
  int RunModel(EditOp op, char ch, bool failAllocation) {
    switch (op) {
      case EditOp::Left:
        return model_.MoveLeft();
      case EditOp::Right:
        return model_.MoveRight();
      case EditOp::Up:
        return model_.MoveUp();
      case EditOp::Down:
        return model_.MoveDown();
      case EditOp::PageUp:
        return model_.MovePageUp();
      case EditOp::PageDown:
        return model_.MovePageDown();
      case EditOp::Top:
        return model_.MoveToTop();
      case EditOp::Bottom:
        return model_.MoveToBottom();
      case EditOp::LineStart:
        return model_.MoveToLineStart();
      case EditOp::LineEnd:
        return model_.MoveToLineEnd();
      case EditOp::WordLeft:
        return model_.MoveWordLeft();
      case EditOp::WordRight:
        return model_.MoveWordRight();
      case EditOp::Insert:
        return model_.InsertChar(ch);
      case EditOp::Delete:
        return model_.DeleteChar(failAllocation);
      case EditOp::Mark:
        // The model's toggle gives no code, so 0 stands for it, and RunEditOp has to give 0 for
        // Mark as well.
        model_.ToggleMark();
        return 0;
      case EditOp::Cut:
        return model_.CutBlock(failAllocation);
      case EditOp::Paste:
        return model_.PasteBlock();
    }
    return 99;
  }

  std::string Compare() const {
    std::ostringstream out;
    const EditBuffer& b = buffer_.record();
    const Layout& layout = model_.layout();
    const std::string text = buffer_.Text();

    // The invariants.
    if (!(b.bufferStart <= b.gapStart && b.gapStart <= b.gapEnd && b.gapEnd <= b.bufferEnd)) {
      out << "gap out of order\n";
      return out.str();
    }
    if (b.bufferEnd - b.bufferStart != static_cast<int>(text.size()) + b.gapEnd - b.gapStart) {
      out << "text and gap do not fill the buffer\n";
    }
    if (text != layout.text) out << "text differs\n";
    // The starts are worked out from the buffer's own text by the display's rule, so this also
    // holds the model's layout to that rule.
    if (DisplayLineStarts(text, config_.width) != layout.starts) out << "display lines differ\n";
    if (buffer_.Cursor() != model_.cursor()) out << "cursor differs\n";
    if (b.cursorColumn != model_.column()) out << "cursorColumn differs\n";
    if (b.cursorRow != model_.row()) out << "cursorRow differs\n";
    if (b.goalColumn != model_.goal()) out << "goalColumn differs\n";
    if (b.lineAboveStart != model_.lineAboveStart() || b.lineAboveStart > b.gapStart) {
      out << "lineAboveStart " << b.lineAboveStart << ", the model " << model_.lineAboveStart()
          << "\n";
    }
    if ((b.markActive != 0) != model_.markActive()) out << "markActive differs\n";
    if (b.markActive) {
      // IndexOf gives -1 for a position on the wrong side of the gap, so one comparison covers
      // both the place and the side rule. The mark fields count only while a mark is active.
      if (buffer_.IndexOf(b.markPosition, b.markAfterGap) != model_.mark()) {
        out << "markPosition differs or breaks its side rule\n";
      }
      if (b.markRow != model_.markRow() || b.markColumn != model_.markColumn()) {
        out << "markRow/markColumn differ\n";
      }
    }
    const uint8_t* cut = CutBuffer();
    if ((cut != nullptr) != model_.cut().has_value()) {
      out << "CutBuffer " << (cut ? "set" : "null") << " unlike the model\n";
    } else if (cut != nullptr) {
      // The block begins with its length, low byte first: "alpha " is stored as 6, 0 and then six
      // characters.
      int n = cut[0] | (cut[1] << 8);
      if (std::string(reinterpret_cast<const char*>(cut + 2), n) != *model_.cut()) {
        out << "CutBuffer holds another block\n";
      }
    }
    out << CheckOutOfDate(text);
    return out.str();
  }

  // Every cell that shows something else than at the last redraw must lie in
  // what the display redraws: from the cell of changedFrom in reading order
  // up to the cell of refreshTo, or to the end of the window when refreshTo
  // is the end of the text or line breaks changed.
  std::string CheckOutOfDate(const std::string& text) const {
    const EditBuffer& b = buffer_.record();
    const bool fromSet = b.changedFrom != kNoPosition;
    const bool toSet = b.refreshTo != kNoPosition;
    if (fromSet != toSet) return "changedFrom and refreshTo not set together\n";
    // A position at the cursor belongs after the gap. For "abc" with the cursor at 1 and a gap
    // from 1 to 5, index 1 is address 5 with the flag set; address 1 without it gives -1.
    int from = fromSet ? buffer_.IndexOf(b.changedFrom, b.changedFromAfterGap) : 0;
    int to = toSet ? buffer_.IndexOf(b.refreshTo, b.refreshToAfterGap) : 0;
    if (from < 0) return "changedFrom breaks its side rule\n";
    if (to < 0) return "refreshTo breaks its side rule\n";

    const Layout& layout = model_.layout();
    const std::vector<std::string> rows = layout.Rows(config_.width);
    const int length = static_cast<int>(text.size());
    using Cell = std::pair<int, int>;
    // Pairs compare by row and then by column, which is reading order. kEnd lies past any real
    // cell and also serves as the start value for the minimum.
    const Cell kEnd{1 << 30, 0};
    Cell first = kEnd;
    Cell last{-1, 0};
    const std::string blank(config_.width, ' ');
    const int rowCount = static_cast<int>(std::max(rows.size(), shown_.size()));
    for (int r = 0; r < rowCount; ++r) {
      const std::string& now = r < static_cast<int>(rows.size()) ? rows[r] : blank;
      const std::string& was = r < static_cast<int>(shown_.size()) ? shown_[r] : blank;
      for (int c = 0; c < config_.width; ++c) {
        if (now[c] == was[c]) continue;
        first = std::min(first, Cell{r, c});
        last = std::max(last, Cell{r, c});
      }
    }
    // A region may be larger than needed: with no cell changed, nothing is asked of it.
    if (last.first < 0) return "";
    if (!fromSet) return "the display changed but nothing is out of date\n";
    // The end is exclusive. With refreshTo at row 3, column 0 and no break changes, a change in
    // row 2 is covered and one at row 3, column 0 is not.
    Cell start{layout.LineOf(from), layout.ColumnOf(from)};
    Cell end =
        (to >= length || b.breakChanges != 0) ? kEnd : Cell{layout.LineOf(to), layout.ColumnOf(to)};
    std::ostringstream out;
    if (first < start) {
      out << "row " << first.first << " column " << first.second
          << " changed before changedFrom (row " << start.first << " column " << start.second
          << ")\n";
    }
    if (!(last < end)) {
      out << "row " << last.first << " column " << last.second
          << " changed at or after refreshTo (row " << end.first << " column " << end.second
          << ", breakChanges " << b.breakChanges << ")\n";
    }
    if (!out.str().empty()) {
      // The rows around the changes, as shown at the last redraw and now.
      int top = std::max(0, std::min(first.first, start.first) - 1);
      for (int r = top; r <= last.first + 1 && r < top + 8; ++r) {
        const std::string& now = r < static_cast<int>(rows.size()) ? rows[r] : blank;
        const std::string& was = r < static_cast<int>(shown_.size()) ? shown_[r] : blank;
        out << "  row " << r << " was \"" << Visible(was) << "\"\n"
            << "  row " << r << " now \"" << Visible(now) << "\"\n";
      }
    }
    return out.str();
  }

  RunConfig config_;
  BufferUnderTest buffer_;
  TextModel model_;
  // The rows of the whole text at the last redraw, not just those in the window; empty until
  // Redraw first runs.
  std::vector<std::string> shown_;
};

void RunAgainstModel(const RunConfig& config) {
  SCOPED_TRACE(config.name);
  std::mt19937 rng(config.seed);
  // The cut block outlives its buffer, so one left by an earlier run, even a failed one, would
  // differ from a new model that has none.
  FreeCutBuffer();
  const std::string text = RandomText(rng, config.textLength, config.width);
  ModelRun run(config, text);
  ASSERT_TRUE(run.started());
  run.Redraw();
  std::deque<std::string> recent;
  for (int step = 0; step < config.steps; ++step) {
    // The draws do not depend on what the step before gave, so a seed repeats the same operations
    // however the buffer behaves.
    const EditOp op = PickEditOp(static_cast<int>(rng() % kEditOpWeights));
    const char ch = RandomTypedChar(rng);
    const bool failAllocation = rng() % 8 == 0;
    const bool redraw = rng() % 3 != 0;
    std::string what = std::string(EditOpName(op)) +
                       (op == EditOp::Insert ? " '" + Visible(std::string(1, ch)) + "'" : "") +
                       (failAllocation ? " (no memory)" : "");
    recent.push_back(what);
    if (recent.size() > 12) recent.pop_front();
    std::string failure = run.Step(op, ch, failAllocation, redraw);
    if (!failure.empty()) {
      std::string history;
      for (const auto& r : recent) history += "  " + r + "\n";
      // FAIL returns from this function alone, so the remaining configurations still run.
      FAIL() << "seed " << config.seed << " step " << step << ": " << what << "\n"
             << failure << run.Describe() << "last steps:\n"
             << history;
    }
  }
  FreeCutBuffer();
}

TEST(EditBufferModel, RandomRuns) {
  // The values follow the order of RunConfig. Narrow widths make nearly every edit move a break,
  // and small slacks bring up the refusals of a full buffer.
  const RunConfig configs[] = {
      {"width 78, prose", 1, 78, 20, 600, 200, 6000},
      {"width 78, nearly full", 2, 78, 20, 900, 3, 6000},
      {"width 78, empty start", 3, 78, 20, 0, 400, 6000},
      {"width 78, large text", 4, 78, 20, 8190, 0, 1500},
      {"width 5", 5, 5, 3, 120, 40, 8000},
      {"width 5, full", 6, 5, 3, 80, 0, 8000},
      {"width 7, tall window", 7, 7, 20, 150, 30, 8000},
      {"width 3", 8, 3, 4, 60, 20, 8000},
      {"width 2", 9, 2, 2, 40, 10, 8000},
      {"width 1", 10, 1, 1, 30, 10, 6000},
      {"width 12, one-row window", 11, 12, 0, 100, 20, 6000},
      {"width 20", 12, 20, 6, 300, 60, 8000},
  };
  for (const auto& config : configs) RunAgainstModel(config);
}

}  // namespace
}  // namespace orvane::test
