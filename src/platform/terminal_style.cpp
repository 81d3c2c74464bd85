// CGA attributes to terminal styles.
#include "platform/terminal_style.h"

namespace zu {

int cursesColour(int cga) {
  // CGA: black blue green cyan red magenta brown white; curses: black red green
  // yellow blue magenta cyan white.
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[cga & 7];
}

CellStyle styleFor(uint8_t attribute, ColourDepth depth) {
  CellStyle s;
  attribute &= 0x7F;
  if (attribute == 0x07) return s;
  if (attribute == 0x70 || (attribute == 0x78 && depth != ColourDepth::Sixteen)) {
    s.reverse = true;
    return s;
  }
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  switch (depth) {
    case ColourDepth::Sixteen:
      s.defaultColours = false;
      s.foreground = cursesColour(fg) + (fg & 8);
      s.background = cursesColour(bg);
      break;
    case ColourDepth::Eight:
      s.defaultColours = false;
      s.foreground = cursesColour(fg);
      s.background = cursesColour(bg);
      s.bold = (fg & 8) != 0;
      break;
    case ColourDepth::None:
      // Light on dark stays as it is; dark on light becomes reverse video.
      s.reverse = bg > (fg & 7);
      s.bold = (fg & 8) != 0;
      break;
  }
  return s;
}

}  // namespace zu
