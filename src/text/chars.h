// Characters of the text. In UTF-8 mode a valid sequence of two to four
// bytes is one character, shown as itself in one or two columns; any other
// byte is a character of its own, shown by its code page 437 glyph. In byte
// mode every byte is a character of one column. Every column computation,
// cursor move and deletion asks here, so both modes are one code path.
#pragma once

#include <cstdint>

#include "platform/utf8.h"

namespace zu {

// One character at a position: its bytes, its columns, and what a screen
// cell shows for it (a code point with kDecodedChar set, else the raw byte).
struct CharShape {
  uint8_t bytes = 1;
  uint8_t columns = 1;
  uint32_t cell = 0;
};

constexpr uint32_t kDecodedChar = 0x80000000u;  // cell value flag: a code point, not a byte's glyph
static_assert(kDecodedChar == 0x80000000u);  // the host's kCellCodePoint

// The character at p, bounded by end (the gap or the end mark). In byte mode
// (utf8 false) always one byte and one column. Tabs are the caller's: they
// come back as a one-column byte.
CharShape charShapeAt(const uint8_t* p, const uint8_t* end, bool utf8);

// The start of the character that ends just before `end`, looking back no
// further than `begin`.
const uint8_t* charStartBefore(const uint8_t* begin, const uint8_t* end, bool utf8);

}  // namespace zu
