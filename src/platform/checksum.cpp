#include "platform/checksum.h"

#include <zlib.h>

#include <algorithm>

namespace zu {

uint32_t checksum(const uint8_t* bytes, size_t count, uint32_t previous) {
  uLong crc = previous;
  // zlib counts in uInt; a text can be larger than one call takes.
  while (count > 0) {
    const auto n = static_cast<uInt>(std::min<size_t>(count, 1u << 30));
    crc = crc32(crc, bytes, n);
    bytes += n;
    count -= n;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace zu
