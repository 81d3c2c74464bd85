// Code page 437: the PC's character set, as glyphs for the terminal and back
// from the characters a terminal sends.
#pragma once

#include <string>

#include <cstdint>

namespace zu {

// The Unicode code point that shows this byte's PC glyph. 0x00 and 0x20 are
// both a blank (U+0020).
char32_t cp437ToUnicode(uint8_t byte);

// The byte whose glyph is this code point, or -1 when code page 437 has none.
// U+0020 gives 0x20 (never 0x00).
int unicodeToCp437(char32_t codePoint);

// Appends the UTF-8 form of a code point.
void appendUtf8Char(std::string& out, char32_t codePoint);

}  // namespace zu
