// The run-time overlay file $RUN.OVL and its loader. The file carries the
// two candidate attribute-set tables, the key sequence table, the line
// characters, the key labels, the entry table and the code image; the
// loader reads them once at start-up and keeps them for the whole run.
//
// After the library header (kind 1, version 1.2) comes an offset header of
// eight little-endian words, each counted from the end of the library
// header: H0 the attribute tables (A, then B right after it), H1 the key
// sequence table, H2 the line characters, H3 the key label pool and H4 its
// size, H5 the entry table, H6 the code image and H7 its size.
#pragma once

#include <cstdint>

#include "runtime/screen/overlay_format.h"

namespace orvane {

constexpr const char* OverlayFileName = "$RUN.OVL";
constexpr int SystemStringsSize = 45;  // the buffer the system strings fill
constexpr int OverlayPrefixSize = 6;   // a prefix of up to 5 characters and its NUL
constexpr int OverlayNameSize = 14;    // prefix, "$RUN.OVL" and the NUL
// Finds, checks and reads the overlay. 0: loaded (at once when it already
// is); -1: found but not read whole (a short read, a seek that missed, no
// memory, a failed close); -2: not found; -3: not a run-time overlay of
// version 1.2. When prefix (OverlayPrefixSize bytes) is given, the name
// prefix is copied into it before the file is opened, for the caller's
// failure message.
int16_t LoadOverlay(char* prefix);

// Frees what the loader keeps and forgets that it is loaded; shut-down and
// tests call it.
void UnloadOverlay();
bool OverlayLoaded();

// The four system strings (DOS function EAh, subfunction 01h). On the host
// the first three are empty and the fourth is ORVANE_OVERLAY_PREFIX, or
// empty when that holds more than 5 characters. Each output, when given,
// receives its string and the NUL; a buffer of SystemStringsSize bytes
// always suffices.
void QuerySystemStrings(char* first, char* second, char* third, char* fourth);

// The attribute-set tables: a count byte, then that many 6-byte sets. Null
// until the overlay is loaded.
const uint8_t* OverlayTableA();
const uint8_t* OverlayTableB();

// Fixed tables, zero until the overlay is loaded.
const uint8_t* KeySequenceTable();  // OverlayKeyTableSize bytes
const uint8_t* LineCharTable();     // OverlayLineCharCount characters

// OverlayMaxKeyLabels label pointers in pool order, null past the last one.
const char* const* KeyLabelTable();
int KeyLabelCount();

// One of the 23 entry slots: the offset from the file and the segment word
// that the loader sets, the paragraph of the code image. The routines
// themselves are linked into the program; the slots are kept as the file
// describes them.
struct OverlayEntry {
  uint16_t offset;
  uint16_t segment;
};
OverlayEntry OverlayEntrySlot(int slot);

// The code image, starting on a 16-byte boundary; null until loaded.
const uint8_t* OverlayCodeImage();
uint16_t OverlayCodeSize();

}  // namespace orvane
