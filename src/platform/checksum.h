// The checksum of journal records and of a file's bytes: CRC-32 (zlib),
// which can be carried on piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zu {

// The CRC-32 of `count` bytes, carried on from `previous` (0 to begin).
uint32_t checksum(const uint8_t* bytes, size_t count, uint32_t previous = 0);

}  // namespace zu
