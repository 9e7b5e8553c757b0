// Test helpers: an edit buffer started from a text, and readings of it.
#pragma once

#include <cstdint>
#include <string>

#include "editor/edit_buffer.h"

namespace orvane::test {

// Starts a buffer the way the key loop does, and makes it the current one.
class BufferUnderTest {
 public:
  BufferUnderTest(const std::string& text, int size, int width, int lastRow = 20) {
    ok_ = StartEditBuffer(&record_, text.c_str(), size, width, lastRow) == 0;
    if (!ok_) return;
    SetCurrentEditBuffer(&record_);
    Reflow();
    MoveToTop();
  }
  ~BufferUnderTest() {
    if (ok_) FreeEditBuffer(&record_);
    SetCurrentEditBuffer(nullptr);
  }
  BufferUnderTest(const BufferUnderTest&) = delete;
  BufferUnderTest& operator=(const BufferUnderTest&) = delete;

  bool ok() const { return ok_; }
  EditBuffer& record() { return record_; }
  const EditBuffer& record() const { return record_; }

  // The text, soft breaks included.
  std::string Text() const {
    const EditBuffer& b = record_;
    std::string text(reinterpret_cast<const char*>(b.memory + b.bufferStart),
                     b.gapStart - b.bufferStart);
    text.append(reinterpret_cast<const char*>(b.memory + b.gapEnd), b.bufferEnd - b.gapEnd);
    return text;
  }
  int Cursor() const { return record_.gapStart - record_.bufferStart; }

  // The place in the text of a stored position, or -1 if it breaks its side rule.
  int IndexOf(uint16_t address, int16_t afterGap) const {
    const EditBuffer& b = record_;
    if (!afterGap) {
      return address >= b.bufferStart && address < b.gapStart ? address - b.bufferStart : -1;
    }
    if (address < b.gapEnd || address > b.bufferEnd) return -1;
    return address - b.gapEnd + b.gapStart - b.bufferStart;
  }

  // What a redraw leaves: nothing out of date, no break changes.
  void Redrawn() {
    record_.changedFrom = record_.refreshTo = kNoPosition;
    record_.changedFromAfterGap = record_.refreshToAfterGap = 0;
    record_.breakChanges = 0;
  }

  // Puts the cursor at a text index, by moves from the top.
  void PlaceCursor(int index) {
    MoveToTop();
    while (Cursor() < index && MoveRight() == 0) {
    }
  }

 private:
  EditBuffer record_{};
  bool ok_ = false;
};

}  // namespace orvane::test
