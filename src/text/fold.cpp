// Case folding and character starts; see fold.h.
#include "text/fold.h"

#include "text/char_class.h"
#include "text/chars.h"

namespace zu {

void foldCase(uint8_t* p, int32_t count, bool toUpper, bool utf8) {
  if (!utf8) {
    // One branch-free pass the compiler can vectorise.
    for (int32_t i = 0; i < count; ++i) p[i] = toUpper ? upperCase(p[i]) : lowerCase(p[i]);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t b = p[i];
    if (b < 0x80) {
      p[i] = toUpper ? upperCase(b) : lowerCase(b);
      continue;
    }
    // 0xC3 is always a lead byte: followed by a continuation byte it is a
    // whole character, and its second byte alone tells the case.
    if (b != kLatin1LetterLead || i + 1 >= count || !isContinuationByte(p[i + 1])) continue;
    uint8_t& tail = p[i + 1];
    if (toUpper && isLowerLatin1Tail(tail)) {
      tail = static_cast<uint8_t>(tail - 0x20);
    } else if (!toUpper && isUpperLatin1Tail(tail)) {
      tail = static_cast<uint8_t>(tail + 0x20);
    }
    ++i;  // past the second byte of the character
  }
}

bool startsChar(const uint8_t* begin, const uint8_t* p, const uint8_t* end, bool utf8) {
  if (!utf8 || p >= end || !isContinuationByte(*p)) return true;
  for (int back = 1; back <= 3 && p - back >= begin; ++back) {
    const uint8_t* start = p - back;
    if (isContinuationByte(*start)) continue;
    return charShapeAt(start, end, true).bytes <= back;
  }
  return true;
}

}  // namespace zu
