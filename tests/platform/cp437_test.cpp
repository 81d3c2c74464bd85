// The code page 437 glyph table and its reverse lookup.
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace zu {
namespace {

// Checks the table from code page 437 to Unicode at chosen bytes and its reverse at bytes 1 to
// 255, leaving out byte 0 because it shares the blank with 0x20, and the reverse can return just
// one of them.
TEST(Cp437, GlyphSpotChecks) {
  EXPECT_EQ(cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(cp437ToUnicode(0x20), U' ');
  EXPECT_EQ(cp437ToUnicode(0x01), U'\u263A');
  EXPECT_EQ(cp437ToUnicode(0x1A), U'\u2192');
  EXPECT_EQ(cp437ToUnicode('A'), U'A');
  EXPECT_EQ(cp437ToUnicode('~'), U'~');
  EXPECT_EQ(cp437ToUnicode(0x7F), U'\u2302');
  EXPECT_EQ(cp437ToUnicode(0x80), U'\u00C7');
  EXPECT_EQ(cp437ToUnicode(0xB0), U'\u2591');
  EXPECT_EQ(cp437ToUnicode(0xC4), U'\u2500');
  EXPECT_EQ(cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(cp437ToUnicode(0xFE), U'\u25A0');
  EXPECT_EQ(cp437ToUnicode(0xFF), U'\u00A0');
}

TEST(Cp437, EveryByteExceptNulComesBack) {
  // An int counter is needed: a uint8_t would wrap to 0 and never reach 256.
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(unicodeToCp437(U' '), 0x20);
}

TEST(Cp437, CharactersWithoutAGlyph) {
  // -1 can't be mistaken for a byte.
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), -1);  // euro sign
  EXPECT_EQ(unicodeToCp437(U'\u00C0'), -1);  // A grave
  EXPECT_EQ(unicodeToCp437(0x1F600), -1);
}

}  // namespace
}  // namespace zu
