#include "windows/attributes.h"

#include <cstring>

#include "messages/numbers.h"
#include "messages/report.h"

namespace orvane {
namespace {

constexpr int kMaxSets = 127;  // the most a table's count byte may give
constexpr uint8_t kPlain = 0x07;

struct AttributeState {
  // A copy, so that the table outlives whatever block it came from.
  uint8_t sets[kMaxSets][AttributeIndexCount] = {};
  int count = 0;
  // Points into sets or at kPlainSet; null until the first activation, which AttributeByte reads
  // as plain.
  const uint8_t* active = nullptr;
  uint8_t current = 0;
  uint8_t stack[AttributeStackDepth] = {};
  int16_t depth = 0;
};
AttributeState attributes;

const uint8_t kPlainSet[AttributeIndexCount] = {kPlain, kPlain, kPlain, kPlain, kPlain, kPlain};

// Set numbers are bytes; one the table does not hold counts as set 0.
uint8_t SetNumber(int16_t set) {
  // Only the low byte counts: -1 becomes 255, beyond any table of 127 sets, and so gives 0.
  auto number = static_cast<uint8_t>(set);
  return number < attributes.count ? number : 0;
}

}  // namespace

void InstallAttributeSets(const uint8_t* table) {
  int count = table != nullptr ? table[0] : 0;
  if (count > kMaxSets) count = kMaxSets;
  if (count > 0) {
    std::memcpy(attributes.sets, table + 1, static_cast<std::size_t>(count) * AttributeIndexCount);
  }
  attributes.count = count;
  ActivateAttributeSet(0);
}

int16_t PushAttributeSet(int16_t set) {
  if (attributes.depth == AttributeStackDepth) {
    ShowMessage(MessageAttributeStackFull, SeverityWarning, {FormatArg::Word(set)});
    return -1;
  }
  attributes.stack[attributes.depth++] = attributes.current;
  attributes.current = SetNumber(set);
  return 0;
}

int16_t PopAttributeSet() {
  if (attributes.depth == 0) {
    ShowMessage(MessageAttributeStackEmpty, SeverityWarning);
    return -1;
  }
  attributes.current = SetNumber(attributes.stack[--attributes.depth]);
  return 0;
}

void ActivateAttributeSet(int16_t set) {
  attributes.active = attributes.count > 0 ? attributes.sets[SetNumber(set)] : kPlainSet;
}

int16_t CurrentAttributeSet() {
  return attributes.current;
}

uint8_t AttributeByte(int16_t index) {
  const uint8_t* set = attributes.active != nullptr ? attributes.active : kPlainSet;
  return set[index >= 0 && index < AttributeIndexCount ? index : 0];
}

void ResetAttributesForTests() {
  attributes = AttributeState{};
}

}  // namespace orvane
