#include "runtime/screen/overlay_loader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/core/bytes.h"
#include "runtime/core/memory.h"
#include "runtime/dos/dos.h"
#include "runtime/library_file/library_header.h"

namespace orvane {
namespace {

// Kept in the program image for tools that look for the overlay version the
// program wants; the program never reads it.
[[gnu::used]] const char kOverlayMarker[] = "OvErLaY=Requires Overlay Version 1.02";

constexpr int16_t kNotReadWhole = -1;
constexpr int16_t kNotFound = -2;
constexpr int16_t kNotAnOverlay = -3;

// DosRead cuts a count above 0x7FFF, so longer blocks are read in pieces.
constexpr uint32_t kReadPiece = 0x4000;

struct LoadedOverlay {
  bool loaded = false;
  uint8_t* tableA = nullptr;  // count byte and sets
  uint8_t* tableB = nullptr;
  uint8_t keys[OverlayKeyTableSize] = {};
  uint8_t lineChars[OverlayLineCharCount] = {};
  char* labelPool = nullptr;
  const char* labels[OverlayMaxKeyLabels] = {};
  int labelCount = 0;
  OverlayEntry entries[OverlayEntryCount] = {};
  uint8_t* codeBlock = nullptr;  // as allocated, 16 bytes longer than the image
  uint8_t* code = nullptr;       // the block's first paragraph boundary
  uint16_t codeSize = 0;
};
LoadedOverlay overlay;

void Discard() {
  FreeMemory(overlay.tableA);
  FreeMemory(overlay.tableB);
  FreeMemory(overlay.labelPool);
  FreeMemory(overlay.codeBlock);
  overlay = LoadedOverlay{};
}

bool Seek(int16_t handle, int32_t position) {
  return DosSeek(handle, position, 0) == position;
}

bool ReadWhole(int16_t handle, void* into, uint32_t count) {
  auto* bytes = static_cast<uint8_t*>(into);
  while (count > 0) {
    uint16_t piece = static_cast<uint16_t>(count < kReadPiece ? count : kReadPiece);
    if (DosRead(handle, bytes, piece) != piece) return false;
    bytes += piece;
    count -= piece;
  }
  return true;
}

bool ReadAt(int16_t handle, int32_t position, void* into, uint32_t count) {
  return Seek(handle, position) && ReadWhole(handle, into, count);
}

// One attribute-set table from the current position: its count byte, then
// the sets. A count of 0 is a table without sets (OvlInit then takes the
// other one); more than 127 is none we can use.
int16_t ReadTable(int16_t handle, uint8_t** table) {
  uint8_t count;
  if (!ReadWhole(handle, &count, 1)) return kNotReadWhole;
  if (count > OverlayMaxSets) return kNotAnOverlay;
  auto* block = static_cast<uint8_t*>(AllocateMemory(1 + OverlaySetSize * count));
  if (block == nullptr) return kNotReadWhole;
  *table = block;
  block[0] = count;
  if (count == 0) return 0;
  return ReadWhole(handle, block + 1, OverlaySetSize * count) ? 0 : kNotReadWhole;
}

// The pool holds NUL-terminated labels back to back, ended by an empty one;
// every byte of that must lie inside the pool.
int16_t IndexLabels(uint16_t size) {
  const char* pool = overlay.labelPool;
  int at = 0;
  for (;;) {
    if (at >= size) return kNotAnOverlay;
    if (pool[at] == '\0') return 0;
    if (overlay.labelCount == OverlayMaxKeyLabels) return kNotAnOverlay;
    const void* end = std::memchr(pool + at, '\0', size - at);
    if (end == nullptr) return kNotAnOverlay;
    overlay.labels[overlay.labelCount++] = pool + at;
    at = static_cast<int>(static_cast<const char*>(end) - pool) + 1;
  }
}

// Everything after the open; the caller closes the file and discards what
// was read when this fails.
int16_t ReadOverlay(int16_t handle) {
  int32_t base = 0;
  int16_t header = ReadLibraryHeader(handle, LibraryKindOverlay, 1, 2, &base);
  if (header == -3) return kNotReadWhole;
  if (header != 0) return kNotAnOverlay;

  uint8_t offsets[OverlayOffsetHeaderSize];
  if (!ReadAt(handle, base, offsets, sizeof offsets)) return kNotReadWhole;
  uint16_t h[8];
  for (int i = 0; i < 8; ++i) h[i] = Little16(offsets + 2 * i);

  if (!Seek(handle, base + h[0])) return kNotReadWhole;
  if (int16_t r = ReadTable(handle, &overlay.tableA); r != 0) return r;
  if (int16_t r = ReadTable(handle, &overlay.tableB); r != 0) return r;

  if (!ReadAt(handle, base + h[1], overlay.keys, sizeof overlay.keys)) return kNotReadWhole;
  if (!ReadAt(handle, base + h[2], overlay.lineChars, sizeof overlay.lineChars)) {
    return kNotReadWhole;
  }

  // A pool of no bytes lacks even the empty string that ends it.
  if (h[4] == 0) return kNotAnOverlay;
  overlay.labelPool = static_cast<char*>(AllocateMemory(h[4]));
  if (overlay.labelPool == nullptr) return kNotReadWhole;
  if (!ReadAt(handle, base + h[3], overlay.labelPool, h[4])) return kNotReadWhole;
  if (int16_t r = IndexLabels(h[4]); r != 0) return r;

  uint8_t entries[OverlayEntryCount * OverlayEntrySize];
  if (!ReadAt(handle, base + h[5], entries, sizeof entries)) return kNotReadWhole;

  // The image starts on a paragraph boundary, and the paragraph's number is
  // the segment word of every slot.
  overlay.codeBlock = static_cast<uint8_t*>(AllocateMemory(h[7] + 16u));
  if (overlay.codeBlock == nullptr) return kNotReadWhole;
  auto address = reinterpret_cast<uintptr_t>(overlay.codeBlock);
  overlay.code = overlay.codeBlock + (16 - address % 16) % 16;
  overlay.codeSize = h[7];
  auto segment = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(overlay.code) >> 4);
  for (int slot = 0; slot < OverlayEntryCount; ++slot) {
    overlay.entries[slot] = {Little16(entries + OverlayEntrySize * slot), segment};
  }
  if (!ReadAt(handle, base + h[6], overlay.code, h[7])) return kNotReadWhole;
  return 0;
}

}  // namespace

void QuerySystemStrings(char* first, char* second, char* third, char* fourth) {
  // What DOS would write: three empty strings, then the overlay's prefix.
  char buffer[SystemStringsSize] = {};
  const char* prefix = std::getenv("ORVANE_OVERLAY_PREFIX");
  if (prefix != nullptr && std::strlen(prefix) < OverlayPrefixSize) {
    std::memcpy(buffer + 3, prefix, std::strlen(prefix));
  }

  // The buffer ends in zeros, so every string found in it ends inside it.
  char* outputs[4] = {first, second, third, fourth};
  const char* at = buffer;
  for (char* out : outputs) {
    std::size_t length = std::strlen(at);
    if (out != nullptr) std::memcpy(out, at, length + 1);
    at += length + 1;
  }
}

int16_t LoadOverlay(char* prefix) {
  if (overlay.loaded) return 0;
  char name[OverlayNameSize];
  QuerySystemStrings(nullptr, nullptr, nullptr, name);
  if (prefix != nullptr) std::strcpy(prefix, name);
  std::strcat(name, OverlayFileName);

  int16_t handle = OpenOnPath(name, 0);
  if (handle == -1) return kNotFound;
  int16_t result = ReadOverlay(handle);
  if (DosClose(handle) == -1 && result == 0) result = kNotReadWhole;
  if (result != 0) {
    Discard();
    return result;
  }
  overlay.loaded = true;
  return 0;
}

void UnloadOverlay() {
  Discard();
}

bool OverlayLoaded() {
  return overlay.loaded;
}

const uint8_t* OverlayTableA() {
  return overlay.tableA;
}
const uint8_t* OverlayTableB() {
  return overlay.tableB;
}
const uint8_t* KeySequenceTable() {
  return overlay.keys;
}
const uint8_t* LineCharTable() {
  return overlay.lineChars;
}
const char* const* KeyLabelTable() {
  return overlay.labels;
}
int KeyLabelCount() {
  return overlay.labelCount;
}

OverlayEntry OverlayEntrySlot(int slot) {
  if (slot < 0 || slot >= OverlayEntryCount) return {0, 0};
  return overlay.entries[slot];
}

const uint8_t* OverlayCodeImage() {
  return overlay.code;
}
uint16_t OverlayCodeSize() {
  return overlay.codeSize;
}

}  // namespace orvane
