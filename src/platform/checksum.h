// The checksum of journal records, CRC-32 (zlib), which can be carried on
// piece by piece; and the hash that recognises a version of a file by its
// bytes, XXH3 (xxHash), fast enough to take at every load.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zu {

// The CRC-32 of `count` bytes, carried on from `previous` (0 to begin).
uint32_t checksum(const uint8_t* bytes, size_t count, uint32_t previous = 0);

uint64_t contentHash(const uint8_t* bytes, size_t count);

// The same hash over bytes that come in pieces.
class ContentHasher {
 public:
  ContentHasher();
  ~ContentHasher();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;
  void add(const uint8_t* bytes, size_t count);
  uint64_t value() const;

 private:
  void* state_;
};

}  // namespace zu
