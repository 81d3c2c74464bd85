// CGA attributes drawn with 16, 8 or no colours.
#include "platform/terminal_style.h"

#include <gtest/gtest.h>

namespace zu {
namespace {

CellStyle reverse() {
  CellStyle s;
  s.reverse = true;
  return s;
}

CellStyle colours(int fg, int bg, bool bold = false) {
  CellStyle s;
  s.defaultColours = false;
  s.foreground = fg;
  s.background = bg;
  s.bold = bold;
  return s;
}

TEST(TerminalStyle, EditorAttributes) {
  for (ColourDepth d : {ColourDepth::Sixteen, ColourDepth::Eight, ColourDepth::None}) {
    EXPECT_EQ(styleFor(0x07, d), CellStyle{});
    EXPECT_EQ(styleFor(0x87, d), CellStyle{}) << "blink bit ignored";
    EXPECT_EQ(styleFor(0x70, d), reverse());
  }
  EXPECT_EQ(styleFor(0x78, ColourDepth::Sixteen), colours(8, 7));  // dark grey on light grey
  EXPECT_EQ(styleFor(0x78, ColourDepth::Eight), reverse());
  EXPECT_EQ(styleFor(0x78, ColourDepth::None), reverse());
}

TEST(TerminalStyle, OtherColours) {
  // CGA blue (1) is curses colour 4, CGA red (4) is curses 1, yellow is bright brown.
  EXPECT_EQ(styleFor(0x1E, ColourDepth::Sixteen), colours(3 + 8, 4));
  EXPECT_EQ(styleFor(0x1E, ColourDepth::Eight), colours(3, 4, true));
  EXPECT_EQ(styleFor(0x41, ColourDepth::Sixteen), colours(4, 1));
  CellStyle darkOnLight = reverse();
  EXPECT_EQ(styleFor(0x30, ColourDepth::None), darkOnLight);
  CellStyle brightOnDark;
  brightOnDark.bold = true;
  EXPECT_EQ(styleFor(0x0F, ColourDepth::None), brightOnDark);
}

}  // namespace
}  // namespace zu
