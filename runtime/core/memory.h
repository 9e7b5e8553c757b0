// The one allocator of the system: every block the design allocates comes
// from here, so a test can make the "no memory" paths happen on demand.
#pragma once

#include <cstddef>

namespace orvane {

// Returns a block of at least size bytes, or null when none can be had.
void* AllocateMemory(std::size_t size);

// Frees a block from AllocateMemory; null is ignored.
void FreeMemory(void* block);

// Test control: the next `succeed` allocations work and every later one
// fails, until AllowAllocations is called. A negative count never fails.
void FailAllocationsAfter(int succeed);
void AllowAllocations();

}  // namespace orvane
