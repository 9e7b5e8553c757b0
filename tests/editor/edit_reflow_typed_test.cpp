// ReflowTyped against Reflow: from the state InsertChar leaves before it
// re-wraps, the walk that starts at the typed character must end exactly as
// the walk from the line above does, in every field and every byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "buffer_probe.h"
#include "edit_operations.h"
#include "editor/edit_buffer.h"
#include "editor/gap.h"

namespace orvane::test {
namespace {

// A record with a work buffer of its own.
struct Snapshot {
  EditBuffer record{};
  std::vector<uint8_t> bytes;

  // The bytes run up to and including index bufferEnd. The copied record still points at b's
  // memory, so the body redirects it; otherwise editing the snapshot would write into the buffer
  // it was taken from.
  explicit Snapshot(const EditBuffer& b) : record(b), bytes(b.memory, b.memory + b.bufferEnd + 1) {
    record.memory = bytes.data();
  }
  // The default copy would leave record.memory pointing into other's vector, so running an
  // operation on one copy would alter both.
  Snapshot(const Snapshot& other) : record(other.record), bytes(other.bytes) {
    record.memory = bytes.data();
  }
  Snapshot& operator=(const Snapshot&) = delete;

  // Two snapshots never share memory, so the pointer is made equal in a copy first. The record
  // comparison then covers the other fields, and the bytes are compared separately, gap included.
  bool operator==(const Snapshot& other) const {
    EditBuffer mine = record;
    mine.memory = other.record.memory;
    return mine == other.record && bytes == other.bytes;
  }
};

// Shows the text with the gap collapsed to '|', so the bar marks the cursor; '~' stands for a line
// feed and '^' for a carriage return.
std::string Describe(const Snapshot& s) {
  const EditBuffer& b = s.record;
  std::string text(s.bytes.begin() + b.bufferStart, s.bytes.begin() + b.gapStart);
  text += '|';
  text.append(s.bytes.begin() + b.gapEnd, s.bytes.begin() + b.bufferEnd);
  for (char& c : text) {
    if (c == '\n') c = '~';
    if (c == '\r') c = '^';
  }
  return "gap " + std::to_string(b.gapStart) + "-" + std::to_string(b.gapEnd) + " above " +
         std::to_string(b.lineAboveStart) + " row " + std::to_string(b.cursorRow) + " column " +
         std::to_string(b.cursorColumn) + " changedFrom " + std::to_string(b.changedFrom) + "/" +
         std::to_string(b.changedFromAfterGap) + " refreshTo " + std::to_string(b.refreshTo) + "/" +
         std::to_string(b.refreshToAfterGap) + " breaks " + std::to_string(b.breakChanges) +
         " goal " + std::to_string(b.goalColumn) + " text [" + text + "]";
}

// What InsertChar does before it re-wraps, on s's record.
void InsertUnwrapped(Snapshot& s, uint8_t ch) {
  EditBuffer& b = s.record;
  if (CursorLineCutAtWidth(b)) RefreshToEnd(b);
  b.memory[b.gapStart] = ch;
  if (IsTerminator(ch)) ++b.breakChanges;
  // Must come before gapStart moves on, so that the position recorded is that of the character
  // just stored.
  if (UnsetOrAfterCursor(b.changedFrom, b.changedFromAfterGap)) SetChangedFrom(b, b.gapStart, 0);
  ++b.gapStart;
  ++b.cursorColumn;
  if (UnsetOrAfterCursor(b.changedFrom, b.changedFromAfterGap)) SetChangedFrom(b, b.gapEnd, 1);
}

uint8_t TypedChar(std::mt19937& rng) {
  const int r = static_cast<int>(rng() % 100);
  if (r < 70) return static_cast<uint8_t>('a' + rng() % 26);
  if (r < 88) return ' ';
  if (r < 94) return '\n';
  if (r < 96) return '\r';
  return '\t';
}

// Runs are appended whole, so the text can end up longer than length. One draw in twenty is a word
// of up to 40 letters, wider than most of the widths tested, which forces breaks inside words.
std::string RandomText(std::mt19937& rng, int length) {
  std::string text;
  while (static_cast<int>(text.size()) < length) {
    const int r = static_cast<int>(rng() % 100);
    if (r < 70) {
      text.append(1 + rng() % (r < 5 ? 40 : 8), static_cast<char>('a' + rng() % 26));
    } else if (r < 90) {
      text.append(1 + rng() % 3, ' ');
    } else if (r < 97) {
      text += '\n';
    } else {
      text += '\r';
    }
  }
  return text;
}

struct Tally {
  int typed = 0;       // insertions compared
  int startsLate = 0;  // of them, letters typed where the walk may start late
};

// Drives one live buffer through random operations. Each plain insertion is replayed from a
// snapshot in two ways, with ReflowTyped and with Reflow, and the results compared. The generator
// is seeded from the arguments alone, so a reported seed and width repeat the run.
void TypeAndCompare(unsigned seed, int width, int steps, Tally& tally) {
  std::mt19937 rng(seed * 977u + static_cast<unsigned>(width));
  const std::string text = RandomText(rng, static_cast<int>(rng() % 300));
  const int size = static_cast<int>(text.size()) + 1 + static_cast<int>(rng() % 200);
  BufferUnderTest buffer(text, size, width, 1 + static_cast<int>(rng() % 12));
  ASSERT_TRUE(buffer.ok());
  EditBuffer& live = buffer.record();
  for (int step = 0; step < steps; ++step) {
    if (rng() % 16 == 0) buffer.Redrawn();
    // Two steps in three insert outright and the rest draw by weight, where Insert holds 30 of 84,
    // so about 79 in 100 steps type.
    const EditOp op =
        rng() % 3 == 0 ? PickEditOp(static_cast<int>(rng() % kEditOpWeights)) : EditOp::Insert;
    const uint8_t ch = TypedChar(rng);
    // InsertUnwrapped models only an insertion with no mark and room in the gap. With an empty gap
    // its store would overwrite the first byte of the text after the cursor.
    if (op != EditOp::Insert || live.markActive || live.gapStart == live.gapEnd) {
      RunEditOp(op, ch);
      continue;
    }
    const Snapshot before(live);
    ASSERT_EQ(InsertChar(ch), 0);
    const Snapshot inserted(live);

    Snapshot bounded(before);
    InsertUnwrapped(bounded, ch);
    // Copied after the insertion and before either walk, so both start from the same state.
    Snapshot full(bounded);
    const EditBuffer& u = bounded.record;
    // The cursor column counts bytes from the line's start: gapStart 12 at column 4 gives a line
    // starting at 8.
    const int lineStart = u.gapStart - u.cursorColumn;
    if (!IsSeparator(ch) && !IsTerminator(ch) &&
        (lineStart == u.bufferStart || IsTerminator(u.memory[lineStart - 1]))) {
      ++tally.startsLate;
    }
    ++tally.typed;
    // The primitives work on whichever record is current. The live one must be back before the
    // assertions, which may return, and before the next step edits it.
    SetCurrentEditBuffer(&bounded.record);
    ReflowTyped();
    SetCurrentEditBuffer(&full.record);
    Reflow();
    SetCurrentEditBuffer(&live);

    Snapshot ended(bounded);  // as InsertChar ends
    // Set on a copy, so that bounded keeps its own goal column for the comparison with full.
    ended.record.goalColumn = ended.record.cursorColumn;
    // Checks the replay itself: if InsertUnwrapped drifted from InsertChar, the comparison below
    // would start from a state that typing never produces.
    ASSERT_TRUE(ended == inserted) << "seed " << seed << " width " << width << " step " << step
                                   << ": InsertChar is not its steps and ReflowTyped\n"
                                   << Describe(ended) << "\n"
                                   << Describe(inserted);
    ASSERT_TRUE(bounded == full) << "seed " << seed << " width " << width << " step " << step
                                 << " typing " << static_cast<int>(ch) << "\nbefore "
                                 << Describe(before) << "\nbounded " << Describe(bounded)
                                 << "\nfull    " << Describe(full);
  }
}

TEST(ReflowTyped, EndsAsTheWalkFromTheLineAbove) {
  Tally tally;
  for (int width : {1, 2, 3, 4, 5, 8, 13, 21, 40, 79}) {
    for (unsigned seed = 0; seed < 12; ++seed) {
      TypeAndCompare(seed, width, 1500, tally);
      // A failed ASSERT leaves only TypeAndCompare, so the loops have to be stopped here.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  // The runs must reach the late start often, not only the fallbacks.
  EXPECT_GT(tally.startsLate, tally.typed / 3);
}

}  // namespace
}  // namespace orvane::test
