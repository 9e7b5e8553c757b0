// The edit buffer: the text of the edit window in one fixed work buffer with
// a gap at the cursor, and its word wrap kept inside the text itself.
//
// The text is memory[bufferStart, gapStart) followed by
// memory[gapEnd, bufferEnd). A blank at which a full display line is broken
// is stored as a CR (kSoftBreak); LF is the hard line end. A display line
// ends with its LF or CR (which takes its last position) or when it has
// wrapWidth positions. Reflow re-wraps the text around the cursor after every
// edit, so the display only has to cut the text at its CRs, LFs and every
// wrapWidth positions.
//
// Every primitive works on the record that CurrentEditBuffer() points to and
// returns 0 or a small negative code; a primitive that fails changes nothing
// (CutBlock short of memory excepted, see there). None of them allocates
// memory except CutBlock.
#pragma once

#include <cstdint>

#include "runtime/core/cp437.h"

namespace orvane {

constexpr uint8_t kLineFeed = 0x0A;   // hard line end
constexpr uint8_t kSoftBreak = 0x0D;  // CR: a blank at which a full display line is broken

// A character that ends a display line: a hard line end or a soft break.
inline bool IsTerminator(uint8_t c) {
  return c == kLineFeed || c == kSoftBreak;
}

// Addresses are offsets into the work buffer, so bufferStart is 0 and "not
// set" needs a value of its own; no work buffer reaches it.
constexpr uint16_t kNoPosition = 0xFFFF;
constexpr int MaxEditBufferSize = 0x7FFF;

// A stored position (lineAboveStart, markPosition, changedFrom, refreshTo)
// designates a character of the text, or its end. With side 0 it is the
// address of a character before the gap (below gapStart); with side 1 an
// address from gapEnd up, bufferEnd standing for the end of the text. The
// part before the gap lies below the part after it, so comparing two valid
// addresses compares their places in the text. Its text index is the address
// for side 0 and address - (gapEnd - gapStart) for side 1.
struct EditBuffer {
  uint16_t bufferStart;         // first byte of the work buffer (0)
  uint16_t gapStart;            // first byte of the gap: the text before the cursor ends here
  uint16_t gapEnd;              // the character under the cursor (none when equal to bufferEnd)
  uint16_t bufferEnd;           // end of the text after the gap: work buffer size - 1
  uint16_t lineAboveStart;      // start of the display line above the cursor's, or bufferStart
                                // when the cursor's line is the first (always before the gap)
  uint16_t markPosition;        // the block mark, while markActive
  uint16_t changedFrom;         // first position whose display is out of date, or kNoPosition
  uint16_t refreshTo;           // redraw up to (not including) this position, or kNoPosition
  int16_t cursorColumn;         // positions from the start of the cursor's display line
  int16_t cursorRow;            // window row of the cursor's line; a move may leave it below 0
                                // or above lastRow, and the display then scrolls
  int16_t goalColumn;           // column that vertical moves aim for
  int16_t markActive;           // nonzero while a block is marked
  int16_t markColumn;           // cursorColumn when the mark was set
  int16_t markRow;              // cursorRow when the mark was set
  int16_t markAfterGap;         // side of markPosition
  int16_t changedFromAfterGap;  // side of changedFrom
  int16_t refreshToAfterGap;    // side of refreshTo
  uint16_t wrapWidth;           // display line width: the window's interior width
  int16_t lastRow;              // the window's last row: interior height - 1
  int16_t lastTextRow;          // last row that held text after the previous redraw; -1 at start
  int16_t breakChanges;         // line breaks added minus removed since the last redraw

  uint8_t* memory;  // the work buffer that the addresses above are offsets into

  friend bool operator==(const EditBuffer&, const EditBuffer&) = default;
};

// The record in use. The key loop points it at its own record for its
// duration and restores the previous value when it ends.
EditBuffer* CurrentEditBuffer();
void SetCurrentEditBuffer(EditBuffer* record);

// The last cut block: a 16-bit little-endian count n followed by n bytes
// (soft breaks included), or null before the first cut. It outlives every
// record; FreeCutBuffer is for the run-time's shut-down (and tests).
const uint8_t* CutBuffer();
void FreeCutBuffer();

// For tests: the cut buffer freed and no record in use.
void ResetEditBufferForTests();

// Starts record on a work buffer of size bytes holding a copy of the
// zero-terminated text, all of it before the gap and not yet wrapped:
// changedFrom at the start of the text, refreshTo at its end, lastTextRow -1.
// The caller then makes it current and runs Reflow and MoveToTop.
// 0 done; -1 no memory; -2 the text is longer than size - 1 (or size is not
// 1..MaxEditBufferSize, or wrapWidth is 0).
int16_t StartEditBuffer(EditBuffer* record, const char* text, int size, int wrapWidth, int lastRow);

// Copies text into record's work buffer again and sets the record back as at
// the start; wrapWidth, lastRow and lastTextRow stay. The caller then runs
// Reflow and MoveToTop. 0 done; -2 the text is too long (record unchanged).
int16_t RestartEditBuffer(EditBuffer* record, const char* text);

// Wraps the current record's whole text again at wrapWidth for a window
// whose last row is lastRow: the cursor and the mark stay on the same
// characters (the mark's column and row follow); the window's top line
// starts with the character the old one started with, unless the cursor
// would leave the window, whose last row then shows the cursor's line; every
// row counts as showing old text, for a window drawn anew. 0 done; -2 a
// width the buffer cannot take (nothing changed).
int16_t RewrapEditBuffer(int wrapWidth, int lastRow);

// Frees record's work buffer.
void FreeEditBuffer(EditBuffer* record);

// The start of the display line above the one that starts at lineStart (an
// address before the gap, or gapStart for a line starting at the cursor), or
// bufferStart when that line is the first. It relies on the text before
// lineStart being wrapped (a line cut at the width never starts before
// bufferStart all the same).
uint16_t LineStartAbove(const EditBuffer& b, int lineStart);

// Internal steps, public for the key loop: KeepPositions re-expresses the
// stored positions after the gap moved, so that each designates the same
// character; FindLineAbove recomputes lineAboveStart; Reflow re-wraps from
// the display line above the cursor's to the first place after the cursor
// where the layout is known to be as it was, and recomputes cursorRow and
// cursorColumn. ReflowTyped is Reflow after InsertChar, with the same
// outcome: it starts at the typed character when nothing before it can
// change.
void KeepPositions();
void FindLineAbove();
void Reflow();
void ReflowTyped();

// Moves: 0 moved; -1 nothing to do, and nothing changed. Vertical moves aim
// for goalColumn and leave it alone; every other move and edit sets it to
// cursorColumn.
int16_t MoveLeft();
int16_t MoveRight();
int16_t MoveUp();        // to the display line above, at goalColumn or its end
int16_t MoveDown();      // to the display line below, at goalColumn or its end
int16_t MovePageUp();    // to row 0, or from row 0 up lastRow lines
int16_t MovePageDown();  // to lastRow, or from lastRow down lastRow lines
int16_t MoveToTop();     // start of the text, cursorRow 0
int16_t MoveToBottom();  // end of the text, cursorRow lastRow + 1 (the display scrolls)
int16_t MoveToLineStart();
int16_t MoveToLineEnd();  // onto the terminator; 0 also when already there
int16_t MoveWordLeft();   // to the start of the word, or of the previous one
int16_t MoveWordRight();  // to the start of the next word, or the end of the text

// Inserts ch before the cursor. 0 done; -1 a block is marked; -2 the buffer is full.
int16_t InsertChar(uint8_t ch);
// Deletes the character under the cursor; while a block is marked, cuts the
// block instead and gives CutBlock's result. 0 done; -1 nothing after the cursor.
int16_t DeleteChar();
// Sets the mark at the cursor, or clears it.
void ToggleMark();
// Cuts the block from the mark to the cursor (in either order, the character
// at the later end excluded) into CutBuffer and clears the mark. 0 done;
// -3 no mark or an empty block (the mark stays); -2 no memory for the cut
// block: the previous one is gone by then and CutBuffer is null.
int16_t CutBlock();
// Inserts the cut block before the cursor; CutBuffer keeps it. 0 done;
// -3 a block is marked; -1 nothing has been cut; -2 it does not fit in the gap.
int16_t PasteBlock();

}  // namespace orvane
