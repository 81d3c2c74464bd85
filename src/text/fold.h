// Case folding of the text, and where its characters begin, for the commands
// that change or compare letters (Convert Upper/Lower, Search). ASCII letters
// fold in both modes. In byte mode the bytes 0x80..0xFF fold like their low
// seven bits (0xC1..0xDA with 0xE1..0xFA). In UTF-8 text the two-byte letters
// U+00C0..U+00DE (not U+00D7) fold with U+00E0..U+00FE, and a byte that is not
// part of a character is never folded. Both folds keep every byte count, so a
// conversion works in place.
#pragma once

#include <cstdint>

namespace zu {

// The lead byte of the Latin-1 letters U+00C0..U+00FF in UTF-8.
constexpr uint8_t kLatin1LetterLead = 0xC3;

// True when b, the byte after a 0xC3 lead, makes an upper-case letter
// U+00C0..U+00DE other than U+00D7; lowered by 0x20 it is the lower-case one.
constexpr bool isUpperLatin1Tail(uint8_t b) { return b >= 0x80 && b <= 0x9E && b != 0x97; }
// The same for U+00E0..U+00FE other than U+00F7.
constexpr bool isLowerLatin1Tail(uint8_t b) { return b >= 0xA0 && b <= 0xBE && b != 0xB7; }

// Turns the letters among the count bytes at p to upper (or lower) case, in
// place. A character that the end of the bytes cuts is left alone.
void foldCase(uint8_t* p, int32_t count, bool toUpper, bool utf8);

// True when the byte at p begins a character: it is not inside a UTF-8
// sequence that starts up to three bytes before it (no further back than
// begin) and reaches at most to end. Always true in byte mode.
bool startsChar(const uint8_t* begin, const uint8_t* p, const uint8_t* end, bool utf8);

}  // namespace zu
