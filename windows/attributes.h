// Attribute sets: every write names an attribute index 0 to 5, and the
// active set turns it into the display attribute byte the overlay chose
// for this display. Windows record the current set number when they open
// and activate it again when selected; a stack of 20 numbers lets a caller
// open a box in another set and go back.
#pragma once

#include <cstdint>

namespace orvane {

constexpr int AttributeIndexCount = 6;
constexpr int AttributeStackDepth = 20;

// Takes a copy of the table OvlInit chose (a count byte N, then N sets of
// 6 bytes) and activates set 0. Set numbers at or above N count as 0.
void InstallAttributeSets(const uint8_t* table);

// 0: the current number is saved and replaced by set; -1 (with a warning)
// when the stack holds 20 already.
int16_t PushAttributeSet(int16_t set);

// 0: the current number comes back from the stack; -1 (with a warning)
// when the stack is empty.
int16_t PopAttributeSet();

// The active set becomes set; the current number stays.
void ActivateAttributeSet(int16_t set);

// The number the next window to open records.
int16_t CurrentAttributeSet();

// The attribute byte of index in the active set. Indexes outside 0 to 5
// count as 0; until a table with a set is installed every index gives
// light grey on black.
uint8_t AttributeByte(int16_t index);

// Back to the state before any table: no sets, set 0 current, empty stack.
void ResetAttributesForTests();

}  // namespace orvane
