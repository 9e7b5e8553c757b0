// The sizes of the tables in the run-time overlay $RUN.OVL, which the loader
// reads, the keyboard and the screen use, and the data tool writes.
#pragma once

namespace orvane {

constexpr int OverlayOffsetHeaderSize = 16;  // the words H0 to H7
constexpr int OverlaySetSize = 6;            // attribute bytes of one set, by index 0 to 5
constexpr int OverlayMaxSets = 127;          // per table
// The key sequence table: an entry per logical key, each the pass-through
// flag, the length (0: no sequence) and up to 6 bytes of the sequence.
constexpr int OverlayKeyCount = 60;
constexpr int OverlayMaxSequenceLength = 6;
constexpr int OverlayKeyEntrySize = 2 + OverlayMaxSequenceLength;
constexpr int OverlayKeyTableSize = OverlayKeyCount * OverlayKeyEntrySize;
constexpr int OverlayLineCharCount = 45;
constexpr int OverlayMaxKeyLabels = 34;
constexpr int OverlayEntryCount = 23;
constexpr int OverlayEntrySize = 4;  // offset word, segment word

}  // namespace orvane
