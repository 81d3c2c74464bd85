// Characters: UTF-8 sequences and their display widths.
#include "text/chars.h"

#include <array>
#include <cwchar>

namespace zu {

namespace {

uint32_t decode(const uint8_t* p, int length) {
  switch (length) {
    case 2: return (static_cast<uint32_t>(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3: return (static_cast<uint32_t>(p[0] & 0x0F) << 12) | (static_cast<uint32_t>(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    default:
      return (static_cast<uint32_t>(p[0] & 0x07) << 18) | (static_cast<uint32_t>(p[1] & 0x3F) << 12) |
             (static_cast<uint32_t>(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
  }
}

// wcwidth for the two-byte characters (U+0080..U+07FF: Latin, Greek,
// Cyrillic, Hebrew, Arabic), asked once: they are most of the non-ASCII text
// in source files. Only UTF-8 text asks, so the UTF-8 locale is in place.
int twoByteWidth(uint32_t cp) {
  static const auto widths = [] {
    std::array<int8_t, 0x800> w{};
    for (uint32_t c = 0; c < w.size(); ++c) w[c] = static_cast<int8_t>(::wcwidth(static_cast<wchar_t>(c)));
    return w;
  }();
  return widths[cp];
}

}  // namespace

CharShape charShapeAt(const uint8_t* p, const uint8_t* end, bool utf8) {
  CharShape s;
  s.cell = p[0];
  if (!utf8 || p[0] < 0x80) return s;
  const int length = utf8SequenceLength(p, end);
  if (length == 1) return s;
  const uint32_t cp = decode(p, length);
  // C1 controls and characters the C library does not know stay bytes with
  // their glyphs: the terminal must never be sent something it would not draw
  // as one ordinary cell.
  if (cp < 0xA0) return s;
  const int width = cp < 0x800 ? twoByteWidth(cp) : ::wcwidth(static_cast<wchar_t>(cp));
  if (width < 0) return s;
  s.bytes = static_cast<uint8_t>(length);
  s.columns = width == 2 ? 2 : 1;  // a zero-width character takes a column of its own
  s.cell = kDecodedChar | cp;
  return s;
}

const uint8_t* charStartBefore(const uint8_t* begin, const uint8_t* end, bool utf8) {
  const uint8_t* one = end - 1;
  if (!utf8 || *one < 0x80) return one;
  for (int back = 2; back <= 4 && end - back >= begin; ++back) {
    const uint8_t* start = end - back;
    if (isContinuationByte(*start)) continue;
    // A sequence that ends exactly here and is drawn as one character.
    const CharShape s = charShapeAt(start, end, true);
    return s.bytes == back ? start : one;
  }
  return one;
}

}  // namespace zu
