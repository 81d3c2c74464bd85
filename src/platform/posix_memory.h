// The machine's memory as the system reports it, and the allocation of the
// editor's memory block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "state/zeroed_block.h"

namespace zu {

// The bytes the system can still give (MemAvailable of /proc/meminfo, else
// the free physical pages); 0 when neither can be read.
int64_t systemAvailableMemory();

// Makes `block` a new block of `bytes` zero bytes; false (and `block` left
// empty) when the system refuses them.
bool allocateZeroedBlock(MemoryBlock& block, size_t bytes);

}  // namespace zu
