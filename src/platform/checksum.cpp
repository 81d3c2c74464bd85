/*
 * Wraps zlib's CRC-32 and xxHash's XXH3; a ContentHasher holds one streaming state from
 * construction to destruction, fed piece by piece.
 */
#include "platform/checksum.h"

#include <xxhash.h>
#include <zlib.h>

#include <algorithm>

namespace zu {

uint32_t checksum(const uint8_t* bytes, size_t count, uint32_t previous) {
  uLong crc = previous;
  // zlib counts in uInt; a text can be larger than one call takes.
  while (count > 0) {
    // A piece is at most 1 GiB, so 2.5 GiB takes three passes, each continuing the CRC of the one
    // before.
    const auto n = static_cast<uInt>(std::min<size_t>(count, 1u << 30));
    crc = crc32(crc, bytes, n);
    bytes += n;
    count -= n;
  }
  return static_cast<uint32_t>(crc);
}

uint64_t contentHash(const uint8_t* bytes, size_t count) { return XXH3_64bits(bytes, count); }

ContentHasher::ContentHasher() : state_(XXH3_createState()) { XXH3_64bits_reset(static_cast<XXH3_state_t*>(state_)); }
ContentHasher::~ContentHasher() { XXH3_freeState(static_cast<XXH3_state_t*>(state_)); }
void ContentHasher::add(const uint8_t* bytes, size_t count) {
  XXH3_64bits_update(static_cast<XXH3_state_t*>(state_), bytes, count);
}
// The digest leaves the state unchanged, so more bytes may be added afterwards.
uint64_t ContentHasher::value() const { return XXH3_64bits_digest(static_cast<const XXH3_state_t*>(state_)); }

}  // namespace zu
