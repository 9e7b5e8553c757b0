/*
 * Wraps malloc and free behind a countdown: set to 2, two allocations pass and later ones return
 * null.
 */
#include "runtime/core/memory.h"

#include <cstdlib>

namespace orvane {
namespace {

struct MemoryState {
  int allowedBeforeFailure = -1;  // negative: never fail
};
MemoryState memory;

}  // namespace

void* AllocateMemory(std::size_t size) {
  if (memory.allowedBeforeFailure == 0) return nullptr;
  if (memory.allowedBeforeFailure > 0) --memory.allowedBeforeFailure;
  // malloc(0) may return null, which would read as out of memory.
  return std::malloc(size == 0 ? 1 : size);
}

void FreeMemory(void* block) {
  std::free(block);
}

void FailAllocationsAfter(int succeed) {
  memory.allowedBeforeFailure = succeed;
}

void AllowAllocations() {
  memory.allowedBeforeFailure = -1;
}

}  // namespace orvane
