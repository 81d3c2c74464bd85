// UTF-8 sequences as the host's character set has them: the terminal's keys
// and the text are decoded by the same rule.
#pragma once

#include <cstdint>

namespace zu {

// True for the bytes that may continue a sequence (10xxxxxx).
constexpr bool isContinuationByte(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence of 2..4 bytes starting at p within
// [p, end), or 1 when there is none (a byte of its own). RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF.
int utf8SequenceLength(const uint8_t* p, const uint8_t* end);

}  // namespace zu
