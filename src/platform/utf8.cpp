// The length of a UTF-8 sequence, by the rules of RFC 3629.
#include "platform/utf8.h"

namespace zu {

int utf8SequenceLength(const uint8_t* p, const uint8_t* end) {
  const uint8_t b = p[0];
  if (b < 0xC2 || b > 0xF4) return 1;  // ASCII, a continuation, or an overlong/out-of-range lead
  const int length = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  if (end - p < length) return 1;
  for (int i = 1; i < length; ++i) {
    if (!isContinuationByte(p[i])) return 1;
  }
  // The second byte's range rules out overlong forms, surrogates and values
  // above U+10FFFF.
  const uint8_t c = p[1];
  if (b == 0xE0 && c < 0xA0) return 1;
  if (b == 0xED && c > 0x9F) return 1;
  if (b == 0xF0 && c < 0x90) return 1;
  if (b == 0xF4 && c > 0x8F) return 1;
  return length;
}

}  // namespace zu
