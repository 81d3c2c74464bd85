// Case folding and character starts; see fold.h.
#include "text/fold.h"

#include "text/char_class.h"
#include "text/chars.h"

namespace zu {

namespace {

template <bool kToUpper>
uint8_t foldAscii(uint8_t b) {
  return kToUpper ? upperCase(b) : lowerCase(b);
}

template <bool kToUpper>
void foldUtf8(uint8_t* p, int32_t count) {
  constexpr int32_t kRun = 32;
  int32_t i = 0;
  while (i < count) {
    // A run of ASCII bytes folds in one branch-free pass the compiler can
    // vectorise, as in byte mode.
    if (count - i >= kRun) {
      uint8_t high = 0;
      for (int32_t k = 0; k < kRun; ++k) high |= p[i + k];
      if (high < 0x80) {
        for (int32_t k = 0; k < kRun; ++k) p[i + k] = foldAscii<kToUpper>(p[i + k]);
        i += kRun;
        continue;
      }
    }
    const uint8_t b = p[i];
    if (b < 0x80) {
      p[i++] = foldAscii<kToUpper>(b);
      continue;
    }
    ++i;
    // 0xC3 is always a lead byte: followed by a continuation byte it is a
    // whole character, and its second byte alone tells the case.
    if (b != kLatin1LetterLead || i >= count || !isContinuationByte(p[i])) continue;
    uint8_t& tail = p[i++];
    if (kToUpper && isLowerLatin1Tail(tail)) {
      tail = static_cast<uint8_t>(tail - 0x20);
    } else if (!kToUpper && isUpperLatin1Tail(tail)) {
      tail = static_cast<uint8_t>(tail + 0x20);
    }
  }
}

template <bool kToUpper>
void foldBytes(uint8_t* p, int32_t count) {
  for (int32_t i = 0; i < count; ++i) p[i] = foldAscii<kToUpper>(p[i]);
}

}  // namespace

void foldCase(uint8_t* p, int32_t count, bool toUpper, bool utf8) {
  if (utf8) {
    toUpper ? foldUtf8<true>(p, count) : foldUtf8<false>(p, count);
  } else {
    // Bytes fold by their low seven bits, 0x80..0xFF included.
    toUpper ? foldBytes<true>(p, count) : foldBytes<false>(p, count);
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
